# Sourced by the tests that need an X server: start_x starts a private Xvfb
# (display number of its own choosing, so parallel runs never meet) and
# points DISPLAY at it once it answers. Needs $work, fail and xdotool; sets
# $xserver for the caller's clean-up.
#   start_x [WIDTHxHEIGHT]   (default 1920x1080; 24-bit colour)
start_x() {
  local size=${1:-1920x1080}
  # Servers starting side by side can pick one display number, and the one
  # that loses gives up: it is started again.
  local attempt
  for attempt in 1 2 3; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xserver=$!
    for _ in $(seq 100); do
      grep -q '^[0-9]' "$work/display" 2>/dev/null && break
      kill -0 "$xserver" 2>/dev/null || break
      sleep 0.05
    done
    grep -q '^[0-9]' "$work/display" 2>/dev/null && kill -0 "$xserver" 2>/dev/null && break
    kill "$xserver" 2>/dev/null
    wait "$xserver" 2>/dev/null
    xserver=
  done
  [ -n "$xserver" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(head -1 "$work/display")
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  # Under a loaded machine the server may name its display before it takes
  # clients: wait until it answers. (-noreset: without it the server starts
  # afresh whenever its last client leaves, and refuses the next one
  # meanwhile.)
  for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "Xvfb on $DISPLAY does not answer: $(cat "$work/xvfb.log")"
}
