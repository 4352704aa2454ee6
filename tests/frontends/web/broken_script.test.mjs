// The page when its script cannot run: missing, served with a type that is
// not JavaScript, or its WebAssembly missing or cut short (empty; the 8-byte
// header alone, a valid module with nothing in it; in the middle of a
// section). It says in one line what failed, in its own words rather than
// the toolchain's, instead of staying black.
import { fail, main, withPage } from './harness.mjs';

const kCases = [
  [{ '/korvex-intro.js': { status: 404 } }, 'The intro cannot start: korvex-intro.js is missing (HTTP 404).'],
  [{ '/korvex-intro.js': { type: 'text/plain' } },
   'The intro cannot start: korvex-intro.js is served as text/plain, not as JavaScript.'],
  [{ '/korvex-intro.wasm': { status: 404 } }, 'The intro cannot start: korvex-intro.wasm is missing (HTTP 404).'],
  ...[0, 8, 1000].map((bytes) => [{ '/korvex-intro.wasm': { body: (whole) => whole.subarray(0, bytes) } },
                                  'The intro cannot start: korvex-intro.wasm is damaged or cut short.']),
];

await main(async () => {
  for (const [routes, expected] of kCases) {
    await withPage(async (page) => {
      await page.waitForSelector('#failure:not([hidden])', { timeout: 10000 });
      const shown = await page.$eval('#failure', (line) => {
        const r = line.getBoundingClientRect();
        return { text: line.textContent, lines: Math.round(r.height / parseFloat(getComputedStyle(line).lineHeight)),
                 inside: r.top >= 0 && r.bottom <= innerHeight };
      });
      if (shown.text !== expected) fail(`the page says "${shown.text}", not "${expected}"`);
      if (shown.lines !== 1 || !shown.inside) fail(`"${shown.text}" is not one line inside the window`);
      if (await page.$eval('#file-hint', (hint) => !hint.hidden)) fail('the file:// hint is shown too');
    }, { routes, broken: true });
  }
});
