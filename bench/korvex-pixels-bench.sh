#!/bin/bash
# Runs the one-pass intro with --pixels in a real terminal emulator on an X
# server of its own (Xvfb) and reports, from that one run, what
# korvex-bench.sh reports (pace, CPU, bytes per phase) and the bytes sent per
# second, with the intro's CPU as /usr/bin/time -v counts it and the
# terminal emulator's own CPU over the run (from /proc/PID/stat).
# usage: bench/korvex-pixels-bench.sh kitty|xterm|mlterm|konsole [BUILD_DIR] [ssh] [query N]
# xterm runs as a VT340 with 256 colour registers (sixel), mlterm with sixel,
# kitty with its graphics protocol, Konsole with sixel; each chooses by
# itself (--pixels auto). With ssh the intro runs through ssh to a server
# started on the loopback (tests/frontends/terminal/loopback_sshd.sh), with
# TERM=xterm-256color on the far side. With query N, instead of the run:
# the exchange before it N times, each timed under strace from the start of
# the write that asks to the end of the read that brings the device
# attributes' answer (the run itself cut short by SIGINT).
set -u
TERMINAL=${1:-}
BUILD=${2:-build}
VIA=local QUERIES=0
shift 2 2> /dev/null
while [ $# -gt 0 ]; do
  case "$1" in
    ssh) VIA=ssh ;;
    query) QUERIES=${2:-5}; shift ;;
  esac
  shift
done
case "$TERMINAL" in kitty | xterm | mlterm | konsole) ;; *) echo "usage: $0 kitty|xterm|mlterm|konsole [BUILD_DIR] [ssh] [query N]" >&2; exit 2 ;; esac
INTRO=$BUILD/src/frontends/terminal/korvex-intro
[ -x "$INTRO" ] || { echo "korvex-pixels-bench: no $INTRO (build first)" >&2; exit 1; }
for tool in Xvfb xdotool /usr/bin/time "$TERMINAL"; do
  command -v "$tool" > /dev/null || { echo "korvex-pixels-bench: needs $tool" >&2; exit 1; }
done
[ "$QUERIES" -gt 0 ] && ! command -v strace > /dev/null && { echo "korvex-pixels-bench: needs strace" >&2; exit 1; }
INTRO=$(cd "$(dirname "$INTRO")" && pwd)/korvex-intro
work=$(mktemp -d)
xserver= app= sshd=
trap '[ -n "$app" ] && kill "$app" 2> /dev/null; [ -n "$xserver" ] && kill "$xserver" 2> /dev/null; [ -n "$sshd" ] && kill "$sshd" 2> /dev/null; wait 2> /dev/null; rm -rf "$work"' EXIT
fail() { echo "korvex-pixels-bench: $*" >&2; exit 1; }
skip() { fail "$@"; }
source "$(dirname "$0")/../tests/support/xvfb.sh"
start_x

# How a command reaches the intro's side: at once, or through ssh.
far=()
if [ "$VIA" = ssh ]; then
  source "$(dirname "$0")/../tests/frontends/terminal/loopback_sshd.sh"
  start_sshd
  far=(ssh -tt "${ssh_options[@]}" 127.0.0.1 TERM=xterm-256color)
fi
if [ "$QUERIES" -gt 0 ]; then
  run="for i in \$(seq $QUERIES); do ${far[*]} timeout -s INT 1.5 strace -ttt -T -s 512 -e trace=read,write -o $work/strace.\$i $INTRO --pixels --passes 1 2> /dev/null; sleep 0.3; done"
else
  run="${far[*]} env KORVEX_BENCH_LOG=$work/log /usr/bin/time -v -o $work/time $INTRO --pixels --passes 1 2> $work/err"
fi

cat > "$work/rc" << SCRIPT
while [ ! -e "$work/go" ]; do sleep 0.05; done
$run
echo \$? > "$work/rc.out"
SCRIPT
env=(env -u TERM -u COLORTERM -u TERM_PROGRAM -u KITTY_WINDOW_ID -u MLTERM -u TMUX ENV="$work/rc" PS1='$ ' LC_ALL=C.UTF-8)
case "$TERMINAL" in
  xterm) "${env[@]}" xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -geometry 80x24 -e sh -i > /dev/null 2>&1 & ;;
  kitty)
    "${env[@]}" LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o remember_window_size=no -o initial_window_width=80c \
      -o initial_window_height=24c -o window_padding_width=0 -o update_check_interval=0 sh -i > /dev/null 2>&1 &
    ;;
  mlterm) "${env[@]}" mlterm -g 80x24 -e sh -i > /dev/null 2>&1 & ;;
  konsole)
    "${env[@]}" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" konsole --nofork -p TerminalColumns=80 \
      -p TerminalRows=24 -e sh -i > /dev/null 2>&1 &
    ;;
esac
app=$!
xdotool search --sync --onlyvisible --pid "$app" > /dev/null 2>&1 || fail "no window of $TERMINAL"
sleep 1
ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
before=$(ticks)
: > "$work/go"
for _ in $(seq 600); do
  [ -s "$work/rc.out" ] && break
  sleep 0.05
done
after=$(ticks)
if [ "$QUERIES" -gt 0 ]; then
  echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(uname -sr); $TERMINAL under Xvfb, $VIA"
  for log in "$work"/strace.*; do
    # The write that ends with DA1's request, then the read that brings its
    # answer (CSI ? ... c): its start plus its time.
    awk '/^[0-9.]+ write\(.*\\33\[c", / && !asked { asked = $1 }
      asked && /^[0-9.]+ read\(.*\\33\[\?[0-9;]*c/ { t = $NF; gsub(/[<>]/, "", t); printf "query: %.1f ms\n", ($1 + t - asked) * 1000; exit }' "$log"
  done
  exit 0
fi
[ -s "$work/log" ] || fail "the run left no log: $(cat "$work/err" 2> /dev/null)"
[ -s "$work/err" ] && fail "the intro said: $(cat "$work/err")"
[ -n "${KORVEX_BENCH_KEEP:-}" ] && cp "$work/log" "$KORVEX_BENCH_KEEP"

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(uname -sr); $TERMINAL under Xvfb, $VIA"
awk -f "$(dirname "$0")/bench_report.awk" "$work/log"
awk '$1 == "write" { bytes += $6 } $1 == "end" { wall = $2 }
  END { printf "bytes per second: %.0f (%.1f KB/s over %.1f s)\n", bytes / (wall / 1e6), bytes / 1024 / (wall / 1e6), wall / 1e6 }' "$work/log"
user=$(sed -n 's/.*User time (seconds): //p' "$work/time")
system=$(sed -n 's/.*System time (seconds): //p' "$work/time")
elapsed=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")
echo "/usr/bin/time -v: user $user s, system $system s, elapsed $elapsed, max resident $(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time") KB"
hz=$(getconf CLK_TCK)
echo "$TERMINAL itself over the run: $(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.2f", t / hz }') s of CPU"
echo "exit code: $(cat "$work/rc.out")"
