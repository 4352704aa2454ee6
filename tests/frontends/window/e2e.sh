#!/usr/bin/env bash
# korvex-window end to end on a private X server (Xvfb, display number of
# its own choosing, so parallel runs never meet), driven through the X
# server by xdotool and captured by xwd.
#   e2e.sh WINDOW RECORD FRAME_CHECK CLOSE_WINDOW CASE
# CASE: nodisplay, screensaver, saverroot, savergone, saverwayland, toolarge, final, ega, cga, mda, hercules,
# resize, key, passes, loop, pausebreak, fullscreen, break, pause, ctrlc, close, sigterm, destroyed, killed.
# Exit 77 when a tool is missing.
set -uo pipefail
window=$1 record=$2 frame_check=$3 close_window=$4 case=$5

work=$(mktemp -d)
xserver=
app=
helpers=()
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  for helper in "${helpers[@]}"; do kill "$helper" 2>/dev/null; done
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$case" = nodisplay ]; then
  # Nothing set; and a Wayland display named where XDG_RUNTIME_DIR would
  # say, with no XDG_RUNTIME_DIR (libwayland would add a line of its own).
  for wayland in "" nowhere-0; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR ${wayland:+WAYLAND_DISPLAY=$wayland} \
      "$window" >"$work/out" 2>"$work/err"
    rc=$?
    [ $rc -eq 1 ] || fail "exit $rc without a display ('$wayland'), wanted 1"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "wanted one line on stderr ('$wayland'): $(cat "$work/err")"
    grep -q '^korvex-window: no display' "$work/err" || fail "stderr ('$wayland'): $(cat "$work/err")"
    [ -s "$work/out" ] && fail "wrote to stdout ('$wayland')"
  done
  # A display that is named but has no server: the line names it. Far above
  # the numbers the other tests' servers take (Xvfb -displayfd takes the
  # lowest free one), so that none starts there between the look and the run.
  number=900
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$number" "$window" >"$work/out" 2>"$work/err"
  rc=$?
  [ $rc -eq 1 ] || fail "exit $rc with DISPLAY=:$number and no server, wanted 1"
  [ "$(cat "$work/err")" = "korvex-window: no display: the X display ':$number' does not answer" ] ||
    fail "stderr with DISPLAY=:$number and no server: $(cat "$work/err")"
  # Names in the line escaped as file names are: control characters and
  # bytes that are no UTF-8 character alike.
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=$':'"$number"$'\xff\e[2J' "$window" >"$work/out" 2>"$work/err"
  [ "$(cat "$work/err")" = "korvex-window: no display: the X display ':$number\\xff\\x1b[2J' does not answer" ] ||
    fail "stderr with a display name of bytes of no character: $(cat "$work/err")"
  env -u DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=$'now\xc3here' "$window" >"$work/out" 2>"$work/err"
  [ "$(cat "$work/err")" = "korvex-window: no display (WAYLAND_DISPLAY is 'now\\xc3here', which is looked for in XDG_RUNTIME_DIR, and that is not set to a folder)" ] ||
    fail "stderr with a Wayland display name of bytes of no character: $(cat "$work/err")"
  exit 0
fi

for tool in Xvfb xdotool xwd; do
  command -v $tool >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

source "$(dirname "$0")/../../support/xvfb.sh"

now_ms() { date +%s%3N; }

