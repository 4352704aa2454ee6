#!/bin/bash
# End-to-end checks of korvex-intro in a tmux pane of its own tmux server.
# usage: e2e.sh INTRO RECORD PANE_CHECK CAST_BYTES CASE
#   screen    one-pass run ended by Ctrl-S and Ctrl-Q: all 80x25 cells as the
#             recorder's BIN, cursor visible at column 1 row 12, exit 0, and
#             both keys still queued for the shell, in order
#   typed     "echo typed" typed during the run runs in the shell afterwards
#   quit      Ctrl-\ and Ctrl-C during the drips: "^C", exit 255, typed keys
#             emptied
#   sigterm   SIGTERM under sh -c: exit 255, stty -a as before, cursor shown
#   hangup    SIGHUP: ends at once by that signal, the settings as before,
#             the cursor shown, what the shell prints next in its own colours;
#             in loop play too, off the alternate screen
#   fatal     SIGSEGV: dies by it with the settings, cursor and colours
#             restored; in loop play too, off the alternate screen
#   background  started with & in an interactive shell: stopped before it
#             touches the terminal, runs whole after fg
#   cast      the bytes a one-pass run writes to its terminal are those of
#             korvex-record --cast, which asciinema (when installed) reads
#   suspend   Ctrl-Z stops it with the terminal restored, fg repaints it all,
#             and so again a second time: rows 1-11 as the recorder's BIN; in
#             loop play the shell's screen is back while it is stopped
#   sigstop   kill -STOP, the terminal put back in cooked mode by the shell,
#             fg: the intro takes the terminal again, one key ends the drips
#   wrapped   the same through a wrapper shell (sh -c) and a bash script,
#             whose shell Ctrl-Z stops at once: stopped with the terminal
#             restored, and after fg the run ends with 0, never stopped
#             again in the foreground
#   resize    shrunk below 80x24 and grown back during the run: one centred
#             line asking for 80x24 while too small, then the end screen
#             is whole
#   passes    --passes 2 and no key: exit 0 after two passes, the screen as
#             the recorder's, nothing left for the shell
#   loop      --loop: a second run begins, a key ends it at once with 0, the
#             shell's screen back as it was, the key not left for the shell
#   loopbreak the same ended by Ctrl-\ and by Ctrl-C: exit 255
#   pausebreak  Ctrl-\ and Ctrl-C while the credits stand between two runs:
#             exit 255
#   typedahead  a key typed before loop play starts is dropped: the runs go
#             on until a key typed during them
#   rows24    an 80x24 pane, ended by a key: rows 1-24 as the recorder's BIN,
#             exit 0, the key left for the shell
#   small     an 80x23 pane: one line on stderr, exit 1, the pane untouched
#   noterm    no controlling terminal: one line on stderr, exit 1
#   dumb      TERM=dumb: one line on stderr, exit 1, the pane untouched
#   colours   TERM=vt100 --colours=24bit: the credits, in 24-bit colour
#   cli       a bad option or benchmark log: refused before the terminal
#   twice     korvex-intro | korvex-intro, three times: one runs, the other
#             says in one line that the terminal is taken and exits 1, and
#             stty -a is as before each time
#   benchlog  KORVEX_BENCH_LOG's temporary file is gone after SIGHUP, SIGPIPE,
#             SIGUSR1, SIGXFSZ and a real hang-up (the pane closed)
set -u
INTRO=$1 RECORD=$2 PANE_CHECK=$3 CAST_BYTES=$4 CASE=$5
WORK=$(mktemp -d)
# A tmux server of its own, its socket inside WORK.
# (A case that starts several servers one after another gives each a socket
# of its own: a new one could meet the last one still on its way out.)
tm() { tmux -S "$WORK/tmux${SERVER:-}" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($CASE): $*" >&2
  if tm has-session 2>/dev/null; then
    echo "--- pane:" >&2
    tm capture-pane -p -t main >&2
  fi
  exit 1
}
# wait_for SECONDS COMMAND...: polls until COMMAND succeeds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}
exists() { [ -s "$1" ]; }
grew() { [ "$(stat -c %s "$1" 2> /dev/null || echo 0)" -gt 1000 ]; }
# The shell tells of a stopped job at its next prompt.
job_stopped() {
  tm send-keys -t main "jobs" Enter
  sleep 0.2
  pane_has 'Stopped'
}
cursor() { tm display -p -t main '#{cursor_x},#{cursor_y},#{cursor_flag}'; }
# pen_at TEXT: "fg bg" as the pane's colours stand where TEXT starts, each
# "default" or "set", from the SGR sequences capture-pane -e writes before it.
pen_at() {
  tm capture-pane -p -e -t main | awk -v text="$1" 'BEGIN { RS = "\001" } {
    before = substr($0, 1, index($0, text) - 1); fg = "default"; bg = "default"
    while (match(before, /\033\[[0-9;]*m/)) {
      n = split(substr(before, RSTART + 2, RLENGTH - 3), p, ";")
      if (n == 0) { n = 1; p[1] = 0 }
      for (i = 1; i <= n; i++) {
        v = p[i] + 0
        if (v == 0) { fg = "default"; bg = "default" }
        else if (v == 39) fg = "default"
        else if (v == 49) bg = "default"
        else if (v == 38 || v == 48) { if (v == 38) fg = "set"; else bg = "set"; i += p[i + 1] == 2 ? 4 : 2 }
        else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = "set"
        else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = "set"
      }
      before = substr(before, RSTART + RLENGTH)
    }
    print fg, bg
  }'
}
cursor_hidden() { [ "$(tm display -p -t main '#{cursor_flag}')" = 0 ]; }
pane_has() { tm capture-pane -p -t main | grep -q -- "$1"; }
drips_running() { tm capture-pane -p -t main | grep -q '[¡∙·|:]'; }

