// What the browser tests share: the site served on 127.0.0.1 from this
// process, a browser (Debian's chromium or firefox-esr, KORVEX_BROWSER)
// driven by puppeteer-core, the canvas's pixels, and korvex-record's
// picture of the same run to compare them with.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';

export const kSkip = 77;
export const kWidth = 720;
export const kHeight = 400;
export const kCellWidth = 9;
export const kCellHeight = 16;

const siteDir = process.env.KORVEX_SITE_DIR;
const recordPath = process.env.KORVEX_RECORD;
export const kSiteFiles = ['/', '/korvex-intro.js', '/korvex-intro.wasm'];

// The browsers the tests run in, by the name KORVEX_BROWSER gives: chromium
// over the DevTools protocol, firefox over WebDriver BiDi (puppeteer-core's
// only way to Firefox).
const kBrowsers = {
  chromium: { path: process.env.KORVEX_CHROMIUM || '/usr/bin/chromium', product: 'chrome' },
  firefox: { path: process.env.KORVEX_FIREFOX || '/usr/bin/firefox-esr', product: 'firefox' },
};
export const kBrowser = process.env.KORVEX_BROWSER || 'chromium';
if (!Object.hasOwn(kBrowsers, kBrowser)) {
  console.error(`FAIL: KORVEX_BROWSER is ${kBrowser}, not one of ${Object.keys(kBrowsers).join(', ')}`);
  process.exit(1);
}

let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  console.log('SKIP: puppeteer-core is not installed (npm ci in tests/frontends/web)');
  process.exit(kSkip);
}
if (!existsSync(kBrowsers[kBrowser].path)) {
  console.log(`SKIP: no ${kBrowser} at ${kBrowsers[kBrowser].path}`);
  process.exit(kSkip);
}
const { PNG } = await import('pngjs');

