#!/usr/bin/env bash
# Makes the Debian package of a build with cpack, has lintian check it (no
# error, no warning, no note left but the overrides the package gives
# reasons for), unpacks it into a scratch root with dpkg -x and runs
# korvex-record --version from there. Everything it
# makes is in a fresh folder under WORK_DIR, removed at the end, so runs of
# it never share a package folder.
# usage: deb_test.sh CPACK BUILD_DIR SOURCE_DIR WORK_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 source=$3 work=$4 version=$5

for tool in dpkg-deb dpkg-shlibdeps file lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

mkdir -p "$work"
scratch=$(mktemp -d "$work/run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  fail "cpack -G DEB failed"
fi

deb="$scratch/out/korvex-intro_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$scratch/out")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = korvex-intro ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
# Any C++ program linked the usual way needs these two; without
# dpkg-shlibdeps Depends would be empty.
depends=$(field Depends)
depended=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for library in libc6 libstdc++6; do
  grep -qxF "$library" <<<"$depended" || fail "Depends lacks $library: $depends"
done

# A list in the description is verbatim text (lines indented by two or more);
# a line of one space's indent right after one is a list item's continuation
# that lost its indent, which dpkg and apt show broken off the item.
broken=$(field Description | awk 'NR > 1 && verbatim && /^ [^ .]/ { print } { verbatim = /^  / }')
[ -z "$broken" ] || fail "the description's list has a line that lost its indent: $broken"

# Every tag lintian has, down to the pedantic and experimental ones, fails
# the test; what is left is overridden in the package, each with its reason
# (cmake/debian/lintian-overrides).
if ! lintian --pedantic --display-info --display-experimental --fail-on error,warning,info,pedantic,experimental \
    --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
    grep -q '^[EWIPX]: ' "$scratch/lintian.log"; then
  cat "$scratch/lintian.log"
  fail "lintian found faults in the package"
fi

root="$scratch/root"
dpkg -x "$deb" "$root"

# Debian's layout: the programs of section games in /usr/games, the manual
# pages compressed, the licence in the copyright file.
doc=usr/share/doc/korvex-intro
expected=(usr/games/korvex-intro usr/games/korvex-record
          "$doc/README.md" "$doc/copyright" "$doc/changelog.Debian.gz")
for page in "$source"/docs/man/*.[0-9]; do
  [ -e "$page" ] || continue
  name=$(basename "$page")
  expected+=("usr/share/man/man${name##*.}/$name.gz")
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
for program in korvex-intro korvex-record; do
  [ -x "$root/usr/games/$program" ] || fail "/usr/games/$program is not executable"
done
[ ! -e "$root/usr/bin" ] || fail "the package has /usr/bin: $(ls "$root/usr/bin")"
# Only the project's programs are installed: no test or build tool.
for program in "$root"/usr/games/*; do
  [[ $(basename "$program") == korvex-* ]] || fail "the package installs /usr/games/$(basename "$program")"
done
[ ! -e "$root/usr/games/korvex-screen-art" ] || fail "the package installs the build's screen encoder"
# The copyright file is in Debian's machine-readable format; the changelog's
# first line names this version.
head -n 1 "$root/$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright: $(head -n 1 "$root/$doc/copyright")"
zcat "$root/$doc/changelog.Debian.gz" | head -n 1 | grep -q "^korvex-intro ($version) " ||
  fail "changelog: $(zcat "$root/$doc/changelog.Debian.gz" | head -n 1)"
# The Description names every program and the DOS one.
description=$(field Description)
for name in korvex-intro korvex-window korvex-record KORVEX.COM; do
  grep -qF "$name" <<<"$description" || fail "the Description does not name $name"
done

set +e
output=$("$root/usr/games/korvex-record" --version 2>&1 </dev/null)
status=$?
set -e
[ "$status" -eq 0 ] || fail "korvex-record --version exited $status: $output"
[[ "$output" == *"korvex-record"*"${version%-*}"* ]] || fail "korvex-record --version printed: $output"
# The recorder finds its video module from /usr/games as it would from
# /usr/bin, where the build placed it.
if [ -d "$root/usr/lib/korvex-intro" ]; then
  "$root/usr/games/korvex-record" --screen logo --video "$scratch/logo.mkv" </dev/null >"$scratch/video.log" 2>&1 ||
    fail "korvex-record --video from the package: $(cat "$scratch/video.log")"
  [ -s "$scratch/logo.mkv" ] || fail "korvex-record --video from the package wrote nothing"
fi
echo "ok: $(basename "$deb"), Depends: $depends"
