#!/usr/bin/env bash
# Shows how the program's pages differ from the reference files in
# tests/data/golden, line by line in readable form (code page 437 shown as
# UTF-8, escape bytes as ^[), and with --update writes the program's pages
# over them. Check an updated page by eye, and with ansilove, before
# committing it.
#
#   tests/golden.sh            show the differences; fails if there are any
#   tests/golden.sh --update   rewrite the reference files
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset test >/dev/null
cmake --build build/test --target soldek_tests >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SOLDEK_GOLDEN_OUT="$work" build/test/tests/soldek_tests --gtest_filter='Golden.EveryPageInProcess*' \
  >/dev/null || true

readable() { iconv -f CP437 -t UTF-8 "$1" | sed 's/\r$//' | cat -v; }
differ=0
for page in "$work"/*; do
  name=$(basename "$page")
  reference=tests/data/golden/$name
  if [ -f "$reference" ] && cmp -s "$page" "$reference"; then
    continue
  fi
  differ=$((differ + 1))
  echo "=== $name"
  if [ -f "$reference" ]; then
    diff <(readable "$reference") <(readable "$page") || true
  else
    echo "(no reference file yet)"
  fi
done
if [ "${1:-}" = "--update" ]; then
  mkdir -p tests/data/golden
  cp "$work"/* tests/data/golden/
  echo "wrote $(ls "$work" | wc -l) reference files to tests/data/golden"
  exit 0
fi
echo "$differ of $(ls "$work" | wc -l) pages differ from tests/data/golden"
[ "$differ" -eq 0 ]
