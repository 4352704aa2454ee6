// A <korvex-intro> out of view draws nothing (its canvas's drawing calls
// counted) and its intro's time stands still: scrolled into view once the
// one in view has ended its run, it plays its own from the start, ending a
// whole run later, with a runMs that leaves the time out of view out. So does one in a
// hidden tab, brought back.
import { fail, main, sleep } from './harness.mjs';
import { draws, events, waitForEvents, withElements } from './element_page.mjs';

const kIdealRunMs = 2 * 54.925 + 512 + 1196 + 1704 + 512;

await main(async () => {
  await withElements(`<korvex-intro id="seen" passes="1"></korvex-intro>
<div style="height: 3000px"></div><korvex-intro id="below" passes="1"></korvex-intro>`, async (page) => {
    await sleep(3000);
    if ((await draws(page, 'seen')) === 0) fail('the element in view draws nothing');
    if ((await draws(page, 'below')) !== 0) fail(`the element out of view drew ${await draws(page, 'below')} frames`);
    await waitForEvents(page, 'seen', 'korvex-end', 1, 10000);
    await page.$eval('#below', (element) => element.scrollIntoView());
    await waitForEvents(page, 'below', 'korvex-end', 1, 10000);
    const [seen, below] = [(await events(page, 'seen')).at(-1), (await events(page, 'below')).at(-1)];
    if (!(below.atMs - seen.atMs > kIdealRunMs * 0.9)) {
      fail(`out of view, the run went on: it ended ${below.atMs - seen.atMs} ms after the other`);
    }
    if (!(Math.abs(below.detail.runMs - kIdealRunMs) < kIdealRunMs * 0.03)) {
      fail(`out of view for a run, the run's runMs is ${below.detail.runMs}, not about ${kIdealRunMs}`);
    }
    if ((await draws(page, 'below')) === 0) fail('scrolled into view, it draws nothing');
  });

  await withElements('<korvex-intro id="tab" passes="1"></korvex-intro>', async (page, { browser }) => {
    await sleep(500);
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, { timeout: 2000 });
    const drawn = await draws(page, 'tab');
    await sleep(3000);
    if ((await draws(page, 'tab')) !== drawn) fail('in a hidden tab the element draws');
    await page.bringToFront();
    await waitForEvents(page, 'tab', 'korvex-end', 1, 10000);
    const end = (await events(page, 'tab')).at(-1);
    if (!(Math.abs(end.detail.runMs - kIdealRunMs) < kIdealRunMs * 0.03)) {
      fail(`hidden for 3 s, the run's runMs is ${end.detail.runMs}, not about ${kIdealRunMs}`);
    }
    await other.close();
  });
});
