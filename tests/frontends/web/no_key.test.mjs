// No key for 6 s: the run goes on in the drips (a pass every 1.7 s), the
// drips move, and the logo above them is at full brightness, as
// korvex-record draws it during the drips. The quiet line saying that a
// key or a tap ends them shows after the first pass (3.52 s), not before.
import { canvasPixels, differingCells, fail, main, record, sleep, withPage } from './harness.mjs';

const kLastLogoRowAboveDrips = 9;

const hintShown = (page) => page.$eval('#key-hint', (hint) => !hint.hidden && hint.textContent);

await main(() => withPage(async (page) => {
  await sleep(2500);
  if (await hintShown(page)) fail('the key hint shows before the first pass has ended');
  await sleep(3500);
  const hint = await hintShown(page);
  if (hint !== 'a key or a tap ends the drips') fail(`after the first pass the key hint is ${JSON.stringify(hint)}`);
  const first = await canvasPixels(page);
  await sleep(300);
  const second = await canvasPixels(page);
  const hooks = await page.$eval('#screen', (canvas) => ({ ...canvas.dataset }));
  if ('exit' in hooks) fail(`the run ended (data-exit ${hooks.exit}) with no key`);

  // The recorder's picture during the drips, with no key waiting.
  const expected = record(['--png-at', '5000', '--key-at', '60000']).pixels;
  const logo = differingCells(second, expected, (column, row) => row > kLastLogoRowAboveDrips);
  if (logo.length > 0) fail(`logo cells differ from korvex-record's: ${logo.slice(0, 20).join(' ')}`);
  const moved = differingCells(first, second, (column, row) => row <= kLastLogoRowAboveDrips);
  if (moved.length === 0) fail('the drips did not move in 300 ms');
}));
