#!/bin/sh
# Runs a command with the build's own Wine prefix ready, a virtual display for
# message boxes, and one long-lived Wine process so that every Windows program
# the command starts comes up fast. Stops only what it started.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

if [ -z "${QUAYSHELL_IN_XVFB:-}" ] && [ -z "${DISPLAY:-}" ]; then
  export QUAYSHELL_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

mkdir -p "$(dirname "$WINEPREFIX")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "with-wine: creating the Wine prefix $WINEPREFIX"
  "$root/cmake/wine-run.sh" wineboot -i >/dev/null 2>&1 || true
  "$wineserver" -w || true
fi

# The keep-alive: a Wine cmd reading from a pipe that stays open.
setsid sh -c "tail -f /dev/null | '$root/cmake/wine-run.sh' cmd >/dev/null 2>&1" &
keepalive=$!
cleanup() {
  kill -TERM -- "-$keepalive" 2>/dev/null || true
  # This ends every Wine program of the prefix: two runs must not share one.
  "$wineserver" -k 2>/dev/null || true
}
trap cleanup EXIT INT TERM
sleep 1

set +e
"$@"
rc=$?
set -e
exit $rc
