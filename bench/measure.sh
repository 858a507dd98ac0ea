#!/usr/bin/env bash
# Measures what a run of soldek costs as a whole process, against the floor
# (an empty dynamically linked C program, /bin/true) and against cal -3:
# instructions (valgrind's callgrind: repeatable on a busy machine), write
# system calls, other system calls beyond the floor's, and peak memory.
# Builds the (hardened) release binary first and runs it beside a two-line
# configuration file, as a board would, both in the current environment and
# in an empty one (env -i, as cron or a container gives): the loader's cost
# grows with each environment variable, for /bin/true as for soldek, so the
# limit is on what soldek costs beyond /bin/true in the same environment.
#
#   bench/measure.sh           print the table
#   bench/measure.sh --check   also fail when a figure misses its limit:
#                              at most 40,000 instructions beyond /bin/true
#                              in each environment, at most two writes, no
#                              unexpected system call, peak memory at most
#                              /bin/true's + 1 MiB
#
# Needs valgrind, strace, GNU time (/usr/bin/time) and cal (package ncal).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=no
[ "${1:-}" = "--check" ] && check=yes

cmake --workflow --preset default >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/build/default/soldek" "$work/soldek"
printf 'The Black Cat BBS\r\nWelcome back, caller!\r\n' > "$work/soldek.cfg"
cd "$work"

instructions() { # command...
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >"$work/out" |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
instructions_empty() { # command... : the same with no environment at all
  env -i "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >"$work/out" |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
valgrind=$(command -v valgrind)
writes() { # command...
  strace -f -qq -e trace=write,writev -o "$work/trace" "$@" >"$work/out"
  grep -c -E '^[0-9]+ +(write|writev)\(' "$work/trace" || true
}
system_calls() { # command... : the distinct system calls made
  strace -f -qq -o "$work/trace" "$@" >"$work/out"
  sed -E 's/^[0-9]+ +//; s/\(.*//' "$work/trace" | grep -E '^[a-z_0-9]+$' | sort -u
}
peak_kib() { # command... : the least of three runs, as the figure is noisy
  for _ in 1 2 3; do
    /usr/bin/time -f %M -o "$work/rss" "$@" >"$work/out"
    cat "$work/rss"
  done | sort -n | head -1
}

limit=40000
floor=$(instructions /bin/true)
floor_empty=$(instructions_empty /bin/true)
floor_rss=$(peak_kib /bin/true)
system_calls /bin/true > "$work/floor-calls"

failures=()
printf '| command | instructions | beyond /bin/true | under env -i | beyond /bin/true | write calls | peak memory (KiB) |\n'
printf '|---|---:|---:|---:|---:|---:|---:|\n'
printf '| /bin/true | %s | 0 | %s | 0 | %s | %s |\n' "$floor" "$floor_empty" "$(writes /bin/true)" "$floor_rss"
for mode in ANSI PCB TEXT; do
  count=$(instructions ./soldek "$mode")
  count_empty=$(instructions_empty ./soldek "$mode")
  beyond=$((count - floor))
  beyond_empty=$((count_empty - floor_empty))
  write_count=$(writes ./soldek "$mode")
  rss=$(peak_kib ./soldek "$mode")
  printf '| soldek %s | %s | %s | %s | %s | %s | %s |\n' "$mode" "$count" "$beyond" "$count_empty" \
    "$beyond_empty" "$write_count" "$rss"
  [ "$beyond" -le "$limit" ] || failures+=("soldek $mode: $beyond instructions beyond /bin/true")
  [ "$beyond_empty" -le "$limit" ] ||
    failures+=("soldek $mode under env -i: $beyond_empty instructions beyond /bin/true")
  [ "$write_count" -le 2 ] || failures+=("soldek $mode: $write_count write calls")
  [ "$rss" -le $((floor_rss + 1024)) ] || failures+=("soldek $mode: peak memory $rss KiB")
  # Beyond the loader's: the local time zone's file (read, with the memory
  # its reader allocates, by the C library's clock), the program's own
  # path, the configuration file, and the write and close of the output.
  extra=$(system_calls ./soldek "$mode" | comm -23 - "$work/floor-calls" | tr '\n' ' ')
  unexpected=$(for call in $extra; do
    case "$call" in readlink | openat | newfstatat | fstat | read | close | lseek | write | brk | getrandom) ;; *) echo "$call" ;; esac
  done | tr '\n' ' ')
  [ -z "$unexpected" ] || failures+=("soldek $mode: unexpected system calls: $unexpected")
done
if command -v cal >/dev/null; then
  count=$(instructions cal -3)
  count_empty=$(instructions_empty "$(command -v cal)" -3)
  printf '| cal -3 | %s | %s | %s | %s | %s | %s |\n' "$count" "$((count - floor))" "$count_empty" \
    "$((count_empty - floor_empty))" "$(writes cal -3)" "$(peak_kib cal -3)"
fi
echo
echo "System calls beyond /bin/true's: $(system_calls ./soldek ANSI | comm -23 - "$work/floor-calls" | tr '\n' ' ')"
echo "Measured $(date -u '+%Y-%m-%d') on $(uname -m), $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'),"
echo "$(ldd --version | head -1 | sed 's/^ldd //'), $(valgrind --version), $(env | wc -l) environment variables."

if [ "$check" = yes ]; then
  if [ "${#failures[@]}" -gt 0 ]; then
    printf 'FAILED: %s\n' "${failures[@]}"
    exit 1
  fi
  echo "all figures within their limits"
fi
