#!/usr/bin/env bash
# Starts a DOS program in a DOSBox window, as `./dev.sh dos` does with
# KORVEX.COM: drive C: a folder holding only the program, which runs at
# once.
#   dosbox_window.sh PROGRAM.COM FOLDER [DOSBOX_ARGUMENT...]
# FOLDER holds drive C: and DOSBox's settings; further arguments go to
# DOSBox (`-c exit` ends it once the program has).
set -euo pipefail
program=$1 folder=$2
shift 2
mkdir -p "$folder/drive"
cp "$program" "$folder/drive/"
# A fixed speed, as on a real 386: with cycles=max or auto DOSBox speeds up
# after the calibration has run. No sound device at all, as the intro makes
# no sound: with none opened, DOSBox and the ALSA library it would ask print
# nothing about the sound cards a machine lacks (SDL's audio started on its
# dummy driver; no MIDI device, no sound card, no speaker).
printf '%s\n' '[cpu]' 'core=normal' 'cycles=fixed 20000' '[mixer]' 'nosound=true' \
  '[midi]' 'mpu401=none' 'mididevice=none' \
  '[sblaster]' 'sbtype=none' 'oplmode=none' '[gus]' 'gus=false' \
  '[speaker]' 'pcspeaker=false' 'tandy=off' 'disney=false' '[autoexec]' \
  "mount c \"$(cd "$folder/drive" && pwd)\"" 'c:' "$(basename "$program" .COM)" >"$folder/dosbox.conf"
SDL_AUDIODRIVER=dummy exec dosbox -conf "$folder/dosbox.conf" "$@"
