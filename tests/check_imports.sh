#!/bin/sh
# Fails unless the Windows program imports exactly the DLLs named.
#   check_imports.sh OBJDUMP PROGRAM DLL...
set -eu
objdump=$1 program=$2
shift 2
got=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
want=$(printf '%s\n' "$@" | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
if [ "$got" != "$want" ]; then
  echo "$program imports: $got" >&2
  echo "expected only:     $want" >&2
  exit 1
fi
echo "$program imports $got"
