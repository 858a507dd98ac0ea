#!/usr/bin/env bash
# Static checks of the sources: formatting, clang-tidy and cppcheck. Any
# finding fails. Needs a configured build with compile_commands.json
# (the default is the "ci" preset's build/ci).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/ci}
cd "$root"
mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp')

echo "clang-format"
clang-format --dry-run -Werror "${sources[@]}"

echo "clang-tidy"
mapfile -t units < <(git ls-files 'src/*.cpp')
# GCC's link-time optimisation flags mean nothing to clang.
clang-tidy -p "$build" --quiet --extra-arg=-Wno-ignored-optimization-argument "${units[@]}"

echo "cppcheck"
cppcheck --enable=warning,style,performance,portability --std=c++20 --language=c++ \
  --error-exitcode=1 --inline-suppr --quiet -I src src
echo "man page"
warnings=$(groff -man -ww -z docs/soldek.1 2>&1)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
echo "no findings"
