#!/usr/bin/env bash
# Builds the ShowScreen fuzz target with clang and runs it for a bounded
# time. Exits 77 (skipped) when there is no clang with libFuzzer.
# usage: run_show_screen_fuzz.sh SOURCE_ROOT WORK_DIR [SECONDS]
set -eu
root=$1 work=$2 seconds=${3:-20}

clang=""
for candidate in clang++ clang++-14; do
  if command -v "$candidate" >/dev/null; then clang=$candidate; break; fi
done
if [ -z "$clang" ]; then
  echo "no clang++ here: the decoder fuzz run is skipped"
  exit 77
fi

mkdir -p "$work/corpus"
if ! "$clang" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
     -I"$root/src" "$root/src/program/screens/show_screen.cpp" "$root/tests/fuzz/show_screen_fuzz.cpp" \
     -o "$work/show_screen_fuzz" 2>"$work/build.log"; then
  if grep -q "libclang_rt.fuzzer\|cannot find" "$work/build.log"; then
    cat "$work/build.log"
    echo "clang has no fuzzer runtime: the decoder fuzz run is skipped"
    exit 77
  fi
  cat "$work/build.log"
  exit 1
fi

# Seeds: the worked example, a screen of runs and one that runs off the end.
printf '\x0f\x10\x19\x02\x41\x18\x1a\x03\xdb' >"$work/corpus/worked_example"
{ printf '\x0f\x10'; for _ in $(seq 25); do printf '\x1a\x4f\xdb\x18'; done; } >"$work/corpus/flash"
{ printf '\x03'; for _ in $(seq 24); do printf '\x18'; done; printf '\x19\x45\x1a\xff!\x1a'; } >"$work/corpus/past_the_end"

exec "$work/show_screen_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$work/corpus"
