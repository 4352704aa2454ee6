// At the final screen only the cursor changes: the page uploads only the
// scan lines that changed, the cursor's two (lines 13-14 of row 12, scan
// lines 189-190 of the frame), once at each of its turns (every 8 of the
// VGA's 70.086 frames a second); into the 2D canvas with putImageData, into
// WebGL2's texture of colour slots with texSubImage2D.
import { fail, main, sleep, waitForExit, withPage } from './harness.mjs';

const kCursorTop = 11 * 16 + 13;
const kCursorLines = 2;
const kWatchMs = 2000;
const kTurns = (kWatchMs / 1000) * (70.086 / 8);  // 17.5

await main(async () => {
  for (const drawing of ['2d', 'webgl2']) {
    await withPage(async (page) => {
      await page.evaluate(() => {
        window.korvexPuts = [];
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...dirty) {
          window.korvexPuts.push(dirty.length === 4 ? [dirty[1], dirty[3]] : [0, image.height]);
          return put.call(this, image, x, y, ...dirty);
        };
        const upload = WebGL2RenderingContext.prototype.texSubImage2D;
        WebGL2RenderingContext.prototype.texSubImage2D = function (...args) {
          window.korvexPuts.push([args[3], args[5]]);
          return upload.apply(this, args);
        };
      });
      await page.keyboard.press('x');
      await waitForExit(page, 15000);
      await sleep(500);
      await page.evaluate(() => { window.korvexPuts = []; });
      await sleep(kWatchMs);
      const puts = await page.evaluate(() => window.korvexPuts);
      const others = puts.filter(([top, lines]) => top !== kCursorTop || lines !== kCursorLines);
      if (others.length > 0) fail(`${drawing}: lines put other than the cursor's: ${JSON.stringify(others.slice(0, 5))}`);
      if (puts.length < kTurns - 4 || puts.length > kTurns + 4) {
        fail(`${drawing}: ${puts.length} uploads in ${kWatchMs} ms, not about ${kTurns}`);
      }
    }, { drawing });
  }
});
