// The page's cost in its browser: CPU time of chromium's renderer process
// (the page's script, its module and its canvas) over a whole one-pass run
// and over 5 s at the final screen, as shares of a core. Not a test.
// usage: KORVEX_SITE_DIR=build/site KORVEX_RECORD=build/src/frontends/recorder/korvex-record \
//          node bench/web-cpu.mjs [RUNS]
import { readdirSync, readFileSync } from 'node:fs';

import { sleep, waitForExit, withPage } from '../tests/frontends/web/harness.mjs';

const kIdleMs = 5000;
const runs = Number(process.argv[2] || 3);

// User and system time of a process, in seconds.
function cpuSeconds(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;  // utime, stime: clock ticks of 10 ms
}

function parentOf(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
  return Number(fields[1]);
}

// The renderer processes under this browser.
function renderers(browserPid) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (!readFileSync(`/proc/${entry}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      for (let pid = Number(entry); pid > 1; pid = parentOf(pid)) {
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

const whole = [];
const idle = [];
for (let i = 0; i < runs; ++i) {
  await withPage(async (page, { browser }) => {
    const pids = renderers(browser.process().pid);
    const total = () => pids.reduce((sum, pid) => sum + cpuSeconds(pid), 0);
    // withPage has loaded the page: the run has begun.
    const startCpu = total();
    const startMs = performance.now();
    await sleep(500);  // the intro has started: a key now is a keystroke on any page
    await page.keyboard.press('x');
    await waitForExit(page, 20000);
    whole.push((total() - startCpu) / ((performance.now() - startMs) / 1000));
    await sleep(1000);
    const idleCpu = total();
    await sleep(kIdleMs);
    idle.push((total() - idleCpu) / (kIdleMs / 1000));
  });
}
const percent = (shares) => shares.map((share) => `${(share * 100).toFixed(1)}%`).join(', ');
console.log(`renderer CPU, whole one-pass run: ${percent(whole)}`);
console.log(`renderer CPU, ${kIdleMs / 1000} s at the final screen: ${percent(idle)}`);
