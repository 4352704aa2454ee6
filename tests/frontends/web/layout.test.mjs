// The screen in windows of every shape, wide, tall and small: the largest
// 4:3 rectangle that fits (at most 720x540 CSS pixels), whole inside the
// window and centred in it; the controls below it inside the window too.
import { fail, main, sleep, waitForExit, withPage } from './harness.mjs';

const kSizes = [[700, 300], [320, 480], [400, 1000], [2000, 360], [720, 540], [1920, 1080], [1024, 768], [150, 100]];

const near = (a, b) => Math.abs(a - b) <= 1;

await main(() => withPage(async (page) => {
  await sleep(500);
  await page.keyboard.press('x');
  await waitForExit(page, 15000);  // the replay control is shown from now on
  for (const [width, height] of kSizes) {
    await page.setViewport({ width, height });
    await sleep(50);
    const { screen, controls } = await page.evaluate(() => {
      const box = (element) => {
        const r = element.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
      };
      return { screen: box(document.getElementById('screen')), controls: box(document.getElementById('replay')) };
    });
    const at = `in a ${width}x${height} window the screen is ${screen.width}x${screen.height} at ${screen.left},${screen.top}`;
    if (!near(screen.width * 3, screen.height * 4)) fail(`${at}: not 4:3`);
    if (screen.left < -0.5 || screen.top < -0.5 || screen.right > width + 0.5 || screen.bottom > height + 0.5) {
      fail(`${at}: not whole inside the window`);
    }
    if (!near(screen.width, Math.min(width, 720)) && !near(screen.height, Math.min(height, 540))) {
      fail(`${at}: smaller than the window allows`);
    }
    if (!near(screen.left, width - screen.right) || !near(screen.top, height - screen.bottom)) fail(`${at}: not centred`);
    if (controls.top < 0 || controls.bottom > height + 0.5) {
      fail(`in a ${width}x${height} window the replay control is at ${controls.top}-${controls.bottom}, outside it`);
    }
  }
}));
