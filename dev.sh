#!/usr/bin/env bash
# Builds and starts the intro, or builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
  cat <<'EOF'
usage: ./dev.sh COMMAND
  run [ARGS...]   build the programs (build-run/), then start korvex-intro in this terminal
  dos             build the programs (build-run/), then start KORVEX.COM in a DOSBox window
  boot            build the programs (build-run/), then boot the floppy KORVEX.IMG in a QEMU window
  build           build the programs, the web page and the tests (build/)
  check           build (build/), then run the tests that need no display, browser or
                  emulator: the quick loop (28 s from a fresh clone on 15 cores)
  test            build (build/, and build-sanitize/ with ASan/UBSan), then run every test
  web             build the page, its one file, the element and its npm package (build-web/)
EOF
}

jobs=$(nproc 2>/dev/null || echo 2)
# Tests at once: at least 4, as the browser, emulator and terminal runs
# mostly wait on the intro's own timeline (on 2 cores the 457 tests of
# build/ took 6 min 10 s at -j4; at -j8 4 min 15 s, but Bochs and Firefox
# then ran out of time, starved of the processor).
test_jobs=$((jobs > 4 ? jobs : 4))

# Debian packages, each with a file that shows it is there. What building
# and running the programs needs:
build_packages=(
  "cmake:/usr/bin/cmake"
  "ninja-build:/usr/bin/ninja"
  "g++:/usr/bin/g++"
  "g++-multilib:/usr/include/x86_64-linux-gnu/gnu/stubs-32.h"
  "fonts-pc:/usr/share/fonts/pc/Px_IBM_VGA8.ttf"
  "libfreetype-dev:/usr/include/freetype2/ft2build.h"
  "zip:/usr/bin/zip"
  # The floppy KORVEX.IMG and the CD KORVEX.ISO.
  "dosfstools:/usr/sbin/mkfs.fat"
  "mtools:/usr/bin/mcopy"
  "xorriso:/usr/bin/xorriso"
  "libpng-dev:/usr/include/png.h"
  "libgif-dev:/usr/include/gif_lib.h"
  "libsixel-dev:/usr/include/sixel/sixel.h"
  "libsdl2-dev:/usr/include/SDL2/SDL.h"
  "libx11-dev:/usr/include/X11/Xlib.h"
  "pkgconf:/usr/bin/pkg-config"
  "libncurses-dev:/usr/include/term.h"
  "libavformat-dev:/usr/include/x86_64-linux-gnu/libavformat/avformat.h"
  "libavcodec-dev:/usr/include/x86_64-linux-gnu/libavcodec/avcodec.h"
  "libavutil-dev:/usr/include/x86_64-linux-gnu/libavutil/avutil.h"
)
# What building the web page needs on top:
web_packages=(
  "emscripten:/usr/bin/em++"
  # npm packs the element's package.
  "npm:/usr/bin/npm"
)
# What the tests need on top:
test_packages=(
  "${web_packages[@]}"
  "chromium:/usr/bin/chromium"
  "firefox-esr:/usr/bin/firefox-esr"
  "nodejs:/usr/bin/node"
  "npm:/usr/bin/npm"
  "libgtest-dev:/usr/include/gtest/gtest.h"
  "clang:/usr/bin/clang++"
  "libclang-rt-14-dev:/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a"
  "tmux:/usr/bin/tmux"
  # ps, for the terminal runs that look at the intro's process; zipinfo,
  # for the differing release archives' report.
  "procps:/usr/bin/ps"
  "unzip:/usr/bin/zipinfo"
  "asciinema:/usr/bin/asciinema"
  "dosbox:/usr/bin/dosbox"
  "nasm:/usr/bin/nasm"
  "dpkg-dev:/usr/bin/dpkg-shlibdeps"
  "file:/usr/bin/file"
  "lintian:/usr/bin/lintian"
  "man-db:/usr/bin/man"
  "groff-base:/usr/bin/nroff"
  "xvfb:/usr/bin/Xvfb"
  "xdotool:/usr/bin/xdotool"
  # A Wayland compositor, headless, beside the X server of the window's tests.
  "weston:/usr/bin/weston"
  "x11-apps:/usr/bin/xwd"
  # Real terminal emulators for korvex-intro, and the X core fonts that
  # xterm's default font comes from on any X desktop.
  "xterm:/usr/bin/xterm"
  "kitty:/usr/bin/kitty"
  "mlterm:/usr/bin/mlterm"
  "konsole:/usr/bin/konsole"
  # kitty reached through ssh, to a server the test starts on the loopback.
  "openssh-server:/usr/sbin/sshd"
  "openssh-client:/usr/bin/ssh"
  "xfonts-base:/usr/share/fonts/X11/misc/6x13.pcf.gz"
  "ffmpeg:/usr/bin/ffprobe"
  # PCs that boot the floppy and the CD: QEMU with SeaBIOS, Bochs with its
  # BIOS, the LGPL VGA BIOS and its X display.
  "qemu-system-x86:/usr/bin/qemu-system-i386"
  "bochs:/usr/bin/bochs"
  "bochsbios:/usr/share/bochs/BIOS-bochs-latest"
  "vgabios:/usr/share/vgabios/vgabios.bin"
  "bochs-x:/usr/lib/x86_64-linux-gnu/bochs/plugins/libbx_x_gui.so"
  # A font with a glyph taken out, for the font tool's refusal.
  "python3-fonttools:/usr/lib/python3/dist-packages/fontTools/ttLib/__init__.py"
)