# Starts the window; sets $app, $wid, $started_ms (just before the process
# started, so before the intro's clock did) and $appeared_ms (within 20 ms
# of the window opening, which comes just before the intro's clock starts).
start_window() {
  started_ms=$(now_ms)
  "$window" "$@" 2>"$work/window.err" &
  app=$!
  wid=
  for _ in $(seq 500); do
    wid=$(xdotool search --onlyvisible --name '^korvex' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.02
  done
  appeared_ms=$(now_ms)
  [ -n "$wid" ] || fail "no window appeared: $(cat "$work/window.err")"
  xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
}

# Waits for the window's process; sets $rc and $ended_ms.
wait_window() {
  local limit_s=$1
  for _ in $(seq $((limit_s * 20))); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$app" 2>/dev/null && fail "still running after ${limit_s} s"
  wait "$app"
  rc=$?
  ended_ms=$(now_ms)
  app=
}

# A screen of the VGA's own 720x400 where the root window is drawn in, so
# that its picture is the recorder's pixel for pixel.
if [ "$case" = saverroot ]; then start_x 720x400; else start_x; fi
saver="$(dirname "$frame_check")/saver_window"
# Starts the test's screensaver window, 720x400; sets $saver_pid, $saver_id.
start_saver() {
  "$saver" 720 400 >"$work/saver.id" &
  saver_pid=$!
  helpers+=("$saver_pid")
  for _ in $(seq 100); do [ -s "$work/saver.id" ] && break; sleep 0.05; done
  saver_id=$(head -1 "$work/saver.id")
  [ -n "$saver_id" ] || fail "the test's window did not appear"
}
case $case in
  saverroot)
    # --root without XSCREENSAVER_WINDOW (xscreensaver's own run of a
    # module on the whole screen): the root window.
    "$record" --png "$work/credits.png" || fail "korvex-record --png failed"
    env -u XSCREENSAVER_WINDOW "$window" --root --passes 1 --pause 6 --no-aspect 2>"$work/window.err" &
    app=$!
    sleep 6
    kill -0 "$app" 2>/dev/null || fail "the module ended by itself: $(cat "$work/window.err")"
    xwd -root -silent >"$work/root.xwd" || fail "xwd failed"
    "$frame_check" "$work/root.xwd" "$work/credits.png" 0,189,9,2 || fail "--root did not draw on the root window"
    kill -TERM "$app"
    wait_window 2
    [ $rc -eq 0 ] || fail "exit $rc after SIGTERM, wanted 0"
    [ -s "$work/window.err" ] && fail "stderr: $(cat "$work/window.err")"
    ;;
  savergone)
    # The screensaver destroys its window, as it does when it is done with
    # the module: the module ends at once with 0, silently, during a run
    # and while the credits stand.
    for when in 1.5 5; do
      start_saver
      "$window" --window-id "$saver_id" --passes 1 --pause 6 2>"$work/window.err" &
      app=$!
      sleep $when
      kill -0 "$app" 2>/dev/null || fail "the module ended by itself: $(cat "$work/window.err")"
      kill -USR1 "$saver_pid"
      wait_window 2
      [ $rc -eq 0 ] || fail "exit $rc after the screensaver destroyed its window ($when s), wanted 0"
      [ -s "$work/window.err" ] && fail "stderr ($when s): $(cat "$work/window.err")"
      kill "$saver_pid"
    done
    ;;
  saverwayland)
    # On a desktop with a Wayland compositor (and Xwayland) both displays
    # are set: the module draws in the X window it was given all the same,
    # not in a window of the compositor's. Weston, headless, is that
    # compositor here.
    command -v weston >/dev/null || { echo "SKIP: weston missing"; exit 77; }
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    weston --backend=headless-backend.so --socket=wayland-korvex --idle-time=0 >"$work/weston.log" 2>&1 &
    helpers+=($!)
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/wayland-korvex" ] && break; sleep 0.05; done
    [ -S "$XDG_RUNTIME_DIR/wayland-korvex" ] || fail "weston did not start: $(cat "$work/weston.log")"
    # (SDL 2.26.5 dies of a SIGSEGV in SDL_Init on this headless
    # compositor: the module drawing at all shows SDL never tried it.)
    "$record" --png "$work/credits.png" || fail "korvex-record --png failed"
    start_saver
    WAYLAND_DISPLAY=wayland-korvex "$window" --window-id "$saver_id" --passes 1 --pause 6 --no-aspect \
      2>"$work/window.err" &
    app=$!
    sleep 6
    kill -0 "$app" 2>/dev/null || fail "the module ended by itself: $(cat "$work/window.err")"
    xwd -id "$saver_id" -silent >"$work/saver.xwd" || fail "xwd failed"
    "$frame_check" "$work/saver.xwd" "$work/credits.png" 0,189,9,2 ||
      fail "with WAYLAND_DISPLAY set, the module did not draw in its X window"
    kill -TERM "$app"
    wait_window 2
    [ $rc -eq 0 ] || fail "exit $rc after SIGTERM, wanted 0"
    [ -s "$work/window.err" ] && fail "stderr: $(cat "$work/window.err")"
    ;;
  screensaver)
    # As xscreensaver runs a module: a window made by another program (one
    # that has the button and key presses, as a screensaver does), its id
    # handed over; loop play drawn into it, keys left alone, SIGTERM
    # ending it at once with 0.
    start_saver
    "$record" --png "$work/credits.png" || fail "korvex-record --png failed"
    "$window" --window-id "$saver_id" --passes 1 --pause 6 --no-aspect 2>"$work/window.err" &
    app=$!
    # The first run's credits stand from 4.03 s to 10 s.
    sleep 6
    kill -0 "$app" 2>/dev/null || fail "the module ended by itself: $(cat "$work/window.err")"
    xwd -id "$saver_id" -silent >"$work/saver.xwd" || fail "xwd failed"
    "$frame_check" "$work/saver.xwd" "$work/credits.png" 0,189,9,2 || fail "the window does not show the credits"
    xdotool key --window "$saver_id" x
    xdotool key --window "$saver_id" ctrl+Pause
    sleep 0.5
    kill -0 "$app" 2>/dev/null || fail "a key ended the module: the keys are the screensaver's"
    kill -TERM "$app"
    sent_ms=$(now_ms)
    wait_window 2
    [ $rc -eq 0 ] || fail "exit $rc after SIGTERM, wanted 0"
    [ $((ended_ms - sent_ms)) -lt 500 ] || fail "ended $((ended_ms - sent_ms)) ms after SIGTERM"
    [ -s "$work/window.err" ] && fail "stderr: $(cat "$work/window.err")"
    xdotool getwindowgeometry "$saver_id" >/dev/null 2>&1 || fail "the screensaver's window went with the module"
    # --root takes the window XSCREENSAVER_WINDOW names, as xscreensaver
    # sets it.
    XSCREENSAVER_WINDOW=$saver_id "$window" --root --passes 1 --pause 6 --no-aspect 2>"$work/window.err" &
    app=$!
    sleep 6
    xwd -id "$saver_id" -silent >"$work/saver.xwd" || fail "xwd failed"
    "$frame_check" "$work/saver.xwd" "$work/credits.png" 0,189,9,2 || fail "--root did not draw in XSCREENSAVER_WINDOW"
    kill -TERM "$app"
    wait_window 2
    [ $rc -eq 0 ] || fail "exit $rc after SIGTERM with --root, wanted 0"
    kill "$saver_pid"
    ;;
  toolarge)
    # --scale 3 asks for 2160x1620 on a 1920x1080 screen: the window fits the
    # screen in the same shape, 1440x1080, and one line says so.
    start_window --scale 3
    geometry=$(xdotool getwindowgeometry "$wid" | awk '/Geometry:/ { print $2 }')
    [ "$geometry" = 1440x1080 ] || fail "a window of $geometry for --scale 3 on 1920x1080, wanted 1440x1080"
    [ "$(cat "$work/window.err")" = "korvex-window: --scale 3 is larger than the screen (1920x1080): the window is 1440x1080" ] ||
      fail "stderr: $(cat "$work/window.err")"
    kill "$app"
    wait_window 5
    ;;
  final)
    # A key early in the opening transition: one pass, then the credits.
    "$record" --png "$work/expected.png" || fail "korvex-record --png failed"
    start_window --scale 1 --no-aspect
    sleep 0.3
    xdotool key x
    sleep 6
    kill -0 "$app" 2>/dev/null || fail "the window did not keep the last screen"
    xwd -id "$wid" -silent >"$work/window.xwd" || fail "xwd failed"
    # The cursor (column 1, row 12) may be in either phase of its blink:
    # its scan lines 13 and 14 are left out.
    "$frame_check" "$work/window.xwd" "$work/expected.png" 0,189,9,2 || fail "the window's last frame differs"
    xdotool key y
    wait_window 5
    [ $rc -eq 0 ] || fail "exit $rc after the credits, wanted 0"
    ;;
  ega | cga | mda | hercules)
    # Each card as korvex-record --adapter draws it: the window of the card's
    # 4:3 shape by default, and with --no-aspect its last frame pixel for
    # pixel (the cursor's cell, column 1 of row 12, in either blink phase,
    # left out).
    case $case in
      ega) size=640x350 shape=640x480 cell=8x14 ;;
      cga) size=640x200 shape=640x480 cell=8x8 ;;
      *) size=720x350 shape=720x540 cell=9x14 ;;
    esac
    start_window --adapter "$case"
    geometry=$(xdotool getwindowgeometry "$wid" | awk '/Geometry:/ { print $2 }')
    [ "$geometry" = "$shape" ] || fail "a window of $geometry for --adapter $case, wanted $shape"
    kill "$app"
    wait_window 5
    "$record" --adapter "$case" --png "$work/expected.png" || fail "korvex-record --adapter $case --png failed"
    start_window --adapter "$case" --no-aspect
    geometry=$(xdotool getwindowgeometry "$wid" | awk '/Geometry:/ { print $2 }')
    [ "$geometry" = "$size" ] || fail "a window of $geometry for --adapter $case --no-aspect, wanted $size"
    sleep 0.3
    xdotool key x
    sleep 6
    xwd -id "$wid" -silent >"$work/window.xwd" || fail "xwd failed"
    width=${cell%x*} height=${cell#*x}
    "$frame_check" "$work/window.xwd" "$work/expected.png" "0,$((11 * height)),$width,$height" ||
      fail "the window's last frame on the $case differs"
    xdotool key y
    wait_window 5
    [ $rc -eq 0 ] || fail "exit $rc after the credits, wanted 0"
    ;;
  resize)
    # Resized to twice its size, the picture is scaled with sharp pixels:
    # the recorder's picture at --scale 2, pixel for pixel.
    "$record" --scale 2 --png "$work/expected.png" || fail "korvex-record --scale 2 --png failed"
    start_window --scale 1 --no-aspect
    xdotool key x
    xdotool windowmove --sync "$wid" 0 0 && xdotool windowsize --sync "$wid" 1440 800 || fail "cannot resize the window"
    sleep 6
    xwd -id "$wid" -silent >"$work/window.xwd" || fail "xwd failed"
    "$frame_check" "$work/window.xwd" "$work/expected.png" 0,378,18,4 || fail "the resized window's last frame differs"
    xdotool key y
    wait_window 5
    ;;
  key | passes)
    # A key during the opening transition ends the drips after the first
    # pass: the intro exits 4.03 s after its clock started. With --passes 2
    # and no key, after the second: 5.74 s. One more pass takes 1.70 s.
    if [ "$case" = key ]; then
      start_window --exit-at-end
      sleep 1
      xdotool key space
      earliest=4030 latest=5500
    else
      start_window --passes 2 --exit-at-end
      earliest=5738 latest=7200
    fi
    wait_window 15
    [ $rc -eq 0 ] || fail "exit $rc, wanted 0"
    since_start=$((ended_ms - started_ms)) since_window=$((ended_ms - appeared_ms))
    echo "ended ${since_start} ms after the start, ${since_window} ms after the window was found"
    [ $since_start -ge $earliest ] || fail "ended $since_start ms after the start, before the passes could end"
    [ $since_window -lt $latest ] || fail "ended $since_window ms after the window opened: a pass too many"
    ;;
  loop)
    # Loop play: after the first run's credits (4.03 s) and the pause, a new
    # run on a fresh PC, so 5.5 s in the window shows no credits; a key then
    # ends it at once with 0.
    "$record" --png "$work/credits.png" || fail "korvex-record --png failed"
    start_window --loop --passes 1 --pause 0.3 --no-aspect
    sleep 5.5
    kill -0 "$app" 2>/dev/null || fail "the window ended by itself"
    xwd -id "$wid" -silent >"$work/window.xwd" || fail "xwd failed"
    "$frame_check" "$work/window.xwd" "$work/credits.png" 0,189,9,2 >/dev/null && fail "still the credits: no second run"
    xdotool key x
    keyed_ms=$(now_ms)
    wait_window 5
    [ $rc -eq 0 ] || fail "exit $rc after a key in loop play, wanted 0"
    [ $((ended_ms - keyed_ms)) -lt 1000 ] || fail "took $((ended_ms - keyed_ms)) ms to end after the key"
    ;;
  pausebreak)
    # Ctrl+Break while the credits stand between runs (the first run's one
    # pass ends 4.03 s in) ends loop play at once with the intro's 255.
    start_window --loop --passes 1 --pause 60
    sleep 5.5
    kill -0 "$app" 2>/dev/null || fail "the window ended by itself"
    xdotool key ctrl+Break
    keyed_ms=$(now_ms)
    wait_window 5
    [ $rc -eq 255 ] || fail "exit $rc after Ctrl+Break in the pause, wanted 255"
    [ $((ended_ms - keyed_ms)) -lt 1000 ] || fail "took $((ended_ms - keyed_ms)) ms to end after Ctrl+Break"
    ;;
  fullscreen)
    # Full screen from the start, with no window manager to give it: the
    # whole display.
    start_window --fullscreen
    sleep 0.5
    geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = "$(xdotool getdisplaygeometry | tr ' ' x)" ] || fail "window of $geometry on a display of $(xdotool getdisplaygeometry)"
    "$close_window" "$wid" || fail "cannot ask the window to close"
    wait_window 5
    [ $rc -eq 129 ] || fail "exit $rc after closing, wanted 129"
    ;;
  break | pause | ctrlc)
    # Ctrl+Break (or Ctrl+Pause, the same key on most keyboards, or Ctrl+C)
    # during the drips ends the intro at once with 255; the window keeps its
    # last screen, and closing it then gives that status.
    start_window
    sleep 2
    case $case in
      break) xdotool key ctrl+Break ;;
      pause) xdotool key ctrl+Pause ;;
      ctrlc) xdotool key ctrl+c ;;
    esac
    sleep 1
    kill -0 "$app" 2>/dev/null || fail "the window did not keep the last screen"
    "$close_window" "$wid" || fail "cannot ask the window to close"
    wait_window 5
    [ $rc -eq 255 ] || fail "exit $rc after $case, wanted 255"
    ;;
  close)
    # Closing the window while the intro runs ends it at once, as a
    # hang-up ends korvex-intro.
    start_window
    sleep 1.5
    "$close_window" "$wid" || fail "cannot ask the window to close"
    closed_ms=$(now_ms)
    wait_window 5
    [ $rc -eq 129 ] || fail "exit $rc after closing, wanted 129"
    [ $((ended_ms - closed_ms)) -lt 1000 ] || fail "took $((ended_ms - closed_ms)) ms to close"
    ;;
  sigterm)
    # SIGTERM outside a screensaver's module ends it as it ends any
    # program (the man page's 128+N: 143), silently.
    start_window
    sleep 1
    kill -TERM "$app"
    wait_window 5
    [ $rc -eq 143 ] || fail "exit $rc after SIGTERM, wanted 143"
    [ -s "$work/window.err" ] && fail "stderr: $(cat "$work/window.err")"
    ;;
  destroyed)
    # Another client destroys the window (as a window manager's kill does):
    # while the intro runs that is a close, 129; after the end, 0. Nothing
    # on stderr either way. The drawing that meets the destruction is a
    # matter of timing, so it is done at a few moments of the run.
    for when in running:0.4 running:0.9 running:1.5 ended:5; do
      start_window
      [ "${when%:*}" = ended ] && xdotool key x
      sleep "${when#*:}"
      when=${when%:*}
      kill -0 "$app" 2>/dev/null || fail "$when: the window ended by itself"
      xdotool windowclose "$wid" || fail "cannot destroy the window"
      wait_window 5
      if [ $when = running ]; then wanted=129; else wanted=0; fi
      [ $rc -eq $wanted ] || fail "exit $rc after the window was destroyed ($when), wanted $wanted"
      [ -s "$work/window.err" ] && fail "stderr ($when): $(cat "$work/window.err")"
    done
    ;;
  killed)
    # Another client kills the window's client (xdotool windowkill, as xkill
    # and window managers do: the server closes its connection), or the X
    # server itself goes: during the run that is a close, 129; after the
    # end, 0. Nothing on stderr (Xlib would print its own lines and exit 1).
    for when in kill:running:1 kill:ended:5 server:running:1 server:ended:5; do
      how=${when%%:*} when=${when#*:}
      [ -n "$xserver" ] || start_x
      start_window
      [ "${when%:*}" = ended ] && xdotool key x
      sleep "${when#*:}"
      when=${when%:*}
      kill -0 "$app" 2>/dev/null || fail "$how $when: the window ended by itself"
      if [ $how = kill ]; then
        xdotool windowkill "$wid" || fail "cannot kill the window's client"
      else
        kill "$xserver"
        wait "$xserver" 2>/dev/null
        xserver=
      fi
      wait_window 5
      if [ $when = running ]; then wanted=129; else wanted=0; fi
      [ $rc -eq $wanted ] || fail "exit $rc after $how ($when), wanted $wanted: $(cat "$work/window.err")"
      [ -s "$work/window.err" ] && fail "stderr ($how, $when): $(cat "$work/window.err")"
    done
    ;;
  *)
    fail "unknown case $case"
    ;;
esac
exit 0
