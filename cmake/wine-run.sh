#!/bin/sh
# Runs a Windows program under Wine in the build's own prefix. CTest uses it as
# the cross-compiling emulator; scripts/with-wine.sh keeps a wineserver alive
# around the test run so each start is fast.
: "${WINEPREFIX:=$(dirname "$0")/../build/wineprefix}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
for w in wine wine64 /usr/lib/wine/wine64; do
  command -v "$w" >/dev/null 2>&1 || continue
  case " $* " in
    *" --gtest_list_tests "*)
      # CTest reads a test program's list of cases line by line, Unix style.
      out=$("$w" "$@")
      rc=$?
      printf '%s\n' "$out" | tr -d '\r'
      exit "$rc"
      ;;
  esac
  exec "$w" "$@"
done
echo "wine-run.sh: wine not found" >&2
exit 127
