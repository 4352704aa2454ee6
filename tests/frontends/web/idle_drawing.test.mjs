// At the final screen only the cursor changes: the page uploads only the
// scan lines that changed, the cursor's two (lines 13-14 of row 12, scan
// lines 189-190 of the frame), once at each of its turns (every 8 of the
// VGA's 70.086 frames a second); into the 2D canvas with putImageData, into
// WebGL2's texture of colour slots with texSubImage2D. Between the turns the
// page sleeps: it asks for an animation frame once a turn, not more (a
// timer that woke it just before the turn, by Firefox's whole milliseconds,
// would ask twice).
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
        window.korvexFrames = 0;
        const requestFrame = window.requestAnimationFrame;
        window.requestAnimationFrame = (callback) => {
          ++window.korvexFrames;
          return requestFrame(callback);
        };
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
      await page.evaluate(() => {
        window.korvexPuts = [];
        window.korvexFrames = 0;
      });
      await sleep(kWatchMs);
      const { puts, frames } = await page.evaluate(() => ({ puts: window.korvexPuts, frames: window.korvexFrames }));
      const others = puts.filter(([top, lines]) => top !== kCursorTop || lines !== kCursorLines);
      if (others.length > 0) fail(`${drawing}: lines put other than the cursor's: ${JSON.stringify(others.slice(0, 5))}`);
      if (puts.length < kTurns - 4 || puts.length > kTurns + 4) {
        fail(`${drawing}: ${puts.length} uploads in ${kWatchMs} ms, not about ${kTurns}`);
      }
      if (frames > kTurns + 4) fail(`${drawing}: ${frames} animation frames asked for in ${kWatchMs} ms, not about ${kTurns}`);
    }, { drawing });
  }
});
