#!/usr/bin/env bash
# Makes the Debian package of a build with cpack, unpacks it into a scratch
# root with dpkg -x and runs korvex-record --version from there. Everything it
# makes is in a fresh folder under WORK_DIR, removed at the end, so runs of
# it never share a package folder.
# usage: deb_test.sh CPACK BUILD_DIR SOURCE_DIR WORK_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 source=$3 work=$4 version=$5

for tool in dpkg-deb dpkg-shlibdeps file; do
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

root="$scratch/root"
dpkg -x "$deb" "$root"

expected=(usr/bin/korvex-intro usr/bin/korvex-record
          usr/share/doc/korvex-intro/README.md usr/share/doc/korvex-intro/LICENSE)
for page in "$source"/docs/man/*.[0-9]; do
  [ -e "$page" ] || continue
  name=$(basename "$page")
  expected+=("usr/share/man/man${name##*.}/$name")
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
for program in korvex-intro korvex-record; do
  [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done
# Only the project's programs go to /usr/bin: no test or build tool.
for program in "$root"/usr/bin/*; do
  [[ $(basename "$program") == korvex-* ]] || fail "the package installs /usr/bin/$(basename "$program")"
done
[ ! -e "$root/usr/bin/korvex-screen-art" ] || fail "the package installs the build's screen encoder"

set +e
output=$("$root/usr/bin/korvex-record" --version 2>&1 </dev/null)
status=$?
set -e
[ "$status" -eq 0 ] || fail "korvex-record --version exited $status: $output"
[[ "$output" == *"korvex-record"*"$version"* ]] || fail "korvex-record --version printed: $output"
echo "ok: $(basename "$deb"), Depends: $depends"
