#!/usr/bin/env bash
# Builds the Debian package, installs it into this machine, runs the
# installed program, checks the man page and the files, and removes the
# package again. Needs root (dpkg -i).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --workflow --preset default >/dev/null
(cd build/default && rm -f soldek_*.deb && cpack -G DEB >/dev/null)
deb=$(ls build/default/soldek_*_*.deb)
echo "built $deb"

if dpkg-query -W soldek >/dev/null 2>&1; then
  echo "soldek is already installed here; not touching it" >&2
  exit 1
fi
dpkg -i "$deb" >/dev/null
trap 'dpkg -r soldek >/dev/null 2>&1 || true' EXIT

failures=0
checks=0
check() { # description, command...
  local what=$1
  shift
  checks=$((checks + 1))
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
page=$(mktemp)
check "the installed soldek prints a whole TEXT page" \
  sh -c "/usr/bin/soldek TEXT > '$page' && [ \$(wc -c < '$page') -eq 1620 ]"
check "the installed soldek is found on PATH" sh -c 'command -v soldek | grep -qx /usr/bin/soldek'
check "the man page is installed" test -f /usr/share/man/man1/soldek.1
check "the README is installed" test -f /usr/share/doc/soldek/README.md
check "a bad command line exits with 1" sh -c '/usr/bin/soldek >/dev/null; [ $? -eq 1 ]'
rm -f "$page"

dpkg -r soldek >/dev/null
trap - EXIT
check "removing the package removes the program" test ! -e /usr/bin/soldek
check "removing the package removes the man page" test ! -e /usr/share/man/man1/soldek.1

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
