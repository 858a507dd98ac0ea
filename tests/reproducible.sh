#!/usr/bin/env bash
# Builds this commit twice, in two fresh clones in different folders, some
# seconds apart, with the same SOURCE_DATE_EPOCH (the commit's time), and
# requires the program and the Debian package to come out byte-identical.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
for copy in first second-folder; do
  git clone -q "$root" "$work/$copy"
  # Uncommitted work counts too: the tree as it stands is what is built.
  (cd "$root" && git diff HEAD --binary) | (cd "$work/$copy" && git apply --allow-empty 2>/dev/null || true)
  (cd "$work/$copy" && cmake --workflow --preset package >/dev/null)
  sleep 2
  touch "$work/$copy/README.md"
done
failures=0
for file in soldek "soldek_$(sed -n 's/^project(soldek VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")_$(dpkg --print-architecture).deb"; do
  if cmp "$work/first/build/package/$file" "$work/second-folder/build/package/$file"; then
    echo "ok: $file is the same from both builds"
  else
    echo "FAILED: $file differs between the builds"
    failures=$((failures + 1))
  fi
done
echo "$((2 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
