#!/usr/bin/env bash
# Renders the picture at the top of the README: the ANSI screen for
# 21 December 1994 with docs/example.cfg as its header, drawn by ansilove.
# Needs cmake, ninja-build, g++ and ansilove.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --workflow --preset default >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/build/default/soldek" "$work/soldek"
cp "$root/docs/example.cfg" "$work/soldek.cfg"
"$work/soldek" ANSI --date 1994-12-21 --output "$work/CAL.ANS"
ansilove -q -o "$root/docs/soldek-ansi.png" "$work/CAL.ANS"
echo "wrote docs/soldek-ansi.png"
