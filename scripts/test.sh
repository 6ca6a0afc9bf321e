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
ctest --preset asan-ci -j"$jobs" --output-on-failure

echo "== fuzz targets: seed corpus and regressions, then a short run each"
QUAYSHELL_FUZZ_PRESET=fuzz-ci ./scripts/fuzz.sh 10

echo "== Windows build"
cmake --preset mingw-ci >/dev/null
cmake --build --preset mingw-ci -j"$jobs"
cmake --build --preset mingw-ci --target test_bundle

# What a failed bundle program leaves for the log: the output of each failed
# case (its GoogleTest block, from "[ RUN      ]" to "[  FAILED  ]", which
# holds the failure's message) and the tail of the program's output, which
# shows where a program that crashed or hung stopped.
failed_programs() {
  names=$(tr -d '\r' <"$1/bundle.txt" | sed -n 's/^Failed programs, their output in results\\NAME\.txt://p')
  for name in $names; do
    out=$1/bundle/results/$name.txt
    echo "== $name failed"
    tr -d '\r' <"$out" | awk '
      /^\[ RUN      \] / { block = $0; lines = 1; next }
      /^\[       OK \] / { block = ""; lines = 0; next }
      /^\[  FAILED  \] .*\(/ { if (lines) { print block; print $0; print "" } block = ""; lines = 0; next }
      lines { if (lines < 80) block = block "\n" $0; lines++ }'
    echo "-- the last 30 lines of $name's output ($out):"
    tr -d '\r' <"$out" | tail -n 30
  done
}

# The bundle's run-tests.cmd (every GoogleTest program, one after the other),
# then CTest's tests outside the bundle (the Ctrl+C scripts, the soak run, the
# imports and the signing), in one Wine session. One after the other, not side
# by side: Wine 8's server now and then keeps a loopback socket open after the
# process that held it has ended, and the real docker-machine, whose driver
# plugin ends right after its last call, then waits for an answer that never
# comes; the soak's many starts beside the doctor's end-to-end cases made that
# likely enough to fail runs on machines with many cores.
# A failed run keeps its folder (the unpacked bundle with its results\\).
echo "== Windows tests under Wine: the test bundle, unpacked into a new folder, and the tests outside it"
bundle=$(ls "$top"/build/mingw-ci/quayshell-*-win64-tests.zip)
unpacked=$(mktemp -d)
mkdir "$unpacked/bundle"
(cd "$unpacked/bundle" && cmake -E tar xf "$bundle")
set +e
setarch -R ./scripts/with-wine.sh sh -c '
  { "$2" cmd /c "$3"; echo $? >"$1/bundle.rc"; } | tee "$1/bundle.txt"
  bundle=$(cat "$1/bundle.rc")
  echo "== CTest, the tests outside the bundle"
  ctest --preset mingw-ci -LE gtest --output-on-failure
  others=$?
  [ "$bundle" -eq 0 ] && [ "$others" -eq 0 ]' sh "$unpacked" "$top/cmake/wine-run.sh" \
  "$(printf 'Z:%s\\bundle\\run-tests.cmd' "$unpacked" | tr / '\\')"
windows=$?
set -e
if [ "$windows" -ne 0 ]; then
  failed_programs "$unpacked"
  echo "The Windows tests failed; their folder is kept: $unpacked"
  exit 1
fi
rm -rf "$unpacked"

echo "== reproducible build: the Windows program built twice in two folders"
./scripts/reproducible.sh
