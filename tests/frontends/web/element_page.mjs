// What the tests of <korvex-intro> share: a page of a test's own holding
// elements, served beside the site's files; the events the elements send,
// as the page saw them; and the frames drawn into each element's canvas.
import { withPage } from './harness.mjs';

export const kElementFiles = ['/element.html', '/korvex-intro-element.js', '/korvex-intro.js', '/korvex-intro.wasm'];

// Before the element's script: every korvex-* event kept in
// window.korvexEvents with the element's id and its properties then, and
// the drawing calls into each element's canvas counted in
// window.korvexDraws by the element's id.
const kWatch = `<script>
window.korvexEvents = [];
for (const type of ['korvex-run', 'korvex-end']) {
  document.addEventListener(type, (event) => window.korvexEvents.push({
    type, id: event.target.id, detail: event.detail, running: event.target.running, exitCode: event.target.exitCode,
    atMs: performance.now() }));
}
window.korvexDraws = {};
const count = (canvas) => {
  const host = canvas.getRootNode().host;
  if (host) window.korvexDraws[host.id] = (window.korvexDraws[host.id] || 0) + 1;
};
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  count(this.canvas);
  return put.apply(this, args);
};
const drawArrays = WebGL2RenderingContext.prototype.drawArrays;
WebGL2RenderingContext.prototype.drawArrays = function (...args) {
  count(this.canvas);
  return drawArrays.apply(this, args);
};
</script>`;

// Runs `body(page)` on a page whose body is `html`, the element's script
// loaded; options go to withPage.
export function withElements(html, body, options = {}) {
  const page = `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>elements</title>
<link rel="icon" href="data:,">${kWatch}
<script type="module" src="/korvex-intro-element.js"></script></head>
<body style="margin: 0; background: #333">${html}</body></html>`;
  return withPage(body, { pages: { '/element.html': page }, path: '/element.html', files: kElementFiles, ...options });
}

// The events seen so far, optionally those of one element only.
export function events(page, id = null) {
  return page.evaluate((only) => window.korvexEvents.filter((event) => only === null || event.id === only), id);
}

// Resolves when `count` events of `type` have come from element `id`.
export async function waitForEvents(page, id, type, count, timeoutMs) {
  await page.waitForFunction((only, kind, n) => window.korvexEvents.filter((event) => event.id === only &&
                                                                            event.type === kind).length >= n,
                             { timeout: timeoutMs }, id, type, count);
}

export function draws(page, id) {
  return page.evaluate((only) => window.korvexDraws[only] || 0, id);
}
