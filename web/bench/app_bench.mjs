// What the page as an app costs and offers, in one browser
// (HANDDRAW_BROWSER=chromium or firefox):
//
//   1. its first paint, and when the program is ready, on a simulated slow
//      mobile network (DevTools' "Slow 3G": 2 s before each answer starts,
//      400 kbit/s shared), as the browser reports its paints;
//   2. the browser's CPU while the page sits idle after a figure, against
//      a blank tab, from the kernel's count of its processes' CPU time;
//   3. the buttons' tap targets on a phone, 390x844 and 844x390, probed
//      with elementFromPoint;
//   4. saving each figure as an animation in each format: the time from
//      asking to the download (the recorder's files fetched once before),
//      and the longest gap between the page's display frames meanwhile.
//
// usage: node web/bench/app_bench.mjs   (after sh tools/web.sh)
import { readdirSync, readFileSync } from 'node:fs';

import {
  browserName,
  launchBrowser,
  openPage,
  pressAndFinish,
  startServer,
  tapTargets,
  webDir,
} from '../tests/support.mjs';

const seconds = Number(process.env.IDLE_SECONDS ?? 20);

// CPU ticks of a process and each of its descendants, by process.
function cpuTicks(root) {
  const stats = new Map();
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(pid), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // gone meanwhile
    }
  }
  const ticks = new Map();
  const tree = [root];
  while (tree.length > 0) {
    const pid = tree.pop();
    ticks.set(pid, stats.get(pid)?.ticks ?? 0);
    for (const [child, s] of stats) {
      if (s.parent === pid) {
        tree.push(child);
      }
    }
  }
  return ticks;
}

// The browser's CPU over the next while, in % of one core: what its
// processes spent, those that lived through it and those that started.
async function idlePercent(browser) {
  const pid = browser.process().pid;
  const before = cpuTicks(pid);
  await new Promise((done) => setTimeout(done, seconds * 1000));
  let ticks = 0;
  for (const [p, t] of cpuTicks(pid)) {
    ticks += t - (before.get(p) ?? 0);
  }
  return (ticks / 100 / seconds) * 100;
}

const server = await startServer(webDir);
const browser = await launchBrowser();
try {
  console.log(`${browserName}:`);
  // 1. Slow 3G, a first visit (no cache, no service worker yet).
  server.slow = { latencyMs: 2000, bytesPerSecond: 50000 };
  const slow = await openPage(browser, server, { waitReady: false });
  await slow.page.waitForFunction(() => handdraw.page.ready, { timeout: 120000 });
  const paints = await slow.page.evaluate(() => ({
    firstPaint: performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint')?.startTime,
    ready: handdraw.stats.readyMs,
  }));
  console.log(
    `  Slow 3G: first contentful paint ${(paints.firstPaint / 1000).toFixed(1)} s, program ready ${(paints.ready / 1000).toFixed(1)} s`,
  );
  await slow.page.close();
  server.slow = null;

  // 2. Idle: a blank tab, then the page after a figure.
  const blank = await browser.newPage();
  await blank.goto('about:blank');
  await new Promise((done) => setTimeout(done, 2000));
  const blankCpu = await idlePercent(browser);
  await blank.close();
  const idle = await openPage(browser, server);
  await pressAndFinish(idle.page, 'CmdWsyg');
  await new Promise((done) => setTimeout(done, 2000));
  const frames = await idle.page.evaluate(() => handdraw.stats.frames);
  const pageCpu = await idlePercent(browser);
  const idleFrames = (await idle.page.evaluate(() => handdraw.stats.frames)) - frames;
  await idle.page.close();
  // And a blank tab again, for the browser's own drift.
  const blankAgain = await browser.newPage();
  await blankAgain.goto('about:blank');
  await new Promise((done) => setTimeout(done, 2000));
  const blankCpu2 = await idlePercent(browser);
  await blankAgain.close();
  console.log(
    `  idle over ${seconds} s: blank tab ${blankCpu.toFixed(2)} % and ${blankCpu2.toFixed(2)} %, ` +
      `page ${pageCpu.toFixed(2)} % of a core (${idleFrames} frames)`,
  );

  // 3. Tap targets.
  for (const [width, height] of [[390, 844], [844, 390]]) {
    const phone = await openPage(browser, server, { width, height, ratio: 3 });
    const targets = (await tapTargets(phone.page)).map(
      (t) => `${t.caption} ${t.width.toFixed(1)}x${t.height.toFixed(1)} (shown ${t.shown.width.toFixed(1)}x${t.shown.height.toFixed(1)})`,
    );
    console.log(`  tap targets at ${width}x${height}: ${targets.join(', ')}`);
    await phone.page.close();
  }

  // 4. Exports, each figure alone on the timeline.
  const saving = await openPage(browser, server);
  await saving.page.evaluate(() => {
    HTMLAnchorElement.prototype.click = function () {
      window.downloaded?.(this.download);
    };
  });
  const save = (format) => saving.page.evaluate(async (f) => {
    const gaps = [];
    let last = performance.now();
    let watching = true;
    const watch = (now) => {
      gaps.push(now - last);
      last = now;
      if (watching) {
        requestAnimationFrame(watch);
      }
    };
    requestAnimationFrame(watch);
    const start = performance.now();
    await new Promise((done) => {
      window.downloaded = done;
      handdraw.saveAnimation({ part: 0, format: f });
    });
    const ms = performance.now() - start;
    watching = false;
    return { ms, longestGap: Math.max(...gaps) };
  }, format);
  for (const [button, name] of [['CmdMysght', 'sketch'], ['CmdWsyg', 'radiating'], ['CmdSmyg', 'scanning']]) {
    await pressAndFinish(saving.page, 'CmdCls');
    await pressAndFinish(saving.page, button);
    await save(0); // the recorder's files fetched, the worker's script compiled
    const row = [];
    for (const [format, ending] of [[0, 'webp'], [1, 'gif'], [2, 'mp4']]) {
      await save(format);
      const { ms, longestGap } = await save(format);
      row.push(`${ending} ${(ms / 1000).toFixed(2)} s (frames at most ${longestGap.toFixed(0)} ms apart)`);
    }
    console.log(`  saving the ${name}: ${row.join(', ')}`);
  }
  await saving.page.close();
} finally {
  await browser.close();
  await server.close();
}
