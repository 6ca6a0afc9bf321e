#!/bin/sh
# Ctrl+C while quayshell-doctor.exe waits for docker-machine: the doctor ends
# at once with status 2, and no doctor process stays behind. Under Wine a
# SIGINT to the doctor's process arrives as Ctrl+C.
#
#   doctor_interrupt_e2e.sh DOCTOR_EXE DOCKER_MACHINE_STANDIN WORK_DIR
set -eu
doctor=$1 dm_standin=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../cmake/wine-run.sh

win() { printf 'Z:%s' "$1" | tr / '\\'; }
fail() {
  echo "FAIL: $*"
  [ -f "$work/out.txt" ] && { echo "--- output"; cat "$work/out.txt"; }
  touch "$work/release"
  exit 1
}

rm -rf "$work"
root=$work/root
mkdir -p "$root/app/git/bin"
cp "$doctor" "$root/quayshell-doctor.exe"
cp "$dm_standin" "$root/app/docker-machine.exe"
printf '{"name": "Docker Toolbox", "version": "19.03.1"}\n' >"$root/nomadinfo.json"

STANDIN_REPORT=$(win "$work/report.txt")
DM_STANDIN_WAIT_FOR=$(win "$work/release")
export STANDIN_REPORT DM_STANDIN_WAIT_FOR
"$wine_run" "$(win "$root/quayshell-doctor.exe")" >"$work/out.txt" 2>&1 </dev/null &
pid=$!

i=0
until grep -q '^\[docker-machine\]' "$work/report.txt" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -le 1800 ] || { kill -KILL "$pid" 2>/dev/null; fail "docker-machine never started"; }
  kill -0 "$pid" 2>/dev/null || fail "the doctor ended before docker-machine started"
  sleep 0.1
done

kill -INT "$pid"
set +e
wait "$pid"
status=$?
set -e
left=$(ps -eo pid=,args= | grep -F "$(win "$root")\\quayshell-doctor.exe" | grep -v grep || true)
touch "$work/release"
[ "$status" -eq 2 ] || fail "exit status $status, want 2"
[ -z "$left" ] || fail "a doctor process is left: $left"

i=0
while ps -eo args= | grep -F "$(win "$work")" | grep -qv grep; do
  i=$((i + 1))
  [ "$i" -le 100 ] || break
  sleep 0.1
done
echo "PASS: status 2 while docker-machine ran"
rm -rf "$work"
