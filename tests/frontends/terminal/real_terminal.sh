#!/usr/bin/env bash
# korvex-intro in a real terminal emulator on an X server of its own, with
# the terminal's own default TERM: started by an interactive shell, ended by
# a key after about a second. The exit code, the settings (stty -g) as
# before, the cursor visible at column 1, row 12 (where the prompt comes), as
# the terminal itself answers, and the final screen's colours in a screenshot
# against the recorder's picture, within the colour MODE the terminal gets.
# Then a second run of one pass under script(1), in the same environment,
# for the bytes it sends: the colour MODE's sequences alone, and REP (CSI n
# b) exactly where REP says yes.
# usage: real_terminal.sh TERMINAL MODE REP INTRO RECORD SCREENSHOT_CHECK
# TERMINAL: xterm, kitty or mlterm. Exit 77 when it cannot run here.
set -uo pipefail
terminal=$1 mode=$2 rep=$3 intro=$4 record=$5 screenshot_check=$6

source "$(dirname "$0")/real_terminal_run.sh"

for tool in Xvfb xdotool xwd script "$terminal"; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

source "$(dirname "$0")/../../support/xvfb.sh"
start_x

"$record" --bin "$work/final.bin" --png "$work/final.png" || fail "korvex-record failed"

# What the interactive shell runs first: the screen all magenta (erased in
# that background) for the screenshot that finds the cells, then the intro,
# then what the terminal answers about its cursor (DSR and DECRQM), read raw.
cat >"$work/rc" <<SCRIPT
printf '\033[48;5;201m\033[2J\033[H'
: > "$work/calibrate"
while [ ! -e "$work/go" ]; do sleep 0.05; done
printf '\033[0m\033[2J\033[H'
stty -g > "$work/before"
: > "$work/started"
"$intro" 2> "$work/err"
echo \$? > "$work/rc.out"
stty -g > "$work/after"
saved=\$(stty -g)
stty raw -echo min 0 time 10
printf '\033[6n\033[?25\$p'
dd bs=1 count=256 of="$work/answer" 2>/dev/null
stty "\$saved"
: > "$work/finished"
script -qfc "'$intro' --passes 1" "$work/typescript" > /dev/null 2>&1
: > "$work/recorded"
SCRIPT

start_terminal
calibrate
wait_for 10 "$work/started" || fail "the intro did not start"
sleep 1
# The pointer over the window gives it the keyboard (no window manager).
xdotool mousemove --window "$wid" 20 20 && xdotool key --clearmodifiers x || fail "xdotool could not type"
wait_for 30 "$work/finished" || fail "the intro did not end"
sleep 0.5  # the last screen drawn
xwd -id "$wid" -silent >"$work/final.xwd" || fail "xwd failed"

[ "$(cat "$work/rc.out")" = 0 ] || fail "exit code $(cat "$work/rc.out"), stderr: $(cat "$work/err")"
[ -s "$work/err" ] && fail "stderr: $(cat "$work/err")"
cmp -s "$work/before" "$work/after" || fail "the terminal's settings changed: $(cat "$work/before") / $(cat "$work/after")"
answer=$(tr -d 'x' <"$work/answer" | od -An -c | tr -d ' \n')
echo "the terminal answers: $(cat -v "$work/answer")"
grep -q $'\e\\[12;1R' "$work/answer" || fail "the cursor is not at column 1, row 12: $(cat -v "$work/answer")"
# DECRQM: 1 set, 3 permanently set. A terminal without DECRQM answers
# nothing to it; the screenshot's row 12 then says nothing either, so only
# a missing answer is let pass.
if grep -q $'\e\\[?25;[0-4]\\$y' "$work/answer"; then
  grep -q $'\e\\[?25;[13]\\$y' "$work/answer" || fail "the cursor is hidden: $(cat -v "$work/answer")"
else
  echo "$terminal does not answer DECRQM: the cursor's visibility not asked"
fi
"$screenshot_check" "$work/calibration.xwd" "$work/final.xwd" "$work/final.png" "$work/final.bin" "$mode" ||
  fail "the final screen's colours differ"

wait_for 15 "$work/recorded" || fail "the second run did not end"
count() { grep -a -o -E "$1" "$work/typescript" | wc -l; }
truecolour=$(count $'\e\\[[0-9;]*[34]8;2;') palette=$(count $'\e\\[[0-9;]*[34]8;5;') repeats=$(count $'\e\\[[0-9]+b')
echo "$terminal got: $truecolour 24-bit colours, $palette palette colours, $repeats REP"
case "$mode" in
  24bit) [ "$truecolour" -gt 0 ] && [ "$palette" -eq 0 ] || fail "not 24-bit colour alone" ;;
  256) [ "$palette" -gt 0 ] && [ "$truecolour" -eq 0 ] || fail "not the 256-colour palette alone" ;;
esac
if [ "$rep" = yes ]; then
  [ "$repeats" -gt 0 ] || fail "no REP"
else
  [ "$repeats" -eq 0 ] || fail "REP sent"
fi
echo "ok ($terminal)"
