#!/usr/bin/env bash
# Formats every manual page in docs/man as man(1) shows it on an 80-column
# terminal, with every groff warning on; any warning or error, a page whose
# file name does not give its section, or no page at all is a failure.
# usage: man_pages_test.sh SOURCE_DIR
set -uo pipefail
pages_dir=$1/docs/man

for tool in man lexgrog nroff; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

shopt -s nullglob
pages=("$pages_dir"/*)
if [ ${#pages[@]} -eq 0 ]; then
  echo "FAIL: no manual pages in $pages_dir"
  exit 1
fi

status=0
for page in "${pages[@]}"; do
  name=$(basename "$page")
  # The install rules take the section from the file name.
  if ! [[ $name =~ ^[a-z][a-z0-9-]*\.([0-9])$ ]]; then
    echo "FAIL: $name: not named NAME.SECTION"
    status=1
    continue
  fi
  section=${BASH_REMATCH[1]}
  th_section=$(sed -n 's/^\.TH[[:space:]]\+"\?[^[:space:]"]*"\?[[:space:]]\+"\?\([^[:space:]"]*\).*/\1/p' "$page" | head -n 1)
  if [ "$th_section" != "$section" ]; then
    echo "FAIL: $name: .TH gives section '${th_section}', the file name $section"
    status=1
  fi
  # Standard output is thrown away; what is left is groff's and man's
  # complaints.
  complaints=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w --local-file "$page" 2>&1 >/dev/null)
  if [ -n "$complaints" ]; then
    echo "FAIL: $name:"
    printf '%s\n' "$complaints"
    status=1
  fi
  # whatis and apropos read the NAME section as lexgrog does.
  if ! lexgrog "$page" >/dev/null 2>&1; then
    echo "FAIL: $name: lexgrog finds no NAME section"
    status=1
  fi
done
[ $status -eq 0 ] && echo "ok: ${#pages[@]} pages"
exit $status
