#!/bin/sh
# Installs from Debian's archive what soldek needs, by purpose; the one list
# of packages for the README and for CI. Run as root (or with sudo).
#
#   sh tools/install-dependencies.sh build   the program: cmake, Ninja, g++
#   sh tools/install-dependencies.sh test    and the whole test suite
#   sh tools/install-dependencies.sh package the program and its Debian
#                                            package (dpkg-shlibdeps, file)
#   sh tools/install-dependencies.sh windows the program and SOLDEK.EXE with
#                                            its zip (mingw-w64, groff, zip)
#   sh tools/install-dependencies.sh ci      and everything CI checks besides
#
# Only what is missing is installed; apt's lists are refreshed first when
# something is.
set -eu

build="cmake ninja-build g++"
test="$build libgtest-dev strace ansilove libpng-dev libvterm-dev pkg-config fuse3 libfuse3-dev"
packaging_tools="dpkg-dev file"
packaging="$build $packaging_tools"
windows_tools="g++-mingw-w64-x86-64 groff-base zip"
windows="$build $windows_tools"
ci="$test $packaging_tools faketime
  clang libclang-rt-14-dev clang-tidy clang-format cppcheck shellcheck
  lintian systemd tzdata man-db
  $windows_tools wine wine64
  valgrind time ncal libbenchmark-dev
  qemu-user g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu googletest"

case "${1:-}" in
build) wanted=$build ;;
test) wanted=$test ;;
package) wanted=$packaging ;;
windows) wanted=$windows ;;
ci) wanted=$ci ;;
*)
  echo "usage: sh tools/install-dependencies.sh build|test|package|windows|ci" >&2
  exit 2
  ;;
esac

missing=""
for package in $wanted; do
  dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
    missing="$missing $package"
done
if [ -z "$missing" ]; then
  echo "all of it is installed already"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "installing$missing needs root: run this with sudo, or as root" >&2
  exit 1
fi
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
# apt and dpkg report each package they unpack; that is shown only when
# the install fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
recommends=--no-install-recommends
[ "$1" = ci ] && recommends=
# shellcheck disable=SC2086 # one word a package
if ! { apt-get update -qq && apt-get install -y -qq $recommends $missing; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "installing$missing failed" >&2
  exit 1
fi
echo "installed"
