#!/bin/sh
# A root folder at the top of a drive, as on a USB stick (Q:\quayshell.exe):
# every path the launcher hands on has single separators. A free drive letter
# of the Wine prefix is mapped to a fixture folder for the run and unmapped
# afterwards.
#
#   drive_root_e2e.sh QUAYSHELL_EXE BASH_STANDIN DOCKER_MACHINE_STANDIN WORK_DIR
set -eu
quayshell=$1 bash_standin=$2 dm_standin=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../cmake/wine-run.sh
: "${WINEPREFIX:=$here/../../build/wineprefix}"
export WINEPREFIX
. "$here/wine_lib.sh"

rm -rf "$work"
drive=$work/drive
mkdir -p "$drive/app/git/bin"
cp "$quayshell" "$drive/quayshell.exe"
cp "$bash_standin" "$drive/app/git/bin/bash.exe"
cp "$dm_standin" "$drive/app/docker-machine.exe"
printf '#!/bin/bash\n' >"$drive/app/start.sh"
printf '@echo off\r\n>>"%%STANDIN_REPORT%%" echo [post-install]\r\nexit 0\r\n' >"$drive/app/git/post-install.bat"
cat >"$drive/nomadinfo.json" <<'JSON'
{"name": "Docker Toolbox", "version": "19.03.1", "release": "2", "date": "2019-08-01",
 "publisher": "Docker, Inc.", "url": "https://github.com/docker/toolbox", "nomadkit_version": "0.1.0"}
JSON
cat >"$drive/quayshell.yml" <<'YML'
common:
  env:
    E2E_ROOT: '@ROOT_PATH@'
    E2E_APP: '@APP_PATH@'
    E2E_DATA: '@DATA_PATH@'
    E2E_DRIVE: '@DRIVE_LETTER@'
app:
  machine:
    on_exit_stop: true
YML

# The first free letter from Q on; ln fails on one that is taken.
mkdir -p "$WINEPREFIX/dosdevices"
letter=""
for l in q r s t u v w x y; do
  if ln -s "$drive" "$WINEPREFIX/dosdevices/$l:" 2>/dev/null; then letter=$l; break; fi
done
[ -n "$letter" ] || { printf 'FAIL: no free drive letter in %s\n' "$WINEPREFIX/dosdevices"; exit 1; }
trap 'rm -f "$WINEPREFIX/dosdevices/$letter:"' EXIT
D=$(printf '%s' "$letter" | tr a-z A-Z)

STANDIN_REPORT=$(win "$work/report.txt")
export STANDIN_REPORT
set +e
# Started from another folder, by the drive's path, as from Explorer.
(cd "$work" && setarch -R "$wine_run" "$D:\\quayshell.exe" >"$work/console.txt" 2>&1)
status=$?
set -e

failed=0
# printf, not echo: sh's echo would read the backslashes of the paths.
fail() { printf 'FAIL: %s\n' "$*"; failed=1; }
tr -d '\r' <"$work/report.txt" >"$work/report.lf" 2>/dev/null || : >"$work/report.lf"
has() { grep -qxF -- "$1" "$work/report.lf" || fail "the stand-ins did not report: $1"; }

[ "$status" -eq 0 ] || fail "exit status $status, want 0"
tr -d '\r' <"$drive/log/quayshell.log" 2>/dev/null | grep -q "> Root path: $D:\\\\\$" ||
  fail "no \"Root path: $D:\\\" in the log"
has "[post-install]"
has "cmdline= --login -i \"$D:\\app\\start.sh\""
has "exe=$D:\\app\\git\\bin\\bash.exe"
has "cwd=$D:\\app"
has "env:MACHINE_STORAGE_PATH=$D:/data/storage"
has "env:MACHINE_SHARED_PATH=$D:\\data\\shared"
has "env:E2E_ROOT=$D:\\"
has "env:E2E_APP=$D:\\app"
has "env:E2E_DATA=$D:\\data"
has "env:E2E_DRIVE=$D"
has "exe=$D:\\app\\docker-machine.exe"
grep -q "^env:PATH=$D:\\\\app;" "$work/report.lf" || fail "PATH does not begin with $D:\\app;"
if grep -qF -e "$D:\\\\" -e "$D://" "$work/report.lf"; then
  fail "a doubled separator: $(grep -F -e "$D:\\\\" -e "$D://" "$work/report.lf" | head -n 3)"
fi
for folder in data/shared data/storage log; do
  [ -d "$drive/$folder" ] || fail "no $folder on the drive"
done

if [ "$failed" -ne 0 ]; then
  echo "--- console"; cat "$work/console.txt"
  echo "--- log"; cat "$drive/log/quayshell.log" 2>/dev/null || true
  echo "--- stand-ins"; cat "$work/report.lf"
  exit 1
fi
printf 'PASS: a root at %s hands on single separators\n' "$D:\\"
rm -rf "$work"
