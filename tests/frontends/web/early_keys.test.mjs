// A key or a tap before the intro's module has loaded (its WebAssembly held
// back 1.5 s by the server) is kept, as a PC's keyboard buffer keeps keys
// typed ahead, and reaches the intro when it starts: the drips end after the
// first pass, exit code 0. Without it the drips would go on.
import { fail, main, waitForExit, withPage } from './harness.mjs';

const kOnePassMs = 4033.85;  // start-up, the transitions, the fill phase and one pass
const kPassMs = 1704;

await main(async () => {
  for (const how of ['key', 'tap']) {
    let servedMs = null;
    const routes = { '/korvex-intro.wasm': { delayMs: 1500, onServe: () => { servedMs = performance.now(); } } };
    await withPage(async (page) => {
      if (how === 'key') {
        await page.keyboard.press('x');
      } else {
        const box = await page.$eval('#screen', (canvas) => {
          const r = canvas.getBoundingClientRect();
          return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
        });
        await page.mouse.click(box.x, box.y);
      }
      if (servedMs !== null) fail(`${how}: the module had loaded before the ${how}`);
      const hooks = await waitForExit(page, 15000);
      if (hooks.exit !== '0') fail(`${how}: exit code ${hooks.exit}`);
      const runMs = Number(hooks.runMs);
      if (runMs > kOnePassMs + kPassMs / 2) fail(`${how}: the run took ${runMs} ms: more than one pass`);
    }, { routes });
  }
});
