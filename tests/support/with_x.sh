#!/usr/bin/env bash
# Runs COMMAND... on a private X server of its own (tests/support/xvfb.sh's
# start_x), for the tests whose programs need a display, and passes its exit
# code on.
#   with_x.sh COMMAND...
set -uo pipefail
work=$(mktemp -d)
xserver=
cleanup() {
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/xvfb.sh"
start_x
"$@"
