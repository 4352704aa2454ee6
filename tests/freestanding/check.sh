#!/usr/bin/env bash
# Compiles every source of the program as the DOS build will (16-bit i386,
# freestanding, no exceptions, no RTTI, no standard library) and checks that
# it includes only headers that need no OS and calls nothing outside itself
# but the PC seam.
# usage: check.sh SOURCE_ROOT WORK_DIR SOURCE...
set -u
root=$1 work=$2
shift 2
mkdir -p "$work"
rm -f "$work"/*.o
status=0

allowed='^(cstdint|cstddef|array|type_traits|limits|utility)$'
headers=$(ls "$root"/src/{console,drip,screens,palette,intro}/*.h "$root"/src/pc/pc.h 2>/dev/null)
for file in "$@" $headers; do
  while IFS= read -r header; do
    if ! [[ $header =~ $allowed ]]; then
      echo "$file: includes <$header>, which the program may not use"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
done

n=0
for source in "$@"; do
  n=$((n + 1))
  object="$work/$n-$(basename "$source" .cpp).o"
  if ! g++ -std=c++20 -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pic \
       -Os -Wall -Wextra -Werror -I"$root/src" -c "$source" -o "$object"; then
    echo "$source: does not compile freestanding for 16-bit i386"
    status=1
  fi
done
[ $status -eq 0 ] || exit $status

# Everything an object needs must come from the program itself, from the PC
# seam, or be one of the block moves the compiler may emit.
defined=$(nm --defined-only -g "$work"/*.o | awk 'NF == 3 { print $3 }' | sort -u)
undefined=$(nm -u "$work"/*.o | awk '/ U / { print $2 }' | sort -u)
for symbol in $undefined; do
  case $symbol in
    _ZN2pc*|memset|memcpy|memmove) continue ;;
  esac
  if ! grep -qxF -- "$symbol" <<<"$defined"; then
    echo "the program needs '$(c++filt "$symbol")', which no program source or PC service provides"
    status=1
  fi
done
[ $status -eq 0 ] && echo "freestanding: $n sources compile for 16-bit i386 and need only the PC seam"
exit $status
