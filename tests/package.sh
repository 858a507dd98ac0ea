#!/usr/bin/env bash
# Builds the Debian package (the "package" preset, or package-ARCH for a
# cross target), checks it with lintian (no error and no warning), checks
# the packaged program's hardening and runs it (under qemu for a cross
# target). For the build machine's own architecture it then installs the
# package, runs the installed program, checks its files and
# /etc/soldek.cfg, follows the nightly recipes to their end (the example
# systemd units verified and their commands run, the README's cron lines
# run in cron's environment), and removes the package again. Installing needs
# root (dpkg -i).
#
#   tests/package.sh            soldek_<version>_<arch>.deb of this machine
#   tests/package.sh aarch64    build/package-aarch64/soldek_<version>_arm64.deb:
#                               built, checked and run under qemu (also
#                               armhf and s390x)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
target=${1:-}
if [ -z "$target" ]; then
  preset=package
  architecture=$(dpkg --print-architecture)
  emulator=()
else
  preset=package-$target
  case "$target" in
  aarch64) architecture=arm64 triple=aarch64-linux-gnu ;;
  armhf) architecture=armhf triple=arm-linux-gnueabihf ;;
  s390x) architecture=s390x triple=s390x-linux-gnu ;;
  *)
    echo "tests/package.sh: no cross package for $target (aarch64, armhf or s390x)" >&2
    exit 2
    ;;
  esac
  emulator=("qemu-$( [ "$target" = armhf ] && echo arm || echo "$target")" -L "/usr/$triple")
fi

# The installed checks create and remove /etc/soldek.cfg. A machine's own
# file stays as it is: the script then runs in a mount namespace of its
# own, whose /etc is a copy without it, held in a tmpfs that ends with the
# namespace.
# The script run there finds no /etc/soldek.cfg, so it does not come back here.
# A symbolic link counts, even one that leads nowhere: it is somebody's.
system_file_here() { [ -e /etc/soldek.cfg ] || [ -L /etc/soldek.cfg ]; }
if [ -z "$target" ] && system_file_here; then
  if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "/etc/soldek.cfg exists here, and no mount namespace can hide it; not touching it" >&2
    exit 1
  fi
  hidden=$(mktemp -d)
  status=0
  # shellcheck disable=SC2016 # $1 and $2 are the inner shell's
  unshare --mount --propagation private sh -c '
    mount -t tmpfs tmpfs "$1" && cp -a /etc "$1/etc" && rm -rf "$1/etc/soldek.cfg" &&
      mount --bind "$1/etc" /etc && exec bash "$2"' \
    sh "$hidden" "$root/tests/package.sh" || status=$?
  rmdir "$hidden"
  exit "$status"
