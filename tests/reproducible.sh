#!/usr/bin/env bash
# Builds the work tree twice, in two clones in different folders (the
# second's name with a space and a quote), some seconds apart and the
# second with its clock 400 days ahead, in two time zones and locales,
# with the same SOURCE_DATE_EPOCH (the last commit's time), and requires
# the program, the Debian package, SOLDEK.EXE (whose header and version
# resource carry no time but that one) and the Windows zip to come out
# byte-identical. The first clone's Windows build is made
# once without SOURCE_DATE_EPOCH before, as in a folder built before. The
# tree as it stands is what is built: the uncommitted changes to tracked
# files and the untracked files that git does not ignore are carried into
# each clone, and a change that cannot be carried over fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
git -C "$root" diff HEAD --binary >"$work/uncommitted.patch"
git -C "$root" ls-files -z --others --exclude-standard >"$work/untracked"
# What is built: each file git tracks or would track, by its content and
# whether it is executable.
tree() { # folder
  (cd "$1" && git ls-files -z --cached --others --exclude-standard | sort -zu |
    while IFS= read -r -d '' file; do
      if [ -f "$file" ]; then
        printf '%s %s %s\n' "$(sha256sum <"$file" | cut -c1-64)" "$([ -x "$file" ] && echo x || echo -)" "$file"
      fi
    done)
}
tree "$root" >"$work/tree"
second="second folder's"
for copy in first "$second"; do
  git clone -q "$root" "$work/$copy"
  if [ -s "$work/uncommitted.patch" ]; then
    git -C "$work/$copy" apply --binary --whitespace=nowarn "$work/uncommitted.patch"
  fi
  if [ -s "$work/untracked" ]; then
    tar -C "$root" --null -T "$work/untracked" -cf - | tar -C "$work/$copy" -xf -
  fi
  if ! tree "$work/$copy" | diff "$work/tree" - >"$work/tree.diff"; then
    echo "FAILED: the clone in $copy is not the work tree:"
    head -n 20 "$work/tree.diff"
    exit 1
  fi
  if [ "$copy" = first ] &&
    ! (cd "$work/$copy" && env -u SOURCE_DATE_EPOCH cmake --workflow --preset package-windows >"$work/early.log" 2>&1); then
    tail -n 40 "$work/early.log"
    echo "FAILED: the package-windows build without SOURCE_DATE_EPOCH in $copy"
    exit 1
  fi
  # Each build's umask, zone and locale: the second build's zone and locale
  # are others, and so is its zip's umask (not its package's: the Debian
  # package's ar members take the umask's modes, which dpkg does not read).
  # The second build's clock is also 400 days ahead (another day, month
  # and year), so that a date that leaks in is seen, not only a time.
  clock=()
  if [ "$copy" != first ]; then
    clock=(faketime -f +400d)
  fi
  for preset in package package-windows; do
    if [ "$copy" = first ]; then
      setting=(022 UTC C.UTF-8)
    elif [ "$preset" = package ]; then
      setting=(022 Pacific/Kiritimati C)
    else
      setting=(077 Pacific/Kiritimati C)
    fi
    # shellcheck disable=SC2016 # $1 and $@ are the inner shell's
    if ! (cd "$work/$copy" && sh -c 'umask "$1" && shift && exec "$@"' sh "${setting[0]}" \
      env TZ="${setting[1]}" LC_ALL="${setting[2]}" FAKETIME_DONT_FAKE_MONOTONIC=1 "${clock[@]}" \
      cmake --workflow --preset "$preset" >"$work/$copy.log" 2>&1); then
      tail -n 40 "$work/$copy.log"
      echo "FAILED: the $preset build in $copy"
      exit 1
    fi
  done
  if [ "$copy" = first ]; then
    sleep 2 # the second build starts at another time
  fi
done
# shellcheck source=tests/checks/count.sh
. "$root/tests/checks/count.sh"
# The package as the first build named it (tests/package.sh checks the name).
built=(package/soldek "package/$(cd "$work/first/build/package" && echo soldek_*.deb)" windows/SOLDEK.EXE
  "windows/$(cd "$work/first/build/windows" && echo soldek-*-win64.zip)")
for file in "${built[@]}"; do
  check "${file#*/} is the same from both builds" cmp "$work/first/build/$file" "$work/$second/build/$file"
done
finish "the two builds"
