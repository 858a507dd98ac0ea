#!/usr/bin/env bash
# Static checks of the sources: formatting, clang-tidy, cppcheck, the
# manual page's markup and the shell scripts (shellcheck). Any
# finding fails, and only findings are printed. Needs a configured build
# with compile_commands.json (the default is the "test" preset's build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
cd "$root"
[ -f "$build/compile_commands.json" ] || cmake --preset test >/dev/null
mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp')
status=0

echo "clang-format"
clang-format --dry-run -Werror "${sources[@]}" || status=1

echo "clang-tidy"
# The Linux files only, as this build's compile commands are for Linux. The
# Windows files (*-win32.cpp) are compiled with the warnings as errors by the
# Windows build, and read by cppcheck below.
mapfile -t units < <(git ls-files 'src/*.cpp' | grep -v -- '-win32\.cpp$')
report=$(mktemp)
commands=$(mktemp -d)
trap 'rm -f "$report"; rm -rf "$commands"' EXIT
# GCC's own flags mean nothing to clang: its link-time optimisation flags
# are ignored, and the one it does not know is left out of a copy of the
# compile commands.
sed 's/ -fno-tree-loop-distribute-patterns//g' "$build/compile_commands.json" >"$commands/compile_commands.json"
if ! clang-tidy -p "$commands" --quiet --extra-arg=-Wno-ignored-optimization-argument "${units[@]}" \
  >"$report" 2>&1; then
  status=1
fi
# clang-tidy counts the warnings it suppressed in system headers; only its
# findings are of interest.
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' \
  "$report" || true

echo "cppcheck"
cppcheck --enable=warning,style,performance,portability --std=c++20 --language=c++ \
  --error-exitcode=1 --inline-suppr --quiet -I src src || status=1

echo "man page"
# A groff that fails, or is missing, says why too.
if ! warnings=$(groff -man -ww -z docs/soldek.1 2>&1) || [ -n "$warnings" ]; then
  echo "${warnings:-groff failed and said nothing}"
  status=1
fi

echo "shell scripts"
mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
shellcheck -x "${scripts[@]}" || status=1
if [ "$status" -eq 0 ]; then
  echo "no findings"
fi
exit "$status"
