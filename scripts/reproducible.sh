#!/bin/sh
# Checks that the build is reproducible: builds quayshell.exe and
# quayshell-doctor.exe (Windows, Release, no tests) twice from a copy of this
# tree, in two temporary folders of different names and at two different
# times, and fails unless each program's two files are byte for byte the
# same, and unless each stays within its size budget of 1,000,000 bytes.
# The files compared are unsigned: a signature (scripts/sign.sh) holds the
# signing time.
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
    cmake --build --preset mingw-ci --target quayshell quayshell-doctor -j"$jobs" >/dev/null)
}

build "$tmp/a"
build "$tmp/the-second-build"
status=0
for exe in quayshell.exe quayshell-doctor.exe; do
  one=$(find "$tmp/a/build" -name "$exe")
  two=$(find "$tmp/the-second-build/build" -name "$exe")
  size=$(wc -c <"$one")
  if [ "$size" -gt 1000000 ]; then
    echo "TOO LARGE: $exe has $size bytes, more than 1,000,000" >&2
    status=1
  elif cmp -s "$one" "$two"; then
    echo "reproducible: two builds give the same $exe ($size bytes)"
  else
    echo "NOT reproducible: the two builds of $exe differ" >&2
    ls -l "$one" "$two" >&2
    echo "first differing bytes (offset, octal values):" >&2
    cmp -l "$one" "$two" | head -10 >&2 || true
    status=1
  fi
done
exit $status
