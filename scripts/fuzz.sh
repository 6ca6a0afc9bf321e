#!/bin/sh
# Builds the libFuzzer targets and runs each one for SECONDS (default 600)
# over its seed corpus in fuzz/corpus/<target>. New inputs that grow coverage
# land in build/fuzz/corpus/<target>; crashes in build/fuzz/artifacts/.
#   scripts/fuzz.sh 600          every target, ten minutes each
#   scripts/fuzz.sh 30 config    one target
# QUAYSHELL_FUZZ_PRESET names another preset than fuzz (the test command's
# fuzz-ci builds with warnings as errors); paths below build/fuzz are then
# below build/<that preset>.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift 2>/dev/null || true
preset=${QUAYSHELL_FUZZ_PRESET:-fuzz}
./scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"

targets=${*:-"appinfo config logline cmdline"}
status=0
for t in $targets; do
  bin=build/$preset/fuzz/fuzz_$t
  [ -x "$bin" ] || { echo "fuzz: no target $t"; status=1; continue; }
  mkdir -p "build/$preset/corpus/$t" "build/$preset/artifacts"
  echo "== fuzz_$t for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="build/$preset/artifacts/${t}-" -print_final_stats=1 \
      "build/$preset/corpus/$t" "fuzz/corpus/$t" 2>"build/$preset/$t.log"; then
    echo "fuzz: fuzz_$t found a failure; see build/$preset/$t.log and build/$preset/artifacts/"
    tail -40 "build/$preset/$t.log"
    status=1
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "build/$preset/$t.log" || true
  fi
done
exit $status
