#!/usr/bin/env bash
# korvex-intro --pixels in a real terminal emulator on an X server of its
# own, the protocol chosen by itself (auto): three passes of the drips, no
# key. A screenshot during the drips and one at the end, against the
# recorder's pictures of the same run scaled onto the terminal's cells as
# --pixels scales them: during the drips the best of the recorder's moments
# around the screenshot's (one each 10 ms), at the end the picture at the
# exit; every cell the same within TOLERANCE in each colour component (0
# for kitty's RGB; 2 for sixel, whose colour registers hold percent), but
# for the prompt's cells at the end and at most DRIP_CELLS cells during the
# drips (caught in the middle of an update). Sixel leaves the terminal's
# last row alone (a picture there scrolls xterm's screen): that row is not
# compared for it. Then the exit code, nothing on
# standard error (a terminal without pixels gets a line there), the
# settings as before and the cursor at column 1, row 12. KORVEX_KEEP=DIR
# keeps the screenshots as PNG there (with one after the shell's prompt and
# a typed line), for a look.
# With VIA ssh the intro runs through ssh to a server on the loopback
# (loopback_sshd.sh) with TERM=xterm-256color, as on a host without the
# terminal's own terminfo entry: none of the terminal's markers crosses, and
# its answers alone choose.
# With VIA kitty the intro runs here with --pixels kitty, as asked.
# usage: real_pixels.sh TERMINAL TOLERANCE DRIP_CELLS INTRO RECORD CHECK [VIA]
# TERMINAL: kitty, xterm (as a VT340 with 256 colour registers), mlterm or
# konsole (which takes kitty images but not their edits: sixel).
# Exit 77 when it cannot run here.
set -uo pipefail
terminal=$1 tolerance=$2 drip_cells=$3 intro=$4 record=$5 check=$6 via=${7:-local}

source "$(dirname "$0")/real_terminal_run.sh"
keep() {
  [ -n "${KORVEX_KEEP:-}" ] || return 0
  mkdir -p "$KORVEX_KEEP"
  cp "$work"/*.xwd "$work"/*.txt "$work/final.png" "$KORVEX_KEEP"/ 2>/dev/null
}
on_fail() { keep; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
ignored=""
[ "$tolerance" -gt 0 ] && ignored="*,23"

for tool in Xvfb xdotool xwd "$terminal"; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

source "$(dirname "$0")/../../support/xvfb.sh"
start_x

# How the rc starts the intro: at once, or through ssh; and how it asks.
launch= pixels=--pixels
[ "$via" = kitty ] && pixels="--pixels=kitty"
if [ "$via" = ssh ]; then
  for tool in /usr/sbin/sshd ssh ssh-keygen; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
  source "$(dirname "$0")/loopback_sshd.sh"
  start_sshd
  markers=$("${ssh_to_loopback[@]}" env | grep -E '^(KITTY_|KONSOLE_|TERM_PROGRAM=|WEZTERM)')
  [ -z "$markers" ] || fail "a terminal's marker crosses ssh: $markers"
  printf '#!/bin/sh\n# The intro on the far side, its standard error into the file the rc names.\nerr=$1; shift\nexec ssh -tt %s 127.0.0.1 TERM=xterm-256color "$@" "2>>$err"\n' \
    "$(printf '%q ' "${ssh_options[@]}")" >"$work/via-ssh"
  chmod +x "$work/via-ssh"
  launch="$work/via-ssh $work/err"
fi

"$record" --passes 3 --png "$work/final.png" || fail "korvex-record failed"

# The screen all magenta for the screenshot that finds the cells, then the
# intro, then the terminal's answer about its cursor (DSR), read raw.
cat >"$work/rc" <<SCRIPT
printf '\033[48;5;201m\033[2J\033[H'
: > "$work/calibrate"
while [ ! -e "$work/go" ]; do sleep 0.05; done
printf '\033[0m\033[2J\033[H'
stty -g > "$work/before"
echo \$((\$(date +%s%N) / 1000000)) > "$work/started"
$launch "$intro" $pixels --passes 3 2> "$work/err"
echo \$? > "$work/rc.out"
stty -g > "$work/after"
saved=\$(stty -g)
stty raw -echo min 0 time 10
printf '\033[6n'
dd bs=1 count=64 of="$work/answer" 2>/dev/null
stty "\$saved"
: > "$work/finished"
SCRIPT

start_terminal -ti vt340 -xrm 'XTerm*numColorRegisters: 256'
calibrate
wait_for 10 "$work/started" || fail "the intro did not start"
# In the second pass of the drips.
sleep 3.5
shot_ms=$(now_ms)
xwd -id "$wid" -silent >"$work/drips.xwd" || fail "xwd failed"
shot_end_ms=$(now_ms)
wait_for 30 "$work/finished" || fail "the intro did not end"
sleep 0.5  # the shell's prompt drawn
xwd -id "$wid" -silent >"$work/final.xwd" || fail "xwd failed"

[ "$(cat "$work/rc.out")" = 0 ] || fail "exit code $(cat "$work/rc.out"), stderr: $(cat "$work/err")"
[ -s "$work/err" ] && fail "stderr: $(cat "$work/err")"
cmp -s "$work/before" "$work/after" || fail "the terminal's settings changed: $(cat "$work/before") / $(cat "$work/after")"
echo "the terminal answers: $(cat -v "$work/answer")"
grep -q $'\e\\[12;1R' "$work/answer" || fail "the cursor is not at column 1, row 12: $(cat -v "$work/answer")"

# The recorder's moments around the screenshot's: the intro's clock starts
# a little after the shell's timestamp, and more under load; the screenshot
# is taken between the two times around xwd.
elapsed=$((shot_ms - $(cat "$work/started")))
elapsed_after=$((shot_end_ms - $(cat "$work/started")))
candidates=()
for ((t = elapsed - 1500; t <= elapsed_after + 100; t += 10)); do
  "$record" --passes 3 --png-at "$t" --png "$work/at-$t.png" || fail "korvex-record --png-at $t failed"
  candidates+=("$work/at-$t.png")
done
"$check" "$work/calibration.xwd" "$work/drips.xwd" "$tolerance" "$ignored" "${candidates[@]}" >"$work/drips.txt" ||
  fail "pixel_screenshot_check: $(cat "$work/drips.txt")"
echo "during the drips ($elapsed ms after the start):"
sed 's/^/  /' "$work/drips.txt"
differing=$(sed -n 's/^cells differing: //p' "$work/drips.txt")
[ "$differing" -le "$drip_cells" ] || fail "during the drips $differing cells differ (at most $drip_cells)"

# At the end: the prompt ("$ ") and the cursor after it on row 12.
"$check" "$work/calibration.xwd" "$work/final.xwd" "$tolerance" "0,11;1,11;2,11;$ignored" "$work/final.png" >"$work/final.txt" ||
  fail "pixel_screenshot_check: $(cat "$work/final.txt")"
echo "at the end:"
sed 's/^/  /' "$work/final.txt"
[ "$(sed -n 's/^cells differing: //p' "$work/final.txt")" = 0 ] || fail "the final picture differs"

if [ -n "${KORVEX_KEEP:-}" ]; then
  # What the terminal does with the prompt: a line typed over the picture.
  xdotool mousemove --window "$wid" 20 20 && xdotool type --delay 20 "echo korvex" && xdotool key Return
  sleep 1
  xwd -id "$wid" -silent >"$work/prompt.xwd"
  keep
fi
echo "ok ($terminal)"
