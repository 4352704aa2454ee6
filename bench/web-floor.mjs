// The browser's own cost of showing a change, whatever page shows it: CPU
// time of the browser's processes (KORVEX_BROWSER: chromium, the default, or
// firefox; bench/browser-cpu.mjs) over 5 s for pages that do the least each
// way of drawing needs, on a 720x400 canvas shown at 720x540 as the page
// shows its screen. A still page, nothing asked. At every animation frame:
// frames requested with nothing drawn; two scan lines changed (pixelated,
// smooth, unscaled). 8.76 times a second, as the VGA's cursor turns: two
// scan lines of the canvas; a cursor-sized element over it shown and hidden
// by a timer, by a CSS animation of its visibility, and by one of its
// opacity (which the compositor runs). Not a test.
// usage: KORVEX_SITE_DIR=build/site [KORVEX_BROWSER=firefox] node bench/web-floor.mjs [RUNS]
import { sleep, withPage } from '../tests/frontends/web/harness.mjs';
import { kPixelated, kTurnMs, leastPage, meter, report } from './browser-cpu.mjs';

const kMeasureMs = 5000;
const kSettleMs = 1500;
const runs = Number(process.argv[2] || 3);

const kCases = [
  ['a still page', kPixelated, () => {}],
  ['every frame: frames requested, nothing drawn', kPixelated, () => window.emptyFrame()],
  ['every frame: two lines, pixelated', kPixelated, () => window.everyFrame()],
  ['every frame: two lines, smooth', 'width:720px;height:540px', () => window.everyFrame()],
  ['every frame: two lines, unscaled', 'width:720px;height:400px', () => window.everyFrame()],
  ['8.76/s: two lines of the canvas', kPixelated, (turnMs) => setInterval(window.turn, turnMs)],
  ['8.76/s: an element, by a timer', kPixelated, (turnMs) => {
    const cursor = document.getElementById('cursor');
    setInterval(() => { cursor.style.visibility = cursor.style.visibility ? '' : 'hidden'; }, turnMs);
  }],
  ['8.76/s: an element, CSS visibility', kPixelated, () => window.animate('50% { visibility: hidden }')],
  ['8.76/s: an element, CSS opacity', kPixelated, () => window.animate('0% { opacity: 1 } 50%, 100% { opacity: 0 }')],
];

for (const [label, canvasStyle, start] of kCases) {
  const results = [];
  for (let i = 0; i < runs; ++i) {
    await withPage(async (tab, { browser, origin }) => {
      await tab.goto(`${origin}/korvex-intro.js`);
      await tab.setContent(leastPage(canvasStyle));
      await sleep(kSettleMs);
      await tab.evaluate(start, kTurnMs);
      const measure = meter(browser.process().pid);
      await sleep(kMeasureMs);
      results.push(measure());
    }, { broken: true });
  }
  report(label, results);
}
