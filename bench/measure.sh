#!/usr/bin/env bash
# Measures what a run of soldek costs as a whole process, against the floor
# (an empty dynamically linked C program, /bin/true) and against cal -3:
# instructions (valgrind's callgrind: repeatable on a busy machine), write
# system calls, other system calls beyond the floor's, and peak memory.
# Builds the (hardened) release binary first and runs it with TZ=UTC beside
# a two-line configuration file, as a board would, both in the current
# environment and in an empty one (env -i TZ=UTC, as cron or a container
# gives): the loader's cost grows with each environment variable, for
# /bin/true as for soldek, so the limit is on what soldek costs beyond
# /bin/true in the same environment. That still grows by about 11
# instructions a variable (the time zone lookup reads past each to find TZ;
# about 20 in UTF8, which looks for NO_COLOR too), so a larger environment
# than a shell's may miss a limit that cron's meets: PCB has room for some
# 15 variables more than the README's measure.
#
#   bench/measure.sh           print the table
#   bench/measure.sh --check   also fail when a figure misses its limit:
#                              the instructions beyond /bin/true in each
#                              environment (the table below), at most two
#                              writes, no unexpected system call, peak
#                              memory at most /bin/true's + 1 MiB
#
# Needs valgrind, strace, GNU time (/usr/bin/time) and cal (package ncal).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The most instructions a run of each mode may cost beyond /bin/true's in
# the same environment, in the current one and under env -i alike. A mode
# is the argument, with the environment variable it is measured with. The
# goal is 36,000 for every mode; every mode but UTF8 with colour meets it,
# and that one has a limit of its own. Where the cost goes: the README's
# Performance section.
declare -A limit=(
  ["ANSI"]=36000
  ["PCB"]=36000
  ["TEXT"]=36000
  ["UTF8"]=42000
  ["UTF8 NO_COLOR=1"]=36000
)
modes=("ANSI" "PCB" "TEXT" "UTF8" "UTF8 NO_COLOR=1")

check=no
case "${1:-}" in
--check) check=yes ;;
"") ;;
*)
  echo "usage: bench/measure.sh [--check]" >&2
  exit 2
  ;;
esac

missing=()
command -v valgrind >/dev/null || missing+=("valgrind (Debian package valgrind)")
command -v strace >/dev/null || missing+=("strace (Debian package strace)")
/usr/bin/time --version 2>&1 | grep -q GNU || missing+=("GNU time, /usr/bin/time (Debian package time)")
command -v cal >/dev/null || missing+=("cal (Debian package ncal)")
if [ "${#missing[@]}" -gt 0 ]; then
  printf 'bench/measure.sh needs %s\n' "${missing[@]}" >&2
  exit 1
fi

cmake --workflow --preset default >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/build/default/soldek" "$work/soldek"
printf 'The Black Cat BBS\r\nWelcome back, caller!\r\n' >"$work/soldek.cfg"
cd "$work"
valgrind=$(command -v valgrind)

