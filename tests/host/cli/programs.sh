#!/usr/bin/env bash
# The three programs' command lines from outside, as a shell user meets them:
# -h/--help and -V/--version on each, and every refusal one line in one
# wording with exit code 2, before a terminal or a display is looked for.
# usage: programs.sh VERSION PROGRAM...
set -uo pipefail
version=$1
shift
programs=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

for program in "$@"; do
  name=$(basename "$program")
  for flag in -V --version; do
    out=$("$program" "$flag" 2>"$work/err") || fail "$name $flag: exit code $?"
    [ "$out" = "$name $version" ] || fail "$name $flag: '$out'"
  done
  "$program" --help >"$work/help" 2>"$work/err" || fail "$name --help: exit code $?"
  "$program" -h >"$work/h" 2>>"$work/err" || fail "$name -h: exit code $?"
  [ -s "$work/help" ] && cmp -s "$work/help" "$work/h" || fail "$name: -h and --help differ"
  [ -s "$work/err" ] && fail "$name: help wrote to stderr: $(cat "$work/err")"
  # What the user typed, and what the one line must say of it.
  while IFS='|' read -r words expected; do
    read -ra argv <<<"$words"
    env -u DISPLAY -u WAYLAND_DISPLAY setsid -w "$program" "${argv[@]}" </dev/null >"$work/out" 2>"$work/err"
    rc=$?
    [ $rc -eq 2 ] || fail "$name $words: exit code $rc, wanted 2"
    [ -s "$work/out" ] && fail "$name $words: wrote to stdout"
    [ "$(cat "$work/err")" = "$name: $expected (try --help)" ] || fail "$name $words: '$(cat "$work/err")'"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name $words: not one line"
  done <<'CASES'
-xy|unknown option '-x'
--no-such-option|unknown option '--no-such-option'
--help=now|--help takes no value
extra|unexpected argument 'extra'
-- -h|unexpected argument '-h'
CASES
done

# Values with control characters are shown escaped, on the one line.
escaped() {  # NAME EXPECTED ARGUMENT...
  local name=$1 expected=$2 program
  shift 2
  for program in "${programs[@]}"; do [ "$(basename "$program")" = "$name" ] && break; done
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$@" >/dev/null 2>"$work/err"
  rc=$?
  [ $rc -eq 2 ] || fail "$name $1 with a control character: exit code $rc"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -qF "$expected" "$work/err" ||
    fail "$name $1 with a control character: $(cat -A "$work/err")"
}
escaped korvex-record "not '12\n'" --key-at $'12\n' --bin b
escaped korvex-window "not '2\n'" --scale $'2\n'
escaped korvex-intro "not '\x1b[31m'" --colours $'\e[31m'
[ $status -eq 0 ] && echo "ok: $# programs"
exit $status
