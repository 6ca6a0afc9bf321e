#!/bin/sh
# Checks that the build is reproducible: builds quayshell.exe,
# quayshell-doctor.exe and the release archive with its SHA256SUMS (Windows,
# Release, no tests) twice from a copy of this tree, in two temporary folders
# of different names and at two different times, and fails unless each
# file's two builds are byte for byte the same, and unless each program stays
# within its size budget of 1,000,000 bytes.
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
    cmake --build --preset mingw-ci --target package -j"$jobs" >/dev/null)
}

build "$tmp/a"
build "$tmp/the-second-build"
status=0
for file in quayshell.exe quayshell-doctor.exe "quayshell-*-win64.zip" SHA256SUMS; do
  one=$(find "$tmp/a/build" -name "$file")
  two=$(find "$tmp/the-second-build/build" -name "$file")
  if [ -z "$one" ] || [ -z "$two" ]; then
    echo "MISSING: a build made no $file" >&2
    status=1
    continue
  fi
  name=$(basename "$one")
  size=$(wc -c <"$one")
  if [ "${name%.exe}" != "$name" ] && [ "$size" -gt 1000000 ]; then
    echo "TOO LARGE: $name has $size bytes, more than 1,000,000" >&2
    status=1
  elif cmp -s "$one" "$two"; then
    echo "reproducible: two builds give the same $name ($size bytes)"
  else
    echo "NOT reproducible: the two builds of $name differ" >&2
    ls -l "$one" "$two" >&2
    echo "first differing bytes (offset, octal values):" >&2
    cmp -l "$one" "$two" | head -10 >&2 || true
    status=1
  fi
done
exit $status
