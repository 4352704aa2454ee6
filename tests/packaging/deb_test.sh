#!/usr/bin/env bash
# Makes the Debian packages of a build with cpack (korvex-intro and
# korvex-intro-video, from one run), has lintian check them (no error, no
# warning, no note left but the overrides the packages give reasons for),
# checks their layout, unpacks the main package alone into a scratch root
# with dpkg -x and runs korvex-record from there, with and without the video
# package. Everything it makes is in a fresh folder under WORK_DIR, removed
# at the end, so runs of it never share a package folder.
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

arch=$(dpkg --print-architecture)
deb="$scratch/out/korvex-intro_${version}_$arch.deb"
video_deb="$scratch/out/korvex-intro-video_${version}_$arch.deb"
for file in "$deb" "$video_deb"; do
  [ -f "$file" ] || fail "no $(basename "$file") among: $(ls "$scratch/out")"
done

field() { dpkg-deb --field "$deb" "$1"; }
video_field() { dpkg-deb --field "$video_deb" "$1"; }
[ "$(field Package)" = korvex-intro ] || fail "Package: $(field Package)"
[ "$(video_field Package)" = korvex-intro-video ] || fail "Package: $(video_field Package)"
for package in "$deb" "$video_deb"; do
  [ "$(dpkg-deb --field "$package" Version)" = "$version" ] || fail "Version: $(dpkg-deb --field "$package" Version)"
  [[ "$(dpkg-deb --field "$package" Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    fail "Maintainer: $(dpkg-deb --field "$package" Maintainer)"
done
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
# Any C++ program linked the usual way needs these two; without
# dpkg-shlibdeps Depends would be empty. The video libraries are the video
# package's alone, which the main one recommends.
depends=$(field Depends)
depended=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for library in libc6 libstdc++6; do
  grep -qxF "$library" <<<"$depended" || fail "Depends lacks $library: $depends"
done
if grep -q '^libav' <<<"$depended"; then fail "the main package depends on libav: $depends"; fi
[ "$(field Recommends)" = korvex-intro-video ] || fail "Recommends: $(field Recommends)"
video_depends=$(video_field Depends)
video_depended=$(tr ',' '\n' <<<"$video_depends" | awk '{ print $1 }')
for library in libavcodec libavformat libavutil; do
  grep -q "^$library[0-9]" <<<"$video_depended" || fail "the video package's Depends lacks $library: $video_depends"
done
[[ "$video_depends" == *"korvex-intro (= $version)"* ]] || fail "the video package's Depends: $video_depends"

# Every tag lintian has, down to the pedantic and experimental ones, fails
# the test; what is left is overridden in the package, each with its reason
# (cmake/debian/lintian-overrides).
if ! lintian --pedantic --display-info --display-experimental --fail-on error,warning,info,pedantic,experimental \
    --tag-display-limit 0 "$deb" "$video_deb" >"$scratch/lintian.log" 2>&1 ||
    grep -q '^[EWIPX]: ' "$scratch/lintian.log"; then
  cat "$scratch/lintian.log"
  fail "lintian found faults in the packages"
fi

root="$scratch/root"
dpkg -x "$deb" "$root"
video_root="$scratch/video-root"
dpkg -x "$video_deb" "$video_root"

# Debian's layout: the programs that play the intro are games, in /usr/games
# with section-6 pages; the recorder is a tool, in /usr/bin (on root's and
# sudo's PATH) with a section-1 page; the manual pages compressed, the
# licence in the copyright file.
doc=usr/share/doc/korvex-intro
expected=(usr/games/korvex-intro usr/bin/korvex-record usr/share/korvex-intro/KORVEX.COM
          usr/share/korvex-intro/KORVEX.IMG usr/share/korvex-intro/KORVEX.ISO
          "$doc/README.md" "$doc/copyright" "$doc/changelog.Debian.gz"
          usr/share/man/man6/korvex-intro.6.gz usr/share/man/man1/korvex-record.1.gz)
for page in "$source"/docs/man/*.[0-9]; do
  [ -e "$page" ] || continue
  name=$(basename "$page")
  expected+=("usr/share/man/man${name##*.}/$name.gz")
done
# Every page the README links to is beside it.
while read -r linked; do
  expected+=("$doc/$linked")
done < <(grep -o '](docs/[^)#]*' "$source/README.md" | cut -c3- | sort -u)
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
for program in usr/games/korvex-intro usr/bin/korvex-record; do
  [ -x "$root/$program" ] || fail "/$program is not executable"
done
[ "$(ls "$root/usr/bin")" = korvex-record ] || fail "/usr/bin holds: $(ls "$root/usr/bin")"
# Only the project's programs are installed: no test or build tool.
for program in "$root"/usr/games/*; do
  [[ $(basename "$program") == korvex-* ]] || fail "the package installs /usr/games/$(basename "$program")"
done
[ ! -e "$root/usr/lib" ] || fail "the main package holds /usr/lib: $(find "$root/usr/lib" -type f)"
module=usr/lib/korvex-intro/video/korvex-video.so
video_doc=usr/share/doc/korvex-intro-video
for file in "$module" "$video_doc/copyright" "$video_doc/changelog.Debian.gz"; do
  [ -f "$video_root/$file" ] || fail "the video package lacks /$file"
done
[ ! -e "$video_root/usr/bin" ] && [ ! -e "$video_root/usr/games" ] || fail "the video package holds programs"
# The copyright file is in Debian's machine-readable format; the changelog's
# first line names this version.
head -n 1 "$root/$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright: $(head -n 1 "$root/$doc/copyright")"
zcat "$root/$doc/changelog.Debian.gz" | head -n 1 | grep -q "^korvex-intro ($version) " ||
  fail "changelog: $(zcat "$root/$doc/changelog.Debian.gz" | head -n 1)"
# The Description names every program, the DOS one and the video package.
description=$(field Description)
for name in korvex-intro korvex-window korvex-record KORVEX.COM korvex-intro-video; do
  grep -qF "$name" <<<"$description" || fail "the Description does not name $name"
done
# A list in the description is verbatim text (lines indented by two or more);
# a line of one space's indent right after one is a list item's continuation
# that lost its indent, which dpkg and apt show broken off the item.
broken=$(field Description | awk 'NR > 1 && verbatim && /^ [^ .]/ { print } { verbatim = /^  / }')
[ -z "$broken" ] || fail "the description's list has a line that lost its indent: $broken"

set +e
output=$("$root/usr/bin/korvex-record" --version 2>&1 </dev/null)
status=$?
set -e
[ "$status" -eq 0 ] || fail "korvex-record --version exited $status: $output"
[[ "$output" == *"korvex-record"*"${version%-*}"* ]] || fail "korvex-record --version printed: $output"

# Without the video package, --video says in one line which package to
# install, before any file is made.
set +e
output=$("$root/usr/bin/korvex-record" --screen logo --video "$scratch/logo.mkv" 2>&1 </dev/null)
status=$?
set -e
[ "$status" -eq 2 ] || fail "korvex-record --video without the module exited $status: $output"
[ "$(wc -l <<<"$output")" -eq 1 ] && [[ "$output" == *"install the package korvex-intro-video"* ]] ||
  fail "korvex-record --video without the module said: $output"
[ ! -e "$scratch/logo.mkv" ] || fail "korvex-record --video without the module left $scratch/logo.mkv"
# With it, the recorder finds its module from /usr/bin.
cp -a "$video_root/usr/lib" "$root/usr/"
"$root/usr/bin/korvex-record" --screen logo --video "$scratch/logo.mkv" </dev/null >"$scratch/video.log" 2>&1 ||
  fail "korvex-record --video from the packages: $(cat "$scratch/video.log")"
[ -s "$scratch/logo.mkv" ] || fail "korvex-record --video from the packages wrote nothing"
echo "ok: $(basename "$deb"), Depends: $depends; $(basename "$video_deb"), Depends: $video_depends"
