// The web edition's cost beside the desktop's, in one run:
//
//   1. each figure drawn straight through on a fresh raster, by the desktop
//      engine (handdraw-bench's BM_Render) and by the page's WebAssembly
//      build (hd_time_figure), five times each, medians compared;
//   2. each figure drawn in the page at the pen's pace: how long the
//      program's own code (its frame function and the canvas copy) takes
//      in the slowest frame;
//   3. the three figures drawn without a clear, then 200 seeks to random
//      moments, each timed until its picture is on the canvas, at ratios 1
//      and 2, beside handdraw-seek-bench's.
//
// usage: node web/bench/bench.mjs   (after sh tools/web.sh and a release build)
// Exits 1 when the page takes more than 3 times the desktop's time on the
// scanning sunlight, a frame spends more than 4 ms in the program, or a
// seek takes more than twice the desktop's bound (32 ms at ratio 1, 66 ms at
// ratio 2).
import { join } from 'node:path';

import {
  figureButtons,
  launchBrowser,
  nativeBuild,
  openPage,
  pressAndFinish,
  run,
  startServer,
  testWebDir,
} from '../tests/support.mjs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const desktop = JSON.parse(
  run(join(nativeBuild, 'bench/handdraw-bench'), [
    '--benchmark_filter=BM_Render/',
    '--benchmark_repetitions=5',
    '--benchmark_format=json',
  ]),
).benchmarks;
const desktopMs = (name) =>
  median(
    desktop
      .filter((b) => b.run_name === `BM_Render/${name}` && b.run_type === 'iteration')
      .map((b) => b.real_time * { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit]),
  );

// The test build of the module: it has the timing and pace entry points.
const server = await startServer(testWebDir);
const browser = await launchBrowser();
let failed = false;
try {
  const { page, problems } = await openPage(browser, server);
  const figures = await figureButtons(page);
  console.log('full speed        desktop     page   page/desktop');
  for (const f of figures) {
    const times = [];
    for (let i = 0; i < 5; i++) {
      times.push(await page.evaluate((id) => Module._hd_time_figure(id), f.id));
    }
    const d = desktopMs(f.name);
    const w = median(times);
    console.log(
      `${f.name.padEnd(12)} ${d.toFixed(1).padStart(9)} ms ${w.toFixed(1).padStart(6)} ms ${(w / d).toFixed(2).padStart(8)}x`,
    );
    if (f.name === 'scanning' && w > 3 * d) {
      failed = true;
    }
  }

  console.log('at the pen pace   frames   slowest frame in the program');
  for (const f of figures) {
    await page.evaluate(() => {
      handdraw.stats.busyFrames = 0;
      handdraw.stats.maxFrameMs = 0;
    });
    await pressAndFinish(page, f.button);
    const { busyFrames, maxFrameMs } = await page.evaluate(() => handdraw.stats);
    console.log(`${f.name.padEnd(12)} ${String(busyFrames).padStart(9)} ${maxFrameMs.toFixed(2).padStart(12)} ms`);
    if (maxFrameMs > 4) {
      failed = true;
    }
    await pressAndFinish(page, 'CmdCls');
  }
  await page.close();

  const desktopSeeks = JSON.parse(
    run(join(nativeBuild, 'bench/handdraw-seek-bench'), ['--benchmark_format=json']),
  ).benchmarks;
  console.log('seeks (200)       desktop median / max      page median / max');
  for (const ratio of [1, 2]) {
    const at = await openPage(browser, server, { ratio });
    const times = await at.page.evaluate(() => {
      Module._hd_set_pace(0);
      for (const button of ['CmdMysght', 'CmdWsyg', 'CmdSmyg']) {
        document.getElementById(button).click();
        handdraw.apply(Module._hd_frame());
      }
      const end = Number(document.getElementById('timeline').max);
      // The same moments each run: a fixed sequence.
      let seed = 2006;
      const next = () => {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        return seed / 2147483648;
      };
      const spent = [];
      for (let i = 0; i < 200; i++) {
        const start = performance.now();
        handdraw.apply(Module._hd_seek(Math.floor(next() * end)));
        spent.push(performance.now() - start);
      }
      return spent;
    });
    const d = desktopSeeks.find((b) => b.name.startsWith(`BM_Seek/${ratio}/`));
    const sorted = [...times].sort((a, b) => a - b);
    const max = sorted[sorted.length - 1];
    console.log(
      `ratio ${ratio}      ${d.median_ms.toFixed(2).padStart(8)} / ${d.max_ms.toFixed(2).padStart(5)} ms ` +
        `${median(times).toFixed(2).padStart(14)} / ${max.toFixed(2).padStart(5)} ms`,
    );
    if (max > 2 * (ratio === 1 ? 16 : 33)) {
      failed = true;
    }
    problems.push(...at.problems);
    await at.page.close();
  }
  if (problems.length > 0) {
    console.log(problems.join('\n'));
    failed = true;
  }
} finally {
  await browser.close();
  await server.close();
}
process.exit(failed ? 1 : 0);
