// A screenshot of the web edition with a figure finished, for the README.
// usage: node web/screenshot.mjs OUTPUT.png [sketch|radiating|scanning]
import {
  figureButtons,
  launchBrowser,
  openPage,
  pressAndFinish,
  startServer,
  testWebDir,
} from './tests/support.mjs';

const usage = 'usage: node web/screenshot.mjs OUTPUT.png [sketch|radiating|scanning]';
const [output, figure = 'scanning'] = process.argv.slice(2);
if (!output) {
  console.error(usage);
  process.exit(2);
}
// The test build of the module: it has the timing and pace entry points.
const server = await startServer(testWebDir);
const browser = await launchBrowser();
try {
  const { page } = await openPage(browser, server, { width: 800, height: 600 });
  const button = (await figureButtons(page)).find((f) => f.name === figure)?.button;
  if (button) {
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
