#!/bin/sh
# Ctrl+C while the shell runs: the launcher ends at once with status 2, with
# no "Exiting..." entry and no docker-machine run, although both exit flags
# are set. Under Wine a SIGINT to the launcher's process arrives as Ctrl+C.
#   interrupt_e2e.sh QUAYSHELL_EXE BASH_STANDIN DOCKER_MACHINE_STANDIN WORK_DIR
set -eu
quayshell=$1 bash_standin=$2 dm_standin=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../cmake/wine-run.sh

fail() {
  echo "FAIL: $*"
  [ -f "$root/log/quayshell.log" ] && { echo "--- log"; cat "$root/log/quayshell.log"; }
  [ -f "$work/report.txt" ] && { echo "--- stand-ins"; cat "$work/report.txt"; }
  touch "$work/release"
  exit 1
}
# The Windows form of a Unix path: Wine maps / to drive Z:.
win() { printf 'Z:%s' "$1" | tr / '\\'; }

rm -rf "$work"
root=$work/root
mkdir -p "$root/app/git/bin"
cp "$quayshell" "$root/quayshell.exe"
cp "$bash_standin" "$root/app/git/bin/bash.exe"
cp "$dm_standin" "$root/app/docker-machine.exe"
printf '#!/bin/bash\n' >"$root/app/start.sh"
cat >"$root/nomadinfo.json" <<'JSON'
{"name": "Docker Toolbox", "version": "19.03.1", "release": "2", "date": "2019-08-01",
 "publisher": "Docker, Inc.", "url": "https://github.com/docker/toolbox", "nomadkit_version": "0.1.0"}
JSON
printf 'app:\n  machine:\n    on_exit_stop: true\n    on_exit_remove: true\n' >"$root/quayshell.yml"

STANDIN_REPORT=$(win "$work/report.txt")
BASH_STANDIN_WAIT_FOR=$(win "$work/release")
export STANDIN_REPORT BASH_STANDIN_WAIT_FOR

"$wine_run" "$(win "$root/quayshell.exe")" >"$work/console.txt" 2>&1 &
pid=$!

i=0
until grep -q '^\[bash\]' "$work/report.txt" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -le 1800 ] || { kill -KILL "$pid" 2>/dev/null; fail "the shell was never started"; }
  kill -0 "$pid" 2>/dev/null || fail "the launcher ended before the shell started"
  sleep 0.1
done

kill -INT "$pid"
set +e
wait "$pid"
status=$?
set -e
touch "$work/release"

[ "$status" -eq 2 ] || fail "exit status $status, want 2"
grep -q ' INF .*> Starting up the shell\.\.\. $' "$root/log/quayshell.log" || fail "no \"Starting up the shell... \" entry"
if grep -q 'Exiting\.\.\.' "$root/log/quayshell.log"; then fail "\"Exiting...\" was logged"; fi
if grep -q ' \(ERR\|FTL\|WRN\) ' "$root/log/quayshell.log"; then fail "an error was logged"; fi
if grep -q '^\[docker-machine\]' "$work/report.txt"; then fail "docker-machine was run"; fi
echo "PASS: status 2, no exit action"
rm -rf "$work"
