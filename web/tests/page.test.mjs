// The web edition in Debian's chromium and firefox-esr (HANDDRAW_BROWSER):
// the page, its layout, its drawings against the desktop raster, its
// commands, its end and its errors, and the page as an app: before the
// program loads, on phones, offline and opened from a file.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import {
  chord,
  chromium,
  decodePng,
  desktopRaster,
  difference,
  drawnPixels,
  figureButtons,
  launchBrowser,
  layerPixels,
  nativeBuild,
  openPage,
  pressAndFinish,
  root,
  run,
  startServer,
  tapTargets,
  testWebDir,
  untilIdle,
  webDir,
} from './support.mjs';

// The page as it ships, and the page with the test build of the module.
let server;
let testServer;
let browser;
before(async () => {
  server = await startServer();
  testServer = await startServer(testWebDir);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
  await testServer?.close();
});

// Draws figures at full speed from here on.
const fullSpeed = (page) => page.evaluate(() => Module._hd_set_pace(0));

// The rows of a table both faces' tests read (tests/NAME), as columns.
function readSteps(name) {
  return readFileSync(join(root, 'tests', name), 'utf8')
    .split('\n')
    .filter((line) => line && !line.startsWith('#'))
    .map((line) => line.split('\t'));
}

// A step of such a table: a click on a button, or a key as the toolkit
// names it (Shift+Right, Left, P).
async function takeStep(page, kind, what) {
  if (kind === 'click') {
    await page.click(`#${what}`);
    return;
  }
  const shift = what.startsWith('Shift+');
  const key = what.replace('Shift+', '').replace(/^(Left|Right)$/, 'Arrow$1');
  if (shift) {
    await page.keyboard.down('Shift');
  }
  await page.keyboard.press(key.length === 1 ? key.toLowerCase() : key);
  if (shift) {
    await page.keyboard.up('Shift');
  }
}

describe('the page', () => {
  test('loads with no console error and asks for nothing outside its folder', async () => {
    const { page, problems, requests } = await openPage(browser, server);
    // Loaded and settled: an idle program asks for no frame at all.
    await page.waitForFunction(() => handdraw.page.ready && !handdraw.page.framePending);
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    if (chromium) {
      // Chromium can install the page as an app.
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
    }
    // Nothing was asked of the program: it is idle and has drawn nothing.
    assert.equal(await page.evaluate(() => handdraw.page.state === handdraw.page.states.idle), true);
    assert.equal(drawnPixels(await layerPixels(page)), 0);
    await page.close();
    assert.deepEqual(problems, []);
    // The photograph and the program's WebAssembly are data: addresses.
    const fetched = requests.filter((url) => !url.startsWith('data:'));
    assert.ok(fetched.length >= 5, fetched.join('\n'));
    for (const url of fetched) {
      assert.ok(url.startsWith(server.url), `${url} lies outside ${server.url}`);
    }
    // The recorder waits until an animation is saved.
    assert.deepEqual(fetched.filter((url) => url.includes('/recorder/')), []);
    assert.deepEqual(server.outside, []);
    assert.equal(manifest.name, '模拟手工画图');
    assert.ok(manifest.icons.some((i) => i.sizes === '256x256'));
    for (const icon of manifest.icons) {
      assert.ok(statSync(join(webDir, icon.src)).isFile(), icon.src);
    }
  });

  test('the module exports only what the page calls', () => {
    // The module's JavaScript names each export (the WebAssembly names are
    // minified).
    const names = (file, pattern) =>
      new Set([...readFileSync(file, 'utf8').matchAll(pattern)].map((m) => m[1]));
    const exportsOf = (dir) => names(join(dir, 'handdraw.js'), /_(hd_\w+)/g);
    const called = names(join(webDir, 'main.js'), /Module\._(hd_\w+)/g);
    const shipped = [...exportsOf(webDir)];
    assert.ok(shipped.length >= 5, shipped.join(' '));
    assert.deepEqual(shipped.filter((name) => !called.has(name)), []);
    // The test build has what the tests call, so the check can see extras.
    assert.ok(exportsOf(testWebDir).has('hd_trace_figure'));
  });

  test('is light: the program at most 300 kB, a first visit at most 420 kB with no encoder, a save at most 1 MB more', () => {
    const size = (f) => statSync(join(webDir, f)).size;
    const program = size('handdraw.js') + size('main.js');
    assert.ok(program <= 300 * 1024, `program ${program} bytes`);
    // A first visit fetches every file but the recorder's (the page, then
    // its service worker keeping the site): their bytes, as each answer's
    // Content-Length says them.
    const bytesIn = (dir) => readdirSync(dir, { withFileTypes: true }).reduce((sum, entry) =>
      sum + (entry.isDirectory() ? (entry.name === 'recorder' ? 0 : bytesIn(join(dir, entry.name)))
        : statSync(join(dir, entry.name)).size), 0);
    const firstVisit = bytesIn(webDir);
    assert.ok(firstVisit <= 420 * 1024, `first visit ${firstVisit} bytes`);
    // What a save in one format fetches, at the described size.
    for (const format of ['webp', 'gif', 'mp4']) {
      const save = size('recorder/worker.js') + size(`recorder/recorder-${format}.js`) +
        size('recorder/recording-ground-1.webp');
      assert.ok(save <= 1024 * 1024, `a save as ${format}: ${save} bytes`);
    }
  });

  test("has the desktop window's captions, places and tab order", async () => {
    const { page } = await openPage(browser, server);
    const layout = join(nativeBuild, 'tools/handdraw-layout');
    const controls = await page.evaluate(() => {
      const stage = document.getElementById('stage').getBoundingClientRect();
      return [...document.querySelectorAll('#stage > .label, #stage > button')].map((e) => {
        const r = e.getBoundingClientRect();
        return {
          name: e.id,
          caption: e.textContent,
          x: r.left - stage.left + r.width / 2,
          y: r.top - stage.top + r.height / 2,
          font: getComputedStyle(e).fontFamily,
        };
      });
    });
    assert.equal(controls.length, 8);
    const captions = run(layout, ['captions']).toString().trim().split('\n');
    assert.deepEqual(controls.map((c) => c.caption).sort(), captions.sort());
    for (const c of controls) {
      const [x, y] = run(layout, [c.name]).toString().trim().split(' ').map(Number);
      assert.ok(Math.abs(c.x - x) <= 0.5 && Math.abs(c.y - y) <= 0.5, `${c.name} at ${c.x},${c.y}`);
    }
    // The labels are set in the regular-script face shipped with the page.
    for (const c of controls.filter((c) => c.name.startsWith('Label'))) {
      assert.match(c.font, /^"Handdraw Kai"/);
    }
    assert.ok(await page.evaluate(() => document.fonts.check('bold 35px "Handdraw Kai"', '模拟手工画图')));
    assert.ok(
      await page.evaluate(() => [...document.fonts].some((f) => f.status === 'loaded')),
      'the face was loaded',
    );

    // Tab goes through the buttons in the desktop window's order.
    const order = [await page.evaluate(() => document.activeElement.id)];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(order, ['CmdMysght', 'CmdCls', 'CmdExit', 'CmdSmyg', 'CmdWsyg']);
    await page.close();
  });

  test('fits a narrow screen by scaling the whole window down', async () => {
    const { page } = await openPage(browser, server, { width: 400, height: 700 });
    const fit = await page.evaluate(() => ({
      window: document.getElementById('window').getBoundingClientRect().width,
      overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      exit: document.getElementById('CmdExit').getBoundingClientRect().right,
    }));
    await page.close();
    assert.ok(fit.window <= 400 && fit.overflow <= 0, JSON.stringify(fit));
    assert.ok(fit.exit <= 400, `the last button ends at ${fit.exit}`);
  });
});

