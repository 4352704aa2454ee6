// With chromium's throttling of hidden pages left on, a page hidden for a
// few seconds during the drips and shown again goes on where it was: a key
// pressed once it is shown still ends the run after the first pass, so the
// run takes one pass's timeline plus the time hidden. Had the intro's time
// gone on while hidden, even at one wait a second, the time shown would be
// 13% shorter or more; the pace itself is whole_run's to check. The intro
// never runs ahead of its waits, so the run is never shorter than one
// pass's timeline: a resume that forgot the hidden time would race through
// up to the clock's catch-up limit (100 ms) and end that much early.
import { fail, main, sleep, waitForExit, withPage } from './harness.mjs';

const kIdealRunMs = 2 * 54.925 + 512 + 1196 + 1704 + 512;
const kHiddenMs = 4000;
const kToleranceMs = kIdealRunMs * 0.03;
// A wait may end within its last millisecond; the page's stamps of the
// run's start and end and of the tab switches add a few more.
const kEarliestMs = kIdealRunMs - 40;
// How far this process's view of the run may stray from the page's: loading,
// tab switches, polling for the end.
const kMeasuringSlackMs = 300;

async function visibility(page) {
  return page.evaluate(() => document.visibilityState);
}

await main(() => withPage(async (page, { browser }) => {
  // The page's script loads the intro after the page's load event: the run
  // is counted from its start, as the page counts it.
  await page.waitForSelector('#screen[data-runs="1"]', { timeout: 10000 });
  const startMs = performance.now();
  await sleep(1000);
  const other = await browser.newPage();
  await other.bringToFront();
  if ((await visibility(page)) !== 'hidden') fail('the page did not become hidden behind another tab');
  const hiddenFromMs = performance.now();
  await sleep(kHiddenMs);
  await page.bringToFront();
  const hiddenMs = performance.now() - hiddenFromMs;
  if ((await visibility(page)) !== 'visible') fail('the page did not become visible again');
  await page.keyboard.press('Enter');
  const hooks = await waitForExit(page, 15000);
  const shownMs = performance.now() - startMs - hiddenMs;
  console.log(`hidden ${hiddenMs.toFixed(0)} ms; run ${shownMs.toFixed(0)} ms shown; data-run-ms ${hooks.runMs}`);
  if (hooks.exit !== '0') fail(`data-exit is ${hooks.exit}, not 0`);
  const runMs = Number(hooks.runMs);
  if (!(Math.abs(runMs - kIdealRunMs) <= kToleranceMs)) {
    fail(`data-run-ms is ${hooks.runMs}; one pass takes ${kIdealRunMs} ms`);
  }
  if (!(runMs >= kEarliestMs)) fail(`data-run-ms is ${hooks.runMs}: the intro ran ahead of its ${kIdealRunMs} ms of waits`);
  // This process sees the page hidden from a little after it was to a little
  // after it was shown again, so on a loaded machine either side may lead.
  if (!(Math.abs(shownMs - runMs) < kMeasuringSlackMs)) {
    fail(`data-run-ms ${hooks.runMs} is not the ${shownMs.toFixed(0)} ms the page was shown`);
  }
}, { throttling: true }));
