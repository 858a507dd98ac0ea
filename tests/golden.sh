#!/usr/bin/env bash
# Shows how the program's pages differ from the reference files in
# tests/data/golden, line by line in readable form (code page 437 shown as
# UTF-8, escape bytes as ^[), and with --update writes the program's pages
# over them. Check an updated page by eye, and with ansilove, before
# committing it.
#
#   tests/golden.sh [BUILD]            show the differences; fails if there
#                                      are any
#   tests/golden.sh --update [BUILD]   rewrite the reference files
#
# The pages come from the in-process golden test of the test suite in BUILD
# (a configured and built test build), or of the "test" preset's build,
# configured and built first. The run fails for anything else that goes
# wrong with that test: it did not run or did not finish, it failed for
# another reason than a page that differs, or a page was not written.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
update=no
if [ "${1:-}" = "--update" ]; then
  update=yes
  shift
fi
if [ -n "${1:-}" ]; then
  build=$1
else
  cmake --preset test >/dev/null
  cmake --build build/test --target soldek_tests >/dev/null
  build=build/test
fi
test_name=Golden.EveryPageInProcessIsTheReferenceFile
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pages"
status=0
SOLDEK_GOLDEN_OUT="$work/pages" "$build/tests/soldek_tests" --gtest_filter="$test_name" \
  --gtest_output="xml:$work/report.xml" >"$work/log" 2>&1 || status=$?

broken() { # what went wrong
  echo "FAILED: $test_name $1"
  tail -n 40 "$work/log"
  exit 1
}
# GoogleTest exits with 1 for failed expectations; anything else is a crash
# or a refusal to run.
[ "$status" -le 1 ] || broken "ended with status $status"
[ -f "$work/report.xml" ] || broken "wrote no report: it did not finish"
grep -q "<testcase name=\"${test_name#Golden.}\" [^>]*status=\"run\" result=\"completed\"" "$work/report.xml" ||
  broken "did not run to its end"
# Its failures must all be pages that differ from their reference files (or
# a reference file that is missing); any other expectation that failed, such
# as the program's exit status, is a fault of its own.
others=$(grep -o '<failure message="[^"]*"' "$work/report.xml" |
  grep -v -e 'Value of: run.out == want' -e 'Value of: want.empty()' | sed 's/&#x0A;/ /g; s/^<failure message=//' || true)
[ -z "$others" ] || broken "failed besides the differences: $others"
[ "$status" -eq 0 ] || grep -q '<failure ' "$work/report.xml" || broken "failed without saying why"
# A page for every reference file.
missing=0
for reference in tests/data/golden/*; do
  if [ ! -f "$work/pages/$(basename "$reference")" ]; then
    echo "FAILED: $test_name wrote no $(basename "$reference")"
    missing=$((missing + 1))
  fi
done
pages=$(find "$work/pages" -type f | wc -l)
if [ "$missing" -ne 0 ]; then
  broken "wrote $pages pages, $missing reference files have none"
fi

# shellcheck source=tests/checks/readable.sh
source tests/checks/readable.sh
differ=0
for page in "$work/pages"/*; do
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
if [ "$update" = yes ]; then
  cp "$work/pages"/* tests/data/golden/
  echo "wrote $pages reference files to tests/data/golden"
  exit 0
fi
# The test and this comparison must agree.
if [ "$differ" -eq 0 ] && [ "$status" -ne 0 ]; then
  broken "failed, yet every page is its reference file"
fi
if [ "$differ" -ne 0 ] && [ "$status" -eq 0 ]; then
  broken "passed, yet $differ pages differ from their reference files"
fi
echo "$differ of $pages pages differ from tests/data/golden"
[ "$differ" -eq 0 ]