export function fail(message) {
  throw new Error(message);
}

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// A static file server for the site, on an ephemeral port. `routes` can
// change how a file is served: { '/korvex-intro.js': { status: 404 } },
// { type: 'text/plain' }, { delayMs: 1500, onServe: () => ... },
// { body: (bytes) => bytes.subarray(0, 100) }; `pages` adds pages of a
// test's own: { '/two.html': '<!DOCTYPE html>...' }.
function serve(routes = {}, pages = {}, root = siteDir) {
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://x').pathname;
    if (Object.hasOwn(pages, path)) {
      response.writeHead(200, { 'Content-Type': 'text/html' }).end(pages[path]);
      return;
    }
    const file = join(root, path === '/' ? 'index.html' : path);
    const route = routes[path] || {};
    if (path.includes('..') || !existsSync(file) || route.status === 404) {
      response.writeHead(404).end();
      return;
    }
    setTimeout(() => {
      if (route.onServe) route.onServe();
      response.writeHead(200, { 'Content-Type': route.type || kTypes[extname(file)] || 'application/octet-stream' });
      const bytes = route.body ? route.body(readFileSync(file)) : readFileSync(file);
      response.end(request.method === 'HEAD' ? undefined : bytes);
    }, route.delayMs || 0);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Starts the browser `name` (chromium or firefox), headless, on a fresh
// profile of its own; its close() removes the profile. `throttling` keeps the
// browser's own throttling of hidden pages, which is otherwise turned off
// (puppeteer's default flags do it for chromium). `gpu` asks for a browser
// that gives WebGL2: headless firefox gives none, so it is shown on the X
// server of DISPLAY (tests/support/with_x.sh), where Mesa's llvmpipe draws it.
// `firefoxPrefs` are preferences of firefox's profile (chromium has none).
export async function launchBrowser(name = kBrowser, { throttling = false, gpu = false, firefoxPrefs = {} } = {}) {
  const { path, product } = kBrowsers[name];
  const profile = mkdtempSync(join(tmpdir(), `korvex-${name}-`));
  let browser;
  if (product === 'chrome') {
    const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({
      browser: product,
      executablePath: path,
      headless: true,
      args,
      ignoreDefaultArgs: throttling
        ? ['--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
           '--disable-renderer-backgrounding']
        : [],
    });
  } else {
    if (gpu && !process.env.DISPLAY) fail(`${name} gives WebGL2 only on an X server, and DISPLAY is not set`);
    browser = await puppeteer.launch({
      browser: product,
      executablePath: path,
      headless: !gpu,
      userDataDir: profile,
      // Hidden pages' timers at most once a second (by default), or as any.
      extraPrefsFirefox: {
        ...(throttling ? {} : { 'dom.min_background_timeout_value': 4, 'dom.timeout.enable_budget_timer_throttling': false }),
        ...firefoxPrefs,
      },
    });
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// Runs `body(page, session)` on the page in a fresh headless browser
// (launchBrowser), then checks that the page logged no error and loaded
// nothing but the site's three files. `throttling` goes to launchBrowser;
// `routes` to the server; `waitUntil` is when the body starts (puppeteer's
// goto option); with `broken` the page is expected to fail, so its errors
// and the files it did not load are the body's to judge. `drawing` makes
// the page draw with 'webgl2' (its GL then says it is a GPU's, where these
// browsers' is SwiftShader or llvmpipe) or '2d' (it finds no WebGL2, as a
// browser without it). `gpu` gives the page a browser with WebGL2 and its own
// renderer's string, `firefoxPrefs` go to firefox (launchBrowser). `pages`
// goes to the server, `path` is the page opened ('/', the site's page, by
// default) and `files` what it must load, and nothing else; `root` the
// folder served (the site's by default).
// `reducedMotion`: the user asks for less motion (prefers-reduced-motion).
export async function withPage(body, { throttling = false, routes = {}, waitUntil = 'load', broken = false, query = '',
                                       drawing = null, gpu = false, firefoxPrefs = {}, pages = {}, path = '/',
                                       files: siteFiles = kSiteFiles, reducedMotion = false, root = siteDir } = {}) {
  const server = await serve(routes, pages, root);
  const origin = `http://127.0.0.1:${server.address().port}`;
  // What the system's setting for less motion gives firefox.
  const prefs = reducedMotion ? { ...firefoxPrefs, 'ui.prefersReducedMotion': 1 } : firefoxPrefs;
  const browser = await launchBrowser(kBrowser, { throttling, gpu: gpu || drawing === 'webgl2', firefoxPrefs: prefs });
  const errors = [];
  const loaded = [];
  try {
    const page = await browser.newPage();
    if (reducedMotion && kBrowser === 'chromium') {
      await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    }
    if (drawing === '2d') {
      await page.evaluateOnNewDocument(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
        };
      });
    } else if (drawing === 'webgl2') {
      // Chromium names its renderer in WEBGL_debug_renderer_info's string
      // alone, firefox in RENDERER's too.
      await page.evaluateOnNewDocument(() => {
        const getParameter = WebGL2RenderingContext.prototype.getParameter;
        const kRenderer = 0x1F01;
        const kUnmaskedRenderer = 0x9246;
        WebGL2RenderingContext.prototype.getParameter = function (name) {
          return name === kRenderer || name === kUnmaskedRenderer ? 'a GPU' : getParameter.call(this, name);
        };
      });
    }
    page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('requestfailed', (request) => errors.push(`failed: ${request.url()}`));
    page.on('request', (request) => loaded.push(request.url()));
    await page.goto(`${origin}${path}${query}`, { waitUntil });
    await body(page, { origin, browser, errors });
    if (broken) return;
    // The page's own address comes with its query.
    const files = loaded.map((url) => (url === `${origin}${path}${query}` ? `${origin}${path}` : url));
    const strangers = files.filter((url) => !url.startsWith('data:') &&
                                            !siteFiles.map((file) => origin + file).includes(url));
    if (strangers.length > 0) fail(`the page loaded more than its own files: ${strangers.join(' ')}`);
    for (const file of siteFiles) {
      if (!files.includes(origin + file)) fail(`the page did not load ${file}`);
    }
    if (errors.length > 0) fail(`errors on the page's console:\n${errors.join('\n')}`);
  } finally {
    await browser.close();
    server.close();
  }
}

// Resolves once the run has ended: the canvas's data-exit.
export async function waitForExit(page, timeoutMs) {
  await page.waitForSelector('#screen[data-exit]', { timeout: timeoutMs });
  return page.$eval('#screen', (canvas) => ({ ...canvas.dataset }));
}

// Records, in the page and on its clock, each change of the canvas's
// data-runs and data-exit (with data-run-ms) and of the page's visibility,
// from now on: `hookEvents(page)` returns them so far, as { hook, value,
// runMs, atMs } and { visible, atMs }. A run's end and the next's beginning
// can be a second apart in loop play, too close for polling from here.
export async function recordHooks(page) {
  await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    window.korvexHooks = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        window.korvexHooks.push({ hook: change.attributeName, value: canvas.getAttribute(change.attributeName),
                                  runMs: canvas.dataset.runMs, atMs: performance.now() });
      }
    }).observe(canvas, { attributes: true, attributeFilter: ['data-runs', 'data-exit'] });
    document.addEventListener('visibilitychange', () => {
      window.korvexHooks.push({ visible: document.visibilityState === 'visible', atMs: performance.now() });
    });
  });
}

