// The page's cost in its browser: CPU time of chromium's renderer processes
// (the page's script, its module and its canvas) over a whole one-pass run
// and over 5 s at the final screen, as shares of a core; the GPU process's
// (compositing, and WebGL where the page uses it) beside them. The browser
// has settled first (a fresh chromium spends about a second of CPU starting
// up, whatever the page). For comparison the same browser's cost for the
// least the picture needs: a page that changes two scan lines of a 720x400
// canvas at every animation frame (as the drips change the screen) and 8.76
// times a second (as the cursor turns). Not a test.
// usage: KORVEX_SITE_DIR=build/site KORVEX_RECORD=build/src/frontends/recorder/korvex-record \
//          node bench/web-cpu.mjs [RUNS]
import { readdirSync, readFileSync } from 'node:fs';

import { sleep, waitForExit, withPage } from '../tests/frontends/web/harness.mjs';

const kIdleMs = 5000;
const kSettleMs = 1500;
const runs = Number(process.argv[2] || 3);

function stat(pid) {
  return readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
}

// User and system time of a process, in seconds.
function cpuSeconds(pid) {
  try {
    const fields = stat(pid);
    return (Number(fields[11]) + Number(fields[12])) / 100;  // utime, stime: clock ticks of 10 ms
  } catch {
    return 0;  // gone meanwhile
  }
}

// The processes of a type (renderer, gpu-process) under this browser.
function processes(browserPid, type) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (!readFileSync(`/proc/${entry}/cmdline`, 'utf8').includes(`--type=${type}`)) continue;
      for (let pid = Number(entry); pid > 1; pid = Number(stat(pid)[1])) {
        if (pid === browserPid) {
          found.push(Number(entry));
          break;
        }
      }
    } catch {
      // gone meanwhile
    }
  }
  return found;
}

// CPU seconds of each type since the meter was made.
function meter(browserPid) {
  const types = ['renderer', 'gpu-process'];
  const pids = Object.fromEntries(types.map((type) => [type, processes(browserPid, type)]));
  const start = Object.fromEntries(types.map((type) => [type, pids[type].reduce((sum, pid) => sum + cpuSeconds(pid), 0)]));
  const startMs = performance.now();
  return () => {
    const seconds = (performance.now() - startMs) / 1000;
    const share = (type) => (pids[type].reduce((sum, pid) => sum + cpuSeconds(pid), 0) - start[type]) / seconds;
    return { renderer: share('renderer'), gpu: share('gpu-process') };
  };
}

const kLeastPage = `<!DOCTYPE html><body style="margin:0;background:#000">
<canvas width="720" height="400" style="width:720px;height:540px;image-rendering:pixelated"></canvas>
<script>
  const context = document.querySelector('canvas').getContext('2d', { alpha: false });
  const lines = new ImageData(720, 2);
  let on = false;
  window.turn = () => { on = !on; lines.data.fill(on ? 170 : 0); context.putImageData(lines, 0, 189); };
  window.everyFrame = () => { turn(); requestAnimationFrame(everyFrame); };
</script>`;

const results = { whole: [], idle: [], leastFrames: [], leastTurns: [] };
for (let i = 0; i < runs; ++i) {
  await withPage(async (page, { browser, origin }) => {
    const browserPid = browser.process().pid;
    // withPage has loaded the page; it loads again once the browser has settled.
    await page.goto(`${origin}/korvex-intro.js`);
    await sleep(kSettleMs);
    let measure = meter(browserPid);
    await page.goto(`${origin}/`);
    await sleep(500);  // the intro has started: a key now is a keystroke on any page
    await page.keyboard.press('x');
    await waitForExit(page, 20000);
    results.whole.push(measure());
    await sleep(1000);
    measure = meter(browserPid);
    await sleep(kIdleMs);
    results.idle.push(measure());

    await page.goto(`${origin}/korvex-intro.js`);
    await page.setContent(kLeastPage);
    await sleep(kSettleMs);
    await page.evaluate(() => { window.timer = setInterval(window.turn, 1000 / (70.086 / 8)); });
    measure = meter(browserPid);
    await sleep(kIdleMs);
    results.leastTurns.push(measure());
    await page.evaluate(() => { clearInterval(window.timer); window.everyFrame(); });
    measure = meter(browserPid);
    await sleep(kIdleMs);
    results.leastFrames.push(measure());
  }, { broken: true });  // the page's own checks are the tests'
}
const percent = (share) => `${(share * 100).toFixed(1)}%`;
const line = (label, list) => {
  const median = (type) => [...list.map((entry) => entry[type])].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  console.log(`${label}: renderer ${list.map((entry) => percent(entry.renderer)).join(', ')} (median ${percent(median('renderer'))});` +
              ` GPU process median ${percent(median('gpu'))}`);
};
line('whole one-pass run', results.whole);
line(`${kIdleMs / 1000} s at the final screen`, results.idle);
line('least page, two lines at every frame', results.leastFrames);
line('least page, two lines 8.76 times a second', results.leastTurns);
