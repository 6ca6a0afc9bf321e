#!/bin/sh
# Signs Windows programs with Authenticode, in place, from the releaser's
# certificate (Debian's osslsigncode). Run it on the built quayshell.exe before
# the release archive is made, so the zip holds the signed program:
#
#   scripts/sign.sh --cert CERT --key KEY [--pass-file FILE] [--timestamp URL] EXE...
#   scripts/sign.sh --pkcs12 FILE.pfx [--pass-file FILE] [--timestamp URL] EXE...
#
#   --cert, --key   the certificate (PEM, with its chain) and its private key
#   --pkcs12        certificate, chain and key in one .pfx file instead
#   --pass-file     a file whose first line is the key's password
#   --timestamp     an RFC 3161 time-stamp server (for example
#                   http://timestamp.digicert.com): the signature then stays
#                   valid after the certificate expires
#
# Each program is signed with SHA-256 under the name "quayshell". A program
# that is signed already is refused: signing twice would nest signatures.
# Check the result with `osslsigncode verify -in EXE` (add -CAfile for a
# certificate that the system's store does not hold).
set -eu
usage() {
  sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
cert= key= pkcs12= pass_file= timestamp=
while [ $# -gt 0 ]; do
  case $1 in
    --cert) cert=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    --pkcs12) pkcs12=$2; shift 2 ;;
    --pass-file) pass_file=$2; shift 2 ;;
    --timestamp) timestamp=$2; shift 2 ;;
    --help | -h) usage ;;
    --) shift; break ;;
    -*) echo "sign: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || usage
if [ -z "$pkcs12" ] && { [ -z "$cert" ] || [ -z "$key" ]; }; then
  echo "sign: give --cert and --key, or --pkcs12" >&2
  exit 2
fi
command -v osslsigncode >/dev/null || { echo "sign: osslsigncode is missing (scripts/setup.sh installs it)" >&2; exit 1; }

sign_one() {
  exe=$1
  if [ -n "$pkcs12" ]; then
    set -- -pkcs12 "$pkcs12"
  else
    set -- -certs "$cert" -key "$key"
  fi
  [ -z "$pass_file" ] || set -- "$@" -readpass "$pass_file"
  [ -z "$timestamp" ] || set -- "$@" -ts "$timestamp"
  rm -f "$exe.signing"
  if osslsigncode sign "$@" -h sha256 -n quayshell -in "$exe" -out "$exe.signing" >/dev/null; then
    mv "$exe.signing" "$exe"
    echo "sign: signed $exe"
  else
    rm -f "$exe.signing"
    echo "sign: cannot sign $exe" >&2
    return 1
  fi
}

status=0
for exe; do
  if [ ! -f "$exe" ]; then
    echo "sign: no file $exe" >&2
    status=1
  elif rm -f "$exe.sig" && osslsigncode extract-signature -in "$exe" -out "$exe.sig" >/dev/null 2>&1; then
    rm -f "$exe.sig"
    echo "sign: $exe is signed already" >&2
    status=1
  else
    rm -f "$exe.sig"
    sign_one "$exe" || status=1
  fi
done
exit $status
