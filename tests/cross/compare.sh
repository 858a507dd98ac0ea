#!/usr/bin/env bash
# Runs a cross build's soldek under qemu and requires its output to equal
# the x86-64 build's, byte for byte, in every mode, with and without a
# configuration file, on dates from the first the program draws to the
# last, leap days among them. The x86-64 program's clock is set by
# libfaketime, the cross program's by the tests' own preloaded library (the
# build machine's libfaketime cannot reach into qemu).
#
#   tests/cross/compare.sh aarch64|armhf|s390x
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
preset=${1:?which cross preset}
cmake --workflow --preset default >/dev/null
cmake --preset "$preset" >/dev/null
cmake --build "build/$preset" --target soldek soldek_preload >/dev/null
# The emulator's command line, as the build's tests use it.
emulator=$(cat "build/$preset/tests/emulator.txt")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/native" "$work/cross"
cp build/default/soldek "$work/native/soldek"
cp "build/$preset/soldek" "$work/cross/soldek"
config=$'The Black Cat BBS \xFE Node 1\r\nWelcome back, caller!\r\n'

failures=0
runs=0
for with_config in no yes; do
  if [ "$with_config" = yes ]; then
    printf '%s' "$config" > "$work/native/soldek.cfg"
    printf '%s' "$config" > "$work/cross/soldek.cfg"
  fi
  for date in 0001-01-01 0999-01-01 1752-09-14 1900-02-28 1994-12-21 2000-02-29 2024-02-29 \
    2038-01-19 2038-01-20 2100-03-01 9999-12-31; do
    noon=$(TZ=UTC0 date -d "$date 12:00:00" +%s)
    for mode in ANSI PCB TEXT; do
      runs=$((runs + 1))
      TZ=UTC0 faketime "$date 12:00:00" "$work/native/soldek" "$mode" > "$work/native.out"
      # shellcheck disable=SC2086 # the emulator and its options
      $emulator -E TZ=UTC0 -E LD_PRELOAD="$root/build/$preset/tests/libsoldek_preload.so" \
        -E SOLDEK_TEST_CLOCK="$noon" "$work/cross/soldek" "$mode" > "$work/cross.out"
      if ! cmp -s "$work/native.out" "$work/cross.out"; then
        failures=$((failures + 1))
        echo "DIFFERS: $preset $mode on $date, configuration: $with_config"
        cmp "$work/native.out" "$work/cross.out" || true
      fi
    done
  done
done
echo "$preset: $((runs - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
