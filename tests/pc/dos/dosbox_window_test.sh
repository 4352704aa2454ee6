#!/usr/bin/env bash
# `./dev.sh dos`'s DOSBox, on a machine with no sound card (as this one and
# CI's are): it starts, runs the program and says nothing of sound devices
# it lacks (it used to print nine "ALSA lib ..." lines from SDL's audio and
# "ALSA:Can't open sequencer" from its MIDI).
#   dosbox_window_test.sh DOSBOX_WINDOW_SH PROGRAM.COM
set -uo pipefail
window=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$(dirname "$0")/../../support/with_x.sh" timeout 60 bash "$window" "$program" "$work" -c exit >"$work/out" 2>&1
status=$?
cat "$work/out"
[ "$status" -eq 0 ] || { echo "FAIL: exit $status"; exit 1; }
grep -q '^DOSBox version' "$work/out" || { echo "FAIL: DOSBox did not start"; exit 1; }
if grep -Eiq 'alsa|sequencer|audio|sound card' "$work/out"; then
  echo "FAIL: DOSBox spoke of sound devices"
  exit 1
fi
echo "PASS"
