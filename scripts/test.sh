#!/bin/sh
# Runs every test: installs what is missing, then builds and tests natively
# with AddressSanitizer and UndefinedBehaviorSanitizer, then cross-builds for
# Windows and runs the same tests, and the end-to-end tests, under Wine.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc)

echo "== native build (ASan + UBSan)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

echo "== fuzz targets: seed corpus and regressions, then a short run each"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
for t in appinfo config logline cmdline; do
  mkdir -p "build/fuzz/smoke/$t"
  build/fuzz/fuzz/fuzz_$t -max_total_time=10 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build/fuzz/smoke/$t-" "build/fuzz/smoke/$t" "fuzz/corpus/$t" \
    2>"build/fuzz/smoke/$t.log" || { tail -30 "build/fuzz/smoke/$t.log"; exit 1; }
  echo "fuzz_$t: $(grep -o "Done [0-9]* runs" "build/fuzz/smoke/$t.log")"
done

echo "== Windows build, tests under Wine"
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j"$jobs"
exec ./scripts/with-wine.sh ctest --preset mingw -j2
