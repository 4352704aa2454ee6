// Both ways the page draws, WebGL2 (the colours looked up as it draws) and
// the 2D canvas (where a browser has no WebGL2), show korvex-record's
// pictures: the logo during the drips, after the fades in, and the credits
// screen after the fades out, apart from the blinking cursor's cell. Without
// this chromium's own GPU its WebGL is SwiftShader, which the page leaves
// for the 2D canvas, as firefox does with Mesa's llvmpipe (on an X server:
// headless, it gives no WebGL2): the WebGL2 run says its GL is a GPU's.
import { canvasPixels, differingCells, fail, kBrowser, main, record, sleep, waitForExit, withPage } from './harness.mjs';

const kLastLogoRowAboveDrips = 9;
const kCursorCell = [1, 12];

await main(async () => {
  // Firefox also with its WEBGL_debug_renderer_info turned off, where its
  // RENDERER alone names llvmpipe.
  for (const firefoxPrefs of kBrowser === 'firefox' ? [{}, { 'webgl.enable-debug-renderer-info': false }] : [{}]) {
    await withPage(async (page) => {
      const kind = await page.$eval('#screen', (canvas) => canvas.dataset.drawing);
      if (kind !== '2d') {
        fail(`the browser's own WebGL2 (${JSON.stringify(firefoxPrefs)}), drawn on the processor, is used: the page draws with ${kind}`);
      }
    }, { gpu: true, firefoxPrefs });
  }
  const drips = record(['--png-at', '5000', '--key-at', '60000']).pixels;
  const credits = record(['--key-at', '3000']).pixels;
  for (const drawing of ['webgl2', '2d']) {
    await withPage(async (page) => {
      const kind = await page.$eval('#screen', (canvas) => canvas.dataset.drawing);
      if (kind !== drawing) fail(`${drawing}: the page draws with ${kind}`);
      await sleep(3000);
      const logo = differingCells(await canvasPixels(page), drips, (column, row) => row > kLastLogoRowAboveDrips);
      if (logo.length > 0) fail(`${drawing}: logo cells differ from korvex-record's: ${logo.slice(0, 20).join(' ')}`);
      await page.keyboard.press('x');
      await waitForExit(page, 15000);
      const cells = differingCells(await canvasPixels(page), credits,
                                   (column, row) => column === kCursorCell[0] && row === kCursorCell[1]);
      if (cells.length > 0) fail(`${drawing}: cells differ from korvex-record's: ${cells.slice(0, 20).join(' ')} (${cells.length} in all)`);
    }, { drawing });
  }
});
