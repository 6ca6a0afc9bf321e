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
. "$here/wine_lib.sh"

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

await_start "$pid" docker-machine "the doctor"
kill -INT "$pid"
await_exit "$pid"
left=$(left_behind "$(win "$root")\\quayshell-doctor.exe")
touch "$work/release"
[ "$status" -eq 2 ] || fail "exit status $status, want 2"
[ -z "$left" ] || fail "a doctor process is left: $left"

await_released
echo "PASS: status 2 while docker-machine ran"
rm -rf "$work"
