# Shell functions of the end-to-end scripts that run a program under Wine,
# sourced by them. The interrupting ones expect $work (the case folder, whose
# report.txt the stand-ins append to) and a fail function that reports and
# exits.

# The Windows form of a Unix path: Wine maps / to drive Z:.
win() { printf 'Z:%s' "$1" | tr / '\\'; }

# await_start PID PROGRAM WHO: waits until the stand-in PROGRAM has reported
# its start while PID (WHO, for the messages) still runs.
await_start() {
  _i=0
  until grep -q "^\[$2\]" "$work/report.txt" 2>/dev/null; do
    _i=$((_i + 1))
    [ "$_i" -le 1800 ] || { kill -KILL "$1" 2>/dev/null; fail "$2 never started"; }
    kill -0 "$1" 2>/dev/null || fail "$3 ended before $2 started"
    sleep 0.1
  done
}

# await_exit PID: waits for PID to end; its exit status is then in $status.
await_exit() {
  set +e
  wait "$1"
  status=$?
  set -e
}

# left_behind WINDOWS_EXE: the processes of that program still running.
left_behind() { ps -eo pid=,args= | grep -F "$1" | grep -v grep || true; }

# Waits (up to 10 s) until no process runs from the case folder: the programs
# that waited end once released.
await_released() {
  _i=0
  while ps -eo args= | grep -F "$(win "$work")" | grep -qv grep; do
    _i=$((_i + 1))
    [ "$_i" -le 100 ] || break
    sleep 0.1
  done
}
