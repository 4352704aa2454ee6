// <korvex-intro>'s events and properties: korvex-run as a run begins
// (running true, exitCode null), korvex-end as it ends with {exitCode,
// runMs} (running false, exitCode the same); runMs within 3% of the waits'
// timeline. Ctrl+Break and Ctrl+C on the focused element are Ctrl-Break
// (255); replay() during a run ends it (0) and begins again. In loop play
// each run sends both; Ctrl+Break in the pause between two ends loop play
// with korvex-end {255, runMs 0} and no run after it.
import { fail, main, sleep } from './harness.mjs';
import { events, waitForEvents, withElements } from './element_page.mjs';

// Start-up calibration, two transitions, the fill phase and one pass.
const kIdealRunMs = 2 * 54.925 + 512 + 1196 + 1704 + 512;

async function chord(page, keys) {
  for (const key of keys) await page.keyboard.down(key);
  for (const key of [...keys].reverse()) await page.keyboard.up(key);
}

function summary(list) {
  return list.map((event) => `${event.type}${event.detail.exitCode === undefined ? '' : ` ${event.detail.exitCode}`}`)
    .join(', ');
}

function expectEvents(list, expected, what) {
  if (summary(list) !== expected) fail(`${what}: events ${summary(list)}, not ${expected}`);
  for (const event of list) {
    const running = event.type === 'korvex-run';
    if (event.running !== running) fail(`${what}: running is ${event.running} at ${event.type}`);
    const exitCode = running ? null : event.detail.exitCode;
    if (event.exitCode !== exitCode) fail(`${what}: exitCode is ${event.exitCode} at ${event.type}`);
  }
}

await main(async () => {
  await withElements('<korvex-intro id="one" passes="1"></korvex-intro>', async (page) => {
    await waitForEvents(page, 'one', 'korvex-end', 1, 10000);
    let list = await events(page, 'one');
    expectEvents(list, 'korvex-run, korvex-end 0', 'a run to its end');
    const { runMs } = list[1].detail;
    if (!(Math.abs(runMs - kIdealRunMs) <= kIdealRunMs * 0.03)) fail(`runMs is ${runMs}, more than 3% off ${kIdealRunMs}`);

    for (const [keys, count] of [[['Control', 'Pause'], 2], [['Control', 'KeyC'], 3]]) {
      await page.$eval('#one', (element) => element.replay());
      await sleep(2500);
      await page.focus('#one');
      await chord(page, keys);
      await waitForEvents(page, 'one', 'korvex-end', count, 5000);
      list = await events(page, 'one');
      expectEvents(list.slice(-2), 'korvex-run, korvex-end 255', keys.join('+'));
      if (!(list.at(-1).detail.runMs > 1817.85)) fail(`${keys.join('+')} came before the drips`);
    }

    await page.$eval('#one', (element) => element.replay());
    await sleep(1000);
    await page.$eval('#one', (element) => element.replay());
    await waitForEvents(page, 'one', 'korvex-run', 5, 2000);
    expectEvents((await events(page, 'one')).slice(-3), 'korvex-run, korvex-end 0, korvex-run', 'replay() during a run');
  });

  await withElements('<korvex-intro id="loop" loop passes="1" pause="1"></korvex-intro>', async (page) => {
    await waitForEvents(page, 'loop', 'korvex-end', 2, 20000);
    await page.focus('#loop');
    await chord(page, ['Control', 'Pause']);
    await sleep(2000);
    const list = await events(page, 'loop');
    const expected = 'korvex-run, korvex-end 0, korvex-run, korvex-end 0, korvex-end 255';
    if (summary(list) !== expected) fail(`loop play: events ${summary(list)}, not ${expected}`);
    if (list.at(-1).detail.runMs !== 0) fail(`loop play: Ctrl-Break in the pause with runMs ${list.at(-1).detail.runMs}`);
    const [running, exitCode] = await page.$eval('#loop', (element) => [element.running, element.exitCode]);
    if (running || exitCode !== 255) fail(`loop play: running ${running}, exitCode ${exitCode} after Ctrl-Break`);
  });
});
