#!/usr/bin/env bash
# Builds the Debian package (the "package" preset, or a cross preset named
# as the first argument), checks it with lintian (no error and no warning),
# and for the build machine's own architecture installs it, runs the
# installed program, checks its files and /etc/soldek.cfg, and removes the
# package again. Installing needs root (dpkg -i).
#
#   tests/package.sh            soldek_<version>_<arch>.deb of this machine
#   tests/package.sh aarch64    the cross package: built and checked only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
preset=${1:-package}
cmake --preset "$preset" >/dev/null
cmake --build "build/$preset" >/dev/null
rm -f "build/$preset"/soldek_*.deb
(cd "build/$preset" && cpack -G DEB >/dev/null)
deb=$(ls "build/$preset"/soldek_*_*.deb)
echo "built $deb"

failures=0
checks=0
check() { # description, command...
  local what=$1
  shift
  checks=$((checks + 1))
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
finish() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}

lintian_report=$(mktemp)
lintian --pedantic --display-info "$deb" > "$lintian_report" 2>&1 || true
sed 's/^/  lintian: /' "$lintian_report"
check "lintian reports no error and no warning" sh -c "! grep -Eq '^(E|W): ' '$lintian_report'"
rm -f "$lintian_report"
check "the package's architecture is the build's" sh -c \
  "[ \"\$(dpkg-deb -f '$deb' Architecture)\" = \"\$(basename '$deb' .deb | sed 's/.*_//')\" ]"
check "the package holds no configuration file in /etc" sh -c "! dpkg-deb -c '$deb' | grep -q '\\./etc/'"
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
export unpacked
check "the packaged binary is stripped" sh -c "! readelf -S \"\$unpacked/usr/bin/soldek\" | grep -q '\\.symtab'"
check "the packaged binary is a position-independent executable" sh -c "readelf -h \"\$unpacked/usr/bin/soldek\" | grep -q 'DYN (Position-Independent'"
check "the packaged binary binds now, with full RELRO" sh -c "readelf -d \"\$unpacked/usr/bin/soldek\" | grep -q 'FLAGS.*BIND_NOW' && readelf -lW \"\$unpacked/usr/bin/soldek\" | grep -q GNU_RELRO"
check "the packaged binary has the stack protector and fortified calls" sh -c "nm -D \"\$unpacked/usr/bin/soldek\" | grep -q __stack_chk_fail && nm -D \"\$unpacked/usr/bin/soldek\" | grep -q '_chk@'"
rm -rf "$unpacked"

if [ "$(dpkg-deb -f "$deb" Architecture)" != "$(dpkg --print-architecture)" ]; then
  finish
  exit
fi

if dpkg-query -W soldek >/dev/null 2>&1; then
  echo "soldek is already installed here; not touching it" >&2
  exit 1
fi
if [ -e /etc/soldek.cfg ]; then
  echo "/etc/soldek.cfg exists here; not touching it" >&2
  exit 1
fi
dpkg -i "$deb" >/dev/null
trap 'dpkg -r soldek >/dev/null 2>&1 || true; rm -f /etc/soldek.cfg' EXIT

page=$(mktemp)
check "the installed soldek prints a whole TEXT page" \
  sh -c "/usr/bin/soldek TEXT > '$page' && [ \$(wc -c < '$page') -eq 1620 ]"
check "without /etc/soldek.cfg the page has no header lines" \
  sh -c "[ \"\$(head -c 79 '$page' | tr -d ' ')\" = '' ]"
check "the installed soldek is found on PATH" sh -c 'command -v soldek | grep -qx /usr/bin/soldek'
check "--version names the version" sh -c "[ \"\$(soldek --version | tr -d '\\r')\" = \"soldek \$(dpkg-query -W -f='\${Version}' soldek)\" ]"
check "the man page is installed, compressed" sh -c 'gzip -t /usr/share/man/man1/soldek.1.gz'
check "the copyright file is the licence" cmp -s /usr/share/doc/soldek/copyright LICENSE
check "the changelog is installed, compressed" sh -c 'gzip -t /usr/share/doc/soldek/changelog.gz'
check "the example configuration is installed" cmp -s /usr/share/doc/soldek/examples/soldek.cfg docs/example.cfg
check "the README is installed" test -f /usr/share/doc/soldek/README.md
check "a bad command line exits with 1" sh -c '/usr/bin/soldek >/dev/null; [ $? -eq 1 ]'
cp /usr/share/doc/soldek/examples/soldek.cfg /etc/soldek.cfg
check "with /etc/soldek.cfg the page shows its header lines" \
  sh -c "/usr/bin/soldek TEXT | head -c 79 | grep -q 'The Black Cat BBS'"
rm -f /etc/soldek.cfg "$page"

dpkg -r soldek >/dev/null
trap - EXIT
check "removing the package removes the program" test ! -e /usr/bin/soldek
check "removing the package removes the man page" test ! -e /usr/share/man/man1/soldek.1.gz
finish
