#!/usr/bin/env bash
# Builds the work tree twice, in two fresh clones in different folders, some
# seconds apart, in two time zones and locales, with the same
# SOURCE_DATE_EPOCH (the last commit's time), and requires the program, the
# Debian package, SOLDEK.EXE (whose header and version resource carry no
# time but that one) and the Windows zip to come out byte-identical. The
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
for copy in first second-folder; do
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
  # The second build runs in another zone and locale, and its zip under
  # another umask too (the Debian package's ar members take the umask's
  # modes, which dpkg does not read).
  for preset in package package-windows; do
    if [ "$copy" = first ]; then
      setting=()
    elif [ "$preset" = package ]; then
      setting=(env TZ=Pacific/Kiritimati LC_ALL=C)
    else
      # shellcheck disable=SC2016 # $@ is the inner shell's
      setting=(sh -c 'umask 077 && exec env TZ=Pacific/Kiritimati LC_ALL=C "$@"' sh)
    fi
    if ! (cd "$work/$copy" && "${setting[@]}" cmake --workflow --preset "$preset" >"$work/$copy.log" 2>&1); then
      tail -n 40 "$work/$copy.log"
      echo "FAILED: the $preset build in $copy"
      exit 1
    fi
  done
  if [ "$copy" = first ]; then
    sleep 2 # the second build starts at another time
  fi
done
failures=0
# The package as the first build named it (tests/package.sh checks the name).
built=(package/soldek "package/$(cd "$work/first/build/package" && echo soldek_*.deb)" windows/SOLDEK.EXE
  "windows/$(cd "$work/first/build/windows" && echo soldek-*-win64.zip)")
for file in "${built[@]}"; do
  if cmp "$work/first/build/$file" "$work/second-folder/build/$file"; then
    echo "ok: ${file#*/} is the same from both builds"
  else
    echo "FAILED: ${file#*/} differs between the builds"
    failures=$((failures + 1))
  fi
done
echo "$((${#built[@]} - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
