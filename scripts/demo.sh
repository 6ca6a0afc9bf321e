#!/bin/sh
# The launcher's whole job in one command: builds quayshell.exe for Windows,
# lays out a ready portable root folder in build/demo with stand-ins of our
# own for Git Bash and docker-machine, runs it under Wine, and shows what the
# stand-ins received and the log file.
#
#   scripts/demo.sh
#
# QUAYSHELL_BUILD_DIR names another Windows build folder than the preset's.
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
# The Windows form of a Unix path: Wine maps / to drive Z:.
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

./scripts/setup.sh

build=${QUAYSHELL_BUILD_DIR:-$top/build/mingw}
case $build in /*) ;; *) build=$top/$build ;; esac
cmake --preset mingw -B "$build" >/dev/null
cmake --build "$build" --target quayshell bash_standin docker_machine_standin -j"$(nproc)"

# The portable root folder:
#   quayshell.exe  nomadinfo.json  quayshell.yml
#   app\start.sh  app\docker-machine.exe  app\git\bin\bash.exe  app\git\post-install.bat
# and beside it VirtualBox\, the folder the registry names (below).
demo=$top/build/demo
rm -rf "$demo"
mkdir -p "$demo/app/git/bin"
cp "$build/launcher/quayshell.exe" "$demo/quayshell.exe"
cp "$build/tests/bash_standin.exe" "$demo/app/git/bin/bash.exe"
cp "$build/tests/docker_machine_standin.exe" "$demo/app/docker-machine.exe"
cp "$build/nomadinfo.json" "$demo/nomadinfo.json"
cat >"$demo/app/start.sh" <<'SH'
#!/bin/bash
# Docker Toolbox's start script goes here; the demo's Git Bash stand-in only
# shows that it was handed this file.
SH
# Git's post-install step, run through Wine's cmd; this one only reports.
printf '@echo off\r\n>>"%%STANDIN_REPORT%%" echo [post-install]\r\n>>"%%STANDIN_REPORT%%" echo script=%%~f0\r\nexit 0\r\n' \
  >"$demo/app/git/post-install.bat"
cat >"$demo/quayshell.yml" <<'YML'
common:
  env:
    DOCKER_CACHE: '@DATA_PATH@\cache'
app:
  machine:
    name: demo
    cpu: 2
    ram: 2048
    on_exit_stop: true
YML

# The stand-ins append what they received here.
report=$demo/stand-ins.txt
STANDIN_REPORT=$(winpath "$report")
export STANDIN_REPORT

# A VirtualBox installation as the launcher finds it when no variable names
# one: its folder in the registry. Added to the Wine prefix for this run only,
# and only where the prefix has no VirtualBox key of its own (then the
# launcher reads that one).
mkdir -p "$demo/VirtualBox"

echo "== Running $demo/quayshell.exe under Wine"
echo "   (the Git Bash stand-in prints what it received in the launcher's console)"
set +e
env -u VBOX_MSI_INSTALL_PATH -u VBOX_INSTALL_PATH ./scripts/with-wine.sh sh -c '
  wine_run=$1 vbox=$2 exe=$3
  reg() { "$wine_run" reg "$@" /reg:64 >/dev/null 2>&1; }
  added=
  if ! reg query "HKLM\SOFTWARE\Oracle\VirtualBox"; then
    reg query "HKLM\SOFTWARE\Oracle" && added=VirtualBox || added=Oracle
    reg add "HKLM\SOFTWARE\Oracle\VirtualBox" /v InstallDir /d "$vbox" /f
  fi
  "$wine_run" "$exe"
  status=$?
  case $added in
    VirtualBox) reg delete "HKLM\SOFTWARE\Oracle\VirtualBox" /f ;;
    Oracle) reg delete "HKLM\SOFTWARE\Oracle" /f ;;
  esac
  exit $status' sh "$top/cmake/wine-run.sh" "$(winpath "$demo/VirtualBox")" "$(winpath "$demo/quayshell.exe")"
status=$?
set -e
echo "== quayshell.exe ended with exit status $status"
echo
echo "== What the stand-ins received ($report)"
cat "$report" 2>/dev/null || echo "(nothing: no stand-in was started)"
echo
echo "== The log file ($demo/log/quayshell.log)"
cat "$demo/log/quayshell.log" 2>/dev/null || echo "(no log file)"
exit "$status"
