#!/bin/bash
# Runs the one-pass intro in a tmux pane and reports, from that one run, its
# pace, CPU share and output against the targets.
# usage: bench/korvex-bench.sh [BUILD_DIR]   (default: build)
set -u
BUILD=${1:-build}
INTRO=$BUILD/src/frontends/terminal/korvex-intro
[ -x "$INTRO" ] || { echo "korvex-bench: no $INTRO (build first)" >&2; exit 1; }
command -v tmux > /dev/null || { echo "korvex-bench: needs tmux" >&2; exit 1; }
INTRO=$(cd "$(dirname "$INTRO")" && pwd)/korvex-intro
WORK=$(mktemp -d)
tm() { tmux -S "$WORK/tmux" -f /dev/null "$@"; }
trap 'tm kill-server 2> /dev/null; rm -rf "$WORK"' EXIT

tm new-session -d -s bench -x 80 -y 25 -e COLORTERM=truecolor -e KORVEX_BENCH_LOG="$WORK/log" \
  "sh -c '\"$INTRO\"; echo \$? > \"$WORK/rc\"; exec sleep 600'"
# One key waiting as soon as the intro runs (cursor hidden): one pass.
for _ in $(seq 200); do
  [ "$(tm display -p -t bench '#{cursor_flag}')" = 0 ] && break
  sleep 0.02
done
tm send-keys -t bench x
for _ in $(seq 600); do
  [ -s "$WORK/rc" ] && [ -s "$WORK/log" ] && break
  sleep 0.05
done
[ -s "$WORK/log" ] || { echo "korvex-bench: the run left no log" >&2; exit 1; }
# KORVEX_BENCH_KEEP=FILE keeps the run's log there for a closer look.
[ -n "${KORVEX_BENCH_KEEP:-}" ] && cp "$WORK/log" "$KORVEX_BENCH_KEEP"

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(uname -sr), tmux $(tmux -V | cut -d' ' -f2)"
awk -f "$(dirname "$0")/bench_report.awk" "$WORK/log"
echo "exit code: $(cat "$WORK/rc" 2> /dev/null)"