# start_pane COLUMNS ROWS SCRIPT: runs the script under sh in a fresh pane.
start_pane() {
  tm new-session -d -s main -x "$1" -y "$2" -e COLORTERM=truecolor -e LC_ALL=C.UTF-8 "sh $3" ||
    fail "cannot start tmux"
  tm set -g status off
}
# A script that runs the intro (standard input and output elsewhere: it uses
# its terminal all the same), keeps its exit code and what was left queued for
# whatever reads the terminal next, then stays, so the pane shows the end.
# write_run_script [VAR=VALUE [OPTION]]: the intro runs with that in its
# environment and that option.
write_run_script() {
  # Ctrl-\ and Ctrl-C signal the whole foreground job, this shell too, which
  # must live on.
  cat > "$WORK/run.sh" <<SCRIPT
trap : INT QUIT
ulimit -c 0
stty -a > "$WORK/before"
date +%s%N > "$WORK/t0"
${1:-} "$INTRO" ${2:-} < /dev/null > /dev/null 2> "$WORK/err"
echo \$? > "$WORK/rc"
date +%s%N > "$WORK/t1"
stty -a > "$WORK/after"
$( [ "$CASE" = hangup ] || [ "$CASE" = fatal ] && echo "echo after-the-intro" )
stty -icanon min 0 time 3
cat > "$WORK/left"
stty icanon
echo done > "$WORK/finished"
exec sleep 600
SCRIPT
}
# start_shell: an interactive shell with job control in a fresh 80x25 pane.
start_shell() {
  tm new-session -d -s main -x 80 -y 25 -e COLORTERM=truecolor -e PS1='$ ' -e ENV=/dev/null "sh -i" ||
    fail "cannot start tmux"
  tm set -g status off
  wait_for 10 pane_has '[#$]' || fail "no shell prompt"
}
# key_ends_it PID KEY SECONDS WHAT: KEY ends the intro PID (started from
# start_shell's prompt) within SECONDS, and the shell finds its exit code 0.
# The next command is typed only once the intro has ended: loop play reads
# every key typed.
key_ends_it() {
  local pid=$1
  gone() { ! kill -0 "$pid" 2> /dev/null; }
  tm send-keys -t main "$2"
  wait_for "$3" gone || fail "$4: the key did not end it"
  rm -f "$WORK/rc"
  tm send-keys -t main "echo \$? > '$WORK/rc'" Enter
  wait_for 5 exists "$WORK/rc" || fail "$4: the shell did not run the command"
  [ "$(cat "$WORK/rc")" = 0 ] || fail "$4: exit code $(cat "$WORK/rc")"
}
intro_pid() {
  local shell
  shell=$(tm display -p -t main '#{pane_pid}')
  ps -o pid= --ppid "$shell" | head -n 1 | tr -d ' '
}
expect_rc() {
  wait_for 30 exists "$WORK/finished" || fail "the intro did not end"
  [ "$(cat "$WORK/rc")" = "$1" ] || fail "exit code $(cat "$WORK/rc"), expected $1"
}
# expect_refused MESSAGE: exit 1 with that one line, and nothing written.
expect_refused() {
  expect_rc 1
  [ "$(cat "$WORK/err")" = "korvex-intro: $1" ] || fail "stderr: $(cat "$WORK/err")"
  [ -z "$(tm capture-pane -p -t main | tr -d ' \n')" ] || fail "the pane was written to"
  [ "$(tm display -p -t main '#{cursor_flag}')" = 1 ] || fail "the cursor was hidden"
}
expect_screen() {  # BIN [ROWS]
  tm capture-pane -p -e -N -t main > "$WORK/pane"
  "$PANE_CHECK" "$WORK/pane" "$@" || fail "the pane differs from the recorded screen"
}

