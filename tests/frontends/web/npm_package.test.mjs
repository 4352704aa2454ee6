// The element's npm package (korvex-intro-VERSION.tgz, from npm pack at
// build time), installed into a fresh project in a scratch folder, plays
// from a page that loads it through an import map and from one bundled by
// esbuild (the .wasm copied beside the bundle, as its README says): a run
// of one pass to its end, its credits as korvex-record draws them (the
// cursor's cell left out). The package holds its README with the fonts'
// attribution, and its types hold a page's use of the element, its
// attributes and its events under TypeScript's strict checks, and refuse a
// wrong one.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { canvasPixels, differingCells, fail, main, record, withPage } from './harness.mjs';
import { waitForEvents } from './element_page.mjs';

const kPackage = process.env.KORVEX_NPM_PACKAGE;
const kTools = join(dirname(fileURLToPath(import.meta.url)), 'node_modules', '.bin');
const kEsbuild = join(kTools, 'esbuild');

// A page's script in TypeScript, right and wrong.
const kTypedUse = `import KorvexIntro, { type KorvexIntroAttributes } from 'korvex-intro';
const intro: KorvexIntro = document.createElement('korvex-intro');
const attributes: KorvexIntroAttributes = { passes: 3, loop: true, pause: 10, adapter: 'ega' };
for (const [name, value] of Object.entries(attributes)) intro.setAttribute(name, String(value));
intro.addEventListener('korvex-end', (event) => {
  const code: number = event.detail.exitCode;
  const ms: number = event.detail.runMs;
  console.log(code, ms, intro.running, intro.exitCode);
});
intro.addEventListener('korvex-run', () => intro.replay());
const found: KorvexIntro | null = document.querySelector('korvex-intro');
console.log(found);
`;
const kWrongUses = [
  "import { type KorvexIntroAttributes } from 'korvex-intro';\nconst a: KorvexIntroAttributes = { adapter: 'svga' };",
  "import KorvexIntro from 'korvex-intro';\ndeclare const i: KorvexIntro;\ni.addEventListener('korvex-end', (e) => e.detail.exitcode);",
  "import KorvexIntro from 'korvex-intro';\ndeclare const i: KorvexIntro;\ni.exitCode = 3;",
];

function typeCheck(project, source) {
  writeFileSync(join(project, 'use.ts'), source);
  try {
    execFileSync(join(kTools, 'tsc'), ['--noEmit', '--strict', '--target', 'es2022', '--module', 'es2022',
                                       '--moduleResolution', 'bundler', '--lib', 'es2022,dom', 'use.ts'],
                 { cwd: project, stdio: ['ignore', 'pipe', 'pipe'] });
    return '';
  } catch (error) {
    return String(error.stdout) || 'refused';
  }
}
const kCursorCell = (column, row) => column === 1 && row === 12;

const page = (head) => `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>package</title>
<link rel="icon" href="data:,"><script>
window.korvexEvents = [];
document.addEventListener('korvex-end', (event) => window.korvexEvents.push({ type: 'korvex-end', id: event.target.id,
                                                                               detail: event.detail }));
</script>${head}</head><body><korvex-intro id="intro" passes="1"></korvex-intro></body></html>`;

async function plays(where, root, files) {
  await withPage(async (browserPage) => {
    await waitForEvents(browserPage, 'intro', 'korvex-end', 1, 15000);
    const end = await browserPage.evaluate(() => window.korvexEvents[0].detail);
    if (end.exitCode !== 0) fail(`${where}: the run ended with ${end.exitCode}`);
    const cells = differingCells(await canvasPixels(browserPage, '#intro'), record(['--passes', '1']).pixels, kCursorCell);
    if (cells.length > 0) fail(`${where}: cells differ from korvex-record's: ${cells.slice(0, 20).join(' ')}`);
  }, { root, files });
}

await main(async () => {
  const project = mkdtempSync(join(tmpdir(), 'korvex-npm-'));
  try {
    writeFileSync(join(project, 'package.json'), JSON.stringify({ name: 'scratch', private: true, type: 'module' }));
    execFileSync('npm', ['install', '--no-audit', '--no-fund', '--loglevel=error', '--offline', kPackage],
                 { cwd: project, stdio: ['ignore', 'ignore', 'inherit'] });
    const installed = join(project, 'node_modules', 'korvex-intro');
    const refusal = typeCheck(project, kTypedUse);
    if (refusal !== '') fail(`the package's types refuse a right use:\n${refusal}`);
    for (const wrong of kWrongUses) {
      if (typeCheck(project, wrong) === '') fail(`the package's types take a wrong use:\n${wrong}`);
    }
    const readme = readFileSync(join(installed, 'README.md'), 'utf8');
    for (const words of ['VileR', 'Creative Commons Attribution-ShareAlike 4.0']) {
      if (!readme.includes(words)) fail(`the package's README lacks "${words}"`);
    }

    const element = '/node_modules/korvex-intro/korvex-intro-element.js';
    writeFileSync(join(project, 'index.html'), page(`<script type="importmap">
{ "imports": { "korvex-intro": ".${element}" } }
</script><script type="module">import 'korvex-intro';</script>`));
    await plays('import map', project, ['/', element, '/node_modules/korvex-intro/korvex-intro.js',
                                        '/node_modules/korvex-intro/korvex-intro.wasm']);

    const dist = join(project, 'dist');
    mkdirSync(dist);
    writeFileSync(join(project, 'app.js'), "import KorvexIntro from 'korvex-intro';\nwindow.korvexIntro = KorvexIntro;\n");
    execFileSync(kEsbuild, ['app.js', '--bundle', '--format=esm', '--outfile=dist/app.js', '--log-level=error'],
                 { cwd: project, stdio: ['ignore', 'ignore', 'inherit'] });
    copyFileSync(join(installed, 'korvex-intro.wasm'), join(dist, 'korvex-intro.wasm'));
    writeFileSync(join(dist, 'index.html'), page('<script type="module" src="app.js"></script>'));
    await plays('esbuild', dist, ['/', '/app.js', '/korvex-intro.wasm']);
  } finally {
    rmSync(project, { recursive: true, force: true });
  }
});
