#!/usr/bin/env bash
# Checks that every source and header of the program includes only headers
# that need no OS. That the program needs nothing but the PC seam is proved
# by the DOS build, which links KORVEX.COM from these sources with no library
# at all (and by the dos_link_refuses_outside_calls test).
# usage: check.sh SOURCE_ROOT SOURCE...
set -u
root=$1
shift
status=0

allowed='^(cstdint|cstddef|array|type_traits|limits|utility)$'
headers=$(ls "$root"/src/program/{console,drip,screens,palette,intro}/*.h "$root"/src/pc/{pc,hardware}.h 2>/dev/null)
n=0
for file in "$@" $headers; do
  n=$((n + 1))
  while IFS= read -r header; do
    if ! [[ $header =~ $allowed ]]; then
      echo "$file: includes <$header>, which the program may not use"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
done
[ $status -eq 0 ] && echo "freestanding: $n program files include only OS-free headers"
exit $status