# A tool missing here skips the case (CTest's SKIP_RETURN_CODE).
need() {
  command -v "$1" > /dev/null || { echo "skipped ($CASE): no $1"; exit 77; }
}
case "$CASE" in
  noterm | cli) need setsid ;;
  cast) need tmux; need script ;;
  sigterm | hangup | fatal | benchlog) need tmux; need ps ;;
  *) need tmux ;;
esac

"$RECORD" --bin "$WORK/one_pass.bin" || fail "korvex-record failed"

case "$CASE" in
  screen)
    write_run_script
    start_pane 80 25 "$WORK/run.sh"
    wait_for 10 cursor_hidden || fail "the intro did not start"
    tm send-keys -t main C-s C-q
    expect_rc 0
    expect_screen "$WORK/one_pass.bin"
    [ "$(cursor)" = "0,11,1" ] || fail "cursor $(cursor), expected 0,11,1 (column 1, row 12, visible)"
    [ "$(od -An -tx1 "$WORK/left" | tr -d ' \n')" = "1311" ] ||
      fail "left for the shell: $(od -An -c "$WORK/left"), expected ^S ^Q"
    cmp -s "$WORK/before" "$WORK/after" || fail "terminal settings changed: $(diff "$WORK/before" "$WORK/after")"
    [ -s "$WORK/err" ] && fail "stderr: $(cat "$WORK/err")"
    ;;
  typed)
    start_shell
    tm send-keys -t main "'$INTRO'; echo \$? > '$WORK/rc'" Enter
    wait_for 10 cursor_hidden || fail "the intro did not start"
    tm send-keys -t main "echo typed" Enter
    wait_for 30 exists "$WORK/rc" || fail "the intro did not end"
    [ "$(cat "$WORK/rc")" = 0 ] || fail "exit code $(cat "$WORK/rc")"
    wait_for 10 pane_has '^\([#$] \)*typed$' || fail "the typed command did not run in the shell"
    ;;
  quit)
    # Ctrl-\ and Ctrl-C are both the PC's Ctrl-Break.
    for key in 'C-\' C-c; do
      tm kill-server 2> /dev/null
      run=$((${run:-0} + 1)) SERVER=.$run
      rm -f "$WORK/finished" "$WORK/rc" "$WORK/left"
      write_run_script
      start_pane 80 25 "$WORK/run.sh"
      wait_for 10 drips_running || fail "$key: no drips"
      tm send-keys -t main "echo queued"
      tm send-keys -t main "$key"
      expect_rc 255
      pane_has '\^C' || fail "$key: no ^C on the screen"
      [ -s "$WORK/left" ] && fail "$key: keys left after Ctrl-Break: $(od -An -c "$WORK/left")"
      [ "$(tm display -p -t main '#{cursor_flag}')" = 1 ] || fail "$key: cursor hidden after exit"
      cmp -s "$WORK/before" "$WORK/after" || fail "$key: terminal settings changed"
    done
    ;;
  sigterm)
    write_run_script
    start_pane 80 25 "$WORK/run.sh"
    wait_for 10 drips_running || fail "no drips"
    pid=$(intro_pid)
    [ -n "$pid" ] || fail "no intro process"
    kill -TERM "$pid"
    expect_rc 255
    cmp -s "$WORK/before" "$WORK/after" || fail "terminal settings changed: $(diff "$WORK/before" "$WORK/after")"
    [ "$(tm display -p -t main '#{cursor_flag}')" = 1 ] || fail "cursor hidden after exit"
    ;;
  suspend)
    start_shell
    tm send-keys -t main "stty -a > '$WORK/before'" Enter
    tm send-keys -t main "'$INTRO'" Enter
    wait_for 10 drips_running || fail "no drips"
    # Stopped and resumed twice: the second Ctrl-Z is the intro's as the
    # first was.
    for round in 1 2; do
      rm -f "$WORK/during"
      tm send-keys -t main C-z
      wait_for 10 job_stopped || fail "Ctrl-Z $round did not stop it"
      [ "$(tm display -p -t main '#{cursor_flag}')" = 1 ] || fail "cursor hidden while stopped ($round)"
      tm send-keys -t main "stty -a > '$WORK/during'" Enter
      wait_for 10 exists "$WORK/during" || fail "the shell did not run stty ($round)"
      cmp -s "$WORK/before" "$WORK/during" || fail "terminal not restored while stopped ($round)"
      tm send-keys -t main "clear; fg" Enter
      wait_for 10 cursor_hidden || fail "fg $round did not resume it"
      wait_for 5 drips_running || fail "no drips after fg $round"
    done
    # The key that ends the drips is the command the shell runs next.
    tm send-keys -t main "echo \$? > '$WORK/rc'" Enter
    wait_for 30 exists "$WORK/rc" || fail "the intro did not end"
    [ "$(cat "$WORK/rc")" = 0 ] || fail "exit code $(cat "$WORK/rc")"
    # The end screen is the same whatever number of passes ran; the shell
    # has written on from row 12 on.
    tm capture-pane -p -e -N -t main > "$WORK/pane"
    "$PANE_CHECK" "$WORK/pane" "$WORK/one_pass.bin" 11 || fail "rows 1-11 differ from the recorded screen"
    # Loop play: stopped, the shell's own screen is back; fg, the intro's.
    tm send-keys -t main "clear; echo marker; '$INTRO' --loop" Enter
    wait_for 10 drips_running || fail "loop play: no drips"
    tm send-keys -t main C-z
    wait_for 10 job_stopped || fail "loop play: Ctrl-Z did not stop it"
    [ "$(tm display -p -t main '#{alternate_on}')" = 0 ] || fail "loop play: on the alternate screen while stopped"
    pane_has '^marker$' || fail "loop play: the shell's screen is not back while stopped"
    tm send-keys -t main "fg" Enter
    wait_for 10 drips_running || fail "loop play: fg did not resume it"
    [ "$(tm display -p -t main '#{alternate_on}')" = 1 ] || fail "loop play: not on the alternate screen after fg"
    key_ends_it "$(intro_pid)" x 5 "loop play"
    ;;
  sigstop)
    # A stop the intro cannot see: the shell takes the terminal back and
    # (as bash does, stty here) puts it in cooked mode with echo.
    start_shell
    tm send-keys -t main "'$INTRO'" Enter
    wait_for 10 drips_running || fail "no drips"
    pid=$(intro_pid)
    [ -n "$pid" ] || fail "no intro process"
    kill -STOP "$pid"
    wait_for 10 job_stopped || fail "SIGSTOP did not stop it"
    tm send-keys -t main "stty sane; fg" Enter
    wait_for 10 cursor_hidden || fail "fg did not resume it"
    pane_tty=$(tm display -p -t main '#{pane_tty}')
    taken() { stty -F "$pane_tty" -a | grep -q -- '-icanon .*-echo '; }
    wait_for 5 taken || fail "the terminal was not taken again: $(stty -F "$pane_tty" -a | grep -o -- '-*icanon\|-*echo ' | tr '\n' ' ')"
    # One key, no line end, ends the drips; the shell gets the space.
    key_ends_it "$pid" ' ' 8 "after SIGSTOP"
    ;;
  wrapped)
    # Ctrl-Z stops the wrapper at once, so the shell may take the terminal
    # back before the intro has handed it over.
    printf '#!/bin/bash\n"%s" --passes 3\necho $? > "%s"\n' "$INTRO" "$WORK/rc" > "$WORK/wrapper.sh"
    chmod +x "$WORK/wrapper.sh"
    for how in sh script; do
      tm kill-server 2> /dev/null
      SERVER=.$how
      rm -f "$WORK/rc" "$WORK/during"
      start_shell
      tm send-keys -t main "stty -a > '$WORK/before'" Enter
      if [ $how = sh ]; then
        tm send-keys -t main "sh -c \"'$INTRO' --passes 3; echo \\\$? > '$WORK/rc'\"" Enter
      else
        tm send-keys -t main "'$WORK/wrapper.sh'" Enter
      fi
      wait_for 10 drips_running || fail "$how: no drips"
      tm send-keys -t main C-z
      wait_for 10 job_stopped || fail "$how: Ctrl-Z did not stop it"
      tm send-keys -t main "stty -a > '$WORK/during'" Enter
      wait_for 10 exists "$WORK/during" || fail "$how: the shell did not run stty"
      cmp -s "$WORK/before" "$WORK/during" || fail "$how: terminal not restored while stopped"
      tm send-keys -t main "fg" Enter
      # Three passes end 7.44 s after the start, the time stopped not counted.
      wait_for 15 exists "$WORK/rc" || fail "$how: the intro did not end after fg: $(ps -o stat=,comm= -t "$(tm display -p -t main '#{pane_tty}')" | tr '\n' ' ')"
      [ "$(cat "$WORK/rc")" = 0 ] || fail "$how: exit code $(cat "$WORK/rc")"
    done
    ;;
  hangup | fatal)
    if [ "$CASE" = hangup ]; then signal=HUP number=1; else signal=SEGV number=11; fi
    # As it runs once, and in loop play on the alternate screen, which the
    # signal's reset leaves.
    for option in "" --loop; do
      tm kill-server 2> /dev/null
      run=$((${run:-0} + 1)) SERVER=.$run
      rm -f "$WORK/finished" "$WORK/rc"
      write_run_script "" "$option"
      start_pane 80 25 "$WORK/run.sh"
      wait_for 10 drips_running || fail "$option: no drips"
      pid=$(intro_pid)
      [ -n "$pid" ] || fail "$option: no intro process"
      kill -"$signal" "$pid"
      expect_rc $((128 + number))
      cmp -s "$WORK/before" "$WORK/after" ||
        fail "$option: terminal settings changed: $(diff "$WORK/before" "$WORK/after")"
      [ "$(tm display -p -t main '#{cursor_flag}')" = 1 ] || fail "$option: cursor hidden after SIG$signal"
      [ "$(tm display -p -t main '#{alternate_on}')" = 0 ] || fail "$option: still on the alternate screen"
      # What the shell writes next comes in the terminal's own colours.
      [ "$(pen_at after-the-intro)" = "default default" ] ||
        fail "$option: text after SIG$signal in colours ($(pen_at after-the-intro))"
    done
    ;;
  colours)
    # A TERM the name lists do not know (terminfo has it, with 8 colours at
    # most), with 24-bit colour asked for. Without REP, blanks go as erases,
    # whose trailing cells capture-pane leaves out: the credits' text and
    # their 24-bit red are checked, not every cell.
    write_run_script TERM=vt100 --colours=24bit
    start_pane 80 25 "$WORK/run.sh"
    wait_for 10 cursor_hidden || fail "the intro did not start"
    tm send-keys -t main x
    expect_rc 0
    [ -s "$WORK/err" ] && fail "stderr: $(cat "$WORK/err")"
    pane_has 'korvex syndicatrium' || fail "no credits"
    tm capture-pane -p -e -t main | grep -q '38;2;170;0;0m' || fail "no 24-bit colour in the pane"
    tm capture-pane -p -e -t main | grep -q '\[3[0-7]m\|\[1;3' && fail "16-colour codes in the pane"
    ;;
  dumb)
    # TERM=dumb, in a pane that could show it all.
    write_run_script TERM=dumb
    start_pane 80 25 "$WORK/run.sh"
    expect_refused "cannot place the cursor on this terminal (TERM=dumb)"
    ;;
  cli)
    # A bad command line is refused before the terminal is looked at.
    setsid -w "$INTRO" --colours=4096 < /dev/null > "$WORK/out" 2> "$WORK/err"
    rc=$?
    [ "$rc" = 2 ] || fail "bad option: exit code $rc"
    [ "$(cat "$WORK/err")" = "korvex-intro: --colours takes 16, 256 or 24bit, not '4096' (try --help)" ] ||
      fail "bad option: stderr $(cat "$WORK/err")"
    [ -s "$WORK/out" ] && fail "bad option: stdout $(cat "$WORK/out")"
    setsid -w "$INTRO" --pixels=auto,kitty < /dev/null > "$WORK/out" 2> "$WORK/err"
    rc=$?
    [ "$rc" = 2 ] || fail "bad --pixels: exit code $rc"
    [ "$(cat "$WORK/err")" = "korvex-intro: --pixels takes auto, kitty or sixel, not 'auto,kitty' (try --help)" ] ||
      fail "bad --pixels: stderr $(cat "$WORK/err")"
    # So is a benchmark log that cannot be written.
    mkdir "$WORK/logdir"
    KORVEX_BENCH_LOG="$WORK/logdir" setsid -w "$INTRO" < /dev/null > "$WORK/out" 2> "$WORK/err"
    rc=$?
    [ "$rc" = 1 ] || fail "benchmark log in a directory: exit code $rc"
    grep -q "logdir" "$WORK/err" || fail "benchmark log in a directory: stderr $(cat "$WORK/err")"
    # Its name in that line escaped as a bad option value is: one line, and
    # no control character reaches the terminal.
    KORVEX_BENCH_LOG="$WORK/no"$'\e[2J\n'"dir/log" setsid -w "$INTRO" < /dev/null > "$WORK/out" 2> "$WORK/err"
    rc=$?
    [ "$rc" = 1 ] || fail "benchmark log in a missing folder: exit code $rc"
    [ "$(cat "$WORK/err")" = "korvex-intro: cannot write '$WORK/no\x1b[2J\ndir/log': No such file or directory" ] ||
      fail "benchmark log's name not escaped: stderr $(od -c "$WORK/err")"
    ;;
  background)
    start_shell
    tm send-keys -t main "'$INTRO' &" Enter
    wait_for 10 job_stopped || fail "not stopped in the background"
    pane_has '[┐█▀▄]' && fail "it drew from the background"
    tm send-keys -t main "fg" Enter
    wait_for 10 cursor_hidden || fail "fg did not start it"
    tm send-keys -t main "echo \$? > '$WORK/rc'" Enter
    wait_for 30 exists "$WORK/rc" || fail "the intro did not end"
    [ "$(cat "$WORK/rc")" = 0 ] || fail "exit code $(cat "$WORK/rc")"
    ;;
  cast)
    "$RECORD" --cast "$WORK/run.cast" || fail "korvex-record --cast failed"
    "$CAST_BYTES" "$WORK/run.cast" > "$WORK/cast.out" || fail "the cast does not read back"
    # script(1) keeps what reaches the terminal, the line feeds after the
    # terminal's own output processing (\n -> \r\n), between a header line
    # and a footer line.
    cat > "$WORK/run.sh" <<SCRIPT
