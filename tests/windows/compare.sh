#!/usr/bin/env bash
# shellcheck disable=SC2034 # the command lines are passed to tests/checks/compare.sh by name
# Runs the Windows build (SOLDEK.EXE) under Wine beside the Linux build and
# requires the same bytes from both (tests/checks/compare.sh): every mode on
# days from the first the program draws to the last, without and with a
# configuration file beside the program, the messages, and runs through
# Wine's clock (libfaketime reaches it), up to the last year and in named
# time zones. Then what only Windows has: a program named in lower case,
# folders named in Cyrillic and Japanese and paths longer than 260
# characters, --output with Windows paths, environment names without case,
# command lines as cmd passes them, files that fail as disks and shares
# fail (tests/windows/wine_faults.cpp), the version resource, and the zip.
# Needs wine, faketime, g++, the mingw-w64 cross compiler, groff and zip
# (sh tools/install-dependencies.sh ci).
#
#   tests/windows/compare.sh [LINUX PROGRAM]
#
# The Linux program is the test build's, built first, unless named.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
# shellcheck source=tests/checks/compare.sh
. tests/checks/compare.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

linux_program=${1:-$(compare_native_program)}
# SOLDEK.EXE and the zip that carries it.
# One build at a time in this tree, should two checks run at once.
mkdir -p build
if ! flock build/.package-windows.lock cmake --workflow --preset package-windows >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "FAILED: cmake --workflow --preset package-windows"
  exit 1
fi

export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's server keeps its socket in a folder of TMPDIR, which it leaves
# behind: inside the work folder, it goes with it.
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"
# Wine reads Unix file names in the locale's character set: UTF-8 here, so
# that the folder named in Cyrillic and Japanese is the same folder to it.
export LC_ALL=C.UTF-8
# One Wine server for all the runs, ended with them.
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
wineboot --init >/dev/null 2>&1

# The fixtures of the checks below are built with the program's warnings,
# as errors.
fixture_flags=(-std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror -O2)
# Builds the small Windows program tests/windows/NAME.cpp as $work/NAME.exe.
fixture() { # name[, libraries...]
  x86_64-w64-mingw32-g++-posix "${fixture_flags[@]}" -static -o "$work/$1.exe" "tests/windows/$1.cpp" "${@:2}"
}

# Now and then Wine ends a run with status 1 before the program has
# started, having written nothing at all: about once in a few thousand
# runs here (and with status 125, more rarely still). The program never
# ends so into a file (it never ends with 125, and says why whenever it
# ends with 1; only a reader that has gone away, which a file is not,
# ends it silently), so every wine below goes through a wrapper that runs
# such a run once more, and notes it in wine-again.log: the count is
# reported at the end, and a second such run fails its check.
mkdir -p "$work/bin"
real_wine=$(command -v wine)
cat >"$work/bin/wine" <<WRAPPER
#!/usr/bin/env bash
status=0
"$real_wine" "\$@" || status=\$?
if { [ "\$status" = 1 ] || [ "\$status" = 125 ]; } && [ -f /dev/stdout ] && [ ! -s /dev/stdout ] && [ -f /dev/stderr ] && [ ! -s /dev/stderr ]; then
  echo "wine \$*" >>"$work/wine-again.log"
  status=0
  "$real_wine" "\$@" || status=\$?
fi
exit "\$status"
WRAPPER
chmod +x "$work/bin/wine"
export PATH="$work/bin:$PATH"

mkdir -p "$work/linux" "$work/windows" "$work/windows-lower"
cp "$linux_program" "$work/linux/soldek"
cp build/windows/SOLDEK.EXE "$work/windows/SOLDEK.EXE"
# Windows keeps a file's own case: soldek.exe must read soldek.CFG, which
# is the file soldek.cfg there.
cp build/windows/SOLDEK.EXE "$work/windows-lower/soldek.exe"

compare_work=$work
config_files=("$work/linux/soldek.cfg" "$work/windows/SOLDEK.CFG")
linux=("$work/linux/soldek")
windows=(wine "$work/windows/SOLDEK.EXE")

