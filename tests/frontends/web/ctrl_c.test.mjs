// Ctrl+C is Ctrl-Break, as DOS takes it: during the drips the run ends with
// 255 and Ctrl-Break's moment, and in loop play's pause between two runs it
// ends loop play with 255. Ctrl+Shift+C (the browser's) is no Ctrl-Break.
import { fail, main, sleep, waitForExit, withPage } from './harness.mjs';

async function press(page, keys) {
  for (const key of keys) await page.keyboard.down(key);
  for (const key of [...keys].reverse()) await page.keyboard.up(key);
}

await main(async () => {
  await withPage(async (page) => {
    await sleep(2500);
    await press(page, ['Control', 'Shift', 'KeyC']);
    await sleep(300);
    if (await page.$eval('#screen', (canvas) => 'exit' in canvas.dataset)) fail('Ctrl+Shift+C ended the run');
    await press(page, ['Control', 'KeyC']);
    const hooks = await waitForExit(page, 5000);
    if (hooks.exit !== '255') fail(`Ctrl+C: data-exit is ${hooks.exit}, not 255`);
    if (!(Number(hooks.breakMs) > 1817.85)) fail(`Ctrl+C came at ${hooks.breakMs} ms, not during the drips`);
  });
  await withPage(async (page) => {
    await waitForExit(page, 12000);
    await press(page, ['Control', 'KeyC']);
    await sleep(1500);
    const hooks = await page.$eval('#screen', (canvas) => ({ ...canvas.dataset }));
    if (hooks.exit !== '255' || hooks.runs !== '1') fail(`Ctrl+C in the pause: data-exit ${hooks.exit} after ${hooks.runs} runs`);
  }, { query: '?loop&passes=1&pause=1' });
});
