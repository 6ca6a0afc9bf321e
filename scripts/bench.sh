#!/bin/sh
# Benchmarks, on demand (never part of the tests): builds the Windows
# launcher and the bench programs in build/bench-mingw and runs them under
# Wine in a prefix of their own, printing in one run:
#   1. a full quayshell.exe run against a minimal start-and-wait program,
#      both starting the same shell stand-in that ends at once;
#   2. QuickCmd collecting 200 MB from a child against ReadFile of a file,
#      with the peak memory of each;
#   3. log entries per second with one and four threads, and a fatal entry's
#      time from send to process exit;
#   4. the launcher run of 1 again, both sides started on a console that the
#      timing program holds and shares with them (it makes the console with
#      AllocConsole; under Wine that console has no visible window), as from
#      a terminal.
#
#   scripts/bench.sh                 everything, a few minutes
#   scripts/bench.sh --reps 100      more launcher runs (see bench/run.cpp for
#                                    every option; --only launcher|collect|logging|
#                                    launcher-console, repeatable)
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)

./scripts/setup.sh

build=$top/build/bench-mingw
cmake --preset mingw -B "$build" -DQUAYSHELL_BENCH=ON -DQUAYSHELL_TESTS=OFF >/dev/null
cmake --build "$build" --target bench -j"${BENCH_JOBS:-4}" >/dev/null

work=$build/work
rm -rf "$work"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# A prefix of the benchmark's own: with-wine.sh stops every Wine process of
# its prefix when it ends.
export WINEPREFIX="$top/build/wineprefix-bench"

echo "== quayshell benchmarks under $(/usr/lib/wine/wine64 --version 2>/dev/null || echo Wine)," \
  "$(nproc) cores, $(uname -m)"
echo
set +e
./scripts/with-wine.sh "$top/cmake/wine-run.sh" "$(winpath "$build/bench/bench_run.exe")" \
  --quayshell "$(winpath "$build/launcher/quayshell.exe")" \
  --info "$(winpath "$build/nomadinfo.json")" --work "$(winpath "$work")" "$@"
status=$?
set -e
rm -rf "$work"
exit "$status"
