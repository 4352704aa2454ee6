# What the real-terminal tests share, sourced with `terminal` set (xterm,
# kitty, mlterm or konsole): a work folder removed at exit with the terminal and the
# X server, fail and skip, waiting for a file, and starting the terminal
# with an interactive shell that runs "$work/rc" and finding its window.
# A caller may define on_fail, which fail runs first (to keep screenshots).
work=$(mktemp -d)
xserver= app= wid=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
  [ -n "${sshd:-}" ] && kill "$sshd" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($terminal): $*" >&2
  declare -F on_fail >/dev/null && on_fail
  [ -s "$work/terminal.log" ] && { echo "--- $terminal's output:" >&2; tail -n 20 "$work/terminal.log" >&2; }
  exit 1
}
skip() { echo "SKIP ($terminal): $*"; exit 77; }
wait_for() {  # SECONDS FILE
  local i
  for ((i = 0; i < $1 * 20; i++)); do
    [ -e "$2" ] && return 0
    [ -n "$app" ] && ! kill -0 "$app" 2>/dev/null && return 1
    sleep 0.05
  done
  return 1
}

# start_terminal [XTERM_OPTION...]: the terminal at 80x24 running `sh -i`
# with ENV="$work/rc"; its process in app. The terminal alone decides TERM:
# nothing of the environment this test runs in may tell the intro about
# another terminal.
start_terminal() {
  local clean_env=(env -u TERM -u COLORTERM -u TERM_PROGRAM -u KITTY_WINDOW_ID -u MLTERM -u VTE_VERSION
    -u XTERM_VERSION -u TMUX -u WT_SESSION -u KONSOLE_VERSION -u NO_COLOR ENV="$work/rc" PS1='$ ' LC_ALL=C.UTF-8)
  case "$terminal" in
    xterm) "${clean_env[@]}" xterm "$@" -geometry 80x24 -e sh -i >"$work/terminal.log" 2>&1 & ;;
    kitty)
      # Software OpenGL: no GPU here.
      "${clean_env[@]}" LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o remember_window_size=no \
        -o initial_window_width=80c -o initial_window_height=24c -o window_padding_width=0 \
        -o cursor_blink_interval=0 -o allow_remote_control=no -o update_check_interval=0 \
        sh -i >"$work/terminal.log" 2>&1 &
      ;;
    mlterm) "${clean_env[@]}" mlterm -g 80x24 -e sh -i >"$work/terminal.log" 2>&1 & ;;
    # Its settings in the work folder, none of the user's.
    konsole)
      "${clean_env[@]}" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" konsole --nofork \
        -p TerminalColumns=80 -p TerminalRows=24 -e sh -i >"$work/terminal.log" 2>&1 &
      ;;
    *) fail "unknown terminal" ;;
  esac
  app=$!
}

# calibrate: waits for the rc's magenta screen ("$work/calibrate"), finds
# the terminal's window (wid), takes "$work/calibration.xwd", and lets the
# rc go on ("$work/go").
calibrate() {
  if ! wait_for 30 "$work/calibrate"; then
    kill -0 "$app" 2>/dev/null && fail "the shell did not start in 30 s"
    skip "$terminal cannot start here: $(tail -n 1 "$work/terminal.log")"
  fi
  wid=$(xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | head -n 1)
  [ -n "$wid" ] || fail "no window of $terminal"
  sleep 0.5  # the magenta drawn
  xwd -id "$wid" -silent >"$work/calibration.xwd" || fail "xwd failed"
  : >"$work/go"
}
