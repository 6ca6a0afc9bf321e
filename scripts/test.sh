#!/bin/sh
# Runs every test: installs what is missing, then builds and tests natively
# with AddressSanitizer and UndefinedBehaviorSanitizer, then cross-builds for
# Windows and runs the Windows test bundle (every GoogleTest program) from a
# fresh folder under Wine, and the remaining Windows tests through CTest, and
# last checks that two builds of the Windows program are byte for byte the
# same. The builds use the presets' -ci variants (build/*-ci), which fail on
# any compiler warning in the project's own code; a developer's own build
# folders are left alone.
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
./scripts/setup.sh

jobs=$(nproc)

echo "== native build (ASan + UBSan)"
cmake --preset asan-ci >/dev/null
cmake --build --preset asan-ci -j"$jobs"
ctest --preset asan-ci -j"$jobs"

echo "== fuzz targets: seed corpus and regressions, then a short run each"
QUAYSHELL_FUZZ_PRESET=fuzz-ci ./scripts/fuzz.sh 10

echo "== Windows build"
cmake --preset mingw-ci >/dev/null
cmake --build --preset mingw-ci -j"$jobs"
cmake --build --preset mingw-ci --target test_bundle

# The bundle's run-tests.cmd (every GoogleTest program, one after the other)
# and CTest's tests outside the bundle (the Ctrl+C scripts, the soak run, the
# imports and the signing) side by side in one Wine session.
echo "== Windows tests under Wine: the test bundle, unpacked into a new folder, and the tests outside it"
bundle=$(ls "$top"/build/mingw-ci/quayshell-*-win64-tests.zip)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
mkdir "$unpacked/bundle"
(cd "$unpacked/bundle" && cmake -E tar xf "$bundle")
setarch -R ./scripts/with-wine.sh sh -c '
  ctest --preset mingw-ci -LE gtest >"$1/ctest.txt" 2>&1 &
  others=$!
  "$2" cmd /c "$3"
  bundle=$?
  wait "$others"
  others=$?
  echo "== CTest, the tests outside the bundle"
  cat "$1/ctest.txt"
  [ "$bundle" -eq 0 ] && [ "$others" -eq 0 ]' sh "$unpacked" "$top/cmake/wine-run.sh" \
  "$(printf 'Z:%s\\bundle\\run-tests.cmd' "$unpacked" | tr / '\\')"

echo "== reproducible build: the Windows program built twice in two folders"
./scripts/reproducible.sh
