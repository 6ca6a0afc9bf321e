#!/bin/sh
# Runs every test: installs what is missing, then builds and tests natively
# with AddressSanitizer and UndefinedBehaviorSanitizer, then cross-builds for
# Windows and runs the same tests, and the end-to-end tests, under Wine, and
# last checks that two builds of the Windows program are byte for byte the
# same. Both builds fail on any compiler warning in the project's own code.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc)

echo "== native build (ASan + UBSan)"
cmake --preset asan -DQUAYSHELL_WERROR=ON >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

echo "== fuzz targets: seed corpus and regressions, then a short run each"
./scripts/fuzz.sh 10

echo "== Windows build, tests under Wine"
cmake --preset mingw -DQUAYSHELL_WERROR=ON >/dev/null
cmake --build --preset mingw -j"$jobs"
./scripts/with-wine.sh ctest --preset mingw -j2

echo "== reproducible build: the Windows program built twice in two folders"
./scripts/reproducible.sh
