// What the web edition's tests share: a static server for build/web, Debian's
// chromium or firefox-esr driven by puppeteer-core, and a few page helpers.
//
// The page is served under /app/, so that a request for anything outside
// its own folder is seen (and answered 404).
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = resolve(root, process.env.HANDDRAW_WEB_DIR ?? 'build/web');
// The same page with the test build of the module: traces, timings, the
// operation count and a failing layer, which the shipped module leaves out.
export const testWebDir = resolve(webDir, '../web-test');
export const nativeBuild = resolve(root, process.env.HANDDRAW_NATIVE_BUILD ?? 'build/release');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.jpg': 'image/jpeg',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.webmanifest': 'application/manifest+json',
};

// Serves `dir` (the shipped page unless told) under /app/.
//
// A test can hold back a file (server.hold('handdraw.js') answers it when
// the returned function is called) or refuse it (server.refuse(name)).
export async function startServer(dir = webDir, port = 0) {
  const outside = [];
  const held = new Map();
  const refused = new Set();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (!path.startsWith('/app/')) {
      outside.push(path);
      response.writeHead(404).end();
      return;
    }
    const name = path.slice('/app/'.length);
    if (refused.has(name)) {
      response.writeHead(503).end();
      return;
    }
    await held.get(name);
    const file = normalize(join(dir, name || 'index.html'));
    try {
      if (!file.startsWith(dir) || !statSync(file).isFile()) {
        throw new Error('not a file');
      }
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
      if (link.slow) {
        await sendSlowly(response, body);
      } else {
        response.end(body);
      }
    } catch {
      response.writeHead(404).end();
    }
  });
  // A slow network (server.slow = { latencyMs, bytesPerSecond }): each
  // answer starts after the latency, and all share one link of that speed.
  const link = { slow: null, freeAt: 0 };
  const sendSlowly = async (response, body) => {
    const { latencyMs, bytesPerSecond } = link.slow;
    await new Promise((done) => setTimeout(done, latencyMs));
    for (let at = 0; at < body.length; at += 1024) {
      const chunk = body.subarray(at, at + 1024);
      link.freeAt = Math.max(link.freeAt, performance.now()) + (chunk.length / bytesPerSecond) * 1000;
      await new Promise((done) => setTimeout(done, link.freeAt - performance.now()));
      response.write(chunk);
    }
    response.end();
  };
  await new Promise((done) => server.listen(port, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/app/`,
    outside,
    hold(name) {
      let release;
      held.set(name, new Promise((done) => { release = done; }));
      return () => {
        held.delete(name);
        release();
      };
    },
    refuse: (name) => refused.add(name),
    set slow(speed) {
      link.slow = speed;
    },
    // Stops answering at once, as a server gone away.
    close: () =>
      new Promise((done) => {
        server.close(done);
        server.closeAllConnections();
      }),
  };
}

// The browser the tests run in: HANDDRAW_BROWSER=chromium (the default) or
// firefox, Debian's own, driven over WebDriver BiDi.
export const browserName = process.env.HANDDRAW_BROWSER ?? 'chromium';
export const chromium = browserName === 'chromium';

//
// The browser asks for `language` (Chinese unless told, so that the page
// speaks the program's own language whatever the machine's locale), and
// sees the fonts a fontconfig file offers where `fontconfig` names one.
export async function launchBrowser({ language = 'zh-CN', fontconfig = null } = {}) {
  const profile = mkdtempSync(join(tmpdir(), `handdraw-${browserName}-`));
  const env = { ...process.env, ...(fontconfig ? { FONTCONFIG_FILE: fontconfig } : {}) };
  const browser = chromium
    ? await puppeteer.launch({
        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        userDataDir: profile,
        env,
        // Root has no sandbox; the rest keeps a closed machine from reaching
        // out to the network at start.
        args: [
          `--lang=${language}`,
          `--accept-lang=${language}`,
          '--no-sandbox',
          '--disable-gpu',
          '--disable-background-networking',
          '--disable-component-update',
          '--disable-sync',
          '--disable-quic',
          '--no-first-run',
        ],
      })
    : await puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
        headless: true,
        userDataDir: profile,
        env,
        extraPrefsFirefox: {
          'intl.accept_languages': language,
          // Nothing reaches out to the network at start.
          'app.update.enabled': false,
          'browser.safebrowsing.malware.enabled': false,
          'browser.safebrowsing.phishing.enabled': false,
          'network.captive-portal-service.enabled': false,
          'network.connectivity-service.enabled': false,
          'extensions.getAddons.cache.enabled': false,
          'datareporting.policy.dataSubmissionEnabled': false,
          // The Fullscreen API without a user's own gesture, for the tests.
          'full-screen-api.allow-trusted-requests-only': false,
        },
      });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens the page and waits until the program runs. `problems` collects the
// console's errors and warnings, the page's uncaught errors and failed
// requests; `requests` every address the page asked for.
export async function openPage(
  browser,
  server,
  { ratio = 1, width = 820, height = 640, query = '', url = null, waitReady = true, before = null, touch = false } = {},
) {
  const page = await browser.newPage();
  const problems = [];
  const requests = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn' || m.type() === 'warning') {
      problems.push(`console ${m.type()}: ${m.text()}`);
    }
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  page.on('request', (r) => requests.push(r.url()));
  // For layerPixels and decodePng: a 2D context's pixels, base64-encoded for
  // the trip out of the page.
  await page.evaluateOnNewDocument(() => {
    globalThis.pixelsForTest = (context, width, height) => {
      const bytes = context.getImageData(0, 0, width, height).data;
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      }
      return { width, height, data: btoa(text) };
    };
  });
  // What a test puts in the page before its own scripts run.
  if (before) {
    await page.evaluateOnNewDocument(before);
  }
  await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
  // A page whose program is held back has not finished loading.
  await page.goto(url ?? server.url + query, { waitUntil: waitReady ? 'load' : 'domcontentloaded' });
  if (waitReady) {
    await page.waitForFunction(() => handdraw.page.ready);
    await page.evaluate(() => document.fonts.ready);
  }
  return { page, problems, requests };
}

// The figures and the buttons that draw them, as the program's own window
// description says: [{ name, id, button }].
export function figureButtons(page) {
  return page.evaluate(() =>
    handdraw.page.layout.controls
      .filter((c) => c.figure !== null)
      .map((c) => ({ name: c.figure, id: c.figureId, button: c.name })),
  );
}

// Presses a button with the mouse and waits until the program is idle again.
// Presses a key with modifiers held, as a person does: 'Control+Shift+S'.
export async function chord(page, keys) {
  const modifiers = keys.split('+');
  const key = modifiers.pop();
  for (const modifier of modifiers) {
    await page.keyboard.down(modifier);
  }
  await page.keyboard.press(key);
  for (const modifier of modifiers.reverse()) {
    await page.keyboard.up(modifier);
  }
}

export async function pressAndFinish(page, name) {
  await page.click(`#${name}`);
  await untilIdle(page);
}

// Waits until the program is idle and asks for no more frames. (A click's
// handler has run by the time the click resolves, and has asked for the
// frame that will see what it asked for.)
export async function untilIdle(page) {
  await page.waitForFunction(
    () => !handdraw.page.framePending && handdraw.page.state === handdraw.page.states.idle,
    { polling: 'raf', timeout: 60000 },
  );
}

// The drawing layer's pixels as the canvas holds them (RGBA bytes).
export async function layerPixels(page) {
  const { width, height, data } = await page.evaluate(() => {
    // Read through a copy, so that the page's own canvas stays as it is.
    const c = document.getElementById('layer');
    const copy = new OffscreenCanvas(c.width, c.height).getContext('2d', { willReadFrequently: true });
    copy.drawImage(c, 0, 0);
    return pixelsForTest(copy, c.width, c.height);
  });
  return { width, height, data: Buffer.from(data, 'base64') };
}

// A PNG decoded by the page's own image decoder, without any colour
// conversion (RGBA bytes).
export async function decodePng(page, file) {
  const { width, height, data } = await page.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), {
      premultiplyAlpha: 'none',
      colorSpaceConversion: 'none',
    });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    return pixelsForTest(context, bitmap.width, bitmap.height);
  }, readFileSync(file).toString('base64'));
  return { width, height, data: Buffer.from(data, 'base64') };
}