fi
version=$(sed -n 's/^project(soldek VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rm -f "build/$preset"/soldek_*.deb
# Built under the strictest umask a packager may have: the package's
# folders must be 755 all the same, which lintian checks.
if ! (umask 077 && cmake --workflow --preset "$preset") >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "FAILED: cmake --workflow --preset $preset"
  exit 1
fi
deb=build/$preset/soldek_${version}_$architecture.deb
if [ ! -f "$deb" ] || [ "$(find "build/$preset" -maxdepth 1 -name 'soldek_*.deb' | wc -l)" != 1 ]; then
  echo "FAILED: the $preset build made no $deb, or more than it: $(ls "build/$preset"/soldek_*.deb 2>/dev/null)"
  exit 1
fi
echo "built $deb"

# shellcheck source=tests/checks/count.sh
. tests/checks/count.sh

# Lintian's status says it all: it fails for every error or warning it
# prints, and for a run that could not check the package (no lintian, a
# package it cannot read), which prints no tag at all.
lintian_status=0
# lintian's temporary files go into the work folder, which is removed with
# them: lintian leaves some of its own behind in TMPDIR.
TMPDIR=$work lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
  lintian_status=$?
grep -v 'running with root privileges is not recommended' "$work/lintian" | sed 's/^/  lintian: /' || true
check "lintian reports no error and no warning" test "$lintian_status" -eq 0
check "the package is for $architecture" test "$(dpkg-deb -f "$deb" Architecture)" = "$architecture"
dpkg-deb -c "$deb" >"$work/contents"
check "the package holds no configuration file in /etc" sh -c "! grep -q '\\./etc/' '$work/contents'"

unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
program=$unpacked/usr/bin/soldek
readelf -h -l -d -S -V -W "$program" >"$work/elf"
nm -D "$program" >"$work/symbols"
check "the packaged binary is stripped" sh -c "! grep -q '\\.symtab' '$work/elf'"
check "the packaged binary is a position-independent executable" grep -q 'DYN (Position-Independent' "$work/elf"
check "the packaged binary binds now, with full RELRO" \
  sh -c "grep -q 'FLAGS.*BIND_NOW' '$work/elf' && grep -q GNU_RELRO '$work/elf'"
check "the packaged binary has the stack protector" grep -q __stack_chk_fail "$work/symbols"
check "the packaged binary has fortified calls" grep -q '__[a-z_]*_chk@' "$work/symbols"
check "the packaged binary loads no C++ runtime" sh -c "! grep -E 'NEEDED.*(libstdc\\+\\+|libgcc_s)' '$work/elf'"
# The C library the package asks for must have every symbol version the
# program needs.
newest=$(grep -o 'Name: GLIBC_[0-9.]*' "$work/elf" | sed 's/.*GLIBC_//' | sort -V | tail -1)
depends=$(dpkg-deb -f "$deb" Depends)
echo "  Depends: $depends (the program needs GLIBC_$newest)"
depends_covers() {
  [[ "$depends" =~ ^libc6\ \(\>=\ ([0-9.]+)\)$ ]] &&
    [ "$(printf '%s\n%s\n' "$newest" "${BASH_REMATCH[1]}" | sort -V | tail -1)" = "${BASH_REMATCH[1]}" ]
}
check "the package depends on libc6 from a version with every symbol the program needs" depends_covers
for unit in soldek-refresh.service soldek-refresh.timer; do
  check "the package holds the example $unit" \
    cmp -s "$unpacked/usr/share/doc/soldek/examples/$unit" "docs/$unit"
done
# The program prints the project's version; the manual page, the README and
# the newest changelog entry are written by hand, and a release must not
# ship the last one's (the Windows zip's text files are made from the same
# files).
versions_named() { # the distinct versions of soldek a file names, across line breaks
  tr '\n' ' ' | grep -oE '(soldek[ _-]|version )[0-9]+\.[0-9]+\.[0-9]+' | sed -E 's/^[^0-9]+//' | sort -u
}
doc=$unpacked/usr/share/doc/soldek
check "the newest changelog entry is version $version" \
  test "$(gzip -dc "$doc/changelog.gz" | head -n 1 | cut -d ' ' -f 1,2)" = "soldek ($version)"
check "the manual page names version $version and no other" \
  test "$(gzip -dc "$unpacked/usr/share/man/man1/soldek.1.gz" | versions_named)" = "$version"
check "the README names version $version and no other" \
  test "$(gzip -dc "$doc/README.md.gz" | versions_named)" = "$version"

# The packaged program itself: a package build, which reads /etc/soldek.cfg
# (a test build would name a folder of its build tree), and draws the
# reference page. The configuration file beside it keeps this machine's
# /etc out of the page.
cp tests/data/reference-header.cfg "$unpacked/usr/bin/soldek.cfg"
packaged() { "${emulator[@]}" "$program" "$@"; }
draws_reference() { packaged TEXT --date 1994-12-21 | cmp -s - tests/data/golden/1994-12-21-header.txt; }
check "the packaged program draws the reference page" draws_reference
names_etc() { grep -qx 'When there is none, the header lines come from /etc/soldek.cfg.'; }
packaged --help >"$work/packaged-help"
check "the packaged program's --help names /etc/soldek.cfg" names_etc <"$work/packaged-help"
rm -rf "$unpacked"

if [ "$architecture" != "$(dpkg --print-architecture)" ]; then
  finish "$(basename "$deb")"
  exit
fi

if dpkg-query -W soldek >/dev/null 2>&1; then
  echo "soldek is already installed here; not touching it" >&2
  exit 1
fi
# A machine's own file was hidden at the start (above); one that has
# appeared since the build began is somebody's, not this check's.
if system_file_here; then
  echo "/etc/soldek.cfg exists here; not touching it" >&2
  exit 1
fi
dpkg -i "$deb" >/dev/null
trap 'dpkg -r soldek >/dev/null 2>&1 || true; rm -f /etc/soldek.cfg; rm -rf "$work"' EXIT

page=$work/page
check "the installed soldek prints a whole TEXT page" \
  sh -c "/usr/bin/soldek TEXT > '$page' && [ \$(wc -c < '$page') -eq 1620 ]"
check "without /etc/soldek.cfg the page has no header lines" \
  sh -c "[ \"\$(head -c 79 '$page' | tr -d ' ')\" = '' ]"
check "the installed soldek is found on PATH" sh -c 'command -v soldek | grep -qx /usr/bin/soldek'
version_line() { soldek --version | cmp -s - <(printf 'soldek %s\n' "$(dpkg-query -W -f='${Version}' soldek)"); }
check "--version prints the package's version and LF" version_line
soldek --help >"$work/help"
ascii_lines() { # only printable ASCII and LF, and an LF at the end
  ! LC_ALL=C grep -q -P '[^\x0A\x20-\x7E]' "$1" && [ "$(tail -c 1 "$1" | od -An -tx1 | tr -d ' ')" = 0a ]
}
check "--help is ASCII text with LF line ends" ascii_lines "$work/help"
check "--help names /etc/soldek.cfg" names_etc <"$work/help"
check "the man page is installed, compressed" sh -c 'gzip -t /usr/share/man/man1/soldek.1.gz'
check "the copyright file is the licence" cmp -s /usr/share/doc/soldek/copyright LICENSE
check "the changelog is installed, compressed" sh -c 'gzip -t /usr/share/doc/soldek/changelog.gz'
check "the example configuration is installed" cmp -s /usr/share/doc/soldek/examples/soldek.cfg docs/example.cfg
readme_installed() { gzip -dc /usr/share/doc/soldek/README.md.gz | cmp -s - README.md; }
check "the README is installed, compressed" readme_installed
check "a bad command line exits with 1" sh -c '/usr/bin/soldek >/dev/null; [ $? -eq 1 ]'
cp /usr/share/doc/soldek/examples/soldek.cfg /etc/soldek.cfg
check "with /etc/soldek.cfg the page shows its header lines" \
  sh -c "/usr/bin/soldek TEXT | head -c 79 | grep -q 'The Black Cat BBS'"

# The nightly recipes, with /etc/soldek.cfg in place, pointed at a scratch
# folder instead of /bbs/display.
display=$work/display
mkdir "$display"
units=$work/units
mkdir "$units"
for unit in soldek-refresh.service soldek-refresh.timer; do
  sed "s|/bbs/display|$display|g" "/usr/share/doc/soldek/examples/$unit" >"$units/$unit"
done
# systemd-analyze also runs man for the units' Documentation= lines.
verify_units() {
  if ! systemd-analyze verify "$units/soldek-refresh.timer" "$units/soldek-refresh.service" >"$work/verify" 2>&1 ||
    [ -s "$work/verify" ]; then
    sed 's/^/  /' "$work/verify"
    return 1
  fi
}
check "systemd-analyze verify accepts the example units" verify_units

# The timer's times, in zones whose summer time begins at midnight
# (Havana, Beirut, Santiago), at one (London) and at two (New York): each
# day of a year has a run.
every_day_has_a_run() {
  local when zone days
  when=$(sed -n 's/^OnCalendar=//p' "$units/soldek-refresh.timer")
  for zone in America/Havana Asia/Beirut America/Santiago Europe/London America/New_York; do
    # A zone this machine does not know (no tzdata) is UTC, where every
    # day has its run whatever the timer says.
    if [ "$(TZ=$zone date -d '2027-01-15 12:00Z' +%z)" = "$(TZ=$zone date -d '2027-07-15 12:00Z' +%z)" ]; then
      echo "  $zone: no summer time known here (is tzdata installed?)"
      return 1
    fi
    days=$(TZ=$zone systemd-analyze calendar --base-time='2026-12-31 12:00' --iterations=800 "$when" |
      sed -n 's/.*\(Next elapse\|Iter\. #[0-9]*\): [A-Z][a-z]* \(2027-[0-9-]*\) .*/\2/p' | sort -u | wc -l)
    if [ "$days" != 365 ]; then
      echo "  $zone: runs on $days of the 365 days of 2027"
      return 1
    fi
  done
}
check "the timer runs on every day of a year, also where summer time begins at midnight" every_day_has_a_run

# Whether the screens in the display folder are the pages of today, drawn
# as the same environment draws them; a run across midnight is repeated.
todays_pages() { # command that writes CAL.ANS and CAL.PCB...
  local day
  for _ in 1 2; do
    day=$(date +%F)
    "$@" || return 1
    env -i PATH=/usr/bin:/bin /usr/bin/soldek ANSI >"$work/today.ans"
    env -i PATH=/usr/bin:/bin /usr/bin/soldek PCB >"$work/today.pcb"
    [ "$(date +%F)" = "$day" ] && break
  done
  cmp -s "$display/CAL.ANS" "$work/today.ans" && cmp -s "$display/CAL.PCB" "$work/today.pcb" &&
    [ "$(ls -A "$display")" = "$(printf 'CAL.ANS\nCAL.PCB')" ]
}
stale_screens() {
  printf 'yesterday\r\n' >"$display/CAL.ANS"
  printf 'yesterday\r\n' >"$display/CAL.PCB"
}

# The service's commands, run as systemd runs a oneshot service: in order,
# each only after the one before succeeded, with no shell, in /, with
# systemd's PATH and nothing else in the environment. (A container such as
# CI's has no running systemd to start the service itself.)
run_exec_start() {
  local line words
  while IFS= read -r line; do
    read -ra words <<<"${line#ExecStart=}"
    (cd / && env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin "${words[@]}" </dev/null) || return 1
  done < <(grep '^ExecStart=' "$units/soldek-refresh.service")
}
stale_screens
check "the service's commands replace both screens with today's pages" todays_pages run_exec_start
two_commands() { [ "$(grep -c '^ExecStart=/usr/bin/soldek ' "$units/soldek-refresh.service")" = 2 ]; }
check "the service runs the installed program, twice" two_commands

# The README's cron lines, as cron runs them: by sh, with the user's home
# and cron's PATH in the environment, the board's folder here instead.
mapfile -t cron_lines < <(sed -n 's/^5 0 \* \* \* //p' README.md)
check "the README gives two cron lines, one with a log" test "${#cron_lines[@]}" = 2
manual_cron_lines() { sed -n 's/\\-/-/g; s/^5 0 \* \* \* //p' docs/soldek.1; }
check "the manual gives the README's cron lines" \
  test "$(manual_cron_lines)" = "$(printf '%s\n' "${cron_lines[@]}")"
home=$work/home
mkdir "$home"
cron_line() { # which line (0, 1), folder of CAL.ANS, folder of CAL.PCB
  local command=${cron_lines[$1]}
  command=${command//\/bbs\/display\/CAL.ANS/$2/CAL.ANS}
  command=${command//\/bbs\/display\/CAL.PCB/$3/CAL.PCB}
  env -i PATH=/usr/bin:/bin HOME="$home" sh -c "$command"
}
for line in 0 1; do
  stale_screens
  check "cron line $((line + 1)) replaces both screens with today's pages" \
    todays_pages cron_line "$line" "$display" "$display"
done
check "the cron line with a log writes nothing to it when all went well" test ! -s "$home/soldek.log"
# A run that fails (its folder is gone) says so in one line, on standard
# error or in the log, and makes no folder.
missing_folder_said() { # the message
  [[ $1 == "soldek: $display/missing/CAL.ANS: "* ]] && [ ! -e "$display/missing" ]
}
cron_fails() {
  ! cron_line 0 "$display/missing" "$display" 2>"$work/cron.err" &&
    [ "$(wc -l <"$work/cron.err")" = 1 ] && missing_folder_said "$(cat "$work/cron.err")"
}
check "a cron line whose folder is missing exits non-zero with one message and makes no folder" cron_fails
# The log keeps what earlier nights wrote, and adds the message and then the
# date of the night that failed.
logged_failure() {
  local log=$home/soldek.log
  echo 'an earlier night' >"$log"
  cron_line 1 "$display/missing" "$display" 2>"$work/cron.err" && [ ! -s "$work/cron.err" ] &&
    [ "$(wc -l <"$log")" = 3 ] && [ "$(head -n 1 "$log")" = 'an earlier night' ] &&
    missing_folder_said "$(sed -n 2p "$log")" && date -d "$(sed -n 3p "$log")" >/dev/null 2>&1
}
check "the cron line with a log adds the message and the night's date to it, and says nothing" logged_failure
rm -f /etc/soldek.cfg

dpkg -r soldek >/dev/null
trap 'rm -rf "$work"' EXIT
check "removing the package removes the program" test ! -e /usr/bin/soldek
check "removing the package removes the man page" test ! -e /usr/share/man/man1/soldek.1.gz
check "removing the package removes the examples" test ! -e /usr/share/doc/soldek/examples/soldek-refresh.service
finish "$(basename "$deb")"