# Both programs in folders of their own, $work/NAME/SOLDEK.EXE and
# $work/NAME-linux/soldek, for a check that puts something beside them;
# with CONFIG, a copy of it beside each as its configuration file.
programs_apart() { # name[, config]
  mkdir -p "$work/$1" "$work/$1-linux"
  cp build/windows/SOLDEK.EXE "$work/$1/SOLDEK.EXE"
  cp "$linux_program" "$work/$1-linux/soldek"
  if [ $# -gt 1 ]; then
    cp "$2" "$work/$1/SOLDEK.CFG"
    cp "$2" "$work/$1-linux/soldek.cfg"
  fi
}
compare_pages linux windows
compare_messages linux windows

# Windows turns the clock into a date in the zone it is set to, past the C
# runtime's last year (3000) and up to the program's last day.
for clock_date in 2024-02-29 3001-06-01 9999-12-31; do
  linux_clock=(faketime "$clock_date 12:00:00" "$work/linux/soldek")
  windows_clock=(faketime "$clock_date 12:00:00" wine "$work/windows/SOLDEK.EXE")
  compare_clock "$clock_date" linux_clock windows_clock linux
done
# A zone's name in TZ, as Cygwin's shells set it, is not read as UTC, and
# summer time counts: at each of these moments the zone's date is not
# UTC's. Wine sets its Windows zone from the Unix TZ of the program's
# process. (Not Europe/Dublin: Wine maps it to a zone of UTC+1 all year.)
for zoned in 'Asia/Tokyo 2023-12-31 17:30' 'America/New_York 2024-01-01 03:30' 'Europe/Berlin 2024-07-01 22:30'; do
  read -r zone day time <<<"$zoned"
  offset=$(($(date -u -d "$day $time" +%s) - $(date +%s)))
  linux_clock=(faketime -f "$offset" "$work/linux/soldek")
  windows_clock=(faketime -f "$offset" wine "$work/windows/SOLDEK.EXE")
  compare_clock "$(TZ=$zone date -d "$day $time UTC" +%F)" linux_clock windows_clock linux TZ="$zone"
done
# The last second of a day and the first of the next, when a board's
# nightly event draws the new day's page: not a second early or late. The
# clock runs at a tenth of its speed from that moment, so that Wine's
# start does not carry it into the next second.
for moment in '2024-02-29 23:59:59' '2024-03-01 00:00:00'; do
  linux_clock=(faketime -f "@$moment x0.1" "$work/linux/soldek")
  windows_clock=(faketime -f "@$moment x0.1" wine "$work/windows/SOLDEK.EXE")
  compare_clock "${moment% *}" linux_clock windows_clock linux
done

# soldek.exe reads soldek.cfg beside it: the configuration file is found
# whatever the case of the program's name.
lower=(wine "$work/windows-lower/soldek.exe")
cp "$compare_config" "$work/windows-lower/soldek.cfg"
compare_run "soldek.exe TEXT with soldek.cfg" 0 linux lower -- TEXT --date 1994-12-21
compare_check "soldek.exe shows the header of soldek.cfg" grep -q 'Black Cat BBS' "$work/compare.candidate"
# A SOLDEK.CFG with no file to read is as if there were none, as on Linux:
# a link leading round to itself, a link leading through a file as if
# through a folder (to Windows, a path not found, as through a folder that
# is not there), and a folder.
for beside in 'looped:link to itself' 'through:link through a file' 'folder:folder'; do
  name=${beside%%:*}
  programs_apart "$name"
  case $name in
  looped) ln -s SOLDEK.CFG "$work/$name/SOLDEK.CFG" && ln -s soldek.cfg "$work/$name-linux/soldek.cfg" ;;
  through) ln -s SOLDEK.EXE/SOLDEK.CFG "$work/$name/SOLDEK.CFG" && ln -s soldek/soldek.cfg "$work/$name-linux/soldek.cfg" ;;
  folder) mkdir "$work/$name/SOLDEK.CFG" "$work/$name-linux/soldek.cfg" ;;
  esac
  beside_linux=("$work/$name-linux/soldek")
  beside_windows=(wine "$work/$name/SOLDEK.EXE")
  compare_run "a SOLDEK.CFG that is a ${beside#*:} is as if there were none" 0 beside_linux beside_windows -- \
    TEXT --date 1994-12-21
done

# Board folders named outside any ANSI code page, a path longer than the
# old limit of 260 characters, and a folder with ".exe" in its name (the
# program's name is what follows the last '\'): the configuration file
# beside the program is still found, and --output writes there.
international="$work/Доска 掲示板"
long="$work/$(printf 'a%.0s' $(seq 1 120))/$(printf 'b%.0s' $(seq 1 120))/$(printf 'c%.0s' $(seq 1 40))"
versioned="$work/soldek.exe-2.1"
for folder in "$international" "$long" "$versioned"; do
  mkdir -p "$folder"
  cp build/windows/SOLDEK.EXE "$folder/SOLDEK.EXE"
  cp "$compare_config" "$folder/SOLDEK.CFG"
  placed=(wine "$folder/SOLDEK.EXE")
  where="in a folder of ${#folder} characters ($(basename "$folder" | cut -c1-12))"
  for mode in ANSI PCB TEXT UTF8; do
    compare_run "SOLDEK.EXE $mode $where" 0 linux placed -- "$mode" --date 1994-12-21
  done
done

# Started from a network share, the program is named "UNC\server\..." by
# Wine: no whole path, so no configuration file is looked for, and none is
# read from the folder it is run in, where that name would lead.
mkdir -p "$work/on-share" "$work/run-in/UNC/board/programs" "$work/bare-linux" "$WINEPREFIX/dosdevices/unc/board"
cp build/windows/SOLDEK.EXE "$work/on-share/SOLDEK.EXE"
cp "$compare_config" "$work/run-in/UNC/board/programs/SOLDEK.CFG"
ln -s "$work/on-share" "$WINEPREFIX/dosdevices/unc/board/programs"
cp "$linux_program" "$work/bare-linux/soldek"
bare_linux=("$work/bare-linux/soldek")
# shellcheck disable=SC2016 # expanded by that sh
from_share=(sh -c 'cd "$1" && shift && exec wine "$@"' sh "$work/run-in" '\\board\programs\SOLDEK.EXE')
compare_run "SOLDEK.EXE started from a network share reads no configuration file from the folder it is run in" 0 \
  bare_linux from_share -- TEXT --date 1994-12-21

