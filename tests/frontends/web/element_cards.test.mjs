// Two <korvex-intro> elements on one page, with different cards, each play
// their own picture: a key to the focused one ends its drips and leaves the
// other playing, a click ends the other's, and each shows the credits as
// korvex-record --adapter draws them, cell for cell (the blinking cursor's
// cell, column 1, row 12, left out). Each sizes itself as an inline box of
// its card's 4:3 shape (720x540 CSS pixels for the VGA, 640x480 for the EGA),
// within its container's width, and a CSS width is taken with the height
// following. Focused from the keyboard it shows the platform's focus ring;
// it is an image, labelled with the group's name and the credits' lines.
import { canvasPixels, differingCells, fail, main, record, sleep } from './harness.mjs';
import { events, waitForEvents, withElements } from './element_page.mjs';

const kEga = { width: 640, height: 350, cellWidth: 8, cellHeight: 14 };
const kCredits = ['korvex syndicatrium', 'bringing you the best CD rips', 'and pure speed for couriering',
                  'coding & art by mirel kandt', 'of oxa, zu!, bem, quorvan'];
const kCursorCell = (column, row) => column === 1 && row === 12;

const kHtml = `<korvex-intro id="vga"></korvex-intro><korvex-intro id="ega" adapter="ega"></korvex-intro>
<div style="width: 500px"><korvex-intro id="narrow" passes="1"></korvex-intro></div>
<korvex-intro id="sized" style="width: 360px" passes="1"></korvex-intro>`;

function box(page, id) {
  return page.$eval(`#${id}`, (element) => {
    const { width, height } = element.getBoundingClientRect();
    const canvas = element.shadowRoot.querySelector('canvas');
    return { width, height, canvasWidth: canvas.width, canvasHeight: canvas.height };
  });
}

await main(async () => {
  await withElements(kHtml, async (page) => {
    const expectedBoxes = { vga: [720, 540, 720, 400], ega: [640, 480, 640, 350], narrow: [500, 375, 720, 400],
                            sized: [360, 270, 720, 400] };
    for (const [id, [width, height, canvasWidth, canvasHeight]] of Object.entries(expectedBoxes)) {
      const shown = await box(page, id);
      if (shown.width !== width || shown.height !== height || shown.canvasWidth !== canvasWidth ||
          shown.canvasHeight !== canvasHeight) {
        fail(`#${id}: shown ${shown.width}x${shown.height}, canvas ${shown.canvasWidth}x${shown.canvasHeight}, ` +
             `not ${width}x${height} and ${canvasWidth}x${canvasHeight}`);
      }
    }
    const label = await page.$eval('#vga', (element) => [element.getAttribute('role'), element.getAttribute('aria-label')]);
    if (label[0] !== 'img') fail(`the element's role is ${label[0]}, not img`);
    for (const line of kCredits) if (!label[1].includes(line)) fail(`the label "${label[1]}" lacks "${line}"`);

    await sleep(2500);
    // Tab from the page's start focuses the first element.
    await page.keyboard.press('Tab');
    const focus = await page.$eval('#vga', (element) => [document.activeElement === element,
                                                          getComputedStyle(element).outlineStyle]);
    if (!focus[0]) fail('Tab does not focus the element');
    if (focus[1] === 'none') fail('the focused element shows no focus ring');
    await page.keyboard.press('Enter');
    await waitForEvents(page, 'vga', 'korvex-end', 1, 10000);
    await sleep(1000);
    const ega = await page.$eval('#ega', (element) => element.running);
    if (!ega) fail(`a key to one element ended the other's run too: ${JSON.stringify(await events(page, 'ega'))}`);
    await page.click('#ega');
    await waitForEvents(page, 'ega', 'korvex-end', 1, 10000);
    await sleep(300);
    for (const [id, args, geometry] of [['vga', [], undefined], ['ega', ['--adapter', 'ega'], kEga]]) {
      const expected = record([...args, '--key-at', '500'], geometry).pixels;
      const cells = differingCells(await canvasPixels(page, `#${id}`), expected, kCursorCell, geometry);
      if (cells.length > 0) fail(`#${id}: cells differ from korvex-record's: ${cells.slice(0, 20).join(' ')} (${cells.length})`);
    }
    const ends = (await events(page)).filter((event) => event.type === 'korvex-end').map((event) => event.detail.exitCode);
    if (ends.some((code) => code !== 0)) fail(`runs ended with ${ends.join(' ')}`);
  });
});
