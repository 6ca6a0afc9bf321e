#!/bin/sh
# Ctrl+C while a step of the launcher waits for another program. Under Wine a
# SIGINT to the launcher's process arrives as Ctrl+C. Both exit flags are set,
# so an exit action shows. The steps:
#   post-install  Git's post-install script runs a program that waits
#   shell         the shell waits
#   exit-action   docker-machine, run by the exit action, waits
# Outside the shell the launcher ends at once with status 2, runs and logs
# nothing after that step, leaves its log with whole lines only, and no
# launcher process stays behind. While the shell runs the Ctrl+C is the
# shell's: the launcher waits on, and when the shell ends it logs
# "Exiting...", runs the exit action and ends with status 0.
#
#   interrupt_e2e.sh STEP QUAYSHELL_EXE BASH_STANDIN DOCKER_MACHINE_STANDIN WAIT_STANDIN WORK_DIR
set -eu
step=$1 quayshell=$2 bash_standin=$3 dm_standin=$4 wait_standin=$5 work=$6
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../cmake/wine-run.sh
. "$here/wine_lib.sh"

fail() {
  echo "FAIL ($step): $*"
  [ -f "$root/log/quayshell.log" ] && { echo "--- log"; cat "$root/log/quayshell.log"; }
  [ -f "$work/report.txt" ] && { echo "--- stand-ins"; cat "$work/report.txt"; }
  touch "$work/release"
  exit 1
}
log_has() { grep -q "$1" "$root/log/quayshell.log"; }
ran() { grep -q "^\[$1\]" "$work/report.txt" 2>/dev/null; }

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
export STANDIN_REPORT
release=$(win "$work/release")
case $step in
  post-install)
    cp "$wait_standin" "$root/app/git/wait.exe"
    printf '@echo off\r\n>>"%%STANDIN_REPORT%%" echo [post-install]\r\n"%%~dp0wait.exe"\r\nexit 0\r\n' \
      >"$root/app/git/post-install.bat"
    WAIT_STANDIN_FOR=$release
    export WAIT_STANDIN_FOR
    waiting=wait last='Initializing git\.\.\.$' ;;
  shell)
    BASH_STANDIN_WAIT_FOR=$release
    export BASH_STANDIN_WAIT_FOR
    waiting=bash last='Starting up the shell\.\.\. $' ;;
  exit-action)
    DM_STANDIN_WAIT_FOR=$release
    export DM_STANDIN_WAIT_FOR
    waiting=docker-machine last='Exiting\.\.\.$' ;;
  *) echo "unknown step $step"; exit 2 ;;
esac

"$wine_run" "$(win "$root/quayshell.exe")" >"$work/console.txt" 2>&1 &
pid=$!

await_start "$pid" "$waiting" "the launcher"

kill -INT "$pid"
if [ "$step" = shell ]; then
  # The launcher is still there well after the event, and ends with the shell.
  sleep 3
  kill -0 "$pid" 2>/dev/null || fail "the launcher ended on Ctrl+C while the shell ran"
  touch "$work/release"
fi
await_exit "$pid"

# The launcher's process is gone once its status is known; a Wine process of
# this root's quayshell.exe would be one left behind.
left=$(left_behind "$(win "$root")\\quayshell.exe")
touch "$work/release"

[ -z "$left" ] || fail "a launcher process is left: $left"
if [ "$step" = shell ]; then
  [ "$status" -eq 0 ] || fail "exit status $status, want 0"
  last_entry=$(grep -E '^[A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} ' "$root/log/quayshell.log" | tail -n 1)
  printf '%s\n' "$last_entry" | grep -q ' INF .*> Exiting\.\.\.$' || fail "the last entry is not \"Exiting...\": $last_entry"
  if log_has ' \(ERR\|FTL\|WRN\) '; then fail "an error was logged"; fi
  grep -q '^cmdline=.* rm -f default$' "$work/report.txt" || fail "docker-machine rm -f default was not run"
  echo "PASS ($step): the shell kept its launcher, which ran the exit action, status 0"
  rm -rf "$work"
  exit 0
fi
[ "$status" -eq 2 ] || fail "exit status $status, want 2"
# The step's own entry is the last one, and the log ends with a whole line.
last_entry=$(grep -E '^[A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} ' "$root/log/quayshell.log" | tail -n 1)
printf '%s\n' "$last_entry" | grep -q " INF .*> $last" || fail "the last entry is not the step's own: $last_entry"
[ "$(tail -c 1 "$root/log/quayshell.log" | od -An -c | tr -d ' ')" = '\n' ] || fail "the log ends inside a line"
if log_has ' \(ERR\|FTL\|WRN\) '; then fail "an error was logged"; fi
[ "$step" != post-install ] || ! ran bash || fail "the shell was started"
[ "$step" = exit-action ] || ! ran docker-machine || fail "docker-machine was run"

# The programs that waited end once released; the folder can go then.
await_released
echo "PASS ($step): status 2, nothing after the step"
rm -rf "$work"