# --output replaces the file with the page: the same bytes as the Linux
# program's page, nothing on standard output or standard error, and no
# temporary file left beside it. The Windows name of a Unix path is its
# path on Wine's drive Z: (winepath cuts a path at 260 characters).
windows_path() { local path=${1//\//\\}; printf 'Z:%s' "$path"; }
hidden_files() { find "$1" -mindepth 1 -maxdepth 1 -name '.*' -printf '%f\n' | sort; }
output_replaces() { # folder, mode, the name given to --output, the folder it is run in[, the file's name[, new]]
  local folder=$1 mode=$2 name=$3 file=${5:-CAL.OUT} status=0 before
  if [ "${6:-}" = new ]; then
    rm -f "$folder/$file"
  else
    printf 'yesterday\r\n' >"$folder/$file"
  fi
  before=$(hidden_files "$4")
  (cd "$4" && wine "$work/windows/SOLDEK.EXE" "$mode" --date 2024-02-29 --output "$name") \
    >"$work/output.out" 2>"$work/output.err" || status=$?
  TZ=UTC "$work/linux/soldek" "$mode" --date 2024-02-29 >"$work/output.linux"
  if [ "$status" != 0 ] || [ -s "$work/output.out" ] || [ -s "$work/output.err" ]; then
    echo "  exit status $status; standard output $(wc -c <"$work/output.out") bytes; $(head -c 300 "$work/output.err")"
    return 1
  fi
  if ! cmp -s "$work/output.linux" "$folder/$file"; then
    compare_report "the file written" "$work/output.linux" "$folder/$file"
    return 1
  fi
  local left
  left=$(find "$folder" -maxdepth 1 -name ".$file.*" -o -maxdepth 1 -name '.soldek.*' | wc -l)
  [ "$left" -eq 0 ] || { echo "  $left temporary files left beside it"; return 1; }
  [ "$folder" -ef "$4" ] || [ "$(hidden_files "$4")" = "$before" ] || {
    echo "  left in the folder it was run in: $(hidden_files "$4" | tr '\n' ' ')"
    return 1
  }
}
mkdir -p "$work/display"
for mode in ANSI PCB TEXT UTF8; do
  compare_check "--output replaces a file with the $mode page" \
    output_replaces "$work/display" "$mode" "$(windows_path "$work/display/CAL.OUT")" "$work"
done
compare_check "--output replaces a file in a folder of more than 260 characters" \
  output_replaces "$long" TEXT "$(windows_path "$long/CAL.OUT")" "$work"
# Named in full on the command line, which the program takes from the
# system's wide command line (the ANSI code page has no Cyrillic and
# Japanese), and from within the folder.
compare_check "--output replaces a file in the folder named in Cyrillic and Japanese" \
  output_replaces "$international" TEXT "$(windows_path "$international/CAL.OUT")" "$work"
compare_check "--output replaces a file named from within the folder named in Cyrillic and Japanese" \
  output_replaces "$international" TEXT CAL.OUT "$international"

# Named relative to a current folder, for a new file: the program's own
# ("CAL.OUT", "sub\CAL.OUT", a relative path whose whole one is longer
# than 260 characters), or a drive's ("C:page.ans" is C:\page.ans, C: having no
# other current folder here). The new page is made beside the file, not in
# the folder the program is run in: run from one on another file system
# where there is one (/dev/shm), a page made there could not be moved into
# place.
elsewhere=$work
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$work")" ]; then
  elsewhere=$(mktemp -d /dev/shm/soldek-compare.XXXXXX)
  trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work" "$elsewhere"' EXIT
fi
compare_check "--output makes C:page.ans in the root of drive C:, run from another drive's folder" \
  output_replaces "$WINEPREFIX/drive_c" TEXT 'C:page.ans' "$elsewhere" page.ans new
mkdir -p "$work/display/sub"
compare_check "--output makes CAL.OUT in the folder it is run in" \
  output_replaces "$work/display" TEXT CAL.OUT "$work/display" CAL.OUT new
compare_check "--output makes sub\CAL.OUT in a folder of the one it is run in" \
  output_replaces "$work/display/sub" TEXT 'sub\CAL.OUT' "$work/display" CAL.OUT new
long_relative=${long#"$work"/}
compare_check "--output makes a file named by a relative path whose whole one has more than 260 characters" \
  output_replaces "$long" PCB "${long_relative//\//\\}\\NEW.PCB" "$work" NEW.PCB new
rm -r "$work/display/sub"

# Named in full as cmd's ">" takes a name: through "..", ".", a '/', and
# with a trailing dot, which the system drops.
mkdir -p "$work/named/sub"
named=$(windows_path "$work/named")
for name in '\sub\..\CAL.OUT' '\.\CAL.OUT' '/CAL.OUT' '\CAL.OUT.'; do
  compare_check "--output replaces a file named <folder>$name" \
    output_replaces "$work/named" TEXT "$named$name" "$work"
done

# Named with a prefix, which the system takes as it is spelt: "\\?\", also
# spelt "//?/", and a device path, "\\.\"; for a file that is there and a
# new one. And a network path, "\\server\share\..." and "\\?\UNC\...",
# through a share Wine keeps in dosdevices\unc.
mkdir -p "$WINEPREFIX/dosdevices/unc/board"
ln -s "$work/named" "$WINEPREFIX/dosdevices/unc/board/share"
for name in "\\\\?\\$named\\CAL.OUT" "//?/${named//\\//}/CAL.OUT" "\\\\.\\$named\\CAL.OUT" \
  '\\board\share\CAL.OUT' '//board/share/CAL.OUT' '\\?\UNC\board\share\CAL.OUT'; do
  label=${name/"$named"/<folder>}
  label=${label/"${named//\\//}"/<folder>}
  compare_check "--output replaces a file named $label" output_replaces "$work/named" TEXT "$name" "$work"
  compare_check "--output makes a file named $label" output_replaces "$work/named" TEXT "$name" "$work" CAL.OUT new
done

# A link is followed: the file it leads to is replaced, beside which the
# new page is made, and the link stays. (Wine shows a Unix link as a
# Windows one.)
mkdir -p "$work/linked/real"
ln -s real/CAL.OUT "$work/linked/CAL.LNK"
output_through_link() {
  output_replaces "$work/linked/real" TEXT "$(windows_path "$work/linked/CAL.LNK")" "$work" || return 1
  [ -L "$work/linked/CAL.LNK" ] || { echo "  the link was replaced"; return 1; }
  [ -z "$(hidden_files "$work/linked")" ] || { echo "  left beside the link: $(hidden_files "$work/linked")"; return 1; }
}
compare_check "--output through a link replaces the file it leads to" output_through_link

# Names as long as a folder's entry may be (255 characters): too long for
# ".<name>.xxxxxx", so the temporary file is ".soldek.xxxxxx".
mkdir -p "$work/long-names"
for length in 247 248 255; do
  long_name=$(printf 'n%.0s' $(seq 1 "$length"))
  compare_check "--output replaces a file whose name has $length characters" \
    output_replaces "$work/long-names" TEXT "$(windows_path "$work/long-names/$long_name")" "$work" "$long_name"
done

# Starts a fixture that works beside a run (watch_folder, hold_open) in
# the background, its standard output into OUTPUT, and waits until it makes
# READY, for 30 s at most: its process is then in $fixture_process. When it
# ends or does not get ready, says so, makes STOP (which ends it) and fails.
start_beside() { # output, ready, stop, what it could not do, command...
  local output=$1 ready=$2 stop=$3 failure=$4 tries=0
  shift 4
  "$@" >"$output" &
  fixture_process=$!
  while [ ! -e "$ready" ]; do
    if ! kill -0 "$fixture_process" 2>/dev/null || [ "$tries" -ge 600 ]; then
      echo "  $failure"
      : >"$stop"
      wait "$fixture_process" || true
      return 1
    fi
    tries=$((tries + 1))
    sleep 0.05
  done
}

# The page is made as .<name>.xxxxxx beside the file (.soldek.xxxxxx beside
# a name too long for that), the name a run cut short leaves behind.
# watch_folder.exe tells of each file made in the folder.
fixture watch_folder
temporary_named() { # the file's name, the pattern (an extended regular expression) of its temporary file's name
  local folder=$work/watched watcher made replaced=0
  mkdir -p "$folder"
  rm -f "$work/WATCHING" "$folder/STOP"
  start_beside "$work/watched.names" "$work/WATCHING" "$folder/STOP" "the folder could not be watched" \
    wine "$work/watch_folder.exe" "$(windows_path "$folder")" "$(windows_path "$work/WATCHING")" || return 1
  watcher=$fixture_process
  output_replaces "$folder" TEXT "$(windows_path "$folder/$1")" "$work" "$1" || replaced=1
  : >"$folder/STOP"
  wait "$watcher" || { echo "  the watcher failed"; return 1; }
  rm -f "$folder/STOP" "$folder/$1"
  [ "$replaced" = 0 ] || return 1
  made=$(tr -d '\r' <"$work/watched.names" | grep -v -x -F -e "$1" || true)
  if ! grep -q -x -E "$2" <<<"$made" || [ "$(wc -l <<<"$made")" != 1 ]; then
    echo "  made beside it: $(paste -sd' ' <<<"$made" | cut -c1-300)"
    return 1
  fi
}
compare_check "--output makes its page as .CAL.OUT.xxxxxx beside CAL.OUT" \
  temporary_named CAL.OUT '\.CAL\.OUT\.[a-z0-9]{6}'
name_247=$(printf 'n%.0s' $(seq 1 247))
name_248=$(printf 'n%.0s' $(seq 1 248))
compare_check "--output makes its page as .<name>.xxxxxx beside a name of 247 characters" \
  temporary_named "$name_247" "\\.$name_247\\.[a-z0-9]{6}"
compare_check "--output makes its page as .soldek.xxxxxx beside a name of 248 characters" \
  temporary_named "$name_248" '\.soldek\.[a-z0-9]{6}'

# Whether a run that ended with STATUS was refused as it should be: status
# 1, nothing on standard output, and exactly the expected line on standard
# error.
refused() { # status, standard output file, standard error file, expected standard error
  [ "$1" = 1 ] && [ ! -s "$2" ] && [ "$(cat "$3")" = "$4" ] && return 0
  echo "  exit status $1 (expected 1); standard output $(wc -c <"$2") bytes; standard error: $(head -c 300 "$3")"
  return 1
}

# Whether the display folder holds CAL.OUT alone, as before a refused run:
# nothing made, no temporary file left.
# The file as the check left it before the run, "yesterday".
kept_yesterday() { # file
  [ "$(cat "$1")" = $'yesterday\r' ] || { echo "  $1 was changed"; return 1; }
}
display_untouched() {
  [ "$(ls -A "$work/display")" = CAL.OUT ] || { echo "  left beside CAL.OUT: $(ls -A "$work/display")"; return 1; }
}

# Faults of the files SOLDEK.EXE opens, makes and syncs: wine_faults.so, a
# Linux library loaded into the program's process, or into the Wine server
# (which opens and makes the files of every Windows program), started anew
# with the faults named and once more without any after the run.
g++ "${fixture_flags[@]}" -shared -fPIC -o "$work/wine_faults.so" tests/windows/wine_faults.cpp -ldl
serve_with() { # [NAME=VALUE...], the faults (none: a server without the library)
  wineserver -k 2>/dev/null || true
  wineserver -w
  if [ $# -gt 0 ]; then
    env "$@" LD_PRELOAD="$work/wine_faults.so" wineserver -p
  else
    wineserver -p
  fi
}

# Names already taken beside the file, as by runs cut short: the page is
# made under the next name the program tries, each name tried once, up to a
# hundred; with all hundred taken the run fails with the reason and leaves
# the file.
mkdir -p "$work/taken"
output_past_taken() { # how many names are taken
  local status=0 run_status=0 name names
  name=$(windows_path "$work/taken/CAL.OUT")
  : >"$work/taken.log"
  serve_with WINE_FAULT_ONLY="$work/taken/" WINE_FAULT_TAKEN="$1" WINE_FAULT_LOG="$work/taken.log"
  if [ "$1" -lt 100 ]; then
    output_replaces "$work/taken" TEXT "$name" "$work" || status=1
  else
    printf 'yesterday\r\n' >"$work/taken/CAL.OUT"
    wine "$work/windows/SOLDEK.EXE" TEXT --date 2024-02-29 --output "$name" \
      >"$work/output.out" 2>"$work/output.err" || run_status=$?
    refused "$run_status" "$work/output.out" "$work/output.err" \
      "soldek: $name: cannot create a temporary file beside it: File exists" || status=1
    kept_yesterday "$work/taken/CAL.OUT" || status=1
    [ "$(ls -A "$work/taken")" = CAL.OUT ] || { echo "  left beside it: $(ls -A "$work/taken")"; status=1; }
  fi
  serve_with
  names=$(sed 's,.*/,,' "$work/taken.log")
  if [ "$(wc -l <"$work/taken.log")" != "$1" ] || [ "$(sort -u <<<"$names" | wc -l)" != "$1" ] ||
    grep -q -v -x -E '\.CAL\.OUT\.[a-z0-9]{6}' <<<"$names"; then
    echo "  $(wc -l <"$work/taken.log") names tried and found taken, $(sort -u <<<"$names" | grep -c .) of them different: $(head -n 4 <<<"$names" | paste -sd' ')"
    status=1
  fi
  return "$status"
}
compare_check "--output makes its page under the next name tried beside 99 names taken, each tried once" \
  output_past_taken 99
compare_check "--output beside 100 names taken fails with status 1 and leaves the file" output_past_taken 100

# A device's name in a folder is the device, as to cmd's ">": no file to
# replace, and no file of that name made.
output_device() {
  local status=0
  wine "$work/windows/SOLDEK.EXE" TEXT --date 2024-02-29 --output "$named\\NUL" \
    >"$work/output.out" 2>"$work/output.err" || status=$?
  refused "$status" "$work/output.out" "$work/output.err" \
    "soldek: $named\\NUL: cannot replace it, as it is not a regular file" || return 1
  [ "$(ls -A "$work/named")" = "$(printf 'CAL.OUT\nsub')" ] || { echo "  left in the folder: $(ls -A "$work/named")"; return 1; }
}
compare_check "--output to a device's name in a folder refuses the device" output_device

# A folder that does not exist: status 1, one line on standard error,
# nothing on standard output, and nothing created.
output_refused() {
  local status=0 name
  name=$(windows_path "$work/display/missing/CAL.ANS")
  wine "$work/windows/SOLDEK.EXE" ANSI --date 2024-02-29 --output "$name" \
    >"$work/output.out" 2>"$work/output.err" || status=$?
  refused "$status" "$work/output.out" "$work/output.err" \
    "soldek: $name: cannot create a temporary file beside it: No such file or directory" || return 1
  [ ! -e "$work/display/missing" ] || { echo "  the missing folder was created"; return 1; }
  display_untouched
}
compare_check "--output into a missing folder fails with status 1 and leaves nothing" output_refused

# Names that are no file to replace: a stream of a file ("CAL.OUT:x"), which
# could not be renamed over from a new file and whose temporary file would
# leave ".CAL.OUT" behind, and names with a character no name may have.
# Status 1, "Invalid argument", and nothing made.
output_invalid() {
  local status name
  for name in "$(windows_path "$work/display/CAL.OUT"):x" "$(windows_path "$work/display")\CAL?.ANS" \
    "$(windows_path "$work/display")\A<B"; do
    status=0
    wine "$work/windows/SOLDEK.EXE" TEXT --date 2024-02-29 --output "$name" \
      >"$work/output.out" 2>"$work/output.err" || status=$?
    refused "$status" "$work/output.out" "$work/output.err" "soldek: $name: cannot replace it: Invalid argument" ||
      return 1
    display_untouched || return 1
  done
}
compare_check "--output naming a stream of a file or a name no file may have fails with status 1 and leaves nothing" \
  output_invalid

# A folder is not replaced: status 1, the reason, and the folder as it was.
output_folder() {
  local status=0 name
  mkdir -p "$work/display/CAL.DIR"
  name=$(windows_path "$work/display/CAL.DIR")
  wine "$work/windows/SOLDEK.EXE" TEXT --date 2024-02-29 --output "$name" \
    >"$work/output.out" 2>"$work/output.err" || status=$?
  refused "$status" "$work/output.out" "$work/output.err" "soldek: $name: cannot replace it: Is a directory" ||
    return 1
  if [ ! -d "$work/display/CAL.DIR" ] || [ -n "$(ls -A "$work/display/CAL.DIR")" ]; then
    echo "  the folder was changed"
    return 1
  fi
  rmdir "$work/display/CAL.DIR"
  display_untouched
}
compare_check "--output naming a folder fails with status 1 and leaves it" output_folder

# A page that cannot be written whole (here past the largest file this run
# may write, as on a full disk) fails the run and leaves the file as it
# was: no part of a page is renamed over it, and no temporary file stays.
output_cut_short() {
  local status=0 name reason
  name=$(windows_path "$work/display/CAL.OUT")
  printf 'yesterday\r\n' >"$work/display/CAL.OUT"
  (
    trap '' XFSZ
    ulimit -f 1
    exec wine "$work/windows/SOLDEK.EXE" ANSI --date 2024-02-29 --output "$name"
  ) >"$work/output.out" 2>"$work/output.err" || status=$?
  # The reason is the C runtime's for what Wine makes of the limit.
  reason=$(grep '^soldek: ' "$work/output.err" || true)
  if [ "$status" != 1 ] || [ -s "$work/output.out" ] || [[ $reason != "soldek: $name: cannot write the page: "?* ]] ||
    [ "$(wc -l <<<"$reason")" != 1 ]; then
    echo "  exit status $status (expected 1); standard output $(wc -c <"$work/output.out") bytes; standard error: $(head -c 300 "$work/output.err")"
    return 1
  fi
  kept_yesterday "$work/display/CAL.OUT" || return 1
  display_untouched
}
compare_check "--output of a page that cannot be written whole fails with status 1 and leaves the file" output_cut_short

# A page that cannot be synced to the disk fails the run and leaves the
# file as it was, as on Linux: it is not renamed over the file.
output_unsynced() {
  local status=0 name
  name=$(windows_path "$work/display/CAL.OUT")
  printf 'yesterday\r\n' >"$work/display/CAL.OUT"
  LD_PRELOAD="$work/wine_faults.so" WINE_FAULT_ONLY="$work/display/" WINE_FAULT_FSYNC=EIO \
    wine "$work/windows/SOLDEK.EXE" TEXT --date 2024-02-29 --output "$name" \
    >"$work/output.out" 2>"$work/output.err" || status=$?
  refused "$status" "$work/output.out" "$work/output.err" \
    "soldek: $name: cannot flush the page to the disk: Input/output error" || return 1
  kept_yesterday "$work/display/CAL.OUT" || return 1
  display_untouched
}
compare_check "--output of a page that cannot be synced to the disk fails with status 1 and leaves the file" \
  output_unsynced

# A name too long to be made whole (32,600 characters in a folder of 231,
# past the longest whole path, 32,767) names no file: status 1, the reason,
# and nothing made. (Wine runs a program in a folder of fewer than 260.)
near_limit="$work/$(printf 'w%.0s' $(seq 1 $((228 - ${#work}))))"
mkdir -p "$near_limit"
output_too_long() {
  local status=0 name
  name=$(printf 'n%.0s' $(seq 1 32600))
  (cd "$near_limit" && wine "$work/windows/SOLDEK.EXE" TEXT --date 2024-02-29 --output "$name") \
    >"$work/output.out" 2>"$work/output.err" || status=$?
  refused "$status" "$work/output.out" "$work/output.err" "soldek: $name: cannot replace it: Invalid argument" ||
    return 1
  [ -z "$(ls -A "$near_limit")" ] || { echo "  a file was made"; return 1; }
}
compare_check "--output naming a file too long to be made whole fails with status 1 and makes nothing" output_too_long

# A page that cannot be written to standard output fails the run as on
# Linux: status 1 and the reason, not a silent success.
output_full() {
  local status=0 linux_status=0
  TZ=UTC wine "$work/windows/SOLDEK.EXE" TEXT --date 2024-02-29 >/dev/full 2>"$work/full.err" || status=$?
  TZ=UTC "$work/linux/soldek" TEXT --date 2024-02-29 >/dev/full 2>"$work/full.linux" || linux_status=$?
  if [ "$status" != 1 ] || [ "$linux_status" != 1 ] || ! cmp -s "$work/full.linux" "$work/full.err"; then
    echo "  exit status $status, Linux $linux_status (expected 1); standard error: $(head -c 300 "$work/full.err")"
    return 1
  fi
}
compare_check "a full standard output fails the run with the reason" output_full

# A reader that has gone away ends the run with status 1 and no message, as
# on Linux with SIGPIPE ignored: the program starts writing only after the
# reader has left.
reader_gone() {
  {
    sleep 0.5
    local status=0
    TZ=UTC wine "$work/windows/SOLDEK.EXE" UTF8 --date 2024-02-29 2>"$work/gone.err" || status=$?
    echo "$status" >"$work/gone.status"
  } | :
  if [ "$(cat "$work/gone.status")" != 1 ] || [ -s "$work/gone.err" ]; then
    echo "  exit status $(cat "$work/gone.status") (expected 1); standard error: $(head -c 300 "$work/gone.err")"
    return 1
  fi
}
compare_check "a reader that has gone away ends the run with status 1, silently" reader_gone
# The same where the pipe is Windows' own, as cmd's "|" makes it: the
# system tells of the closed pipe in another way. closed_pipe.exe prints
# the program's status, so that the wrapper above does not take a silent
# status 1 for a run Wine ended.
fixture closed_pipe
windows_reader_gone() {
  local status
  TZ=UTC wine "$work/closed_pipe.exe" "$(windows_path "$work/windows/SOLDEK.EXE")" UTF8 --date 2024-02-29 \
    >"$work/gone.out" 2>"$work/gone.err" || true
  status=$(tr -d '\r' <"$work/gone.out")
  if [ "$status" != 1 ] || [ -s "$work/gone.err" ]; then
    echo "  exit status $status (expected 1); standard error: $(head -c 300 "$work/gone.err")"
    return 1
  fi
}
compare_check "a reader of a Windows pipe that has gone away ends the run with status 1, silently" windows_reader_gone

# The program takes its arguments, and how many there are, from the
# system's split of its command line (CommandLineToArgvW), which differs
# from the C runtime's where "" stands inside quotes. command_line.exe
# passes a command line on as it stands, as cmd does what is typed.
fixture command_line -lshell32
program="\"$(windows_path "$work/windows/SOLDEK.EXE")\""
split_three=("$work/linux/soldek" 'T"x' --date 1994-12-21)
typed_three=(wine "$work/command_line.exe" "$program \"T\"\"x --date 1994-12-21")
compare_run 'SOLDEK "T""x --date 1994-12-21 is three arguments (one to the C runtime)' 0 split_three typed_three --
split_one=(faketime '2024-02-29 12:00:00' "$work/linux/soldek" 'T" --date 1994-12-21')
typed_one=(faketime '2024-02-29 12:00:00' wine "$work/command_line.exe" "$program \"T\"\"\" --date 1994-12-21")
compare_run 'SOLDEK "T""" --date 1994-12-21 is one argument (three to the C runtime)' 0 split_one typed_one --

# An argument that is no UTF-16 (a lone surrogate, which only a Windows
# program can pass on) names no file, rather than a file of another name,
# and the other arguments stay as typed: status 1, the name with '?' for
# each lone surrogate and its Cyrillic letter kept, and nothing made. Lone
# ones from both ends of the high and of the low range, a low one before a
# high one and two low ones (U+E000 to U+E7FF stand for U+D800 to U+DFFF to
# command_line.exe).
output_lone_surrogate() {
  local status folder typed shown
  folder=$(windows_path "$work/display")
  for typed in '\xee\x80\x80:?' '\xee\x8f\xbf:?' '\xee\x90\x80:?' '\xee\x9f\xbf:?' \
    '\xee\x90\x80\xee\x80\x80:??' '\xee\x90\x80\xee\x90\x80:??'; do
    shown=${typed#*:}
    status=0
    # shellcheck disable=SC2059 # the bytes of the lone surrogates, as printf escapes
    wine "$work/command_line.exe" "$program TEXT --date 2024-02-29 --output \"$folder\\Ж$(printf "${typed%:*}").ANS\"" \
      >"$work/output.out" 2>"$work/output.err" || status=$?
    refused "$status" "$work/output.out" "$work/output.err" \
      "soldek: $folder\\Ж$shown.ANS: cannot replace it: Invalid argument" || return 1
    display_untouched || return 1
  done
}
compare_check "--output naming a file with a lone surrogate fails with status 1 and makes no other file" \
  output_lone_surrogate
# Characters past U+FFFF, a pair of surrogates each (the first, an emoji
# and the last), are no lone surrogates: the file is made with its name as
# typed.
beyond=$(printf '\xf0\x90\x80\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf.ANS')
compare_check "--output makes a file named with characters past U+FFFF" \
  output_replaces "$work/display" TEXT "$(windows_path "$work/display")\\$beyond" "$work" "$beyond" new
rm -f "$work/display/$beyond"

# Windows shows the program's name, version, description and copyright in
# the file's Properties, the version being the one the program prints, the
# description the project's and the copyright the licence's, in English
# (United States), in Unicode: the translation by which Windows finds them.
fixture version_info -lversion
version=$("$work/linux/soldek" --version)
version=${version#soldek }
version_shown() {
  local description copyright expected shown
  description=$(sed -n 's/^CMAKE_PROJECT_DESCRIPTION:STATIC=//p' build/windows/CMakeCache.txt)
  copyright=$(grep '^Copyright (c) ' LICENSE)
  expected=$(printf '%s\n' "$version.0" "$version.0" 040904B0 soldek "$version" "$version" SOLDEK.EXE "$description" \
    "$copyright (MIT licence)")
  shown=$(wine "$work/version_info.exe" "$(windows_path "$work/windows/SOLDEK.EXE")" \
    ProductName FileVersion ProductVersion OriginalFilename FileDescription LegalCopyright | tr -d '\r') || true
  [ "$shown" = "$expected" ] || { echo "  shown: $(echo "$shown" | paste -sd' ')"; return 1; }
}
compare_check "Windows shows SOLDEK.EXE's name and version" version_shown
# A release build is stripped: no debugging sections, no symbol table.
stripped() {
  ! x86_64-w64-mingw32-objdump -h build/windows/SOLDEK.EXE | grep -q '\.debug_' &&
    x86_64-w64-mingw32-objdump -t build/windows/SOLDEK.EXE | grep -q '^no symbols$'
}
compare_check "a release SOLDEK.EXE is stripped" stripped

# The zip holds the program built, its manual, README, licence, example
# configuration file and FILE_ID.DIZ, the text with CR LF line ends and
# the description as a file area wants it (at most 10 lines of at most 45
# characters); unpacked, the program reads the example renamed SOLDEK.CFG.
zip_holds() {
  local unpacked=$work/unpacked zip=build/windows/soldek-$version-win64.zip listed
  mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$root/$zip") || { echo "  $zip cannot be unpacked"; return 1; }
  listed=$(find "$unpacked" -mindepth 1 -printf '%f\n' | sort | paste -sd' ')
  [ "$listed" = "EXAMPLE.CFG FILE_ID.DIZ LICENSE.TXT README.TXT SOLDEK.EXE SOLDEK.TXT" ] ||
    { echo "  it holds $listed"; return 1; }
  cmp -s "$unpacked/SOLDEK.EXE" build/windows/SOLDEK.EXE || { echo "  its SOLDEK.EXE is not the one built"; return 1; }
  local text
  for text in EXAMPLE.CFG FILE_ID.DIZ LICENSE.TXT README.TXT SOLDEK.TXT; do
    if [ ! -s "$unpacked/$text" ] || grep -q -v $'\r$' "$unpacked/$text"; then
      echo "  $text is empty or has a line end other than CR LF"
      return 1
    fi
  done
  grep -q "^soldek $version " "$unpacked/FILE_ID.DIZ" ||
    { echo "  FILE_ID.DIZ does not begin with soldek $version"; return 1; }
  tr -d '\r' <"$unpacked/FILE_ID.DIZ" >"$work/description"
  if LC_ALL=C grep -q '[^ -~]' "$work/description" || [ "$(wc -l <"$work/description")" -gt 10 ] ||
    [ "$(awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }' "$work/description")" -gt 45 ]; then
    echo "  FILE_ID.DIZ is not at most 10 lines of at most 45 printable ASCII characters"
    return 1
  fi
  grep -q 'draw today.s calendar' "$unpacked/SOLDEK.TXT" || { echo "  SOLDEK.TXT is not the manual"; return 1; }
  wine "$unpacked/SOLDEK.EXE" --help | tail -n 1 | grep -q '^More in the manual, SOLDEK.TXT, ' ||
    { echo "  --help does not send the reader to SOLDEK.TXT"; return 1; }
  mv "$unpacked/EXAMPLE.CFG" "$unpacked/SOLDEK.CFG"
  TZ=UTC wine "$unpacked/SOLDEK.EXE" TEXT --date 1994-12-21 >"$work/unpacked.out"
  mkdir -p "$work/example-linux"
  cp "$linux_program" "$work/example-linux/soldek"
  cp docs/example.cfg "$work/example-linux/soldek.cfg"
  TZ=UTC "$work/example-linux/soldek" TEXT --date 1994-12-21 >"$work/unpacked.linux"
  cmp -s "$work/unpacked.linux" "$work/unpacked.out" || {
    compare_report "the page with the example configuration file" "$work/unpacked.linux" "$work/unpacked.out"
    return 1
  }
  grep -q 'Black Cat' "$work/unpacked.out" || { echo "  the page does not show the example's header"; return 1; }
}
compare_check "the zip holds SOLDEK.EXE, its manual, README, licence, example and FILE_ID.DIZ" zip_holds

# Windows' environment names have no case: no_color is NO_COLOR.
no_color_any_case() {
  env -u NO_COLOR no_color=1 TZ=UTC wine "$work/windows/SOLDEK.EXE" UTF8 --date 1994-12-21 >"$work/no_color.out"
  env NO_COLOR=1 TZ=UTC "$work/linux/soldek" UTF8 --date 1994-12-21 >"$work/no_color.linux"
  cmp -s "$work/no_color.linux" "$work/no_color.out" ||
    { compare_report "the page" "$work/no_color.linux" "$work/no_color.out"; return 1; }
}
compare_check "no_color=1 asks the UTF8 mode for no colour" no_color_any_case

# A configuration file that another program holds open for itself fails
# the run: status 1, one line on standard error, no page. One that another
# program has open too, but shares, is read as ever.
fixture hold_open
programs_apart held "$compare_config"
# Runs SOLDEK.EXE ARGUMENTS... while another program holds FILE open, for
# itself (alone) or shared in every way (shared): its status, standard
# output and standard error in held.status, held.out and held.err.
run_while_held() { # alone|shared, file, arguments...
  local how=$1 file=$2 holder status=0
  shift 2
  rm -f "$work/held/HELD" "$work/held/RELEASE"
  start_beside "$work/holder.out" "$work/held/HELD" "$work/held/RELEASE" "the file could not be held open" \
    wine "$work/hold_open.exe" "$how" "$(windows_path "$file")" \
    "$(windows_path "$work/held/HELD")" "$(windows_path "$work/held/RELEASE")" || return 1
  holder=$fixture_process
  wine "$work/held/SOLDEK.EXE" "$@" >"$work/held.out" 2>"$work/held.err" || status=$?
  echo "$status" >"$work/held.status"
  : >"$work/held/RELEASE"
  wait "$holder" || { echo "  the program that held the file failed"; return 1; }
}
config_held() { # alone|shared, expected status, expected standard error
  run_while_held "$1" "$work/held/SOLDEK.CFG" TEXT --date 1994-12-21 || return 1
  local status
  status=$(cat "$work/held.status")
  if [ "$status" != "$2" ] || [ "$(cat "$work/held.err")" != "$3" ]; then
    echo "  exit status $status (expected $2); standard error: $(head -c 300 "$work/held.err")"
    return 1
  fi
  if [ "$2" = 0 ]; then
    TZ=UTC "$work/held-linux/soldek" TEXT --date 1994-12-21 >"$work/held.linux"
    cmp -s "$work/held.linux" "$work/held.out" || {
      compare_report "the page" "$work/held.linux" "$work/held.out"
      return 1
    }
  elif [ -s "$work/held.out" ]; then
    echo "  $(wc -c <"$work/held.out") bytes on standard output"
    return 1
  fi
}
compare_check "a configuration file another program holds for itself fails the run" \
  config_held alone 1 "soldek: $(windows_path "$work/held/SOLDEK.CFG"): cannot open the configuration file: Resource temporarily unavailable"
compare_check "a configuration file another program shares, even to be written and deleted, is read" \
  config_held shared 0 ""

# A configuration file this user may not read is as if there were none,
# as on Linux. Root may read any file: as root, both programs run without
# the two capabilities that let it, and so does the Wine server that opens
# files for SOLDEK.EXE, started anew for this run and after it.
programs_apart unreadable "$compare_config"
chmod 000 "$work/unreadable/SOLDEK.CFG" "$work/unreadable-linux/soldek.cfg"
unprivileged=()
if [ "$(id -u)" = 0 ]; then
  # Out of the inheritable set too: a container may put them there, and
  # root's program would get them back from it.
  unprivileged=(setpriv '--inh-caps=-dac_override,-dac_read_search' '--bounding-set=-dac_override,-dac_read_search' --)
  wineserver -k
  wineserver -w
fi
unreadable_linux=("${unprivileged[@]}" "$work/unreadable-linux/soldek")
unreadable_windows=("${unprivileged[@]}" wine "$work/unreadable/SOLDEK.EXE")
compare_run "an unreadable SOLDEK.CFG is as if there were none" 0 unreadable_linux unreadable_windows -- \
  TEXT --date 1994-12-21
# shellcheck disable=SC2016 # expanded by that sh
compare_check "an unreadable SOLDEK.CFG is not read" sh -c '! grep -q "Black Cat BBS" "$1"' sh "$work/compare.candidate"
if [ "$(id -u)" = 0 ]; then
  serve_with
fi

# A SOLDEK.CFG that cannot be opened, as on a share that fails, fails the
# run with the reason, as on Linux; one that another program removes after
# the program has looked at it, just before it is opened, is as if there
# were none, and is not made anew.
programs_apart faulty
config_fault() { # EIO or removed
  local status=0 config="$work/faulty/SOLDEK.CFG"
  cp "$compare_config" "$config"
  serve_with WINE_FAULT_ONLY="$config" WINE_FAULT_OPEN="$1"
  TZ=UTC wine "$work/faulty/SOLDEK.EXE" TEXT --date 1994-12-21 >"$work/faulty.out" 2>"$work/faulty.err" ||
    status=$?
  serve_with
  if [ "$1" = EIO ]; then
    refused "$status" "$work/faulty.out" "$work/faulty.err" \
      "soldek: $(windows_path "$config"): cannot open the configuration file: Input/output error"
    return
  fi
  TZ=UTC "$work/faulty-linux/soldek" TEXT --date 1994-12-21 >"$work/faulty.linux"
  if [ "$status" != 0 ] || [ -s "$work/faulty.err" ] || ! cmp -s "$work/faulty.linux" "$work/faulty.out"; then
    echo "  exit status $status; standard error: $(head -c 300 "$work/faulty.err")"
    return 1
  fi
  [ ! -e "$config" ] || { echo "  SOLDEK.CFG is there again ($(wc -c <"$config") bytes)"; return 1; }
}
compare_check "a SOLDEK.CFG that cannot be opened fails the run with the reason" config_fault EIO
compare_check "a SOLDEK.CFG removed just before it is opened is as if there were none, and not made" \
  config_fault removed

# A page that another program holds open, and does not let be deleted, as
# a node showing it may, is not replaced: status 1, the reason, the page
# as it was, and no new page left beside it.
mkdir -p "$work/held-page"
output_held() {
  local page="$work/held-page/CAL.OUT"
  printf 'yesterday\r\n' >"$page"
  run_while_held alone "$page" TEXT --date 2024-02-29 --output "$(windows_path "$page")" || return 1
  refused "$(cat "$work/held.status")" "$work/held.out" "$work/held.err" \
    "soldek: $(windows_path "$page"): cannot rename the new page over it: Permission denied" || return 1
  kept_yesterday "$page" || return 1
  [ "$(ls -A "$work/held-page")" = CAL.OUT ] || { echo "  left beside it: $(ls -A "$work/held-page")"; return 1; }
}
compare_check "--output over a page another program holds fails with status 1 and leaves it" output_held

if [ -s "$work/wine-again.log" ]; then
  echo "Wine ended $(wc -l <"$work/wine-again.log") runs before the program started; each was run again:"
  sed 's/^/  /' "$work/wine-again.log"
fi
finish "SOLDEK.EXE under Wine against Linux"