install_missing() {  # PACKAGE_ENTRY...
  local missing=()
  for entry in "$@"; do
    local name=${entry%%:*} file=${entry#*:}
    [ -e "$file" ] || missing+=("$name")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    echo "installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "dev.sh: please install these Debian packages first: ${missing[*]}" >&2
    echo "        sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# One stage of the work: a line as it starts and one as it ends, with the
# time it took, so that minutes of building are seen to be working.
stage() {  # TITLE COMMAND [ARGS...]
  local title=$1 started=$SECONDS
  shift
  echo "== $title ..."
  if "$@"; then
    echo "== $title: done in $(elapsed $started)"
  else
    local status=$?
    echo "== $title: FAILED after $(elapsed $started)"
    return $status
  fi
}

elapsed() {  # START_SECONDS
  local s=$((SECONDS - $1))
  if [ $s -ge 60 ]; then echo "$((s / 60)) min $((s % 60)) s"; else echo "$s s"; fi
}

# What git sees in the work tree, the build folders aside (.gitignore names
# them): each file on a line of its own.
work_tree_files() {
  git status --porcelain --untracked-files=all 2>/dev/null || true
}

# Fails, naming them, when the tests left files in the work tree that were
# not there before them (WORK_TREE_BEFORE): a test writes only into its own
# scratch folder (tests/support/scratch_folder.h).
check_work_tree() {  # WORK_TREE_BEFORE
  local left
  left=$(comm -13 <(sort <<<"$1") <(work_tree_files | sort))
  [ -z "$left" ] && return 0
  echo "dev.sh: the tests left these in the work tree:" >&2
  sed 's/^/  /' <<<"$left" >&2
  return 1
}

npm_ci() {
  npm ci --prefix tests/frontends/web --no-audit --no-fund --loglevel=error >/dev/null
}

# The build tool's count as one line: on a terminal redrawn in place, in a
# pipe a plain line at each tenth of the work; anything else the build says
# (an error, a warning, the size of KORVEX.COM) as it comes.
show_progress() {
  local line width="" tenth=-1
  [ -t 1 ] && width=$(($(tput cols 2>/dev/null || echo 80) - 1))
  while IFS= read -r line; do
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
      local done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
      if [ -n "$width" ]; then
        printf '\r%-*.*s' "$width" "$width" "$line"
      elif [ "$done" -gt 0 ] && [ $((done * 10 / total)) -ne $tenth ]; then
        tenth=$((done * 10 / total))
        echo "   [$done/$total]"
      fi
    else
      [ -n "$width" ] && printf '\r%-*s\r' "$width" ""
      printf '%s\n' "$line"
    fi
  done
  [ -n "$width" ] && printf '\r%-*s\r' "$width" ""
  return 0
}

configure_and_build() {  # DIR [CMAKE ARGS...]
  local dir=$1
  shift
  # A folder another build tool made cannot be taken over by Ninja.
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    echo "dev.sh: $dir/ was made for another build tool: building it anew with Ninja" >&2
    rm -rf "$dir"
  fi
  cmake -G Ninja -S . -B "$dir" -DKORVEX_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" | show_progress
}

# build/, as build, check and test all make it (so that none of them leaves
# the others' tests stale): the README's Release build, warnings as errors,
# with the tests and the web page. The optimiser warns of things other
# builds do not see, so this one build is the tests' and the warning check.
build_main() {
  configure_and_build build -DCMAKE_BUILD_TYPE=Release -DKORVEX_TESTS=ON -DKORVEX_WEB=ON
}

# build-run/, for run and dos: the programs alone, so that they need none
# of the tests' packages and leave build/ as the tests had it.
build_programs() {  # WHAT
  echo "== building $1 (build-run/)" >&2
  configure_and_build build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_TESTS=OFF -DKORVEX_WEB=OFF >&2
}

case "${1:-}" in
  run)
    shift
    install_missing "${build_packages[@]}"
    build_programs korvex-intro
    exec build-run/src/frontends/terminal/korvex-intro "$@"
    ;;
  build)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    build_main
    ;;
  check)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    all_started=$SECONDS
    work_tree_before=$(work_tree_files)
    stage "Release build with the tests and the web page, warnings as errors (build/)" build_main
    stage "the tests that need no display, browser or emulator" \
      ctest --test-dir build -j "$test_jobs" --output-on-failure -LE 'e2e|fuzz'
    stage "the work tree as it was (git status)" check_work_tree "$work_tree_before"
    echo "== checked in $(elapsed $all_started)"
    ;;
  web)
    install_missing "${build_packages[@]}" "${web_packages[@]}"
    echo "== building the web page, the <korvex-intro> element, the page in one file and the npm package" >&2
    configure_and_build build-web -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_TESTS=OFF -DKORVEX_WEB=ON >&2
    echo "build-web/site/ is ready: serve it with   python3 -m http.server -d build-web/site" >&2
    echo "and open http://localhost:8000/ (browsers do not run it from file://; korvex-intro.html runs anywhere)" >&2
    echo "the element: build-web/site/korvex-intro-element.js; its npm package: build-web/npm/*.tgz" >&2
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    all_started=$SECONDS
    work_tree_before=$(work_tree_files)
    stage "Release build with the tests and the web page, warnings as errors (build/)" build_main
    # The browser tests' puppeteer-core, as pinned in its lock file.
    stage "npm ci for the browser tests" npm_ci
    # -O1 and line tables alone: what the sanitizers' reports need, built in
    # half the time of -O2 -g, the tests as quick (on 2 cores 112 s and 64 s
    # against 202 s and 62 s).
    stage "build with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/)" \
      configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DKORVEX_TESTS=ON -DKORVEX_SANITIZE=ON
    # The terminal runs and the fuzzer are timing- or clang-bound; they run
    # once, in the plain build. ctest prints a line as each test ends.
    stage "tests with AddressSanitizer and UndefinedBehaviorSanitizer" \
      ctest --test-dir build-sanitize -j "$test_jobs" --output-on-failure -LE 'e2e|fuzz'
    stage "all tests" ctest --test-dir build -j "$test_jobs" --output-on-failure
    stage "the work tree as it was (git status)" check_work_tree "$work_tree_before"
    echo "== everything passed in $(elapsed $all_started)"
    ;;
  dos)
    install_missing "${build_packages[@]}" "dosbox:/usr/bin/dosbox"
    build_programs KORVEX.COM
    exec src/pc/dos/dosbox_window.sh build-run/src/pc/dos/KORVEX.COM build-run/dos-window
    ;;
  boot)
    # QEMU and its window (GTK).
    install_missing "${build_packages[@]}" "qemu-system-x86:/usr/bin/qemu-system-i386" \
      "qemu-system-gui:/usr/lib/x86_64-linux-gnu/qemu/ui-gtk.so"
    build_programs KORVEX.IMG
    # A PC with no operating system, booting the floppy (read-only: the boot
    # code never writes to it). A key at the end restarts the PC; closing the
    # window ends QEMU.
    exec qemu-system-i386 -drive file=build-run/src/pc/dos/KORVEX.IMG,format=raw,if=floppy,readonly=on -boot a \
      -nic none -name KORVEX.IMG
    ;;
  -h|--help|help)
    usage
    ;;
  *)
    [ -n "${1:-}" ] && echo "dev.sh: unknown command '$1'" >&2
    usage >&2
    exit 2
    ;;
esac
