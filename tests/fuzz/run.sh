#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded time on a copy of its
# seed corpus. A crash or a broken invariant fails the run; the input that
# caused it is printed, and kept in build/fuzz/artifacts/TARGET/ (emptied at
# the start of each run) so it can be replayed:
#   build/fuzz/tests/fuzz/fuzz_page build/fuzz/artifacts/page/crash-...
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${FUZZ_SECONDS:-60}
cd "$root"
rm -rf build/fuzz/artifacts
cmake --workflow --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in config page; do
  artifacts=build/fuzz/artifacts/$target
  mkdir -p "$work/$target/corpus" "$artifacts"
  cp tests/fuzz/corpus/"$target"/* "$work/$target/corpus/"
  echo "fuzzing $target for ${seconds}s"
  if ! build/fuzz/tests/fuzz/fuzz_$target -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$work/$target/corpus" \
      >"$work/$target/log" 2>&1; then
    status=1
    tail -n 60 "$work/$target/log"
    for input in "$artifacts"/*; do
      [ -e "$input" ] || continue
      echo "reproducer for fuzz_$target, kept as $input:"
      od -A d -t x1 "$input"
    done
  else
    grep -E '^(Done|stat::number_of_executed_units)' "$work/$target/log" || true
    # libFuzzer keeps an input it found slow (slow-unit-*) without failing.
    for input in "$artifacts"/*; do
      [ -e "$input" ] || continue
      echo "kept as $input, though the run passed"
    done
  fi
done
exit "$status"
