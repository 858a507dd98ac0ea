#!/usr/bin/env bash
# Measures what a run of soldek costs as a whole process, against the floor
# (an empty dynamically linked C program, /bin/true) and against cal -3:
# instructions (valgrind's callgrind: repeatable on a busy machine), write
# system calls, other system calls beyond the floor's, and peak memory.
# Builds the release binary first and runs it beside a two-line
# configuration file, as a board would.
#
#   bench/measure.sh           print the table
#   bench/measure.sh --check   also fail when a figure misses its limit:
#                              instructions at most 1.25 x /bin/true, at most
#                              two writes, no unexpected system call, peak
#                              memory at most /bin/true's + 1 MiB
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

floor=$(instructions /bin/true)
floor_rss=$(peak_kib /bin/true)
system_calls /bin/true > "$work/floor-calls"

failures=()
printf '| command | instructions | x /bin/true | write calls | peak memory (KiB) |\n'
printf '|---|---:|---:|---:|---:|\n'
printf '| /bin/true | %s | 1.00 | %s | %s |\n' "$floor" "$(writes /bin/true)" "$floor_rss"
for mode in ANSI PCB TEXT; do
  count=$(instructions ./soldek "$mode")
  ratio=$(awk -v a="$count" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')
  write_count=$(writes ./soldek "$mode")
  rss=$(peak_kib ./soldek "$mode")
  printf '| soldek %s | %s | %s | %s | %s |\n' "$mode" "$count" "$ratio" "$write_count" "$rss"
  awk -v r="$ratio" 'BEGIN { exit !(r > 1.25) }' && failures+=("soldek $mode: $ratio x /bin/true")
  [ "$write_count" -le 2 ] || failures+=("soldek $mode: $write_count write calls")
  [ "$rss" -le $((floor_rss + 1024)) ] || failures+=("soldek $mode: peak memory $rss KiB")
  # Beyond the loader's: the local time zone's file (read, with the memory
  # its reader allocates, by the C library's clock), the program's own
  # path, the configuration file, and the write.
  extra=$(system_calls ./soldek "$mode" | comm -23 - "$work/floor-calls" | tr '\n' ' ')
  unexpected=$(for call in $extra; do
    case "$call" in readlink | openat | newfstatat | fstat | read | close | lseek | write | brk | getrandom) ;; *) echo "$call" ;; esac
  done | tr '\n' ' ')
  [ -z "$unexpected" ] || failures+=("soldek $mode: unexpected system calls: $unexpected")
done
if command -v cal >/dev/null; then
  count=$(instructions cal -3)
  ratio=$(awk -v a="$count" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')
  printf '| cal -3 | %s | %s | %s | %s |\n' "$count" "$ratio" "$(writes cal -3)" "$(peak_kib cal -3)"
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
