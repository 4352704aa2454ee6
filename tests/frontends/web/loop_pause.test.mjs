// Loop play's pause without ?pause: the credits stand the 5 seconds of
// korvex-intro --loop and korvex-window --loop, from a run's end to the next
// run's beginning on the page's clock.
import { fail, hookEvents, main, recordHooks, sleep, withPage } from './harness.mjs';

const kDefaultPauseMs = 5000;
// The next run begins at a timer or an animation frame after the pause.
const kLateMs = 500;

await main(() => withPage(async (page) => {
  await recordHooks(page);
  let ended;
  let next;
  for (const startMs = Date.now(); !next; await sleep(200)) {
    if (Date.now() - startMs > 20000) fail('no second run began');
    const events = await hookEvents(page);
    ended = events.find((event) => event.hook === 'data-exit' && event.value !== null);
    next = ended && events.find((event) => event.hook === 'data-runs' && event.value === '2');
  }
  const pauseMs = next.atMs - ended.atMs;
  console.log(`the next run began ${pauseMs.toFixed(0)} ms after the first ended`);
  if (ended.value !== '0') fail(`the first run ended with ${ended.value}`);
  if (!(pauseMs >= kDefaultPauseMs - 5 && pauseMs <= kDefaultPauseMs + kLateMs)) {
    fail(`the credits stood ${pauseMs.toFixed(0)} ms, not the ${kDefaultPauseMs} ms of the programs' loop play`);
  }
}, { query: '?loop&passes=1' }));
