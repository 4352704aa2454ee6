#!/usr/bin/env bash
# The release archive and the Debian packages are the same bytes each time
# they are made from one commit: each is made twice, the second time from
# inputs with other times and modes, under another umask for the archive,
# a few seconds later, and the two are compared byte for byte. The
# packages' files carry the commit's time.
# usage: reproducible_test.sh CPACK BUILD_DIR SOURCE_DIR WORK_DIR ZIP ZIP_SCRIPT RELEASE_FILES
set -euo pipefail
cpack=$1 build=$2 source=$3 work=$4 zip=$5 zip_script=$6 release_files=$7

for tool in dpkg-deb dpkg-shlibdeps file git; do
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

# The archive: once from the build's files, once from copies dated 2001 and
# readable by their owner alone, packed under umask 077.
IFS=';' read -r -a files <<<"$release_files"
mkdir "$scratch/copies"
copies=()
for file in "${files[@]}"; do
  cp "$file" "$scratch/copies/"
  copy="$scratch/copies/$(basename "$file")"
  touch -d '2001-02-03 04:05:06' "$copy"
  chmod 0600 "$copy"
  copies+=("$copy")
done
cmake -DZIP="$zip" -DWORK="$scratch/zip1" -DOUT="$scratch/first.zip" "-DFILES=$release_files" -P "$zip_script"
sleep 1.1
(umask 077 && cmake -DZIP="$zip" -DWORK="$scratch/zip2" -DOUT="$scratch/second.zip" \
  "-DFILES=$(IFS=';'; echo "${copies[*]}")" -P "$zip_script")
cmp "$scratch/first.zip" "$scratch/second.zip" ||
  fail "the release archive differs: $(zipinfo -v "$scratch/first.zip" | diff - <(zipinfo -v "$scratch/second.zip") | head -20)"

# The packages: cpack twice, more than a second apart, with the umask that
# Debian's package builds set (dpkg-buildpackage's 0022: the ar members'
# modes are the umask's).
umask 022
for run in first second; do
  "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/$run" >"$scratch/$run.log" 2>&1 ||
    { cat "$scratch/$run.log"; fail "cpack -G DEB failed"; }
  [ "$run" = second ] || sleep 1.1
done
debs=$(cd "$scratch/first" && ls ./*.deb)
[ "$(wc -l <<<"$debs")" -eq 2 ] || fail "cpack made: $debs"
for deb in $debs; do
  deb=$(basename "$deb")
  if ! cmp "$scratch/first/$deb" "$scratch/second/$deb"; then
    diff <(dpkg-deb --fsys-tarfile "$scratch/first/$deb" | tar tv --full-time) \
         <(dpkg-deb --fsys-tarfile "$scratch/second/$deb" | tar tv --full-time) | head -20
    fail "$deb differs between two packings"
  fi
done

# Without SOURCE_DATE_EPOCH in the environment every file carries the
# commit's time.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && commit=$(git -C "$source" log -1 --format=%ct 2>/dev/null); then
  for deb in $debs; do
    times=$(dpkg-deb --fsys-tarfile "$scratch/first/$deb" | TZ=UTC tar tv --full-time | awk '{ print $4 " " $5 }' | sort -u)
    expected=$(TZ=UTC date -d "@$commit" '+%Y-%m-%d %H:%M:%S')
    [ "$times" = "$expected" ] || fail "$deb's files are dated $times, not the commit's $expected"
  done
fi
echo "ok: the release archive and $(echo $debs | tr '\n' ' ')are the same bytes twice"
