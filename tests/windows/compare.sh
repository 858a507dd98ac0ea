#!/usr/bin/env bash
# Runs the Windows build (SOLDEK.EXE) under Wine and requires its output to
# equal the Linux build's, byte for byte, on fixed dates (libfaketime reaches
# Wine's clock too), in all three modes, with and without a configuration
# file beside the program; then from a folder named in Cyrillic and
# Japanese, and from one whose path is longer than 260 characters. Needs
# wine, faketime and both builds' tools.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --workflow --preset default >/dev/null
cmake --workflow --preset windows >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine reads Unix file names in the locale's character set: UTF-8 here, so
# that the folder named in Cyrillic and Japanese is the same folder to it.
export LC_ALL=C.UTF-8
wineboot --init >/dev/null 2>&1 || true

mkdir -p "$work/linux" "$work/windows" "$work/windows-lower"
cp build/default/soldek "$work/linux/soldek"
cp build/windows/SOLDEK.EXE "$work/windows/SOLDEK.EXE"
# Windows keeps a file's own case: soldek.exe must read soldek.CFG, which
# is the file soldek.cfg there.
cp build/windows/SOLDEK.EXE "$work/windows-lower/soldek.exe"

config=$'The Black Cat BBS \xFE Node 1\r\nWelcome back, caller!\r\n'

failures=0
runs=0
compare() { # label, linux output, windows output
  runs=$((runs + 1))
  if ! cmp -s "$2" "$3"; then
    failures=$((failures + 1))
    echo "DIFFERS: $1"
    cmp "$2" "$3" || true
  fi
}

for with_config in no yes; do
  if [ "$with_config" = yes ]; then
    printf '%s' "$config" > "$work/linux/soldek.cfg"
    printf '%s' "$config" > "$work/windows/SOLDEK.CFG"
    printf '%s' "$config" > "$work/windows-lower/soldek.cfg"
  fi
  for date in 1994-12-21 2000-02-29 2024-01-01 2099-12-31; do
    for mode in ANSI PCB TEXT; do
      faketime "$date 12:00:00" "$work/linux/soldek" "$mode" > "$work/linux.out"
      faketime "$date 12:00:00" wine "$work/windows/SOLDEK.EXE" "$mode" > "$work/windows.out"
      compare "SOLDEK.EXE $mode on $date, configuration: $with_config" "$work/linux.out" "$work/windows.out"
    done
    faketime "$date 12:00:00" wine "$work/windows-lower/soldek.exe" TEXT > "$work/windows.out"
    faketime "$date 12:00:00" "$work/linux/soldek" TEXT > "$work/linux.out"
    compare "soldek.exe TEXT on $date, configuration: $with_config" "$work/linux.out" "$work/windows.out"
  done
done

# A bad command line: the same usage and exit status 1 on both.
set +e
"$work/linux/soldek" > "$work/linux.out"; linux_status=$?
wine "$work/windows/SOLDEK.EXE" > "$work/windows.out"; windows_status=$?
set -e
compare "usage" "$work/linux.out" "$work/windows.out"
if [ "$linux_status" != 1 ] || [ "$windows_status" != 1 ]; then
  failures=$((failures + 1))
  echo "DIFFERS: usage exit status: Linux $linux_status, Windows $windows_status"
fi

# --help and --version succeed, as on Linux.
for argument in --help --version; do
  "$work/linux/soldek" "$argument" > "$work/linux.out"
  wine "$work/windows/SOLDEK.EXE" "$argument" > "$work/windows.out" ||
    { failures=$((failures + 1)); echo "SOLDEK.EXE $argument failed"; }
  compare "SOLDEK.EXE $argument" "$work/linux.out" "$work/windows.out"
done

# Board folders named outside any ANSI code page, and a path longer than
# the old 260-character limit: the configuration file beside the program is
# still found.
international="$work/Доска 掲示板"
long="$work/$(printf 'a%.0s' $(seq 1 120))/$(printf 'b%.0s' $(seq 1 120))/$(printf 'c%.0s' $(seq 1 40))"
for folder in "$international" "$long"; do
  mkdir -p "$folder"
  cp build/windows/SOLDEK.EXE "$folder/SOLDEK.EXE"
  printf '%s' "$config" > "$folder/SOLDEK.CFG"
  for mode in ANSI PCB TEXT; do
    faketime "1994-12-21 12:00:00" "$work/linux/soldek" "$mode" > "$work/linux.out"
    faketime "1994-12-21 12:00:00" wine "$folder/SOLDEK.EXE" "$mode" > "$work/windows.out"
    compare "SOLDEK.EXE $mode in a folder of ${#folder} characters ($(basename "$folder" | cut -c1-12))" \
      "$work/linux.out" "$work/windows.out"
  done
done

# The configuration file really was read on Windows.
faketime "2024-01-01 12:00:00" wine "$work/windows/SOLDEK.EXE" TEXT | grep -q 'Black Cat BBS' ||
  { failures=$((failures + 1)); echo "SOLDEK.EXE did not show SOLDEK.CFG"; }
runs=$((runs + 1))

echo "$((runs - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
