// A screenshot of the web edition with a figure finished, for the README.
// usage: node web/screenshot.mjs OUTPUT.png [sketch|radiating|scanning]
import {
  launchBrowser,
  openPage,
  pressAndFinish,
  startServer,
} from './tests/support.mjs';

const buttons = { sketch: 'CmdMysght', radiating: 'CmdWsyg', scanning: 'CmdSmyg' };
const [output, figure = 'scanning'] = process.argv.slice(2);
if (!output || !buttons[figure]) {
  console.error('usage: node web/screenshot.mjs OUTPUT.png [sketch|radiating|scanning]');
  process.exit(2);
}
const server = await startServer();
const browser = await launchBrowser();
try {
  const { page } = await openPage(browser, server, { width: 800, height: 600 });
  await page.evaluate(() => Module._hd_set_pace(0));
  await pressAndFinish(page, buttons[figure]);
  await page.screenshot({ path: output });
} finally {
  await browser.close();
  await server.close();
}
