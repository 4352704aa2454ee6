// For a user who asks for less motion, <korvex-intro> shows the credits at
// once, as korvex-record leaves them (the cursor's cell left out), with a
// play control and no run begun; the control plays the intro from its start
// (the screen is no longer the credits), and comes back after the end.
import { canvasPixels, differingCells, fail, main, record, sleep } from './harness.mjs';
import { events, waitForEvents, withElements } from './element_page.mjs';

const kCursorCell = (column, row) => column === 1 && row === 12;
const playControl = (page) => page.$eval('#intro', (element) => {
  const button = element.shadowRoot.querySelector('button');
  return button.hidden ? null : button.textContent;
});

await main(async () => {
  await withElements('<korvex-intro id="intro" passes="1"></korvex-intro>', async (page) => {
    await sleep(600);
    const credits = record(['--passes', '1']).pixels;
    let cells = differingCells(await canvasPixels(page, '#intro'), credits, kCursorCell);
    if (cells.length > 0) fail(`not the credits at once: cells ${cells.slice(0, 20).join(' ')} (${cells.length}) differ`);
    if ((await playControl(page)) !== 'play') fail('no play control beside the final screen');
    if ((await events(page)).length > 0) fail(`a run began by itself: ${JSON.stringify(await events(page))}`);

    await page.$eval('#intro', (element) => element.shadowRoot.querySelector('button').click());
    await waitForEvents(page, 'intro', 'korvex-run', 1, 2000);
    await sleep(300);
    if ((await playControl(page)) !== null) fail('the play control stays during the run');
    cells = differingCells(await canvasPixels(page, '#intro'), credits, kCursorCell);
    if (cells.length === 0) fail('the play control did not start the intro from its beginning');
    await waitForEvents(page, 'intro', 'korvex-end', 1, 10000);
    await sleep(300);
    if ((await playControl(page)) !== 'play') fail('no play control after the run');
  }, { reducedMotion: true });
});
