// A run that begins while the page is hidden (with the browser's throttling
// of hidden pages on) stands until the page is shown: in a background tab
// from the start (the module held back by the server until the page is
// hidden), and in loop play, hidden in the credits' pause. Shown after a few
// seconds, the run takes its whole timeline from then on (one pass, which
// ends the drips by itself), and data-run-ms leaves the hidden time out. A
// run that went on while hidden, even at the one wake-up a second a hidden
// page gets, would end some 100 ms a second hidden early.
import { fail, hookEvents, main, recordHooks, sleep, waitForExit, withPage } from './harness.mjs';

const kIdealRunMs = 2 * 54.925 + 512 + 1196 + 1704 + 512;
const kHiddenMs = 5000;
const kToleranceMs = kIdealRunMs * 0.03;
// A wait may end within its last millisecond; the page's stamps of the
// run's start and end and of the tab switches add a few more.
const kEarliestMs = kIdealRunMs - 40;

const hooks = (page) => page.$eval('#screen', (canvas) => ({ ...canvas.dataset }));

async function hide(page, browser, what) {
  const other = await browser.newPage();
  await other.bringToFront();
  if ((await page.evaluate(() => document.visibilityState)) !== 'hidden') fail(`${what}: the page did not become hidden`);
}

// Polls the page's hooks from here until `test` holds for them.
async function until(page, test, timeoutMs, what) {
  for (const startMs = Date.now(); !test(await hooks(page)); await sleep(100)) {
    if (Date.now() - startMs > timeoutMs) fail(`${what}: timed out`);
  }
}

const kCases = [
  {
    what: 'a background tab',
    query: '?passes=1',
    routes: { '/korvex-intro.wasm': { delayMs: 1500 } },
    async hideBeforeRun(page, browser) {
      await recordHooks(page);
      await hide(page, browser, this.what);
      if ('runs' in (await hooks(page))) fail(`${this.what}: the run began before the page was hidden`);
      await until(page, (shown) => shown.runs === '1', 10000, `${this.what}: the run beginning while hidden`);
      return '1';
    },
  },
  {
    what: "loop play's next run",
    query: '?loop&passes=1&pause=1',
    routes: {},
    async hideBeforeRun(page, browser) {
      await recordHooks(page);
      await waitForExit(page, 12000);
      await hide(page, browser, this.what);
      if ((await hooks(page)).runs !== '1') fail(`${this.what}: the next run began before the page was hidden`);
      return '2';
    },
  },
];

await main(async () => {
  for (const test of kCases) {
    await withPage(async (page, { browser }) => {
      const run = await test.hideBeforeRun(page, browser);
      await sleep(kHiddenMs);
      await page.bringToFront();
      if ((await page.evaluate(() => document.visibilityState)) !== 'visible') fail(`${test.what}: the page is not shown`);
      let shownAtMs;
      let end;
      for (const startMs = Date.now(); !end; await sleep(100)) {
        if (Date.now() - startMs > 15000) fail(`${test.what}: run ${run} did not end`);
        const events = await hookEvents(page);
        shownAtMs = events.findLast((event) => event.visible)?.atMs;
        const began = events.findLastIndex((event) => event.hook === 'data-runs' && event.value === run);
        end = began >= 0 && events.slice(began).find((event) => event.hook === 'data-exit' && event.value !== null);
      }
      const runMs = Number(end.runMs);
      const shownRunMs = end.atMs - shownAtMs;
      console.log(`${test.what}: data-run-ms ${end.runMs}; ${shownRunMs.toFixed(0)} ms from shown to the end`);
      if (end.value !== '0') fail(`${test.what}: exit code ${end.value}`);
      if (!(Math.abs(runMs - kIdealRunMs) <= kToleranceMs) || !(runMs >= kEarliestMs)) {
        fail(`${test.what}: data-run-ms is ${end.runMs}; one pass takes ${kIdealRunMs} ms`);
      }
      if (!(shownRunMs >= kEarliestMs)) {
        fail(`${test.what}: the run ended ${shownRunMs.toFixed(0)} ms after the page was shown: it went on while hidden`);
      }
    }, { throttling: true, query: test.query, routes: test.routes });
  }
});