# Runs a command under a measuring tool, in the current environment (with
# TZ=UTC and without NO_COLOR) or in an empty one (TZ=UTC alone), with the
# environment variables of the mode measured (NAME=VALUE, or none).
measured() { # current|empty, tool and its options..., --, [NAME=VALUE...] command...
  local which=$1
  shift
  local tool=()
  while [ "$1" != -- ]; do
    tool+=("$1")
    shift
  done
  shift
  local settings=()
  while [[ "$1" == *=* ]]; do
    settings+=("$1")
    shift
  done
  if [ "$which" = empty ]; then
    env -i TZ=UTC "${settings[@]}" "${tool[@]}" "$@"
  else
    env -u NO_COLOR TZ=UTC "${settings[@]}" "${tool[@]}" "$@"
  fi
}
instructions() { # current|empty, [NAME=VALUE...] command...
  local count status=0
  count=$(measured "$1" "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null -- "${@:2}" 2>&1 >"$work/out" |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p') || status=$?
  # A run that fails is no figure of a run; no count (valgrind told to be
  # quiet) is none either, rather than 0.
  if [ "$status" != 0 ]; then
    echo "FAILED: ${*:2} ended with status $status ($1 environment)" >&2
    exit 1
  fi
  if ! [[ $count =~ ^[0-9]+$ ]]; then
    echo "FAILED: callgrind counted no instructions for ${*:2} ($1 environment)" >&2
    exit 1
  fi
  echo "$count"
}
writes() { # [NAME=VALUE...] command...
  measured current strace -f -qq -e trace=write,writev -o "$work/trace" -- "$@" >"$work/out"
  grep -c -E '^[0-9]+ +(write|writev)\(' "$work/trace" || true
}
system_calls() { # [NAME=VALUE...] command... : the distinct system calls made
  measured current strace -f -qq -o "$work/trace" -- "$@" >"$work/out"
  sed -E 's/^[0-9]+ +//; s/\(.*//' "$work/trace" | grep -E '^[a-z_0-9]+$' | sort -u
}
peak_kib() { # [NAME=VALUE...] command... : the least of three runs, as the figure is noisy
  for _ in 1 2 3; do
    measured current /usr/bin/time -f %M -o "$work/rss" -- "$@" >"$work/out"
    cat "$work/rss"
  done | sort -n | head -1
}

floor_rss=$(peak_kib /bin/true)
system_calls /bin/true >"$work/floor-calls"
declare -A floor floor_empty

failures=()
printf '| command | instructions | beyond /bin/true | under env -i | beyond /bin/true | write calls | peak memory (KiB) |\n'
printf '|---|---:|---:|---:|---:|---:|---:|\n'
floor[none]=$(instructions current /bin/true)
floor_empty[none]=$(instructions empty /bin/true)
printf '| /bin/true | %s | 0 | %s | 0 | %s | %s |\n' "${floor[none]}" "${floor_empty[none]}" "$(writes /bin/true)" \
  "$floor_rss"
for mode in "${modes[@]}"; do
  read -ra words <<<"$mode"
  argument=${words[0]}
  settings=("${words[@]:1}")
  # The floor in the same environment: a variable more costs the loader
  # the same for /bin/true.
  key=${settings[*]:-none}
  if [ -z "${floor[$key]+set}" ]; then
    floor[$key]=$(instructions current "${settings[@]}" /bin/true)
    floor_empty[$key]=$(instructions empty "${settings[@]}" /bin/true)
  fi
  count=$(instructions current "${settings[@]}" ./soldek "$argument")
  count_empty=$(instructions empty "${settings[@]}" ./soldek "$argument")
  beyond=$((count - floor[$key]))
  beyond_empty=$((count_empty - floor_empty[$key]))
  write_count=$(writes "${settings[@]}" ./soldek "$argument")
  rss=$(peak_kib "${settings[@]}" ./soldek "$argument")
  printf '| soldek %s | %s | %s | %s | %s | %s | %s |\n' "$mode" "$count" "$beyond" "$count_empty" \
    "$beyond_empty" "$write_count" "$rss"
  [ "$beyond" -le "${limit[$mode]}" ] ||
    failures+=("soldek $mode: $beyond instructions beyond /bin/true, more than ${limit[$mode]}")
  [ "$beyond_empty" -le "${limit[$mode]}" ] ||
    failures+=("soldek $mode under env -i: $beyond_empty instructions beyond /bin/true, more than ${limit[$mode]}")
  [ "$write_count" -le 2 ] || failures+=("soldek $mode: $write_count write calls")
  [ "$rss" -le $((floor_rss + 1024)) ] || failures+=("soldek $mode: peak memory $rss KiB")
  # Beyond the loader's: the time zone's file (read, with the memory its
  # reader allocates, by the C library's clock), the program's own path,
  # the configuration file, and the write and close of the output.
  extra=$(system_calls "${settings[@]}" ./soldek "$argument" | comm -23 - "$work/floor-calls" | tr '\n' ' ')
  unexpected=$(for call in $extra; do
    case "$call" in readlinkat | openat | newfstatat | fstat | read | close | lseek | write | brk | getrandom) ;; *) echo "$call" ;; esac
  done | tr '\n' ' ')
  [ -z "$unexpected" ] || failures+=("soldek $mode: unexpected system calls: $unexpected")
  [ "$mode" != ANSI ] || ansi_calls=$extra
done
cal=$(command -v cal)
count=$(instructions current "$cal" -3)
count_empty=$(instructions empty "$cal" -3)
printf '| cal -3 | %s | %s | %s | %s | %s | %s |\n' "$count" "$((count - floor[none]))" "$count_empty" \
  "$((count_empty - floor_empty[none]))" "$(writes "$cal" -3)" "$(peak_kib "$cal" -3)"
echo
echo "System calls beyond /bin/true's: $ansi_calls"
echo "Measured $(date -u '+%Y-%m-%d') on $(uname -m), $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'),"
echo "$(ldd --version | head -1 | sed 's/^ldd //'), $(valgrind --version), TZ=UTC,"
echo "$(measured current -- env | wc -l) environment variables in the current environment, TZ alone under env -i."

if [ "$check" = yes ]; then
  if [ "${#failures[@]}" -gt 0 ]; then
    printf 'FAILED: %s\n' "${failures[@]}"
    exit 1
  fi
  echo "all figures within their limits"
fi
