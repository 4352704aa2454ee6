// For the page's benches: CPU time of a headless browser's processes, as
// shares of a core, from /proc; and the least page, which shows a change the
// cheapest ways a page can.
import { readdirSync, readFileSync } from 'node:fs';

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

// What a process of the browser does: chromium names it in --type=
// (renderer, gpu-process, utility, zygote), firefox in the last word of a
// -contentproc command line (tab, the pages' content, or socket, rdd,
// utility, forkserver); the browser's own process has neither. Firefox
// composites in its own process, having no GPU process here.
function kind(commandLine, isBrowser) {
  if (isBrowser) return 'main';
  // (Chromium's children rewrite theirs as one line of words.)
  const words = commandLine.split(/[\0 ]/).filter((word) => word !== '');
  const type = words.find((word) => word.startsWith('--type='));
  if (type) return { '--type=renderer': 'renderer', '--type=gpu-process': 'gpu' }[type] || 'other';
  if (words.includes('-contentproc')) return { tab: 'renderer', gpu: 'gpu' }[words.at(-1)] || 'other';
  return 'other';
}

// The browser's process and those under it, by kind.
function processes(browserPid) {
  const found = { renderer: [], gpu: [], main: [], other: [] };
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      for (let pid = Number(entry); pid > 1; pid = Number(stat(pid)[1])) {
        if (pid === browserPid) {
          found[kind(readFileSync(`/proc/${entry}/cmdline`, 'utf8'), Number(entry) === browserPid)].push(Number(entry));
          break;
        }
      }
    } catch {
      // gone meanwhile
    }
  }
  return found;
}

// CPU seconds of each kind since the meter was made, as shares of a core:
// the pages' processes (renderer), the GPU process, the browser's own (main)
// and the rest, and all of them.
export function meter(browserPid) {
  const pids = processes(browserPid);
  const kinds = Object.keys(pids);
  const total = (kind) => pids[kind].reduce((sum, pid) => sum + cpuSeconds(pid), 0);
  const start = Object.fromEntries(kinds.map((kind) => [kind, total(kind)]));
  const startMs = performance.now();
  return () => {
    const seconds = (performance.now() - startMs) / 1000;
    const shares = Object.fromEntries(kinds.map((kind) => [kind, (total(kind) - start[kind]) / seconds]));
    return { ...shares, all: kinds.reduce((sum, kind) => sum + shares[kind], 0) };
  };
}

// A line of results: each run's renderer share, and the medians of each kind.
export function report(label, results) {
  const percent = (share) => `${(share * 100).toFixed(1)}%`;
  const median = (kind) => results.map((entry) => entry[kind]).sort((a, b) => a - b)[Math.floor(results.length / 2)];
  console.log(`${label}: renderer ${results.map((entry) => percent(entry.renderer)).join(', ')}` +
              ` (median ${percent(median('renderer'))}); medians: GPU process ${percent(median('gpu'))},` +
              ` main ${percent(median('main'))}, others ${percent(median('other'))}, all ${percent(median('all'))}`);
}

// The cursor's turns: every 8 of the VGA's 70.086 frames a second.
export const kTurnMs = 8000 / 70.086;
// The page's screen: the VGA's 720x400 on a 4:3 monitor, each dot kept sharp.
export const kPixelated = 'width:720px;height:540px;image-rendering:pixelated';

// A 720x400 canvas and a cursor-sized element over it: turn() changes two
// scan lines of the canvas (as the drips or the cursor do), everyFrame()
// at every animation frame, emptyFrame() asks for animation frames and
// draws nothing, animate(KEYFRAMES) runs a CSS animation of the element
// turning as the cursor does.
export const leastPage = (canvasStyle) => `<!DOCTYPE html><body style="margin:0;background:#000">
<canvas width="720" height="400" style="${canvasStyle}"></canvas>
<div id="cursor" style="position:absolute;left:90px;top:192px;width:9px;height:3px;background:#aaa"></div>
<script>
  const context = document.querySelector('canvas').getContext('2d', { alpha: false });
  const lines = new ImageData(720, 2);
  let on = false;
  window.turn = () => { on = !on; lines.data.fill(on ? 170 : 0); context.putImageData(lines, 0, 189); };
  window.everyFrame = () => { turn(); requestAnimationFrame(everyFrame); };
  window.emptyFrame = () => requestAnimationFrame(emptyFrame);
  window.animate = (keyframes) => {
    const style = document.createElement('style');
    style.textContent = '@keyframes turn { ' + keyframes + ' } #cursor { animation: turn ${2 * kTurnMs}ms step-end infinite }';
    document.head.append(style);
  };
</script>`;
