// Ad-hoc: the mean and 95th percentile main-thread time of the page's frame
// handler while the scanning sunlight draws at the pace.
const tree = process.argv[2];
const { launchBrowser, openPage, startServer, testWebDir } = await import(`${tree}/web/tests/support.mjs`);
const server = await startServer(testWebDir);
const browser = await launchBrowser();
const results = [];
for (let run = 0; run < 3; run += 1) {
  const { page } = await openPage(browser, server);
  await page.evaluate(() => {
    const inner = window.frame;
    window.frameTimes = [];
    window.frame = (...args) => {
      const start = performance.now();
      inner(...args);
      frameTimes.push(performance.now() - start);
    };
  });
  await page.click('#CmdSmyg');
  await page.waitForFunction(() => page.state === page.states.busy);
  await page.waitForFunction(() => page.state === page.states.idle, { timeout: 30000 });
  const t = await page.evaluate(() => frameTimes);
  t.sort((a, b) => a - b);
  const mean = t.reduce((a, b) => a + b, 0) / t.length;
  results.push(`${t.length} frames, mean ${mean.toFixed(3)} ms, p95 ${t[Math.floor(t.length * 0.95)].toFixed(2)} ms`);
  await page.close();
}
console.log(results.join('\n'));
await browser.close();
await server.close();
