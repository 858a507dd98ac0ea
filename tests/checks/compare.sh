# shellcheck shell=bash disable=SC2154 # compare_work and config_files are the caller's
# Compares two builds of soldek run side by side: the x86-64 Linux program
# (the reference) and another (a cross build under qemu, SOLDEK.EXE under
# Wine). Sourced by tests/cross/compare.sh and tests/windows/compare.sh.
#
# The caller sets
#   compare_work       a scratch folder of its own
#   config_files       the paths where both programs look for their
#                      configuration file beside them
# and names each side's command line as an array, for example
#   reference=("$work/linux/soldek")   candidate=(wine "$work/SOLDEK.EXE")
# then calls compare_pages, compare_messages and compare_clock with the
# names of those arrays, compare_check for checks of its own, and finish
# (tests/checks/count.sh) with its name last. Every run has TZ=UTC and no
# NO_COLOR but where one is given.

# The days compared: the first and the last the program draws, leap days,
# the day the calendar changed in Britain, the end of a 32-bit time_t and
# the day after it, a century that is no leap year.
compare_dates=(0001-01-01 0999-01-01 1752-09-14 1900-02-28 1994-12-21 2000-02-29 2024-02-29
  2038-01-19 2038-01-20 2100-03-01 9999-12-31)
# The modes, each with the environment it is run in.
compare_modes=("ANSI" "PCB" "TEXT" "UTF8" "UTF8 NO_COLOR=1")
# The configuration file of the reference pages: two header lines with a
# code page 437 character (0xFE, a small square) and DOS line ends.
compare_config="$(cd "$(dirname "${BASH_SOURCE[0]}")/../data" && pwd)/reference-header.cfg"

# The x86-64 Linux program the others are held against where the caller
# names none: the test build's, built first, which reads its system
# configuration file from its own build tree, so that no soldek.cfg in
# this machine's /etc or /usr/local/etc changes a page. A failed build
# says why on standard error.
compare_native_program() {
  local log
  log=$(mktemp)
  if ! { cmake --preset test && cmake --build --preset test --target soldek; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "FAILED: the test build of the Linux program" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
  echo build/test/soldek
}

# shellcheck source=tests/checks/readable.sh
source "$(dirname "${BASH_SOURCE[0]}")/readable.sh"
# shellcheck source=tests/checks/count.sh
source "$(dirname "${BASH_SOURCE[0]}")/count.sh"

# Says how two files differ: their sizes, the first byte that differs, and
# the first lines of a diff of their readable forms.
compare_report() { # what, reference file, candidate file
  echo "  $1: reference $(wc -c <"$2") bytes, candidate $(wc -c <"$3") bytes; $(cmp "$2" "$3" 2>&1 | sed 's/^[^:]*: //' || true)"
  diff <(readable "$2") <(readable "$3") | head -n 20 | sed 's/^/    /' || true
}

compare_fail() { # message
  count_failure "$1" DIFFERS
}

# Runs the two command lines with the same arguments and requires the same
# standard output, the same standard error, and both exit statuses to be
# STATUS. When compare_drop is set, lines matching it (a sed pattern) are
# left out of standard output on both sides first.
compare_run() { # label, status, reference array, candidate array, [NAME=VALUE...] -- arguments...
  local label=$1 status=$2
  local -n left=$3 right=$4
  shift 4
  local environment=()
  while [ "$1" != "--" ]; do
    environment+=("$1")
    shift
  done
  shift
  local out=$compare_work/compare
  local left_status=0 right_status=0
  env -u NO_COLOR TZ=UTC "${environment[@]}" "${left[@]}" "$@" >"$out.reference" 2>"$out.reference-err" ||
    left_status=$?
  env -u NO_COLOR TZ=UTC "${environment[@]}" "${right[@]}" "$@" >"$out.candidate" 2>"$out.candidate-err" ||
    right_status=$?
  if [ -n "${compare_drop:-}" ]; then
    sed -i "/$compare_drop/d" "$out.reference" "$out.candidate"
  fi
  count_check
  if [ "$left_status" != "$status" ] || [ "$right_status" != "$status" ] ||
    ! cmp -s "$out.reference" "$out.candidate" || ! cmp -s "$out.reference-err" "$out.candidate-err"; then
    compare_fail "$label"
    if [ "$left_status" != "$status" ] || [ "$right_status" != "$status" ]; then
      echo "  exit status: reference $left_status, candidate $right_status, expected $status"
    fi
    cmp -s "$out.reference" "$out.candidate" || compare_report "standard output" "$out.reference" "$out.candidate"
    cmp -s "$out.reference-err" "$out.candidate-err" ||
      compare_report "standard error" "$out.reference-err" "$out.candidate-err"
    return
  fi
  # Two programs that print nothing agree, and show nothing.
  if [ "$status" = 0 ] && [ ! -s "$out.reference" ]; then
    compare_fail "$label: both printed nothing"
  fi
}

# Every mode on every day, without a configuration file and with one.
compare_pages() { # reference array, candidate array
  local with_config date mode
  for with_config in no yes; do
    local file
    for file in "${config_files[@]}"; do
      if [ "$with_config" = yes ]; then
        cp "$compare_config" "$file"
      else
        rm -f "$file"
      fi
    done
    for date in "${compare_dates[@]}"; do
      for mode in "${compare_modes[@]}"; do
        read -ra words <<<"$mode"
        compare_run "$mode on $date, configuration file: $with_config" 0 "$1" "$2" "${words[@]:1}" -- \
          "${words[0]}" --date "$date"
      done
    done
  done
}

# What the programs say besides pages: the usage for a bad command line,
# a refused date, --version and --help (the line naming the system's
# configuration file, which differs by build and is absent on Windows, and
# the one naming the manual, which differs by system, left out).
compare_messages() { # reference array, candidate array
  compare_run "the usage for no mode" 1 "$1" "$2" --
  compare_run "the usage for an unknown mode" 1 "$1" "$2" -- XYZZY
  compare_run "a refused date" 1 "$1" "$2" -- TEXT --date 1994-02-30
  compare_run "--version" 0 "$1" "$2" -- --version
  compare_drop='^When there is none, the header lines come from \|^More in the manual' \
    compare_run "--help" 0 "$1" "$2" -- --help
}

# One run through each side's clock, set to a moment of DATE (in UTC, or in
# the environment given, such as TZ=Asia/Tokyo): the pages agree, and they
# are DATE's page (the clock was set, not today's).
compare_clock() { # date, reference array set to that clock, candidate array set to that clock, reference array[, NAME=VALUE...]
  # Local names of their own, apart from any array name a caller passes.
  local date=$1 clock_reference_name=$2 clock_candidate_name=$3 mode
  local -n dated=$4
  shift 4
  for mode in ANSI UTF8; do
    compare_run "$mode through the clock on $date${*:+ with $*}" 0 "$clock_reference_name" "$clock_candidate_name" \
      "$@" -- "$mode"
    env -u NO_COLOR TZ=UTC "${dated[@]}" "$mode" --date "$date" >"$compare_work/compare.dated"
    count_check
    if ! cmp -s "$compare_work/compare.candidate" "$compare_work/compare.dated"; then
      compare_fail "$mode through the clock is not the page of $date"
      compare_report "standard output" "$compare_work/compare.dated" "$compare_work/compare.candidate"
    fi
  done
}

# A check of the caller's own, counted with the comparisons.
compare_check() { # description, command...
  local what=$1
  shift
  count_check
  "$@" || compare_fail "$what"
}