describe('the drawings', () => {
  test("the page's module makes the desktop trace's operations, byte for byte", async () => {
    const { page } = await openPage(browser, testServer);
    const desktop = join(nativeBuild, 'tests/trace-figure');
    for (const { name, id } of await figureButtons(page)) {
      const expected = run(desktop, [name]);
      const web = await page.evaluate(async (figure) => {
        const text = Module._hd_trace_figure(figure);
        const bytes = new Uint8Array(Module.HEAPU8.buffer, text, Module._hd_trace_size());
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        return { size: bytes.length, sha256: [...digest].map((b) => b.toString(16).padStart(2, '0')).join('') };
      }, id);
      assert.ok(expected.length > 1000);
      assert.deepEqual(
        web,
        { size: expected.length, sha256: createHash('sha256').update(expected).digest('hex') },
        `${name}: the traces differ`,
      );
    }
    await page.close();
  });

  for (const ratio of [1, 2]) {
    test(`each finished figure is the desktop raster, pixel for pixel, at ratio ${ratio}`, async () => {
      const { page, problems } = await openPage(browser, testServer, { ratio });
      await fullSpeed(page);
      for (const { name, button } of await figureButtons(page)) {
        await pressAndFinish(page, 'CmdCls');
        await pressAndFinish(page, button);
        const web = await layerPixels(page);
        const desktop = await decodePng(page, desktopRaster(name, ratio));
        assert.equal(web.width, 800 * ratio);
        assert.ok(drawnPixels(desktop) > 1000);
        const diff = difference(web, desktop);
        assert.equal(diff.count, 0, `${name}: ${diff.count} pixels differ, first ${diff.first}`);
      }
      assert.deepEqual(problems, []);
      await page.close();
    });
  }

  test('a new device pixel ratio keeps the drawings, resampled to the new pixels', async () => {
    const { page, problems } = await openPage(browser, testServer);
    await fullSpeed(page);
    await pressAndFinish(page, 'CmdWsyg');
    const at1 = await decodePng(page, desktopRaster('radiating', 1));
    // As when the page is zoomed, or moves to a screen with another scale:
    // the browser keeps the page's pixels, and so do the drawings.
    const toRatio = async (ratio) => {
      await page.setViewport({ width: 820, height: 640, deviceScaleFactor: ratio });
      // The emulated ratio changes without the events a real zoom (resize)
      // or a move to another screen (the ratio's media query) fires.
      await page.evaluate(() => dispatchEvent(new Event('resize')));
      await page.waitForFunction((w) => document.getElementById('layer').width === w, {}, 800 * ratio);
      return layerPixels(page);
    };
    // At ratio 2 each pixel of ratio 1 is a block of 2x2.
    const at2 = await toRatio(2);
    let differ = 0;
    for (let y = 0; y < at2.height; y++) {
      for (let x = 0; x < at2.width; x++) {
        const o = ((y >> 1) * at1.width + (x >> 1)) * 4;
        differ += at2.data.readUInt32BE((y * at2.width + x) * 4) !== at1.data.readUInt32BE(o) ? 1 : 0;
      }
    }
    assert.equal(differ, 0, `${differ} pixels differ from the ratio-1 drawing doubled`);
    // Back at 1, the drawing is the desktop's at 1 again.
    const back = difference(await toRatio(1), at1);
    assert.equal(back.count, 0, `${back.count} pixels differ, first ${back.first}`);
    // New marks are drawn at the new resolution.
    await toRatio(2);
    await pressAndFinish(page, 'CmdCls');
    await pressAndFinish(page, 'CmdWsyg');
    const diff = difference(await layerPixels(page), await decodePng(page, desktopRaster('radiating', 2)));
    assert.equal(diff.count, 0, `${diff.count} pixels differ, first ${diff.first}`);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('an idle or paused page asks for no display frame', async () => {
    const { page } = await openPage(browser, testServer);
    const framesOver = async (ms) => {
      const before = await page.evaluate(() => handdraw.stats.frames);
      await new Promise((done) => setTimeout(done, ms));
      return (await page.evaluate(() => handdraw.stats.frames)) - before;
    };
    await untilIdle(page);
    assert.equal(await framesOver(500), 0, 'frames while idle');
    await page.click('#CmdSmyg');
    assert.ok((await framesOver(300)) > 5, 'frames while drawing');
    await page.keyboard.press('p');
    await new Promise((done) => setTimeout(done, 50));
    assert.equal(await framesOver(500), 0, 'frames while paused');
    await page.keyboard.press('End');
    await untilIdle(page);
    assert.equal(await framesOver(500), 0, 'frames after the figure');
    await page.close();
  });

  test('a figure draws progressively at the pen pace', async () => {
    const { page } = await openPage(browser, testServer);
    await page.click('#CmdSmyg');
    const sample = () =>
      page.evaluate(() => ({ ops: Module._hd_figure_operations(), at: performance.now() }));
    await page.waitForFunction(() => Module._hd_figure_operations() > 20000);
    const first = await sample();
    await new Promise((done) => setTimeout(done, 600));
    const second = await sample();
    const rate = ((second.ops - first.ops) / (second.at - first.at)) * 1000;
    assert.ok(rate > 100000 && rate < 160000, `${rate} operations a second`);
    const drawn = drawnPixels(await layerPixels(page));
    assert.ok(drawn > 0, 'something is drawn');
    assert.equal(await page.evaluate(() => handdraw.page.state === handdraw.page.states.busy), true);
    await page.close();
  });
});

describe('the commands', () => {
  test('commands during a figure wait for it and run in order; 清除 clears', async () => {
    const { page } = await openPage(browser, testServer);
    await page.click('#CmdSmyg');
    await page.waitForFunction(() => Module._hd_figure_operations() > 1000);
    await page.click('#CmdCls');
    await page.click('#CmdWsyg');
    assert.ok(drawnPixels(await layerPixels(page)) > 0);
    await fullSpeed(page);
    await untilIdle(page);
    // Scanning finished, then cleared, then radiating drawn alone.
    const desktop = await decodePng(page, desktopRaster('radiating', 1));
    const diff = difference(await layerPixels(page), desktop);
    assert.equal(diff.count, 0, `${diff.count} pixels differ, first ${diff.first}`);
    await pressAndFinish(page, 'CmdCls');
    assert.equal(drawnPixels(await layerPixels(page)), 0);
    await page.close();
  });

  test('Return and Space press the focused button', async () => {
    const { page } = await openPage(browser, testServer);
    await fullSpeed(page);
    await page.focus('#CmdWsyg');
    await page.keyboard.press('Enter');
    await untilIdle(page);
    assert.ok(drawnPixels(await layerPixels(page)) > 1000);
    await page.focus('#CmdCls');
    await page.keyboard.press(' ');
    await untilIdle(page);
    assert.equal(drawnPixels(await layerPixels(page)), 0);
    await page.close();
  });

  test('at a pace far below the described one, 退出 finishes the figure at once and ends', async () => {
    // The sketch would take 79 hours at one operation a second.
    const { page, problems } = await openPage(browser, testServer, { query: '?pace=1' });
    await page.click('#CmdMysght');
    await page.click('#CmdExit');
    await page.waitForFunction(() => !document.getElementById('ended').hidden, { timeout: 2000 });
    const diff = difference(await layerPixels(page), await decodePng(page, desktopRaster('sketch', 1)));
    assert.equal(diff.count, 0, `${diff.count} pixels differ: the sketch is whole`);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('退出 and Ctrl+Q wait for the figure, then end the program, which can start again', async () => {
    const { page, problems } = await openPage(browser, testServer);
    await page.click('#CmdSmyg');
    await page.click('#CmdExit');
    await page.click('#CmdCls'); // after Exit nothing runs
    await new Promise((done) => setTimeout(done, 300));
    assert.equal(await page.evaluate(() => document.getElementById('ended').hidden), true);
    await fullSpeed(page);
    await page.waitForFunction(() => !document.getElementById('ended').hidden);
    const ended = await page.evaluate(() => ({
      disabled: [...document.querySelectorAll('#stage > button')].every((b) => b.disabled),
      text: document.getElementById('ended').textContent,
      frames: handdraw.stats.frames,
    }));
    assert.ok(ended.disabled);
    assert.match(ended.text, /程序已结束/);
    // The sun stays: the figure was finished, and 清除 never ran.
    const diff = difference(
      await layerPixels(page),
      await decodePng(page, desktopRaster('scanning', 1)),
    );
    assert.equal(diff.count, 0, `${diff.count} pixels differ`);

    await page.click('#restart');
    const again = await page.evaluate(() => ({
      enabled: [...document.querySelectorAll('#stage > button')].every((b) => !b.disabled),
      hidden: document.getElementById('ended').hidden,
    }));
    assert.deepEqual(again, { enabled: true, hidden: true });
    assert.equal(drawnPixels(await layerPixels(page)), 0);
    await fullSpeed(page);
    await pressAndFinish(page, 'CmdWsyg');
    assert.ok(drawnPixels(await layerPixels(page)) > 1000);
    // Ctrl+Q is 退出 too.
    await page.keyboard.down('Control');
    await page.keyboard.press('q');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => !document.getElementById('ended').hidden);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('a run-time error shows its number and text, then the program ends', async () => {
    const { page } = await openPage(browser, testServer);
    // The program starts again on a layer whose thousandth drawing operation
    // fails, as a surface in trouble would, with "invalid argument".
    await page.evaluate(() => Module._hd_start_failing(window.devicePixelRatio, 1000, -5));
    await fullSpeed(page);
    await page.click('#CmdMysght');
    await page.waitForFunction(() => document.getElementById('error').open);
    const dialog = await page.evaluate(() => ({
      title: document.getElementById('error-title').textContent,
      text: document.getElementById('error-text').textContent,
      disabled: [...document.querySelectorAll('#stage > button')].every((b) => b.disabled),
    }));
    assert.equal(dialog.title, '模拟手工画图');
    assert.equal(dialog.text, "运行时错误 '5':\n\nInvalid procedure call or argument");
    assert.ok(dialog.disabled);
    // What the figure drew before the fault stays.
    const drawn = drawnPixels(await layerPixels(page));
    assert.ok(drawn > 0);
    await page.click('#error button');
    await page.waitForFunction(() => !document.getElementById('ended').hidden);
    assert.equal(await page.evaluate(() => document.getElementById('error').open), false);
    assert.equal(drawnPixels(await layerPixels(page)), drawn);
    await page.close();
  });
});

describe('the extras', () => {
  const pace = (page) => page.evaluate(() => Module._hd_pace());

  test('+, - and 0 steer the pace, and ?pace= sets it at start', async () => {
    const { page, problems } = await openPage(browser, testServer);
    await page.keyboard.press('+');
    assert.equal(await pace(page), 300000);
    await page.keyboard.press('-');
    await page.keyboard.press('NumpadSubtract');
    assert.equal(await pace(page), 75000);
    await page.keyboard.press('0');
    assert.equal(await pace(page), 150000);
    assert.match(await page.evaluate(() => document.getElementById('status').textContent), /150000/);
    await page.close();
    assert.deepEqual(problems, []);

    const fast = await openPage(browser, testServer, { query: '?pace=600000' });
    assert.equal(await pace(fast.page), 600000);
    await fast.page.close();
    const wrong = await openPage(browser, testServer, { query: '?pace=fast' });
    assert.equal(await pace(wrong.page), 150000);
    await wrong.page.close();
    assert.equal(wrong.problems.length, 1);
    assert.match(wrong.problems[0], /console warn: \?pace=fast ignored/);
    // Given twice, the first counts; in other letters, it is not ?pace=.
    // Each is said in the console.
    const twice = await openPage(browser, testServer, { query: '?pace=600000&pace=2&PACE=5' });
    assert.equal(await pace(twice.page), 600000);
    await twice.page.close();
    assert.equal(twice.problems.length, 2, twice.problems.join('\n'));
    assert.ok(twice.problems.some((p) => /\?PACE= ignored: the parameter is written pace/.test(p)));
    assert.ok(twice.problems.some((p) => /\?pace= given 2 times: the first, 600000, counts/.test(p)));
    // ?loop by the same rules: ?loop=0 is off, ?LOOP is not the parameter,
    // ?loop=1 is on. The loop waits on a timer of its own from the start.
    const looping = (p) => p.evaluate(() => handdraw.page.wakeTimer !== undefined);
    const off = await openPage(browser, testServer, { query: '?loop=0&LOOP' });
    assert.equal(await looping(off.page), false);
    await off.page.close();
    assert.deepEqual(off.problems.map((p) => p.replace(/^console warn(ing)?: /, '')),
      ['?LOOP= ignored: the parameter is written loop']);
    const on = await openPage(browser, testServer, { query: '?loop=1' });
    assert.equal(await looping(on.page), true);
    await on.page.close();
    assert.deepEqual(on.problems, []);
  });

  test('each step tells screen readers the words both faces say', async () => {
    // The desktop window's test reads the same table.
    const steps = readSteps('spoken_words.tsv');
    assert.ok(steps.length >= 8);
    const { page, problems } = await openPage(browser, server);
    for (const [kind, what, words] of steps) {
      await takeStep(page, kind, what);
      assert.equal(await page.evaluate(() => document.getElementById('status').textContent), words, `${kind} ${what}`);
    }
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('P and K pause, . steps, End finishes, Esc drops what waits; the picture is the figure', async () => {
    const { page } = await openPage(browser, testServer);
    const ops = () => page.evaluate(() => Module._hd_figure_operations());
    await page.click('#CmdSmyg');
    await page.click('#CmdCls');
    await page.click('#CmdWsyg');
    await page.waitForFunction(() => Module._hd_figure_operations() > 1000);
    await page.keyboard.press('p');
    const paused = await ops();
    await new Promise((done) => setTimeout(done, 300));
    assert.equal(await ops(), paused);
    assert.equal(await page.evaluate(() => document.getElementById('status').textContent), '画笔暂停');
    await page.keyboard.press('.');
    assert.equal(await ops(), paused + 2500);
    await page.keyboard.press('p');
    // K as well, as in a browser's player.
    await page.keyboard.press('k');
    assert.equal(await page.evaluate(() => document.getElementById('status').textContent), '画笔暂停');
    await page.keyboard.press('k');
    assert.equal(await page.evaluate(() => document.getElementById('status').textContent), '画笔继续');
    await page.keyboard.press('Escape');
    await page.keyboard.press('End');
    await untilIdle(page);
    // The scanning sunlight alone, finished: the clear and the radiating
    // sunlight were dropped.
    const diff = difference(await layerPixels(page), await decodePng(page, desktopRaster('scanning', 1)));
    assert.equal(diff.count, 0, `${diff.count} pixels differ, first ${diff.first}`);
    assert.equal(await page.evaluate(() => document.getElementById('status').textContent), '画完了');
    assert.match(
      await page.evaluate(() => document.getElementById('layer').getAttribute('aria-label')),
      /扫描阳光/,
    );
    await page.close();
  });

  test('F takes the page full screen and back; there the pointer hides once it rests', async () => {
    const { page } = await openPage(browser, server);
    const pointer = () => page.evaluate(() => getComputedStyle(document.elementFromPoint(300, 200)).cursor);
    assert.notEqual(await pointer(), 'none');
    await page.keyboard.press('f');
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
    // The browser tells of the change a frame after fullscreenElement is set;
    // the pointer hides then, without waiting for it to rest.
    await page.waitForFunction(() => document.body.classList.contains('resting'), { timeout: 1000 });
    assert.equal(await pointer(), 'none', 'resting since full screen began');
    await page.mouse.move(300, 200);
    await page.mouse.move(310, 205);
    assert.notEqual(await pointer(), 'none', 'it moved');
    const moved = Date.now();
    await page.waitForFunction(() => document.body.classList.contains('resting'), { timeout: 5000 });
    assert.ok(Date.now() - moved >= 2800, 'about three seconds after it moved');
    assert.equal(await pointer(), 'none');
    await page.keyboard.press('f');
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
    // The browser tells of the change a frame later.
    await page.waitForFunction(() => !document.body.classList.contains('resting'), { timeout: 2000 });
    assert.notEqual(await pointer(), 'none', 'in the page it shows');
    await page.close();
  });

  test('a right click, the ☰ button and F1 list every command with all its keys, in groups, the modes marked', async () => {
    const { page, problems } = await openPage(browser, server);
    const menu = () => page.evaluate(() => ({
      hidden: document.getElementById('menu').hidden,
      items: [...document.querySelectorAll('#menu > *')].map((e) =>
        e.getAttribute('role') === 'separator'
          ? '--'
          : `${e.getAttribute('aria-checked') === 'true' ? '✓ ' : ''}${[...e.children].map((c) => c.textContent).join('\t')}`),
    }));
    await page.click('#stage', { button: 'right', offset: { x: 400, y: 200 } });
    // As the table both faces' tests read has it, with the page's keys: a
    // separator where the group changes, the modes as check boxes.
    const entries = readSteps('menu_entries.tsv');
    const expected = entries.flatMap(([group, words, , , keys], i) =>
      (i > 0 && group !== entries[i - 1][0] ? ['--'] : []).concat(`${words}\t${keys}`));
    assert.deepEqual(await menu(), { hidden: false, items: expected });
    assert.deepEqual(
      await page.$$eval('#menu button', (items) => items.map((b) => b.getAttribute('role') === 'menuitemcheckbox')),
      entries.map((entry) => entry[5] === 'yes'),
    );
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.getElementById('menu').hidden), true);
    // The modes that are on, checked.
    await page.keyboard.press('l');
    await page.keyboard.press('t');
    await page.click('#menu-button');
    const marked = (await menu()).items.filter((i) => i.startsWith('✓'));
    assert.deepEqual(marked, ['✓ 时间轴\tT', '✓ 循环播放\tL']);
    await page.keyboard.press('Escape');
    await page.keyboard.press('F1');
    const keys = await page.evaluate(() => ({
      open: document.getElementById('keys').open,
      rows: [...document.querySelectorAll('#keys-table tr')].map((r) => r.textContent),
    }));
    assert.equal(keys.open, true);
    assert.equal(keys.rows.length, entries.length);
    assert.ok(keys.rows.includes('加快画笔+, =, 小键盘 +'), keys.rows.join(' | '));
    await page.close();
    assert.deepEqual(problems, []);
  });

  for (const ratio of [1, 2]) {
    // The download folder and the clipboard's permissions are set through
    // Chromium's own protocol.
    const onlyChromium = { skip: !chromium && 'reads downloads and the clipboard through Chromium' };
    test(`Ctrl+S saves and Ctrl+C copies the picture as the window shows it, at ratio ${ratio}`, onlyChromium, async () => {
      const folder = mkdtempSync(join(tmpdir(), 'handdraw-download-'));
      try {
        const { page } = await openPage(browser, testServer, { ratio });
        await browser.defaultBrowserContext().overridePermissions(testServer.url.replace(/\/app\/$/, ''), [
          'clipboard-read',
          'clipboard-write',
          'clipboard-sanitized-write',
        ]);
        const cdp = await page.createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
        await fullSpeed(page);
        await pressAndFinish(page, 'CmdWsyg');
        await page.keyboard.down('Control');
        await page.keyboard.press('s');
        await page.keyboard.press('c');
        await page.keyboard.up('Control');
        const until = Date.now() + 10000;
        while (!readdirSync(folder).some((f) => f.endsWith('.png')) && Date.now() < until) {
          await new Promise((done) => setTimeout(done, 50));
        }
        const [file] = readdirSync(folder);
        assert.match(file, /^模拟手工画图-\d{8}-\d{6}\.png$/);
        const saved = await decodePng(page, join(folder, file));
        assert.equal(saved.width, 800 * ratio);
        assert.equal(saved.height, 550 * ratio);
        await page.waitForFunction(() => document.getElementById('status').textContent === '图片已复制');
        const copied = await page.evaluate(async () => {
          const [item] = await navigator.clipboard.read();
          const bytes = new Uint8Array(await (await item.getType('image/png')).arrayBuffer());
          let text = '';
          for (let i = 0; i < bytes.length; i += 0x8000) {
            text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
          }
          return btoa(text);
        });
        const copiedFile = join(folder, 'copied.png');
        writeFileSync(copiedFile, Buffer.from(copied, 'base64'));
        const fromClipboard = await decodePng(page, copiedFile);
        assert.equal(difference(fromClipboard, saved).count, 0, 'the copy is the saved picture');

        // The window as the browser shows it, against the picture: every
        // pixel of the photograph and the sun, all of the reach above the
        // labels.
        const stage = await page.evaluate(() => {
          const r = document.getElementById('stage').getBoundingClientRect();
          return { x: r.left, y: r.top };
        });
        const shot = await page.screenshot({
          clip: { ...stage, width: 800, height: 440 },
          encoding: 'binary',
        });
        const shotFile = join(folder, 'shot.png');
        writeFileSync(shotFile, shot);
        const shown = await decodePng(page, shotFile);
        const top = (image) => ({
          width: image.width,
          height: 440 * ratio,
          data: image.data.subarray(0, image.width * 440 * ratio * 4),
        });
        const diff = difference(top(saved), top(shown));
        assert.equal(diff.count, 0, `${diff.count} pixels differ, first ${diff.first}`);
        await page.close();
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
    });
  }
});

describe('what the page says of a save and a copy', () => {
  // Presses Ctrl and a key, and reads what the page then says: shown under
  // the window (and whether as trouble, and whether it takes room) and
  // spoken.
  async function sayingAfterCtrl(page, key) {
    await page.keyboard.down('Control');
    await page.keyboard.press(key);
    await page.keyboard.up('Control');
    await page.waitForFunction(() => !document.getElementById('notice').hidden);
    return page.evaluate(() => ({
      shown: document.getElementById('notice').textContent,
      trouble: document.getElementById('notice').classList.contains('failed'),
      height: document.getElementById('notice').getBoundingClientRect().height,
      spoken: document.getElementById('status').textContent,
    }));
  }

  test('a save says the picture was handed to the browser, visibly and to screen readers', async () => {
    const { page, problems } = await openPage(browser, testServer);
    if (chromium) {
      // Downloads blocked: the page cannot know, and does not claim a save.
      const cdp = await page.createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'deny' });
    }
    const said = await sayingAfterCtrl(page, 's');
    assert.match(said.shown, /^图片已交给浏览器下载：模拟手工画图-\d{8}-\d{6}\.png$/);
    assert.ok(said.height > 0, 'the notice shows');
    assert.equal(said.spoken, said.shown);
    assert.doesNotMatch(said.shown, /已保存/);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('a copy the browser refuses is said so, visibly', { skip: !chromium && 'sets permissions through Chromium' }, async () => {
    const { page } = await openPage(browser, testServer);
    // Every permission denied, the clipboard's among them.
    await browser.defaultBrowserContext().overridePermissions(testServer.url.replace(/\/app\/$/, ''), []);
    const said = await sayingAfterCtrl(page, 'c');
    assert.match(said.shown, /^图片没有复制：/);
    assert.ok(said.trouble && said.height > 0, JSON.stringify(said));
    assert.equal(said.spoken, said.shown);
    await browser.defaultBrowserContext().clearPermissionOverrides();
    await page.close();
  });
});

describe('the words of the page', () => {
  test('a reader whose browser asks for English reads the extras in English, the captions as described', async () => {
    const english = await launchBrowser({ language: 'en-US' });
    try {
      const { page, problems } = await openPage(english, server);
      await page.click('#menu-button');
      const shown = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        stageLang: document.getElementById('stage').lang,
        menu: [...document.querySelectorAll('#menu button')].map((b) => b.firstChild.textContent),
        keys: document.querySelector('#keys h1').textContent,
        captions: [...document.querySelectorAll('#stage > .label, #stage > button')].map((e) => e.textContent),
        title: document.getElementById('menu-button').title,
      }));
      assert.equal(shown.lang, 'en');
      assert.equal(shown.stageLang, 'zh-Hans');
      assert.deepEqual(shown.menu, readSteps('menu_entries.tsv').map((entry) => entry[2]));
      assert.equal(shown.keys, 'Keys');
      assert.equal(shown.title, 'Menu (F1: keys)');
      assert.equal(await page.evaluate(() => document.getElementById('menu-button').getAttribute('aria-label')), 'Menu');
      assert.deepEqual(shown.captions, ['模拟手工画图', 'Torvane', '2006.11.', '模拟手工画图', '清除', '退出', '扫描阳光', '外射阳光']);
      await page.keyboard.press('Escape');
      await page.keyboard.press('+');
      assert.equal(await page.evaluate(() => document.getElementById('status').textContent), 'Pen pace: 300000 points a second');
      await page.click('#CmdWsyg');
      assert.equal(await page.evaluate(() => document.getElementById('status').textContent), 'Drawing');
      assert.deepEqual(problems, []);
      await page.close();
    } finally {
      await english.close();
    }
  });

  test('the page chooses the language by the program\'s own rule', async () => {
    const { page } = await openPage(browser, testServer);
    const cases = [[], ['zh-CN'], ['en-US'], ['en-GB', 'zh-Hans'], ['zh-Hans', 'en'], ['de', 'en'], ['fr'], ['EN_us'], ['C']];
    const answers = await page.evaluate((all) => all.map((languages) => ({
      languages,
      page: handdraw.englishFor(languages),
      program: Module._hd_english_for(Module.allocateUTF8(languages.join(','))) === 1,
    })), cases);
    for (const a of answers) {
      assert.equal(a.page, a.program, JSON.stringify(a));
    }
    assert.deepEqual(answers.map((a) => a.page), [false, false, true, true, false, true, false, true, false]);
    await page.close();
  });

  test('with only DejaVu on the machine, no word of the page is a row of boxes', async () => {
    const bare = await launchBrowser({ fontconfig: join(root, 'tests/fonts/dejavu-only.conf') });
    try {
      const { page } = await openPage(bare, server);
      // Each text that is all Chinese is drawn in the page's own face, the
      // only one here that has the characters: drawn without it, the text
      // is a row of boxes, and looks otherwise.
      const same = async (selector) => {
        const element = await page.$(selector);
        const shot = () => element.screenshot({ encoding: 'base64' });
        const shown = await shot();
        await page.evaluate((e) => { e.style.fontFamily = 'system-ui, sans-serif'; }, element);
        const boxes = await shot();
        await page.evaluate((e) => { e.style.fontFamily = ''; }, element);
        return shown !== boxes;
      };
      for (const name of ['CmdMysght', 'CmdWsyg', 'CmdSmyg', 'CmdCls', 'CmdExit']) {
        assert.ok(await same(`#${name}`), name);
      }
      await page.click('#menu-button');
      // The first two items, and 暂停.
      for (const n of [1, 2, 12]) {
        assert.ok(await same(`#menu > :nth-child(${n}) span`), `menu item ${n}`);
      }
      assert.ok(await same('#menu-fit span'), 'fit');
      await page.keyboard.press('Escape');
      await page.keyboard.press('F1');
      assert.ok(await same('#keys h1'), 'the key list');
      assert.ok(await same('#keys form button'), "the key list's button");
      await page.close();
    } finally {
      await bare.close();
    }
  });
});

describe('the page as an app', () => {
  // A copy of the shipped site on a server of its own, visited once, so
  // that its service worker keeps it and controls the page.
  async function visitedCopy() {
    const dir = mkdtempSync(join(tmpdir(), 'handdraw-site-'));
    cpSync(webDir, dir, { recursive: true });
    const site = await startServer(dir);
    const { page } = await openPage(browser, site);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done));
      }
    });
    return { dir, site, page };
  }

  // A new build of the site in the folder: its title begins with "new".
  function newVersion(dir) {
    const index = join(dir, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<title>', '<title>new '));
    run('node', [join(root, 'web/tools/build_page.mjs'), 'worker', dir]);
  }
  const scrolled = (page) =>
    page.evaluate(() => ({
      x: document.documentElement.scrollWidth - innerWidth,
      y: document.documentElement.scrollHeight - innerHeight,
      at: scrollY,
    }));

  test('the window shows before the program has loaded; its buttons wait for it', async () => {
    const held = await startServer();
    const release = held.hold('handdraw.js');
    try {
      const { page } = await openPage(browser, held, { waitReady: false });
      await page.waitForFunction(() => document.getElementById('photo').complete);
      const before = await page.evaluate(() => ({
        captions: [...document.querySelectorAll('#stage > .label, #stage > button')].map((e) => e.textContent),
        disabled: [...document.querySelectorAll('#stage > button')].every((b) => b.disabled),
        photo: document.getElementById('photo').naturalWidth,
        window: document.getElementById('window').getBoundingClientRect().height,
        loading: document.getElementById('loading').hidden ? null : document.getElementById('loading').textContent,
        ready: handdraw.page.ready,
      }));
      assert.deepEqual(before, {
        captions: ['模拟手工画图', 'Torvane', '2006.11.', '模拟手工画图', '清除', '退出', '扫描阳光', '外射阳光'],
        disabled: true,
        photo: 800,
        window: 550,
        loading: '正在加载程序…',
        ready: false,
      });
      release();
      await page.waitForFunction(() => handdraw.page.ready);
      const after = await page.evaluate(() => ({
        enabled: [...document.querySelectorAll('#stage > button')].every((b) => !b.disabled),
        loading: document.getElementById('loading').hidden,
      }));
      assert.deepEqual(after, { enabled: true, loading: true });
      await page.close();
    } finally {
      release();
      await held.close();
    }
  });

  test('a program that cannot be loaded is said so on the page, with what to do', async () => {
    const broken = await startServer();
    broken.refuse('handdraw.js');
    const { page, problems } = await openPage(browser, broken, { waitReady: false });
    await page.waitForFunction(() => document.getElementById('loading').className === 'failed');
    const shown = await page.evaluate(() => ({
      text: document.getElementById('loading').textContent,
      visible: document.getElementById('loading').getBoundingClientRect().height > 0,
      disabled: [...document.querySelectorAll('#stage > button')].every((b) => b.disabled),
    }));
    assert.match(shown.text, /程序没能加载.*请检查网络连接，然后刷新页面/);
    assert.ok(shown.visible && shown.disabled, JSON.stringify(shown));
    // The one problem is the refused file.
    assert.ok(problems.every((p) => /handdraw\.js|503|Service Unavailable/.test(p)), problems.join('\n'));
    await page.close();
    await broken.close();
  });

  test('a phone held sideways shows the whole window, unscrolled, with 44x44 tap targets', async () => {
    const { page } = await openPage(browser, server, { width: 844, height: 390, ratio: 3 });
    assert.deepEqual(await scrolled(page), { x: 0, y: 0, at: 0 });
    const bar = await page.evaluate(() => document.getElementById('menu-button').getBoundingClientRect().bottom);
    assert.ok(bar <= 390, `the menu button ends at ${bar}`);
    for (const t of await tapTargets(page)) {
      assert.ok(t.width >= 44 && t.height >= 44, JSON.stringify(t));
    }
    assert.equal(await page.evaluate(() => document.getElementById('turn').hidden), true);
    await page.close();
  });

  test('on a phone held sideways every item of the menu can be reached, within the screen', async () => {
    const { page, problems } = await openPage(browser, server, { width: 844, height: 390, ratio: 3 });
    await page.click('#menu-button');
    const items = await page.$$eval('#menu button', (buttons) => buttons.map((b) => b.textContent));
    assert.ok(items.length >= 20, `${items.length} items`);
    const box = await page.evaluate(() => {
      const r = document.getElementById('menu').getBoundingClientRect();
      return { top: r.top, bottom: r.bottom };
    });
    assert.ok(box.top >= 0 && box.bottom <= 390, `the menu lies from ${box.top} to ${box.bottom}`);
    // Each item, scrolled to within the menu, lies on the screen and takes
    // a tap: 适合窗口大小 turns fitting on.
    for (let i = 0; i < items.length; i += 1) {
      const place = await page.evaluate((n) => {
        const item = document.querySelectorAll('#menu button')[n];
        item.scrollIntoView({ block: 'nearest' });
        const r = item.getBoundingClientRect();
        const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        return { top: r.top, bottom: r.bottom, hit: item.contains(hit) };
      }, i);
      assert.ok(place.top >= 0 && place.bottom <= 390 && place.hit, `item ${i} (${items[i]}): ${JSON.stringify(place)}`);
    }
    await page.evaluate(() => document.getElementById('menu-fit').scrollIntoView({ block: 'nearest' }));
    await (await page.$('#menu-fit')).tap();
    assert.equal(await page.evaluate(() => handdraw.page.fitAsked), true);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('on an upright phone the menu takes fingers: items 44 pixels tall, on one line, no keyboard keys', async () => {
    const { page, problems } = await openPage(browser, server, { width: 390, height: 844, ratio: 3, touch: true });
    const coarse = await page.evaluate(() => matchMedia('(pointer: coarse)').matches);
    await page.click('#menu-button');
    const items = await page.$$eval('#menu button', (buttons) => buttons.map((b) => {
      const words = b.querySelector('span').getBoundingClientRect();
      const key = b.querySelector('kbd');
      return {
        text: b.textContent,
        height: b.getBoundingClientRect().height,
        oneLine: words.height < 30,
        keys: key !== null && key.getBoundingClientRect().width > 0,
      };
    }));
    for (const item of items) {
      assert.ok(item.oneLine, `${item.text} wraps`);
      if (coarse) {
        assert.ok(item.height >= 44 && !item.keys, JSON.stringify(item));
      }
    }
    // Chromium emulates a finger; where a browser cannot, a mouse's menu.
    assert.ok(coarse || !chromium, 'Chromium emulates a touch screen');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('on an upright phone the targets are as large as the row allows, and the page suggests turning it', async () => {
    const { page } = await openPage(browser, testServer, { width: 390, height: 844, ratio: 3 });
    assert.deepEqual(await scrolled(page), { x: 0, y: 0, at: 0 });
    // The window is 390 of its 800 pixels wide: its buttons stand 80 x 390 /
    // 800 = 39 pixels apart, and each takes all of that, and 44 in height.
    const targets = await tapTargets(page);
    for (const t of targets) {
      assert.ok(t.width >= 39 && t.height >= 44, JSON.stringify(t));
      assert.ok(t.shown.height < 13, 'the buttons keep their look');
    }
    assert.match(await page.evaluate(() => document.getElementById('turn').hidden ? '' : document.getElementById('turn').textContent), /横过来/);
    // The ☰ button takes taps over 44x44, its corners included.
    const menu = await page.evaluate(() => {
      const button = document.getElementById('menu-button');
      const r = button.getBoundingClientRect();
      const at = (x, y) => button.contains(document.elementFromPoint(x, y));
      return {
        width: r.width,
        height: r.height,
        corners: at(r.left + 1, r.top + 1) && at(r.right - 1, r.bottom - 1),
      };
    });
    assert.ok(menu.width >= 44 && menu.height >= 44 && menu.corners, JSON.stringify(menu));
    // A tap under a button, out of its sight, presses it.
    await fullSpeed(page);
    const r = await page.evaluate(() => {
      const b = document.getElementById('CmdWsyg').getBoundingClientRect();
      return { x: b.left + b.width / 2, y: b.bottom + 10 };
    });
    await page.mouse.click(r.x, r.y);
    await untilIdle(page);
    assert.ok(drawnPixels(await layerPixels(page)) > 1000);
    await page.close();
  });

  test('fits a large page when asked (G, or the menu), the drawings sharp at the new resolution', async () => {
    const { page, problems } = await openPage(browser, testServer, { width: 1700, height: 1300 });
    await fullSpeed(page);
    await pressAndFinish(page, 'CmdWsyg');
    const width = () => page.evaluate(() => document.getElementById('window').getBoundingClientRect().width);
    assert.equal(await width(), 800);
    await page.click('#menu-button');
    await page.click('#menu-fit');
    // The drawings are drawn again a slice a frame.
    await untilIdle(page);
    // As wide as the page: 1700 / 800 times its size, whose height
    // (550 of it, and the menu bar) still fits 1300.
    const grown = await page.evaluate(() => ({
      window: document.getElementById('window').getBoundingClientRect().toJSON(),
      layer: document.getElementById('layer').width,
      ratio: handdraw.page.ratio,
    }));
    assert.ok(grown.window.width > 1650 && grown.window.width <= 1700, JSON.stringify(grown));
    assert.ok(grown.window.bottom <= 1300);
    assert.ok(Math.abs(grown.layer - grown.window.width) <= 1, 'one layer pixel to a screen pixel');
    // The sun is the desktop's drawn at that ratio: drawn again, not
    // enlarged.
    const sharp = difference(await layerPixels(page), await decodePng(page, desktopRaster('radiating', grown.ratio)));
    assert.equal(sharp.count, 0, `${sharp.count} pixels differ at ratio ${grown.ratio}, first ${sharp.first}`);
    await page.click('#menu-button');
    assert.equal(await page.evaluate(() => document.getElementById('menu-fit').getAttribute('aria-checked')), 'true');
    await page.keyboard.press('Escape');
    await page.keyboard.press('g');
    assert.equal(await width(), 800);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('fit and full screen at any moment of the drawing leave the figures exact, and fit is kept', async () => {
    const { page, problems } = await openPage(browser, testServer, { width: 1000, height: 800 });
    // Quick, but drawing while the keys come.
    await page.evaluate(() => Module._hd_set_pace(600000));
    const width = () => page.evaluate(() => document.getElementById('window').getBoundingClientRect().width);
    for (const name of ['CmdMysght', 'CmdWsyg', 'CmdSmyg']) {
      await page.click(`#${name}`);
    }
    await page.keyboard.press('g');
    const fitted = await width();
    assert.ok(fitted > 900, `fitted to the page: ${fitted}`);
    await page.keyboard.press('f');
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
    await new Promise((done) => setTimeout(done, 300)); // the browser settles its size
    await page.keyboard.press('f');
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
    assert.equal(await page.evaluate(() => handdraw.page.state), await page.evaluate(() => handdraw.page.states.busy),
      'the keys came while the figures were drawn');
    // What G said in the page holds again once full screen ends.
    await page.waitForFunction((w) => document.getElementById('window').getBoundingClientRect().width === w,
      { timeout: 5000 }, fitted);
    await untilIdle(page);
    // Once the size has settled, the layer is the figures as the desktop
    // draws them at that ratio, pixel for pixel.
    await page.waitForFunction(() => handdraw.page.ratio === handdraw.page.screenRatio * handdraw.page.scale,
      { timeout: 5000 });
    await untilIdle(page);
    const ratio = await page.evaluate(() => handdraw.page.ratio);
    const diff = difference(await layerPixels(page),
      await decodePng(page, desktopRaster('sketch,radiating,scanning', ratio)));
    assert.equal(diff.count, 0, `${diff.count} pixels differ at ratio ${ratio}, first ${diff.first}`);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('opened from a file, it runs and saves as from a server', async () => {
    const { page, problems } = await openPage(browser, null, {
      url: pathToFileURL(join(testWebDir, 'index.html')).href,
    });
    await fullSpeed(page);
    await pressAndFinish(page, 'CmdWsyg');
    const diff = difference(await layerPixels(page), await decodePng(page, desktopRaster('radiating', 1)));
    assert.equal(diff.count, 0, `${diff.count} pixels differ, first ${diff.first}`);
    // The picture can be read back: nothing taints the canvas it is made on.
    assert.ok(await page.evaluate(() => handdraw.picture().toDataURL('image/png').length > 10000));
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('after one visit it starts offline, and a new version shows on the visit after the next', async () => {
    const visited = await visitedCopy();
    const { dir, page } = visited;
    let { site } = visited;
    const port = new URL(site.url).port;
    await site.close();
    // The server is gone: the page, and the program in it, still start.
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => handdraw.page.ready);
    await page.click('#CmdWsyg');
    await page.waitForFunction(() => handdraw.page.state === handdraw.page.states.busy);

    // A new build, on the same address.
    newVersion(dir);
    site = await startServer(dir, Number(port));
    await page.reload({ waitUntil: 'load' });
    assert.doesNotMatch(await page.title(), /^new /, 'this visit is still the old version');
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const waiting = registration.installing ?? registration.waiting;
      if (waiting) {
        await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done));
      }
    });
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => handdraw.page.ready);
    assert.match(await page.title(), /^new /);
    await page.close();
    await site.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('a format saved once is kept for offline use; one never saved says it is not stored', async () => {
    const { dir, site, page } = await visitedCopy();
    await page.evaluate(() => {
      HTMLAnchorElement.prototype.click = function () {
        window.downloaded?.(this.download);
      };
    });
    const save = (format) => page.evaluate((f) => new Promise((done) => {
      window.downloaded = done;
      handdraw.saveAnimation({ part: 0, format: f });
    }), format);
    await pressAndFinish(page, 'CmdWsyg');
    assert.match(await save(1), /\.gif$/);
    // The server gone, the browser offline: the GIF's recorder and still
    // picture come from the page's own copy.
    await site.close();
    await page.evaluate(() => Object.defineProperty(navigator, 'onLine', { configurable: true, value: false }));
    assert.match(await save(1), /\.gif$/);
    await page.evaluate(() => handdraw.saveAnimation({ part: 0, format: 2 }));
    await page.waitForFunction(() => document.getElementById('notice').classList.contains('failed'));
    assert.equal(await page.evaluate(() => document.getElementById('notice').textContent),
      '动画没有保存：离线：这种格式还没有存下来');
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('a build that arrives broken never replaces the working copy, and a first visit says it cannot run', async () => {
    const { dir, site, page } = await visitedCopy();
    // A new version, whose program reached the server cut short.
    newVersion(dir);
    const program = join(dir, 'handdraw.js');
    const whole = readFileSync(program);
    writeFileSync(program, whole.subarray(0, whole.length / 2));
    // The browser tries the new worker, which refuses the version.
    const tried = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing;
      if (worker && worker.state !== 'redundant') {
        await new Promise((done) => worker.addEventListener('statechange', () => worker.state === 'redundant' && done()));
      }
      return { tried: worker !== null, waiting: registration.waiting !== null };
    });
    assert.deepEqual(tried, { tried: true, waiting: false });
    for (let visit = 0; visit < 2; visit += 1) {
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => handdraw.page.ready);
      assert.doesNotMatch(await page.title(), /^new /, 'the working version stays');
    }
    await page.close();

    // Someone who never came before gets the broken program: the page says
    // so under the window.
    const fresh = await startServer(dir);
    const first = await openPage(browser, fresh, { waitReady: false });
    await first.page.waitForFunction(() => document.getElementById('loading').className === 'failed');
    const shown = await first.page.evaluate(() => ({
      text: document.getElementById('loading').textContent,
      height: document.getElementById('loading').getBoundingClientRect().height,
    }));
    assert.match(shown.text, /^程序没能加载（handdraw\.js: .*）。/);
    assert.ok(shown.height > 0);
    await first.page.close();
    await fresh.close();
    await site.close();
    rmSync(dir, { recursive: true, force: true });
  });
});

describe('the timeline', () => {
  for (const ratio of [1, 2]) {
    test(`the player's controls show when asked, over the photograph, and each moment the bar seeks to is the desktop raster drawn to it, at ratio ${ratio}`, async () => {
      const { page, problems } = await openPage(browser, testServer, { ratio });
      const bar = () => page.evaluate(() => {
        const b = document.getElementById('timeline');
        const player = document.getElementById('player');
        return { hidden: player.hidden, max: Number(b.max), value: Number(b.value) };
      });
      assert.equal((await bar()).hidden, true, 'the window as described: no controls');
      await fullSpeed(page);
      await pressAndFinish(page, 'CmdMysght');
      await pressAndFinish(page, 'CmdWsyg');
      await page.keyboard.press('t');
      const shown = await bar();
      assert.equal(shown.hidden, false);
      // Over the bottom of the photograph, as wide as it is; a tick where
      // the sun begins, seen on the track.
      const place = await page.evaluate(() => {
        const box = (id) => {
          const { left, top, right, bottom, width, height } = document.getElementById(id).getBoundingClientRect();
          return { left, top, right, bottom, width, height };
        };
        const tick = document.querySelector('#ticks .tick').getBoundingClientRect();
        return { player: box('player'), photo: box('photo'), seek: box('timeline'),
          tick: { left: tick.left, width: tick.width, height: tick.height },
          ticks: document.querySelectorAll('#ticks .tick').length };
      });
      assert.ok(Math.abs(place.player.bottom - place.photo.bottom) < 1, 'at the photograph\'s bottom');
      assert.ok(Math.abs(place.player.width - place.photo.width) < 1, 'as wide as the photograph');
      assert.equal(place.ticks, 1);
      assert.ok(place.tick.width > 0 && place.tick.height > 4, 'the tick shows');
      assert.ok(place.tick.left > place.seek.left && place.tick.left < place.seek.right);
      const end = shown.max;
      const sketch = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._hd_player())).chapters[1].start);
      // The start, inside each figure, a figure's end, the end, past it; back
      // and on.
      for (const moment of [0, Math.floor(sketch / 3), sketch, sketch + 99999, end, 12345, end + 100]) {
        // As a drag leaves it: the bar's value, and its input event.
        await page.evaluate((m) => {
          const b = document.getElementById('timeline');
          b.value = String(m);
          b.dispatchEvent(new Event('input'));
        }, moment);
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        const at = Math.min(moment, end);
        assert.equal((await bar()).value, at);
        const diff = difference(await layerPixels(page),
          await decodePng(page, desktopRaster('sketch,radiating', ratio, at)));
        assert.equal(diff.count, 0, `moment ${at}: ${diff.count} pixels differ, first ${diff.first}`);
      }
      // The window's keys: a second of media time on, the next figure, home;
      // a seek pauses, P plays on to the end.
      await page.keyboard.press('Home');
      await page.keyboard.press('ArrowRight');
      assert.equal((await bar()).value, 150000);
      await page.keyboard.down('Shift');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.up('Shift');
      assert.equal((await bar()).value, sketch);
      // The bar's own keys, with the focus: End is the end, not Finish.
      await page.focus('#timeline');
      await page.keyboard.press('End');
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      assert.equal((await bar()).value, end);
      await page.keyboard.press('ArrowLeft');
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      assert.equal((await bar()).value, end - 150000);
      // Screen readers hear time and chapter, not a count of operations:
      // the value in seconds, and the words.
      assert.match(await page.evaluate(() => document.getElementById('timeline').getAttribute('aria-valuetext')),
        /^第 \d+ 秒，共 \d+ 秒，外射阳光$/);
      assert.deepEqual(await page.evaluate(() => ['aria-valuemin', 'aria-valuenow', 'aria-valuemax']
        .map((a) => document.getElementById('timeline').getAttribute(a))),
      ['0', String(Math.floor((end - 150000) / 150000)), String(Math.floor(end / 150000))]);
      assert.equal(await page.evaluate(() => document.getElementById('menu-button').getAttribute('aria-label')), '菜单');
      // The hover preview: the picture at the moment under the pointer.
      const seek = place.seek;
      await page.mouse.move(seek.left + seek.width / 4, seek.top + seek.height / 2);
      await page.waitForFunction(() => !document.getElementById('preview').hidden);
      assert.match(await page.evaluate(() => document.querySelector('#preview span').textContent), /^0:0\d {2}模拟手工画图$/);
      await page.keyboard.press('Home');
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      assert.equal((await bar()).value, 0);
      await page.keyboard.press('p');
      await untilIdle(page);
      assert.equal((await bar()).value, end);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }

  test('the player\'s controls show and say what the desktop\'s show', async () => {
    // The desktop window's test reads the same table.
    const steps = readSteps('player_steps.tsv');
    assert.ok(steps.length >= 10);
    const { page, problems } = await openPage(browser, server);
    for (const [kind, what, time, spoken, play, waits] of steps) {
      await takeStep(page, kind, what);
      await page.keyboard.press('t'); // kept in view, whatever the step
      const shows = await page.evaluate(() => ({
        time: document.getElementById('time').textContent,
        spoken: document.getElementById('timeline').getAttribute('aria-valuetext'),
        play: document.getElementById('play').getAttribute('aria-label'),
        waits: document.getElementById('play').classList.contains('waits'),
      }));
      if (time !== '-') {
        assert.equal(shows.time, time, `${kind} ${what}`);
      }
      if (spoken !== '-') {
        assert.equal(shows.spoken, spoken, `${kind} ${what}`);
      }
      assert.equal(shows.play, play, `${kind} ${what}`);
      assert.equal(shows.waits, waits === 'yes', `${kind} ${what}`);
      await page.keyboard.press('t');
    }
    assert.deepEqual(problems, []);
    await page.close();
  });

  // What the page hands the browser to download, as the browser gets it.
  // (The page's own rules keep it from fetching a blob: address.)
  const catchDownloads = (page) => page.evaluate(() => {
    const blobs = new Map();
    const keep = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      const url = keep(blob);
      blobs.set(url, blob);
      return url;
    };
    window.nextDownload = () => new Promise((done) => {
      HTMLAnchorElement.prototype.click = async function () {
        const bytes = new Uint8Array(await blobs.get(this.href).arrayBuffer());
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) {
          text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        }
        done({ name: this.download, base64: btoa(text) });
      };
    });
  });
  // What the save dialog says it will save.
  const says = (page) => page.$eval('#animation-says', (line) => line.textContent);
  // The file the desktop's --record writes with these arguments.
  const desktopRecording = (ending, ...args) => {
    const folder = mkdtempSync(join(tmpdir(), 'handdraw-recording-'));
    try {
      const file = join(folder, `recorded.${ending}`);
      run(join(nativeBuild, 'app/handdraw'), [...args, file]);
      return readFileSync(file);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  };

  test('Ctrl+Shift+S asks what to save, and saves the file handdraw --record writes, byte for byte, in each format', async () => {
    const { page, problems, requests } = await openPage(browser, testServer);
    await catchDownloads(page);
    await fullSpeed(page);
    await pressAndFinish(page, 'CmdWsyg');
    const cases = [
      { format: '0', ending: 'webp', args: ['--record', 'radiating'] },
      { format: '1', ending: 'gif', args: ['--record', 'radiating'] },
      { format: '2', ending: 'mp4', args: ['--record', 'radiating'] },
    ];
    for (const c of cases) {
      const downloaded = page.evaluate(() => window.nextDownload());
      await chord(page, 'Control+Shift+S');
      await page.waitForSelector('#animation[open]');
      // The dialog says what it will save.
      assert.equal(await says(page), '录制 “外射阳光”');
      await page.select('#animation-format', c.format);
      await page.click('#animation button[value=save]');
      const { name, base64 } = await downloaded;
      assert.match(name, new RegExp(`^模拟手工画图-\\d{8}-\\d{6}\\.${c.ending}$`));
      const expected = desktopRecording(c.ending, ...c.args);
      const got = Buffer.from(base64, 'base64');
      assert.ok(expected.length > 50000, c.ending);
      assert.equal(got.length, expected.length, `the same size, ${c.ending}`);
      assert.ok(got.equals(expected), `the same bytes, ${c.ending}`);
      await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('动画已交给浏览器下载'));
      // Only the format asked for was fetched.
      assert.ok(requests.some((url) => url.endsWith(`/recorder/recorder-${c.ending}.js`)));
    }
    assert.deepEqual(problems, []);
    await page.close();
  });

  test("the dialog's choices are --record's: a part of the timeline, size, the pen's pace, hold and once", async () => {
    const { page, problems } = await openPage(browser, testServer);
    await catchDownloads(page);
    await fullSpeed(page);
    await pressAndFinish(page, 'CmdMysght');
    await pressAndFinish(page, 'CmdWsyg');
    // Back to the sketch's end: the figure shown is the sketch.
    await page.evaluate(() => Module._hd_seek(1000));
    await chord(page, 'Control+Shift+S');
    await page.waitForSelector('#animation[open]');
    assert.equal(await says(page), '录制 “模拟手工画图”、“外射阳光”');
    await page.click('#animation input[name=part][value="1"]');
    assert.equal(await says(page), '录制 “模拟手工画图”');
    await page.click('#animation input[name=part][value="2"]');
    assert.equal(await says(page), '录制 “模拟手工画图”、“外射阳光”，从 0:00 起');
    await page.click('#animation input[name=part][value="1"]');
    await page.select('#animation-format', '1');
    await page.select('#animation-scale', '2');
    await page.$eval('#animation-hold', (hold) => {
      hold.value = '0.5';
    });
    await page.click('#animation input[name=once]');
    // The pen draws at once in this test: its pace is on offer, as the
    // fastest a recording takes.
    await page.select('#animation-pace', '10000000');
    const downloaded = page.evaluate(() => window.nextDownload());
    await page.click('#animation button[value=save]');
    const got = Buffer.from((await downloaded).base64, 'base64');
    const expected = desktopRecording('gif', '--scale', '2', '--hold', '0.5', '--once', '--pace', '10000000',
      '--record', 'sketch');
    assert.ok(got.equals(expected), 'the same bytes');
    // Cancelled, nothing is saved and nothing said failed.
    await chord(page, 'Control+Shift+S');
    await page.waitForSelector('#animation[open]');
    await page.click('#animation button[value=cancel]');
    await page.waitForSelector('#animation:not([open])');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('while it records, the page shows its progress with Cancel and goes on drawing; Cancel saves nothing', async () => {
    // Which recorders were ended: one ended can answer nothing more.
    const { page, problems } = await openPage(browser, testServer, {
      before: () => {
        const terminate = Worker.prototype.terminate;
        globalThis.workersEnded = 0;
        Worker.prototype.terminate = function end() {
          globalThis.workersEnded += 1;
          return terminate.call(this);
        };
      },
    });
    await catchDownloads(page);
    await fullSpeed(page);
    await pressAndFinish(page, 'CmdSmyg');
    await page.evaluate(() => {
      window.downloads = 0;
      window.nextDownload().then(() => {
        window.downloads += 1;
      });
      handdraw.saveAnimation({ part: 0, format: 0, scale: 3 });
    });
    await page.waitForFunction(() => /^正在录制动画… \d+%/.test(document.getElementById('notice').textContent));
    // The page's frames go on meanwhile.
    const frames = await page.evaluate(() => new Promise((done) => {
      let n = 0;
      const count = () => {
        n += 1;
        if (n < 10) {
          requestAnimationFrame(count);
        } else {
          done(n);
        }
      };
      requestAnimationFrame(count);
    }));
    assert.equal(frames, 10);
    const ended = await page.evaluate(() => globalThis.workersEnded);
    await page.click('#notice button');
    await page.waitForFunction(() => document.getElementById('status').textContent === '动画没有保存：已取消');
    // The recorder was ended there and then: nothing can arrive from it.
    assert.equal(await page.evaluate(() => globalThis.workersEnded), ended + 1);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
    assert.equal(await page.evaluate(() => window.downloads), 0);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('a recorder that arrives broken, damaged or not at all is said, and the next save asks again', async () => {
    const cases = [
      { file: 'recorder/recorder-gif.js', harm: (whole) => whole.subarray(0, 100000),
        says: '动画没有保存：录制程序 recorder/recorder-gif.js 下载得不完整' },
      { file: 'recorder/recorder-gif.js', harm: null, // not there
        says: '动画没有保存：录制程序 recorder/recorder-gif.js 没能下载（第一次保存动画时才下载，需要网络）' },
      { file: 'recorder/recording-ground-1.webp', harm: (whole) => whole.subarray(0, 5000),
        says: '动画没有保存：录制用的底图 recorder/recording-ground-1.webp 坏了' },
      { file: 'recorder/recorder-gif.js', offline: true,
        says: '动画没有保存：离线：这种格式还没有存下来' },
      // The worker's own file: the browser tells only its console.
      { file: 'recorder/worker.js', harm: (whole) => whole.subarray(0, whole.length - 40),
        says: '动画没有保存：录制程序 recorder/worker.js 下载得不完整' },
      { file: 'recorder/worker.js', harm: null,
        says: '动画没有保存：录制程序 recorder/worker.js 没能下载（第一次保存动画时才下载，需要网络）' },
      // A download that never ends: given up after the time said.
      { file: 'recorder/recorder-gif.js', stall: true,
        says: '动画没有保存：录制程序 recorder/recorder-gif.js 在 20 秒内没有下载完' },
    ];
    for (const c of cases) {
      const dir = mkdtempSync(join(tmpdir(), 'handdraw-broken-recorder-'));
      cpSync(testWebDir, dir, { recursive: true });
      const whole = readFileSync(join(testWebDir, c.file));
      if (c.harm) {
        writeFileSync(join(dir, c.file), c.harm(whole));
      } else if (!c.offline && !c.stall) {
        rmSync(join(dir, c.file));
      }
      const site = await startServer(dir);
      const release = c.stall ? site.hold(c.file) : () => {};
      try {
        const { page, problems } = await openPage(browser, site);
        await fullSpeed(page);
        await pressAndFinish(page, 'CmdWsyg');
        const said = () => page.evaluate(() => document.getElementById('notice').textContent);
        if (c.offline) {
          // The browser offline: the worker's fetch fails, and the page
          // reads the browser's word for it.
          await page.evaluate(() => Object.defineProperty(navigator, 'onLine', { configurable: true, value: false }));
          rmSync(join(dir, c.file));
        }
        await page.evaluate(() => handdraw.saveAnimation({ part: 0, format: 1 }));
        await page.waitForFunction(() => document.getElementById('notice').classList.contains('failed'),
          { timeout: 30000 });
        assert.equal(await said(), c.says);
        // Nothing uncaught, in the page or its workers: said only in the
        // program's words.
        assert.deepEqual(problems.filter((p) => p.startsWith('page error')), [], c.says);
        // Mended on the server, or back online: the next save fetches it
        // again, and saves.
        release();
        await page.evaluate(() => delete navigator.onLine);
        writeFileSync(join(dir, c.file), whole);
        await page.evaluate(() => handdraw.saveAnimation({ part: 0, format: 1 }));
        await page.waitForFunction(() => document.getElementById('notice').textContent.startsWith('动画已交给浏览器下载'));
        await page.close();
      } finally {
        release();
        await site.close();
        rmSync(dir, { recursive: true, force: true });
      }
    }
  });

  test('?loop keeps the screen awake while the tab shows, and takes the lock again when it returns', async () => {
    // The browser's wake lock, as the test's own: a headless browser has
    // no screen to keep awake.
    const before = () => {
      globalThis.wakeLocks = { asked: 0, held: 0 };
      Object.defineProperty(navigator, 'wakeLock', {
        configurable: true,
        value: {
          request: async (type) => {
            if (type !== 'screen') {
              throw new TypeError(type);
            }
            wakeLocks.asked += 1;
            wakeLocks.held += 1;
            const lock = new EventTarget();
            lock.release = async () => {
              wakeLocks.held -= 1;
              lock.dispatchEvent(new Event('release'));
            };
            wakeLocks.latest = lock;
            return lock;
          },
        },
      });
    };
    const locks = (p) => p.evaluate(() => ({ asked: wakeLocks.asked, held: wakeLocks.held }));
    const plain = await openPage(browser, testServer, { before });
    assert.deepEqual(await locks(plain.page), { asked: 0, held: 0 }, 'no loop, no lock');
    await plain.page.close();
    const { page, problems } = await openPage(browser, testServer, { query: '?loop', before });
    await page.waitForFunction(() => wakeLocks.held === 1);
    // Hidden, the browser lets it go; shown again, the page asks again.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, value: 'hidden' });
      wakeLocks.latest.release();
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.deepEqual(await locks(page), { asked: 1, held: 0 });
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, value: 'visible' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction(() => wakeLocks.held === 1);
    assert.equal((await locks(page)).asked, 2);
    // L ends the loop, and the lock goes with it.
    await page.keyboard.press('l');
    await page.waitForFunction(() => wakeLocks.held === 0);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('?loop waits idle without frames, draws the sun, the first click only ends it, and it comes back', async () => {
    const { page, problems } = await openPage(browser, testServer, { query: '?loop' });
    const frames = () => page.evaluate(() => handdraw.stats.frames);
    const before = await frames();
    await new Promise((done) => setTimeout(done, 1500));
    assert.equal(await frames(), before, 'frames while the loop waits');
    await page.waitForFunction(() => handdraw.page.state === handdraw.page.states.busy, { timeout: 8000 });
    await new Promise((done) => setTimeout(done, 300));
    await page.click('#CmdSmyg');  // used up by the loop
    // From the click on, however long the browser took to deliver it,
    // nothing more is drawn.
    await page.waitForFunction(() => handdraw.page.state === handdraw.page.states.paused, { timeout: 2000 });
    const drawn = await page.evaluate(() => Module._hd_figure_operations());
    assert.ok(drawn > 0);
    await new Promise((done) => setTimeout(done, 300));
    const after = await page.evaluate(() => Module._hd_figure_operations());
    assert.equal(after, drawn, 'the picture stays as it is');
    assert.equal(await page.evaluate(() => handdraw.page.state === handdraw.page.states.paused), true, 'the sun waits, paused');
    // A kiosk comes back: five idle seconds after the click, the next run
    // clears and draws the scanning sun.
    await page.waitForFunction(() => Module._hd_figures_shown_count() === 1
      && Module._hd_figure_shown(0) === 2 && Module._hd_figure_operations() > 0, { timeout: 9000 });
    assert.deepEqual(problems, []);
    await page.close();
  });
});
