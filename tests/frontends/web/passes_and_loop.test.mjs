// The page's address for embedding sites: ?passes=2 ends the drips after two
// passes with no key anywhere (5737.850 ms, the recorder's final screen);
// ?loop plays again on a fresh PC after the credits' pause, and a key then
// ends it at once with 0, with no run after.
import { canvasPixels, differingCells, fail, main, record, sleep, waitForExit, withPage } from './harness.mjs';

const kTwoPassesMs = 5737.85;
const kPassMs = 1704;

await main(async () => {
  await withPage(async (page) => {
    await sleep(4500);
    if (!(await page.$eval('#key-hint', (hint) => hint.hidden))) fail('?passes=2: the key hint shows');
    const hooks = await waitForExit(page, 15000);
    if (hooks.exit !== '0') fail(`?passes=2: exit ${hooks.exit}`);
    const runMs = Number(hooks.runMs);
    console.log(`?passes=2: the run took ${runMs} ms`);
    // Two passes, not one or three: the pace itself is the whole-run test's.
    if (runMs < kTwoPassesMs * 0.99 || runMs > kTwoPassesMs + kPassMs / 2) fail(`?passes=2 took ${runMs} ms`);
    const expected = record(['--passes', '2']).pixels;
    const cells = differingCells(await canvasPixels(page), expected, (column, row) => column === 1 && row === 12);
    if (cells.length > 0) fail(`?passes=2: cells differ from korvex-record's: ${cells.slice(0, 20).join(' ')}`);
  }, { query: '?passes=2' });

  await withPage(async (page) => {
    // One pass a run, 0.3 s of credits: the second run begins 4.3 s in.
    await page.waitForSelector('#screen[data-runs="2"]', { timeout: 12000 });
    await sleep(500);
    if (!(await page.$eval('#key-hint', (hint) => hint.hidden))) fail('?loop: the key hint shows');
    await page.keyboard.press('x');
    const keyedMs = Date.now();
    const hooks = await waitForExit(page, 2000);
    const afterMs = Date.now() - keyedMs;
    if (hooks.exit !== '0') fail(`?loop: exit ${hooks.exit} after a key`);
    if (afterMs > 1000) fail(`?loop: ${afterMs} ms from the key to the end`);
    await sleep(1000);
    const runs = await page.$eval('#screen', (canvas) => canvas.dataset.runs);
    if (runs !== '2') fail(`?loop: ${runs} runs, a key in the second should have ended it`);
    if (await page.$eval('#replay', (button) => button.hidden)) fail('?loop: no replay after the stop');
  }, { query: '?loop&passes=1&pause=0.3' });
});
