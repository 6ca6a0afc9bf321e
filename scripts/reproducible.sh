#!/bin/sh
# Checks that the build is reproducible: builds quayshell.exe (Windows,
# Release, no tests) twice from a copy of this tree, in two temporary folders
# of different names and at two different times, and fails unless the two
# files are byte for byte the same, and unless the program stays within its
# size budget of 1,000,000 bytes. The files compared are unsigned: a
# signature (scripts/sign.sh) holds the signing time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
jobs=$(nproc)

build() {
  src=$1
  mkdir -p "$src"
  # The tree as it is, without its build folders and Git data.
  (cd "$root" && tar --exclude=./build --exclude=./.git -cf - .) | (cd "$src" && tar -xf -)
  (cd "$src" && cmake --preset mingw-ci -DQUAYSHELL_TESTS=OFF >/dev/null &&
    cmake --build --preset mingw-ci --target quayshell -j"$jobs" >/dev/null)
  find "$src/build" -name quayshell.exe
}

one=$(build "$tmp/a")
two=$(build "$tmp/the-second-build")
size=$(wc -c <"$one")
if [ "$size" -gt 1000000 ]; then
  echo "TOO LARGE: quayshell.exe has $size bytes, more than 1,000,000" >&2
  exit 1
fi
if cmp -s "$one" "$two"; then
  echo "reproducible: two builds give the same quayshell.exe ($size bytes)"
  exit 0
fi
echo "NOT reproducible: the two builds of quayshell.exe differ" >&2
ls -l "$one" "$two" >&2
echo "first differing bytes (offset, octal values):" >&2
cmp -l "$one" "$two" | head -10 >&2 || true
exit 1
