// korvex-intro.html, the page in one file, plays alone in a folder of its
// own from file:// (no hint that it cannot, no failure line, nothing else
// loaded) and from a server: a whole run with a key, its credits as
// korvex-record draws them (the cursor's cell left out).
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { canvasPixels, differingCells, fail, kBrowser, launchBrowser, main, record, sleep, waitForExit,
         withPage } from './harness.mjs';

const kCursorCell = (column, row) => column === 1 && row === 12;

async function playsWhole(page, where) {
  await sleep(500);
  await page.keyboard.press('Enter');
  const hooks = await waitForExit(page, 15000);
  if (hooks.exit !== '0') fail(`${where}: data-exit is ${hooks.exit}, not 0`);
  for (const id of ['file-hint', 'failure']) {
    if (await page.$eval(`#${id}`, (line) => !line.hidden)) fail(`${where}: the page shows #${id}`);
  }
  const cells = differingCells(await canvasPixels(page), record(['--key-at', '500']).pixels, kCursorCell);
  if (cells.length > 0) fail(`${where}: cells differ from korvex-record's: ${cells.slice(0, 20).join(' ')} (${cells.length})`);
}

await main(async () => {
  const dir = mkdtempSync(join(tmpdir(), 'korvex-single-file-'));
  const browser = await launchBrowser(kBrowser);
  try {
    copyFileSync(join(process.env.KORVEX_SITE_DIR, 'korvex-intro.html'), join(dir, 'korvex-intro.html'));
    const page = await browser.newPage();
    const errors = [];
    const loaded = [];
    page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('request', (request) => loaded.push(request.url()));
    const address = `file://${join(dir, 'korvex-intro.html')}`;
    await page.goto(address, { waitUntil: 'load' });
    await playsWhole(page, 'file://');
    const others = loaded.filter((url) => url !== address && !url.startsWith('data:'));
    if (others.length > 0) fail(`file://: the page loaded ${others.join(' ')}`);
    if (errors.length > 0) fail(`file://: errors on the console:\n${errors.join('\n')}`);
  } finally {
    await browser.close();
    rmSync(dir, { recursive: true, force: true });
  }
  await withPage((page) => playsWhole(page, 'http://'), { path: '/korvex-intro.html', files: ['/korvex-intro.html'] });
});
