// The page's cost in its browser (KORVEX_BROWSER: chromium, the default, or
// firefox): CPU time of the browser's page processes (the page's script, its
// module and its canvas: chromium's renderers, firefox's content processes)
// over a whole one-pass run and over 5 s at the final screen, as shares of a
// core; chromium's GPU process, the browser's own process (where firefox
// composites) and the rest beside them. The browser has settled first (a
// fresh one spends about a second of CPU starting up, whatever the page).
// For comparison the same browser's cost for the least the picture needs: a
// page that changes two scan lines of a 720x400 canvas at every animation
// frame (as the drips change the screen) and 8.76 times a second (as the
// cursor turns). Not a test.
// usage: KORVEX_SITE_DIR=build/site KORVEX_RECORD=build/src/frontends/recorder/korvex-record \
//          [KORVEX_BROWSER=firefox] node bench/web-cpu.mjs [RUNS]
import { sleep, waitForExit, withPage } from '../tests/frontends/web/harness.mjs';
import { kPixelated, kTurnMs, leastPage, meter, report } from './browser-cpu.mjs';

const kIdleMs = 5000;
const kSettleMs = 1500;
const runs = Number(process.argv[2] || 3);

const results = { whole: [], idle: [], leastFrames: [], leastTurns: [] };
for (let i = 0; i < runs; ++i) {
  await withPage(async (page, { browser, origin }) => {
    const browserPid = browser.process().pid;
    // withPage has loaded the page; it loads again once the browser has settled.
    await page.goto(`${origin}/korvex-intro.js`);
    await sleep(kSettleMs);
    let measure = meter(browserPid);
    await page.goto(`${origin}/`);
    await sleep(500);  // the intro has started: a key now is a keystroke on any page
    await page.keyboard.press('x');
    await waitForExit(page, 20000);
    results.whole.push(measure());
    await sleep(1000);
    measure = meter(browserPid);
    await sleep(kIdleMs);
    results.idle.push(measure());

    await page.goto(`${origin}/korvex-intro.js`);
    await page.setContent(leastPage(kPixelated));
    await sleep(kSettleMs);
    await page.evaluate((turnMs) => { window.timer = setInterval(window.turn, turnMs); }, kTurnMs);
    measure = meter(browserPid);
    await sleep(kIdleMs);
    results.leastTurns.push(measure());
    await page.evaluate(() => { clearInterval(window.timer); window.everyFrame(); });
    measure = meter(browserPid);
    await sleep(kIdleMs);
    results.leastFrames.push(measure());
  }, { broken: true });  // the page's own checks are the tests'
}
report('whole one-pass run', results.whole);
report(`${kIdleMs / 1000} s at the final screen`, results.idle);
report('least page, two lines at every frame', results.leastFrames);
report('least page, two lines 8.76 times a second', results.leastTurns);
