// A whole run with a key pressed early: exit code 0, the length of one pass
// within 1% of the waits' timeline, and the credits screen exactly as
// korvex-record draws it, apart from the blinking cursor's cell; the
// credits' lines are there for screen readers too, though not to be seen.
import { canvasPixels, differingCells, fail, main, record, sleep, waitForExit, withPage } from './harness.mjs';

// Start-up calibration (to the second timer tick, 2 x 54.925 ms), two
// transitions of 512 ms, the fill phase of 1196 ms and one pass of 1704 ms.
const kIdealRunMs = 2 * 54.925 + 512 + 1196 + 1704 + 512;
const kCursorCell = [1, 12];
const kCreditLines = ['korvex syndicatrium', 'bringing you the best CD rips', 'and pure speed for couriering',
                      'coding & art by mirel kandt', 'of oxa, zu!, bem, quorvan'];

// The text a screen reader gets: the paragraphs in the browser's
// accessibility tree (puppeteer's ARIA query: chromium's over DevTools,
// firefox's over WebDriver BiDi), and whether any of it takes more than a
// pixel of the page.
async function readableText(page) {
  const paragraphs = await page.$$('::-p-aria([role="paragraph"])');
  return Promise.all(paragraphs.map((paragraph) => paragraph.evaluate((p) => p.textContent)));
}

await main(() => withPage(async (page) => {
  await sleep(500);
  await page.keyboard.press('Enter');
  const hooks = await waitForExit(page, 15000);
  if (hooks.exit !== '0') fail(`data-exit is ${hooks.exit}, not 0`);
  const runMs = Number(hooks.runMs);
  console.log(`data-run-ms ${runMs} against ${kIdealRunMs.toFixed(3)}: ${((runMs / kIdealRunMs - 1) * 100).toFixed(2)}%`);
  if (!(Math.abs(runMs - kIdealRunMs) <= kIdealRunMs / 100)) fail(`the run took ${hooks.runMs} ms, more than 1% off ${kIdealRunMs}`);
  if (await page.$eval('#replay', (button) => button.hidden)) fail('no replay control after the end');
  if (!(await page.$eval('#exit-code', (text) => text.hidden))) fail('an exit code is shown after exit code 0');

  const texts = await readableText(page);
  const missing = kCreditLines.filter((line) => !texts.includes(line));
  if (missing.length > 0) fail(`screen readers do not get the credits' lines: ${missing.join(' / ')}`);
  // Shown only in a clipped box of a pixel.
  const shown = await page.$$eval('p', (paragraphs, lines) => paragraphs.filter((p) => lines.includes(p.textContent))
    .some((p) => {
      const box = p.parentElement.getBoundingClientRect();
      return box.width > 1 || box.height > 1 || getComputedStyle(p.parentElement).overflow !== 'hidden';
    }), kCreditLines);
  if (shown) fail('the credits\' text is visible beside the canvas');

  const expected = record(['--key-at', '500']).pixels;
  const cells = differingCells(await canvasPixels(page), expected,
                               (column, row) => column === kCursorCell[0] && row === kCursorCell[1]);
  if (cells.length > 0) fail(`cells differ from korvex-record's: ${cells.slice(0, 20).join(' ')} (${cells.length} in all)`);
}));