// The rasters the tests make, in a folder of this run's own that goes with
// the process.
let scratch = null;
function scratchFolder() {
  if (!scratch) {
    scratch = mkdtempSync(join(tmpdir(), 'handdraw-rasters-'));
    process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
  }
  return scratch;
}

// The desktop raster of a figure, finished, as a PNG file; or of figures
// ("sketch,radiating") drawn one after another until `operations` have been
// made.
export function desktopRaster(figure, ratio, operations = null) {
  const file = join(scratchFolder(), `${figure}-${ratio}-${operations ?? 'all'}.png`);
  const moment = operations === null ? [] : [String(operations)];
  run(join(nativeBuild, 'tests/raster-figure'), [figure, String(ratio), file, ...moment]);
  return file;
}

// How two layers differ: the number of pixels, and the first of them.
export function difference(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    return { count: Infinity, first: `sizes ${a.width}x${a.height} and ${b.width}x${b.height}` };
  }
  let count = 0;
  let first = null;
  for (let i = 0; i < a.data.length; i += 4) {
    if (a.data.readUInt32BE(i) !== b.data.readUInt32BE(i)) {
      count += 1;
      if (first === null) {
        const p = i / 4;
        first = `(${p % a.width}, ${Math.floor(p / a.width)}): ${a.data.readUInt32BE(i).toString(16)} vs ${b.data.readUInt32BE(i).toString(16)}`;
      }
    }
  }
  return { count, first };
}

// Each button's tap target on screen, in CSS pixels: how far along its
// centre row and column a tap still lands on it (or on the area that takes
// its taps), probed every quarter pixel, so each edge is found to within it.
export function tapTargets(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('#stage > button')].map((button) => {
      const r = button.getBoundingClientRect();
      const cx = r.left + r.width / 2;
      const cy = r.top + r.height / 2;
      const takes = (e) => e === button || e?.id === `tap-${button.id}`;
      const reach = (dx, dy) => {
        let d = 0;
        while (d < 200 && takes(document.elementFromPoint(cx + dx * (d + 0.25), cy + dy * (d + 0.25)))) {
          d += 0.25;
        }
        return d;
      };
      return {
        name: button.id,
        caption: button.textContent,
        width: reach(-1, 0) + reach(1, 0) + 0.5,
        height: reach(0, -1) + reach(0, 1) + 0.5,
        shown: { width: r.width, height: r.height },
      };
    }),
  );
}

export function drawnPixels(layer) {
  let count = 0;
  for (let i = 3; i < layer.data.length; i += 4) {
    count += layer.data[i] !== 0 ? 1 : 0;
  }
  return count;
}

export function run(program, args) {
  const result = spawnSync(program, args, { maxBuffer: 1 << 30 });
  if (result.status !== 0) {
    throw new Error(`${program} ${args.join(' ')}: ${result.stderr}`);
  }
  return result.stdout;
}
