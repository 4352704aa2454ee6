#!/usr/bin/env bash
# korvex-intro --pixels in a terminal that shows no pixels korvex-intro
# knows of (xterm as its default VT420: no sixel, no kitty graphics), under
# Xvfb, standard error the terminal itself: the one line is on the screen
# after the run, over the last screen where the prompt comes, the last
# screen left where it is. The screen's text is read by xterm's own print
# of it (media copy, CSI i, to its printerCommand).
# usage: real_fallback_line.sh INTRO
# Exit 77 when it cannot run here.
set -uo pipefail
terminal=xterm intro=$1

source "$(dirname "$0")/real_terminal_run.sh"

for tool in Xvfb xdotool xwd xterm; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

source "$(dirname "$0")/../../support/xvfb.sh"
start_x

cat >"$work/rc" <<SCRIPT
printf '\033[48;5;201m\033[2J\033[H'
: > "$work/calibrate"
while [ ! -e "$work/go" ]; do sleep 0.05; done
printf '\033[0m\033[2J\033[H'
"$intro" --pixels --passes 1
echo \$? > "$work/rc.out"
printf '\033[i'
sleep 0.5
: > "$work/finished"
SCRIPT

start_terminal -xrm "XTerm*printerCommand: cat > '$work/screen.txt'" -xrm 'XTerm*printAttributes: 0'
calibrate
wait_for 30 "$work/finished" || fail "the intro did not end"
[ "$(cat "$work/rc.out")" = 0 ] || fail "exit code $(cat "$work/rc.out")"
[ -s "$work/screen.txt" ] || fail "xterm printed no screen"
echo "xterm's screen after the run:"
sed 's/^/  |/' "$work/screen.txt"
line=$(grep -n "^korvex-intro: --pixels: this terminal shows no pixels" "$work/screen.txt" | cut -d: -f1)
[ -n "$line" ] || fail "the line is not on the screen"
[ "$line" = 12 ] || fail "the line is on row $line, not row 12 where the prompt comes"
# The credits' text, on the rows the last screen gives it.
grep -q "korvex syndicatrium" "$work/screen.txt" || fail "the last screen is gone"
[ "$(grep -n "korvex syndicatrium" "$work/screen.txt" | head -n 1 | cut -d: -f1)" -lt 12 ] ||
  fail "the last screen moved"
echo "ok (xterm's line)"
