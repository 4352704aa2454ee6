// ?adapter=NAME for each of the other cards, as korvex-record --adapter NAME
// draws it: the canvas at the card's picture's size, shown in a screen of
// the card's 4:3 shape (640x480 CSS pixels for the EGA's and the CGA's
// 640 columns, 720x540 for the monochrome cards'), and after a key the
// credits cell for cell, the blinking cursor's cell (column 1, row 12) left
// out. A name that is no card's is the VGA.
import { canvasPixels, differingCells, fail, main, record, sleep, waitForExit, withPage } from './harness.mjs';

const kCards = [
  { name: 'ega', width: 640, height: 350, cellWidth: 8, cellHeight: 14 },
  { name: 'cga', width: 640, height: 200, cellWidth: 8, cellHeight: 8 },
  { name: 'mda', width: 720, height: 350, cellWidth: 9, cellHeight: 14 },
  { name: 'hercules', width: 720, height: 350, cellWidth: 9, cellHeight: 14 },
];

async function canvasSize(page) {
  return page.$eval('#screen', (canvas) => {
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, shownWidth: box.width, shownHeight: box.height };
  });
}

await main(async () => {
  for (const card of kCards) {
    await withPage(async (page) => {
      const size = await canvasSize(page);
      if (size.width !== card.width || size.height !== card.height) {
        fail(`${card.name}: a canvas of ${size.width}x${size.height}, not ${card.width}x${card.height}`);
      }
      if (size.shownWidth !== card.width || size.shownHeight !== card.width * 3 / 4) {
        fail(`${card.name}: shown at ${size.shownWidth}x${size.shownHeight}, not ${card.width}x${card.width * 3 / 4}`);
      }
      await sleep(500);
      await page.keyboard.press('Enter');
      const hooks = await waitForExit(page, 15000);
      if (hooks.exit !== '0') fail(`${card.name}: data-exit is ${hooks.exit}, not 0`);
      const expected = record(['--adapter', card.name, '--key-at', '500'], card).pixels;
      const cells = differingCells(await canvasPixels(page), expected, (column, row) => column === 1 && row === 12, card);
      if (cells.length > 0) {
        fail(`${card.name}: cells differ from korvex-record's: ${cells.slice(0, 20).join(' ')} (${cells.length} in all)`);
      }
    }, { query: `?adapter=${card.name}` });
  }
  for (const query of ['?adapter=svga', '?adapter=__proto__']) {
    await withPage(async (page) => {
      const size = await canvasSize(page);
      if (size.width !== 720 || size.height !== 400) fail(`${query}: a canvas of ${size.width}x${size.height}, not the VGA's`);
    }, { query });
  }
});
