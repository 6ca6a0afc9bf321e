#!/bin/sh
# Starts the real quayshell.exe N times under Wine, two at a time, each in a
# root folder of its own, over a rotation of ordinary and broken
# configurations, and prints "N starts, M anomalies, K Wine start failures".
# An anomaly is a start whose status, log entries, stand-ins run, boxes or
# standard error differ from what its configuration must give
# (tests/soak/soak_start.cpp). A Wine start failure is a start where Wine
# could not bring up a process: the launcher never began its work (no log
# entry of this start, or soak_start itself did not run) and Wine's own
# fatal message ("wine: ...", such as "failed to map the shared user data")
# is in wine.txt. It is counted apart and does not fail the run. Each of
# either keeps its folder: the root with its log, report.txt (the
# stand-ins), stdout.txt and stderr.txt (the launcher's), result.txt (the
# differences) and wine.txt (Wine's own messages during that start).
#
#   scripts/soak.sh [N]        builds what it needs, then runs under Wine
#   scripts/soak.sh N QUAYSHELL BASH_STANDIN DOCKER_MACHINE_STANDIN SOAK_START WORK
#                              runs those programs (the test command's form)
#
# Ends with status 1 when there was an anomaly.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-20}

if [ $# -le 1 ]; then
  cd "$here"
  cmake --preset mingw >/dev/null
  cmake --build --preset mingw -j2 --target quayshell bash_standin docker_machine_standin soak_start
  b=$here/build/mingw
  exec "$here/scripts/with-wine.sh" sh "$here/scripts/soak.sh" "$n" \
    "$b/launcher/quayshell.exe" "$b/tests/bash_standin.exe" "$b/tests/docker_machine_standin.exe" \
    "$b/tests/soak_start.exe" "$b/soak"
fi
[ $# -eq 6 ] || { echo "usage: soak.sh [N] | soak.sh N QUAYSHELL BASH DOCKER_MACHINE SOAK_START WORK" >&2; exit 2; }
quayshell=$2 bash_standin=$3 dm_standin=$4 soak_start=$5 work=$6
wine_run=$here/cmake/wine-run.sh

rm -rf "$work"
mkdir -p "$work/runs"
: >"$work/anomalies.txt"
: >"$work/wine-failures.txt"

# One start: number $1 of the rotation, in its own folder. Wine's messages
# (errors, not fix-me notes) of every Windows program of that start go to
# wine.txt; a folder without anomaly is removed.
start() {
  dir=$work/runs/$1
  mkdir -p "$dir"
  set +e
  WINEDEBUG=err+all,fixme-all "$wine_run" "$soak_start" "$1" "$dir" "$quayshell" "$bash_standin" \
    "$dm_standin" >"$dir/result.txt" 2>"$dir/wine.txt"
  echo $? >"$dir/rc"
  set -e
}

began=$(date +%s)
i=1
while [ "$i" -le "$n" ]; do
  start "$i" &
  first=$!
  if [ $((i + 1)) -le "$n" ]; then
    start $((i + 1)) &
    second=$!
  else
    second=
  fi
  wait "$first"
  [ -z "$second" ] || wait "$second"
  i=$((i + 2))
done

# What one kept start shows: its differences and Wine's messages.
describe() {
  dir=$work/runs/$1
  echo "start $1 (rc $(cat "$dir/rc" 2>/dev/null || echo none)): $dir"
  if [ -s "$dir/result.txt" ]; then
    sed 's/^/  /' "$dir/result.txt"
  else
    echo "  no result: soak_start itself did not run"
  fi
  if [ -s "$dir/wine.txt" ]; then
    echo "  Wine's messages:"
    sed 's/^/    /' "$dir/wine.txt"
  fi
}

anomalies=0
wine_failures=0
i=1
while [ "$i" -le "$n" ]; do
  dir=$work/runs/$i
  rc=$(cat "$dir/rc" 2>/dev/null || echo none)
  if [ "$rc" = 0 ]; then
    rm -rf "$dir"
  elif { [ "$rc" = 3 ] || [ ! -s "$dir/result.txt" ]; } && grep -q '^wine: ' "$dir/wine.txt" 2>/dev/null; then
    wine_failures=$((wine_failures + 1))
    describe "$i" >>"$work/wine-failures.txt"
  else
    anomalies=$((anomalies + 1))
    describe "$i" >>"$work/anomalies.txt"
  fi
  i=$((i + 1))
done

echo "$n starts, $anomalies anomalies, $wine_failures Wine start failures ($(($(date +%s) - began)) s)"
if [ "$wine_failures" -gt 0 ]; then
  echo "Wine start failures (Wine could not bring up a process; not the launcher's):"
  cat "$work/wine-failures.txt"
fi
if [ "$anomalies" -gt 0 ]; then
  echo "Anomalies:"
  cat "$work/anomalies.txt"
  exit 1
fi