script -q -c "'$INTRO'" "$WORK/typescript" > /dev/null
echo done > "$WORK/finished"
exec sleep 600
SCRIPT
    start_pane 80 25 "$WORK/run.sh"
    # Its output goes to the typescript alone; once that has the first frame,
    # the intro runs.
    wait_for 10 grew "$WORK/typescript" || fail "the intro did not start"
    tm send-keys -t main x
    wait_for 30 exists "$WORK/finished" || fail "the intro did not end"
    sed -e '1d' -e '$d' "$WORK/typescript" | sed -e 's/\r\r$/\r/' > "$WORK/tty.out"
    # sed gives back the last line's ending that the footer line took.
    head -c -1 "$WORK/tty.out" > "$WORK/tty.trimmed"
    cmp "$WORK/tty.trimmed" "$WORK/cast.out" || fail "the terminal got other bytes than the cast holds"
    if command -v asciinema > /dev/null; then
      cat > "$WORK/play.sh" <<SCRIPT
asciinema cat "$WORK/run.cast" > "$WORK/played" 2> "$WORK/play.err"
echo \$? > "$WORK/play.rc"
exec sleep 600
SCRIPT
      tm new-window -t main "sh $WORK/play.sh"
      wait_for 30 exists "$WORK/play.rc" || fail "asciinema cat did not end"
      [ "$(cat "$WORK/play.rc")" = 0 ] || fail "asciinema cat failed: $(cat "$WORK/play.err")"
      cmp -s "$WORK/played" "$WORK/cast.out" || fail "asciinema reads other bytes from the cast"
    fi
    ;;
  pixels)
    # --pixels behind tmux, started from kitty (its marker inherited): tmux
    # answers the device attributes itself, without sixel, and shows no
    # kitty graphics: one line, then the intro in text as without --pixels.
    write_run_script KITTY_WINDOW_ID=1 "--pixels --passes 1"
    start_pane 80 25 "$WORK/run.sh"
    expect_rc 0
    expect_screen "$WORK/one_pass.bin"
    [ "$(cursor)" = "0,11,1" ] || fail "cursor $(cursor), expected 0,11,1 (column 1, row 12, visible)"
    [ "$(wc -l < "$WORK/err")" = 1 ] || fail "stderr: $(cat "$WORK/err")"
    grep -q "^korvex-intro: --pixels: this terminal shows no pixels .*the intro in text$" "$WORK/err" ||
      fail "stderr: $(cat "$WORK/err")"
    ;;
  passes)
    # Two passes and no key anywhere: the PC's own keystroke, so nothing is
    # left for the shell; two passes end 5737.850 ms into the run.
    "$RECORD" --passes 2 --bin "$WORK/two_passes.bin" || fail "korvex-record --passes failed"
    write_run_script "" "--passes 2"
    start_pane 80 25 "$WORK/run.sh"
    expect_rc 0
    expect_screen "$WORK/two_passes.bin"
    ms=$((($(cat "$WORK/t1") - $(cat "$WORK/t0")) / 1000000))
    [ "$ms" -ge 5700 ] && [ "$ms" -lt 7000 ] || fail "the run took $ms ms, two passes take 5738"
    [ -s "$WORK/left" ] && fail "left for the shell: $(od -An -c "$WORK/left")"
    [ -s "$WORK/err" ] && fail "stderr: $(cat "$WORK/err")"
    ;;
  loop | loopbreak)
    # Loop play on the alternate screen: a second run begins (its first
    # repaint), then a key ends it at once with 0, or Ctrl-\ or Ctrl-C with
    # 255; the shell's screen comes back as it was and the key is not left
    # for it.
    if [ "$CASE" = loop ]; then keys=x want=0; else keys='C-\ C-c' want=255; fi
    for key in $keys; do
      tm kill-server 2> /dev/null
      run=$((${run:-0} + 1)) SERVER=.$run
      rm -f "$WORK/rc"
      start_shell
      tm pipe-pane -t main "cat > '$WORK/written$SERVER'"
      tm send-keys -t main "echo marker; '$INTRO' --loop --passes 1 --pause 0.3; echo \$? > '$WORK/rc'" Enter
      runs() { [ "$(grep -a -o $'\e\\[0m\e\\[H\e\\[2J' "$WORK/written$SERVER" | wc -l)" -ge "$1" ]; }
      wait_for 15 runs 2 || fail "$key: no second run"
      wait_for 5 drips_running || fail "$key: no drips in the second run"
      tm send-keys -t main "$key"
      wait_for 2 exists "$WORK/rc" || fail "$key: it did not end at once"
      [ "$(cat "$WORK/rc")" = "$want" ] || fail "$key: exit code $(cat "$WORK/rc"), expected $want"
      wait_for 2 pane_has '^marker$' || fail "$key: the shell's screen did not come back"
      pane_has 'syndicatrium' && fail "$key: the intro's screen stayed"
      sleep 0.3
      [ "$(tm capture-pane -p -t main | grep -c '^[#$] *$')" -ge 1 ] ||
        fail "$key: the prompt is not empty: the shell got the key"
    done
    ;;
  pausebreak)
    # Ctrl-Break (Ctrl-\ or Ctrl-C here) while the credits stand between
    # runs is the intro's own Ctrl-Break: loop play ends at once with 255.
    for key in 'C-\' C-c; do
      tm kill-server 2> /dev/null
      run=$((${run:-0} + 1)) SERVER=.$run
      rm -f "$WORK/rc"
      start_shell
      tm send-keys -t main "'$INTRO' --loop --passes 1 --pause 60; echo \$? > '$WORK/rc'" Enter
      wait_for 15 pane_has 'syndicatrium' || fail "$key: no credits"
      sleep 0.5
      exists "$WORK/rc" && fail "$key: ended by itself: exit code $(cat "$WORK/rc")"
      tm send-keys -t main "$key"
      wait_for 2 exists "$WORK/rc" || fail "$key in the pause did not end it at once"
      [ "$(cat "$WORK/rc")" = 255 ] || fail "$key: exit code $(cat "$WORK/rc"), expected 255"
    done
    ;;
  typedahead)
    # "x" typed while the shell still runs sleep waits in the terminal's
    # input; loop play drops it, so the runs go on.
    start_shell
    tm pipe-pane -t main "cat > '$WORK/written'"
    tm send-keys -t main "sleep 1; '$INTRO' --loop --passes 1 --pause 0.3; echo \$? > '$WORK/rc'" Enter
    sleep 0.3
    tm send-keys -t main x
    runs() { [ "$(grep -a -o $'\e\\[0m\e\\[H\e\\[2J' "$WORK/written" | wc -l)" -ge "$1" ]; }
    wait_for 15 runs 2 || fail "no second run: $(cat "$WORK/rc" 2> /dev/null || echo still running)"
    exists "$WORK/rc" && fail "it ended: exit code $(cat "$WORK/rc")"
    tm send-keys -t main y
    wait_for 2 exists "$WORK/rc" || fail "a key in the run did not end it"
    [ "$(cat "$WORK/rc")" = 0 ] || fail "exit code $(cat "$WORK/rc"), expected 0"
    ;;
  rows24)
    # The default size of most terminal emulators: rows 1-24 of the PC's
    # screen, the lowest row not, all else as on 80x25.
    write_run_script
    start_pane 80 24 "$WORK/run.sh"
    tm pipe-pane -t main "cat > '$WORK/written'"
    wait_for 10 cursor_hidden || fail "the intro did not start"
    tm send-keys -t main x
    expect_rc 0
    expect_screen "$WORK/one_pass.bin" 24
    # Row 25 would land on row 24 of this terminal: nothing goes there.
    grep -q $'\e\[25[;H]' "$WORK/written" && fail "the cursor was moved to row 25"
    [ -s "$WORK/written" ] || fail "nothing seen of what the intro wrote"
    [ "$(cursor)" = "0,11,1" ] || fail "cursor $(cursor), expected 0,11,1 (column 1, row 12, visible)"
    [ "$(cat "$WORK/left")" = x ] || fail "left for the shell: $(od -An -c "$WORK/left"), expected x"
    [ -s "$WORK/err" ] && fail "stderr: $(cat "$WORK/err")"
    ;;
  resize)
    write_run_script
    start_pane 80 25 "$WORK/run.sh"
    wait_for 10 drips_running || fail "no drips"
    tm resize-window -t main -x 70 -y 20
    # The screen cleared and one line in its middle: row 10 of 20, centred
    # in 70 columns (57 characters from column 7).
    notice="korvex-intro needs a terminal of 80x24; this one is 70x20"
    small_screen() {
      [ "$(tm capture-pane -p -t main | sed -n 10p)" = "      $notice" ] &&
        [ "$(tm capture-pane -p -t main | grep -c .)" = 1 ]
    }
    wait_for 5 small_screen || fail "no centred notice while the pane is 70x20"
    tm resize-window -t main -x 75 -y 22
    notice="korvex-intro needs a terminal of 80x24; this one is 75x22"
    shown_again() { [ "$(tm capture-pane -p -t main | sed -n 11p)" = "         $notice" ]; }
    wait_for 5 shown_again || fail "the notice was not drawn again for 75x22"
    tm resize-window -t main -x 80 -y 25
    wait_for 5 drips_running || fail "no drips once the pane was large enough again"
    pane_has "needs a terminal" && fail "the notice stayed after the repaint"
    tm send-keys -t main x
    expect_rc 0
    expect_screen "$WORK/one_pass.bin"
    ;;
  small)
    write_run_script
    start_pane 80 23 "$WORK/run.sh"
    expect_refused "needs a terminal of at least 80x24; this one is 80x23"
    ;;
  twice)
    # One key typed ahead ends every run after its first pass: the intro
    # never reads it, so it stays queued for the next.
    cat > "$WORK/run.sh" <<SCRIPT
