// <korvex-intro>'s attributes changed during a run take effect at the next
// run: a new card mid-run leaves the run's picture as it is, and the replay
// shows the new card (its canvas, its 4:3 box, its credits as korvex-record
// --adapter draws them); loop play set between two plays plays again after
// the pause, and taken away during a run of it ends loop play after that
// run. Values that are no such numbers are not given (passes="1x": the
// drips run on until a key).
import { canvasPixels, differingCells, fail, main, record, sleep } from './harness.mjs';
import { events, waitForEvents, withElements } from './element_page.mjs';

const kCga = { width: 640, height: 200, cellWidth: 8, cellHeight: 8 };
const kCursorCell = (column, row) => column === 1 && row === 12;

function shape(page) {
  return page.$eval('#intro', (element) => {
    const canvas = element.shadowRoot.querySelector('canvas');
    const { width, height } = element.getBoundingClientRect();
    return `${canvas.width}x${canvas.height} in ${width}x${height}`;
  });
}
const runs = async (page) => (await events(page, 'intro')).filter((event) => event.type === 'korvex-run').length;
const set = (page, name, value) => page.$eval('#intro', (element, attribute, to) => {
  if (to === null) element.removeAttribute(attribute); else element.setAttribute(attribute, to);
}, name, value);

await main(async () => {
  await withElements('<korvex-intro id="intro" passes="1"></korvex-intro>', async (page) => {
    await sleep(1000);
    await set(page, 'adapter', 'cga');
    await sleep(300);
    if ((await shape(page)) !== '720x400 in 720x540') fail(`a new card mid-run: ${await shape(page)}`);
    await waitForEvents(page, 'intro', 'korvex-end', 1, 10000);

    await set(page, 'loop', '');
    await set(page, 'pause', '0.3');
    await page.$eval('#intro', (element) => element.replay());
    await sleep(300);
    if ((await shape(page)) !== '640x200 in 640x480') fail(`the replay on the CGA: ${await shape(page)}`);
    await waitForEvents(page, 'intro', 'korvex-run', 3, 10000);
    await set(page, 'loop', null);
    await waitForEvents(page, 'intro', 'korvex-end', 3, 10000);
    await sleep(1000);
    if ((await runs(page)) !== 3) fail(`loop play taken away: ${await runs(page)} runs, not 3`);
    const cells = differingCells(await canvasPixels(page, '#intro'), record(['--adapter', 'cga', '--passes', '1'], kCga).pixels,
                                 kCursorCell, kCga);
    if (cells.length > 0) fail(`the CGA's credits differ from korvex-record's: ${cells.slice(0, 20).join(' ')}`);

    await set(page, 'passes', '1x');
    await page.$eval('#intro', (element) => element.replay());
    await sleep(6000);
    if (!(await page.$eval('#intro', (element) => element.running))) fail('passes="1x" ended the drips by itself');
  });
});
