# shellcheck shell=bash
# The checks of a check script, counted for its closing line. Sourced by
# tests/package.sh, tests/reproducible.sh and tests/checks/compare.sh.
#
#   check DESCRIPTION COMMAND...  runs COMMAND: "ok: DESCRIPTION", or a failure
#   count_check                   counts a check the script makes itself
#   count_failure WHAT [WORD]     counts the failure of the check just counted:
#                                 "WORD: WHAT" (FAILED unless named)
#   finish NAME                   "NAME: N passed, M failed"; fails when M > 0

count_checks=0
count_failures=0

count_check() {
  count_checks=$((count_checks + 1))
}

count_failure() { # what, [word]
  count_failures=$((count_failures + 1))
  echo "${2:-FAILED}: $1"
}

check() { # description, command...
  local what=$1
  shift
  count_check
  if "$@"; then echo "ok: $what"; else count_failure "$what"; fi
}

finish() { # name
  echo "$1: $((count_checks - count_failures)) passed, $count_failures failed"
  [ "$count_failures" -eq 0 ]
}
