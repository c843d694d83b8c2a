// A screenshot of the web edition with a figure finished, for the README,
// on a screen of 800x600 unless told (a phone: 844x390@3); or, for
// "timeline", the scanning and radiating suns drawn, the player's controls
// shown, the pen sent back four seconds into the sweep and the pointer over
// the bar, previewing a moment; or, for "menu", the radiating sun drawn, the
// loop on and the ☰ menu open (on a phone, scrolled to its end); or, for
// "recording", the animation the page saves of the sketch and the
// radiating sun, the whole timeline with the other choices at their
// defaults, in the format OUTPUT's ending names (.webp, .gif, .mp4); or,
// for "save-dialog", the page with Save animation's dialog open.
// usage: node web/tools/screenshot.mjs OUTPUT [sketch|radiating|scanning|timeline|menu|recording|save-dialog] [WIDTHxHEIGHT@RATIO]
import { writeFileSync } from 'node:fs';

import {
  chord,
  figureButtons,
  launchBrowser,
  openPage,
  pressAndFinish,
  startServer,
  testWebDir,
} from '../tests/support.mjs';

const usage =
  'usage: node web/tools/screenshot.mjs OUTPUT [sketch|radiating|scanning|timeline|menu|recording|save-dialog] [WIDTHxHEIGHT@RATIO]';
const [output, figure = 'scanning', screen = '800x600@1'] = process.argv.slice(2);
const [, width, height, ratio] = (/^(\d+)x(\d+)@([\d.]+)$/.exec(screen) ?? []).map(Number);
if (!output || !width) {
  console.error(usage);
  process.exit(2);
}
// The test build of the module: it has the timing and pace entry points.
const server = await startServer(testWebDir);
const browser = await launchBrowser();
try {
  const { page } = await openPage(browser, server, { width, height, ratio });
  const button = (await figureButtons(page)).find((f) => f.name === figure)?.button;
  if (figure === 'recording') {
    await page.evaluate(() => Module._hd_set_pace(0));
    await pressAndFinish(page, 'CmdMysght');
    await pressAndFinish(page, 'CmdWsyg');
    // The file as the page hands it to the browser.
    const base64 = await page.evaluate((f) => new Promise((done) => {
      const keep = URL.createObjectURL;
      URL.createObjectURL = (blob) => {
        blob.arrayBuffer().then((buffer) => {
          const bytes = new Uint8Array(buffer);
          let text = '';
          for (let i = 0; i < bytes.length; i += 0x8000) {
            text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
          }
          done(btoa(text));
        });
        return keep(blob);
      };
      handdraw.saveAnimation({ part: 0, format: f });
    }), ['.webp', '.gif', '.mp4'].findIndex((ending) => output.endsWith(ending)));
    writeFileSync(output, Buffer.from(base64, 'base64'));
  } else if (figure === 'save-dialog') {
    await page.evaluate(() => Module._hd_set_pace(0));
    await pressAndFinish(page, 'CmdMysght');
    await pressAndFinish(page, 'CmdWsyg');
    await chord(page, 'Control+Shift+S');
    await page.waitForSelector('#animation[open]');
    await page.select('#animation-format', '1');
    await page.screenshot({ path: output });
  } else if (figure === 'timeline') {
    await page.evaluate(() => Module._hd_set_pace(0));
    await pressAndFinish(page, 'CmdSmyg');
    await pressAndFinish(page, 'CmdWsyg');
    await page.evaluate(() => Module._hd_set_pace(150000)); // the described pace: no speed shown
    for (const key of ['t', 'Home', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight']) {
      await page.keyboard.press(key);
    }
    // The pointer over the bar a third of the way in: the preview of that
    // moment.
    const bar = await page.evaluate(() => {
      const { left, top, width, height } = document.getElementById('timeline').getBoundingClientRect();
      return { left, top, width, height };
    });
    await page.mouse.move(bar.left + bar.width / 3, bar.top + bar.height / 2);
    await page.waitForFunction(() => !document.getElementById('preview').hidden);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    await page.screenshot({ path: output });
  } else if (figure === 'menu') {
    await page.evaluate(() => Module._hd_set_pace(0));
    await pressAndFinish(page, 'CmdWsyg');
    await page.keyboard.press('l');
    await page.click('#menu-button');
    await page.evaluate(() => {
      const menu = document.getElementById('menu');
      menu.scrollTop = menu.scrollHeight;
      document.activeElement.blur();
    });
    await page.screenshot({ path: output });
  } else if (button) {
    await page.evaluate(() => Module._hd_set_pace(0));
    await pressAndFinish(page, button);
    await page.screenshot({ path: output });
  } else {
    console.error(usage);
    process.exitCode = 2;
  }
} finally {
  await browser.close();
  await server.close();
}
