#!/usr/bin/env bash
# Builds and starts the intro, or builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
  cat <<'EOF'
usage: ./dev.sh COMMAND
  run [ARGS...]   build the programs, then start korvex-intro in this terminal
  build           build the programs and the tests
  web             build the page, its one file, the element and its npm package
  test            build (plain and with ASan/UBSan), then run every test
  dos             build the programs, then start KORVEX.COM in a DOSBox window
  boot            build the programs, then boot the floppy KORVEX.IMG in a QEMU window
EOF
}

jobs=$(nproc 2>/dev/null || echo 2)

# Debian packages, each with a file that shows it is there. What building
# and running the programs needs:
build_packages=(
  "cmake:/usr/bin/cmake"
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

configure_and_build() {  # DIR [CMAKE ARGS...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >/dev/null || cmake --build "$dir" -j 1
}

case "${1:-}" in
  run)
    shift
    install_missing "${build_packages[@]}"
    echo "== building korvex-intro" >&2
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_WERROR=ON -DKORVEX_TESTS=OFF -DKORVEX_WEB=OFF >/dev/null
    cmake --build build -j "$jobs" >&2
    exec build/src/frontends/terminal/korvex-intro "$@"
    ;;
  build)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    configure_and_build build -DKORVEX_TESTS=ON
    ;;
  web)
    install_missing "${build_packages[@]}" "${web_packages[@]}"
    echo "== building the web page, the <korvex-intro> element, the page in one file and the npm package" >&2
    configure_and_build build-web -DKORVEX_TESTS=OFF -DKORVEX_WEB=ON
    echo "build-web/site/ is ready: serve it with   python3 -m http.server -d build-web/site" >&2
    echo "and open http://localhost:8000/ (browsers do not run it from file://; korvex-intro.html runs anywhere)" >&2
    echo "the element: build-web/site/korvex-intro-element.js; its npm package: build-web/npm/*.tgz" >&2
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    all_started=$SECONDS
    work_tree_before=$(work_tree_files)
    stage "plain build, with the web page (build/)" configure_and_build build -DKORVEX_TESTS=ON -DKORVEX_WEB=ON
    # The browser tests' puppeteer-core, as pinned in its lock file.
    stage "npm ci for the browser tests" npm_ci
    stage "build with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/)" \
      configure_and_build build-sanitize -DKORVEX_TESTS=ON -DKORVEX_SANITIZE=ON
    # The README's Release build, with warnings as errors: an optimised build
    # warns of things the others do not see.
    stage "Release build with -DKORVEX_WERROR=ON (build-release-check/)" \
      configure_and_build build-release-check -DCMAKE_BUILD_TYPE=Release -DKORVEX_TESTS=ON -DKORVEX_WEB=OFF
    # The terminal runs and the fuzzer are timing- or clang-bound; they run
    # once, in the plain build. ctest prints a line as each test ends.
    stage "tests with AddressSanitizer and UndefinedBehaviorSanitizer" \
      ctest --test-dir build-sanitize -j "$jobs" --output-on-failure -LE 'e2e|fuzz'
    stage "all tests" ctest --test-dir build -j "$jobs" --output-on-failure
    stage "the work tree as it was (git status)" check_work_tree "$work_tree_before"
    echo "== everything passed in $(elapsed $all_started)"
    ;;
  dos)
    install_missing "${build_packages[@]}" "dosbox:/usr/bin/dosbox"
    echo "== building KORVEX.COM" >&2
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_WERROR=ON -DKORVEX_TESTS=OFF -DKORVEX_WEB=OFF >/dev/null
    cmake --build build -j "$jobs" >&2
    exec src/pc/dos/dosbox_window.sh build/src/pc/dos/KORVEX.COM build/dos-window
    ;;
  boot)
    # QEMU and its window (GTK).
    install_missing "${build_packages[@]}" "qemu-system-x86:/usr/bin/qemu-system-i386" \
      "qemu-system-gui:/usr/lib/x86_64-linux-gnu/qemu/ui-gtk.so"
    echo "== building KORVEX.IMG" >&2
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_WERROR=ON -DKORVEX_TESTS=OFF -DKORVEX_WEB=OFF >/dev/null
    cmake --build build -j "$jobs" >&2
    # A PC with no operating system, booting the floppy (read-only: the boot
    # code never writes to it). A key at the end restarts the PC; closing the
    # window ends QEMU.
    exec qemu-system-i386 -drive file=build/src/pc/dos/KORVEX.IMG,format=raw,if=floppy,readonly=on -boot a \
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
