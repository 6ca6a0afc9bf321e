#!/bin/sh
# Builds the libFuzzer targets and runs each one for SECONDS (default 600)
# over its seed corpus in fuzz/corpus/<target>. New inputs that grow coverage
# land in build/fuzz/corpus/<target>; crashes in build/fuzz/artifacts/.
#   scripts/fuzz.sh 600          every target, ten minutes each
#   scripts/fuzz.sh 30 config    one target
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift 2>/dev/null || true
./scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

targets=${*:-"appinfo config logline cmdline"}
status=0
for t in $targets; do
  bin=build/fuzz/fuzz/fuzz_$t
  [ -x "$bin" ] || { echo "fuzz: no target $t"; status=1; continue; }
  mkdir -p "build/fuzz/corpus/$t" build/fuzz/artifacts
  echo "== fuzz_$t for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="build/fuzz/artifacts/${t}-" -print_final_stats=1 \
      "build/fuzz/corpus/$t" "fuzz/corpus/$t" 2>"build/fuzz/$t.log"; then
    echo "fuzz: fuzz_$t found a failure; see build/fuzz/$t.log and build/fuzz/artifacts/"
    tail -40 "build/fuzz/$t.log"
    status=1
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "build/fuzz/$t.log" || true
  fi
done
exit $status