export function hookEvents(page) {
  return page.evaluate(() => window.korvexHooks);
}

// The canvas's 720x400 RGBA pixels, drawn with WebGL2 or 2D: copied into a
// 2D canvas of their own. `selector` names the canvas, or an element whose
// shadow root holds it (<korvex-intro>).
export async function canvasPixels(page, selector = '#screen') {
  const base64 = await page.$eval(selector, (found) => {
    const canvas = found.shadowRoot ? found.shadowRoot.querySelector('canvas') : found;
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext('2d');
    context.drawImage(canvas, 0, 0);
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// Runs korvex-record with `args`, returning its PNG's RGBA pixels and the
// trace text; the PNG must be `width` x `height` (the VGA's by default).
export function record(args, { width = kWidth, height = kHeight } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'korvex-record-'));
  try {
    const png = join(dir, 'screen.png');
    const trace = join(dir, 'trace.txt');
    try {
      execFileSync(recordPath, [...args, '--png', png, '--trace', trace], { stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (error) {
      if (error.status !== 0 && error.status !== 255) throw error;
    }
    const image = PNG.sync.read(readFileSync(png));
    if (image.width !== width || image.height !== height) fail(`korvex-record's PNG is ${image.width}x${image.height}`);
    return { pixels: image.data, trace: readFileSync(trace, 'utf8') };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A card's picture: its width and its cells' size (the VGA's by default).
export const kVgaGeometry = { width: kWidth, cellWidth: kCellWidth, cellHeight: kCellHeight };

// Cells (column, row from 1) whose pixels differ between two RGBA frames,
// apart from those `skip` says to leave out.
export function differingCells(actual, expected, skip = () => false, geometry = kVgaGeometry) {
  const cells = [];
  for (let row = 1; row <= 25; ++row) {
    for (let column = 1; column <= 80; ++column) {
      if (skip(column, row)) continue;
      if (!cellEqual(actual, expected, column, row, geometry)) cells.push(`${column},${row}`);
    }
  }
  return cells;
}

export function cellEqual(actual, expected, column, row, { width, cellWidth, cellHeight } = kVgaGeometry) {
  for (let y = (row - 1) * cellHeight; y < row * cellHeight; ++y) {
    for (let x = (column - 1) * cellWidth; x < column * cellWidth; ++x) {
      const i = (y * width + x) * 4;
      if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2]) return false;
    }
  }
  return true;
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Runs a test's body and exits 0 or 1 with the reason.
export async function main(test) {
  try {
    await test();
    process.exit(0);
  } catch (error) {
    console.error(`FAIL: ${error.stack || error}`);
    process.exit(1);
  }
}
