// A <korvex-intro> taken off the page mid-run stops: nothing more is drawn
// into its canvas and it sends no event, while the other element plays on
// and ends at its key; with the last element gone the module is let go and
// no timer of theirs fires any more (the page's timers counted).
import { fail, main, sleep } from './harness.mjs';
import { draws, events, waitForEvents, withElements } from './element_page.mjs';

const held = (page) => page.evaluate(() => {
  const element = customElements.get('korvex-intro');
  return { instances: element.instances, moduleHeld: element.moduleHeld };
});

await main(async () => {
  await withElements('<korvex-intro id="gone"></korvex-intro><korvex-intro id="stays"></korvex-intro>', async (page) => {
    await sleep(2500);
    let state = await held(page);
    if (state.instances !== 2 || !state.moduleHeld) fail(`two elements: ${JSON.stringify(state)}`);
    const gone = await page.$eval('#gone', (element) => {
      const canvas = element.shadowRoot.querySelector('canvas');
      element.remove();
      return canvas.width;
    });
    if (gone !== 720) fail('no canvas');
    const drawnAtRemoval = await draws(page, 'gone');
    const stayingBefore = await draws(page, 'stays');
    await sleep(1000);
    if ((await draws(page, 'gone')) !== drawnAtRemoval) fail('the removed element is still drawn');
    if ((await draws(page, 'stays')) <= stayingBefore) fail('the other element stopped drawing');
    state = await held(page);
    if (state.instances !== 1 || !state.moduleHeld) fail(`one element left: ${JSON.stringify(state)}`);
    await page.click('#stays');
    await waitForEvents(page, 'stays', 'korvex-end', 1, 10000);
    const goneEvents = (await events(page, 'gone')).map((event) => event.type);
    if (goneEvents.join() !== 'korvex-run') fail(`the removed element sent ${goneEvents.join(', ')}`);

    // Taken off at the final screen, where it sleeps between the cursor's
    // turns, and mid-run: every timer ends with it.
    await page.evaluate(() => {
      window.korvexTimers = 0;
      for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
        const original = window[name];
        window[name] = (callback, ...rest) => original((...args) => {
          ++window.korvexTimers;
          return callback(...args);
        }, ...rest);
      }
      document.body.insertAdjacentHTML('beforeend', '<korvex-intro id="late"></korvex-intro>');
    });
    await sleep(2000);
    await page.evaluate(() => document.querySelectorAll('korvex-intro').forEach((element) => element.remove()));
    state = await held(page);
    if (state.instances !== 0 || state.moduleHeld) fail(`no element left: ${JSON.stringify(state)}`);
    await sleep(300);
    const timers = await page.evaluate(() => window.korvexTimers);
    await sleep(1500);
    const later = await page.evaluate(() => window.korvexTimers) - timers;
    if (later > 0) fail(`${later} timers fired in 1.5 s after the last element went`);
  });
});
