#!/usr/bin/env bash
# shellcheck disable=SC2034 # the command lines are passed to tests/checks/compare.sh by name
# Cross-builds soldek for ARCH, runs its unit suite under qemu (the ARCH
# preset's workflow), then runs the cross program under qemu beside the
# x86-64 one and requires the same bytes from both (tests/checks/compare.sh):
# every mode on days from the first the program draws to the last, without
# and with a configuration file, the messages, and one run through each
# side's clock (libfaketime on x86-64; the tests' preloaded library under
# qemu, which the build machine's libfaketime cannot reach).
#
#   tests/cross/compare.sh aarch64|armhf|s390x [X86-64 PROGRAM]
#
# The x86-64 program is the test build's, built first, unless named.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
# shellcheck source=tests/checks/compare.sh
. tests/checks/compare.sh
preset=${1:?which cross preset: aarch64, armhf or s390x}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

native_program=${2:-$(compare_native_program)}
if ! cmake --workflow --preset "$preset" >"$work/suite.log" 2>&1; then
  tail -n 60 "$work/suite.log"
  echo "FAILED: the $preset build or its unit suite under qemu"
  exit 1
fi
grep -E '^[0-9]+% tests passed' "$work/suite.log" | sed "s/^/$preset unit suite under qemu: /"
# A build for this machine by mistake would be compared with itself.
case $preset in
aarch64) machine=AArch64 ;;
armhf) machine=ARM ;;
s390x) machine="IBM S/390" ;;
esac
built_for=$(readelf -h "build/$preset/soldek" | sed -n 's/^ *Machine: *//p')
if [ "$built_for" != "${machine:-}" ]; then
  echo "FAILED: build/$preset/soldek is for ${built_for:-no machine readelf knows}, not ${machine:-$preset}"
  exit 1
fi

read -ra emulator <"build/$preset/tests/emulator.txt"
mkdir -p "$work/native" "$work/cross"
cp "$native_program" "$work/native/soldek"
cp "build/$preset/soldek" "$work/cross/soldek"

compare_work=$work
config_files=("$work/native/soldek.cfg" "$work/cross/soldek.cfg")
reference=("$work/native/soldek")
candidate=("${emulator[@]}" "$work/cross/soldek")
compare_pages reference candidate
compare_messages reference candidate

clock_date=2024-02-29
reference_clock=(faketime "$clock_date 12:00:00" "$work/native/soldek")
candidate_clock=("${emulator[@]}" -E LD_PRELOAD="$root/build/$preset/tests/libsoldek_preload.so"
  -E SOLDEK_TEST_CLOCK="$(TZ=UTC date -d "$clock_date 12:00:00" +%s)" "$work/cross/soldek")
compare_clock "$clock_date" reference_clock candidate_clock reference

finish "$preset against x86-64"
