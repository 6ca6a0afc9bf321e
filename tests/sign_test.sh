#!/bin/sh
# scripts/sign.sh on a copy of a program, with a throwaway self-signed
# code-signing certificate made here: the signature must verify against that
# certificate, a second signing must be refused, and the unsigned program must
# stay as it was.
#   sign_test.sh SIGN_SH PROGRAM WORK
set -eu
sign=$1 program=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=quayshell test signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
before=$(sha256sum <"$program")
cp "$program" "$work/signed.exe"
sh "$sign" --cert "$work/cert.pem" --key "$work/key.pem" "$work/signed.exe"
osslsigncode verify -in "$work/signed.exe" -CAfile "$work/cert.pem" >"$work/verify.txt" 2>&1 ||
  { cat "$work/verify.txt"; echo "sign_test: the signature does not verify" >&2; exit 1; }
grep -q "Signature verification: ok" "$work/verify.txt" ||
  { cat "$work/verify.txt"; echo "sign_test: no verified signature" >&2; exit 1; }
if sh "$sign" --cert "$work/cert.pem" --key "$work/key.pem" "$work/signed.exe" 2>/dev/null; then
  echo "sign_test: signing a signed program was not refused" >&2
  exit 1
fi
# A program that was never signed does not verify.
if osslsigncode verify -in "$program" -CAfile "$work/cert.pem" >/dev/null 2>&1; then
  echo "sign_test: the unsigned program verifies" >&2
  exit 1
fi
[ "$(sha256sum <"$program")" = "$before" ] || { echo "sign_test: the original changed" >&2; exit 1; }
rm -rf "$work"
echo "sign_test: signed and verified a copy of $program"
