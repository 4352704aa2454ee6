// ?loop's values: given alone or as 1 it plays again after the
// credits' pause; as 0 or false it does not, and the run ends as without it.
import { fail, main, sleep, waitForExit, withPage } from './harness.mjs';

const kCases = [['loop', true], ['loop=1', true], ['loop=0', false], ['loop=false', false]];

await main(async () => {
  for (const [value, loops] of kCases) {
    await withPage(async (page) => {
      const hooks = await waitForExit(page, 12000);
      if (hooks.exit !== '0') fail(`?${value}: exit ${hooks.exit}`);
      // The second run begins 0.3 s after the first ends.
      await sleep(1000);
      const runs = await page.$eval('#screen', (canvas) => canvas.dataset.runs);
      if (runs !== (loops ? '2' : '1')) fail(`?${value}: ${runs} runs, loop play ${loops ? 'on' : 'off'}`);
      const replayShown = await page.$eval('#replay', (button) => !button.hidden);
      if (replayShown === loops) fail(`?${value}: the replay control is ${replayShown ? 'shown' : 'hidden'}`);
    }, { query: `?${value}&passes=1&pause=0.3` });
  }
});
