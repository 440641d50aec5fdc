#!/usr/bin/env bash
# The preview library takes what it uses of the program from the program, and
# is loaded only when a preview first has a page to show. Every symbol it
# leaves undefined must be found at that load, in the program's exported
# symbols or in a library the preview library itself needs; otherwise the
# load fails and no page is ever previewed, though every test that links the
# engine code straight into its own binary passes.
#   preview_library_symbols_test.sh PROGRAM LIBRARY
set -euo pipefail
program=$1
library=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

strip_version() { sed -e 's/@.*//'; }
nm -D --undefined-only "$library" | awk '$1 == "U" { print $2 }' | strip_version | sort -u >"$work/wanted"
{
  nm -D --defined-only "$program" | awk '{ print $3 }'
  ldd "$library" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }' | while read -r needed; do
    nm -D --defined-only "$needed" | awk '{ print $3 }'
  done
} | strip_version | sort -u >"$work/offered"
missing=$(comm -23 "$work/wanted" "$work/offered")
if [ -n "$missing" ]; then
  echo "FAIL: the preview library would not load; nothing offers:" >&2
  echo "$missing" | c++filt >&2
  exit 1
fi
