// Ctrl+Break (Ctrl+Pause) during the drips: exit code 255 on the canvas's
// data-exit and on the page, and the screen as korvex-record leaves it for a
// Ctrl-Break at the same moment of the intro's time, "^C" at the cell its
// trace gives. Then the replay control runs the intro again, and a click on
// the canvas is its keystroke. In loop play's pause between two runs, where
// no intro runs to take it, Ctrl+Break ends loop play with 255 too.
import { canvasPixels, cellEqual, differingCells, fail, main, record, sleep, waitForExit, withPage } from './harness.mjs';

// Where the trace shows "^C" being written at or after `fromMs`; the cursor's
// last place.
function caretCAndCursor(trace, fromMs) {
  let caret = null;
  let cursor = null;
  for (const line of trace.split('\n')) {
    const [time, event, ...args] = line.split(' ');
    if (event === 'cursor') cursor = args.map(Number);
    if (caret === null && event === 'cell' && Number(time) >= fromMs && args[2] === '5e') caret = args.map(Number);
  }
  if (caret === null) fail(`korvex-record's trace has no "^" after ${fromMs} ms`);
  return { caret: caret.slice(0, 2), cursor };
}

async function ctrlBreak(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('Pause');
  await page.keyboard.up('Control');
}

await main(async () => {
  await withPage(async (page) => {
    await sleep(2500);
    await ctrlBreak(page);
    const hooks = await waitForExit(page, 5000);
    if (hooks.exit !== '255') fail(`data-exit is ${hooks.exit}, not 255`);
    if (!(Number(hooks.breakMs) > 1817.85)) fail(`Ctrl-Break came at ${hooks.breakMs} ms, not during the drips`);
    if (await page.$eval('#exit-code', (text) => text.hidden || !text.textContent.includes('255'))) {
      fail('the page does not show exit code 255');
    }

    // No key waits in the recorder's run either (one far later).
    const expected = record(['--break-at', hooks.breakMs, '--key-at', '60000']);
    const { caret, cursor } = caretCAndCursor(expected.trace, Number(hooks.breakMs));
    const actual = await canvasPixels(page);
    const [column, row] = caret;
    if (!cellEqual(actual, expected.pixels, column, row) || !cellEqual(actual, expected.pixels, column + 1, row)) {
      fail(`no "^C" at column ${column}, row ${row} for Ctrl-Break at ${hooks.breakMs} ms`);
    }
    const cells = differingCells(actual, expected.pixels, (c, r) => c === cursor[0] && r === cursor[1]);
    if (cells.length > 0) fail(`cells differ from korvex-record's: ${cells.slice(0, 20).join(' ')} (${cells.length} in all)`);

    await page.click('#replay');
    await page.waitForSelector('#screen:not([data-exit])', { timeout: 1000 });
    if (!(await page.$eval('#exit-code', (text) => text.hidden))) fail('exit code 255 still shown during the replay');
    await sleep(300);
    await page.click('#screen');
    const again = await waitForExit(page, 10000);
    if (again.exit !== '0') fail(`the replay ended with ${again.exit}, not 0`);
    if ('breakMs' in again) fail('data-break-ms left from the first run');
  });

  await withPage(async (page) => {
    const first = await waitForExit(page, 12000);
    if (first.exit !== '0') fail(`loop play's first run ended with ${first.exit}`);
    await sleep(500);
    await ctrlBreak(page);
    await sleep(2000);  // past the pause
    const hooks = await page.$eval('#screen', (canvas) => ({ ...canvas.dataset }));
    if (hooks.exit !== '255') fail(`Ctrl-Break in loop play's pause: data-exit ${hooks.exit}, not 255`);
    if (hooks.runs !== '1') fail(`Ctrl-Break in loop play's pause: ${hooks.runs} runs, loop play went on`);
    if (await page.$eval('#exit-code', (text) => text.hidden)) fail('Ctrl-Break in loop play\'s pause: no exit code shown');
    if (await page.$eval('#replay', (button) => button.hidden)) fail('Ctrl-Break in loop play\'s pause: no replay control');
  }, { query: '?loop&passes=1&pause=1.5' });
});
