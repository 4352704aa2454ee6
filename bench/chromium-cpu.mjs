// For the page's benches: CPU time of a headless chromium's renderer and GPU
// processes, as shares of a core, from /proc; and the least page, which
// shows a change the cheapest ways a page can.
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
export function meter(browserPid) {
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