for i in 1 2 3; do
  stty -a > "$WORK/before.\$i"
  { "$INTRO" 2> "$WORK/err1.\$i"; echo \$? > "$WORK/rc1.\$i"; } | { "$INTRO" 2> "$WORK/err2.\$i"; echo \$? > "$WORK/rc2.\$i"; }
  stty -a > "$WORK/after.\$i"
done
echo done > "$WORK/finished"
exec sleep 600
SCRIPT
    tm new-session -d -s main -x 80 -y 25 -e COLORTERM=truecolor -e LC_ALL=C.UTF-8 "sleep 0.5; sh $WORK/run.sh" ||
      fail "cannot start tmux"
    tm set -g status off
    tm send-keys -t main x
    wait_for 60 exists "$WORK/finished" || fail "the runs did not end"
    for i in 1 2 3; do
      cmp -s "$WORK/before.$i" "$WORK/after.$i" ||
        fail "run $i: terminal settings changed: $(diff "$WORK/before.$i" "$WORK/after.$i")"
      codes="$(cat "$WORK/rc1.$i") $(cat "$WORK/rc2.$i")"
      case "$codes" in
        "0 1") refused=2 ;;
        "1 0") refused=1 ;;
        *) fail "run $i: exit codes $codes, expected one 0 and one 1" ;;
      esac
      [ "$(cat "$WORK/err$refused.$i")" = "korvex-intro: this terminal is in use by another korvex-intro" ] ||
        fail "run $i: stderr of the one refused: $(cat "$WORK/err$refused.$i")"
      [ -s "$WORK/err$((3 - refused)).$i" ] && fail "run $i: stderr of the one that ran: $(cat "$WORK/err$((3 - refused)).$i")"
    done
    ;;
  benchlog)
    for how in HUP PIPE USR1 XFSZ pane; do
      tm kill-server 2> /dev/null
      SERVER=.$how
      rm -rf "$WORK/logs" "$WORK/finished"
      mkdir "$WORK/logs"
      write_run_script KORVEX_BENCH_LOG="$WORK/logs/bench"
      start_pane 80 25 "$WORK/run.sh"
      wait_for 10 drips_running || fail "$how: no drips"
      pid=$(intro_pid)
      [ -n "$pid" ] || fail "$how: no intro process"
      ls -A "$WORK/logs" | grep -q '^\.bench\.' || fail "$how: no temporary file during the run: $(ls -A "$WORK/logs")"
      if [ "$how" = pane ]; then tm kill-pane -t main; else kill -"$how" "$pid"; fi
      gone() { ! kill -0 "$pid" 2> /dev/null; }
      wait_for 10 gone || fail "$how: the intro is still running"
      [ -z "$(ls -A "$WORK/logs")" ] || fail "$how: left behind: $(ls -A "$WORK/logs")"
    done
    ;;
  noterm)
    setsid -w "$INTRO" < /dev/null > "$WORK/out" 2> "$WORK/err"
    rc=$?
    [ "$rc" = 1 ] || fail "exit code $rc"
    [ "$(wc -l < "$WORK/err")" = 1 ] && grep -q '^korvex-intro: needs a terminal' "$WORK/err" ||
      fail "stderr: $(cat "$WORK/err")"
    [ -s "$WORK/out" ] && fail "stdout: $(cat "$WORK/out")"
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "ok ($CASE)"
