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

echo "== Windows test bundle, unpacked in a new folder, run-tests.cmd under Wine"
bundle=$(ls "$top"/build/mingw-ci/quayshell-*-win64-tests.zip)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$bundle")
setarch -R ./scripts/with-wine.sh "$top/cmake/wine-run.sh" cmd /c \
  "$(printf 'Z:%s\\run-tests.cmd' "$unpacked" | tr / '\\')"

echo "== Windows tests outside the bundle (the Ctrl+C scripts, soak run, imports, signing)"
setarch -R ./scripts/with-wine.sh ctest --preset mingw-ci -j2 -LE gtest

echo "== reproducible build: the Windows program built twice in two folders"
./scripts/reproducible.sh
