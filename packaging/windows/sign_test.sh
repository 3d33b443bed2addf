#!/usr/bin/env bash
# Signing as tools/package-windows does it, with a throwaway self-signed
# certificate made here: kavelin.exe signed before it goes into the MSI, the
# MSI signed, both signatures (and that of the kavelin.exe inside the MSI)
# checked with osslsigncode; the build's own files, made without the
# variables, carry none.
#   sign_test.sh STAGE_DIR SOURCE_DIR VERSION MSI
set -euo pipefail
stage=$(realpath "$1") source=$(realpath "$2") version=$3 msi=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL (sign): $*" >&2; exit 1; }

cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -subj "/CN=Kavelin Test" -days 2 \
  2>/dev/null
printf 'wegwerf' >password
openssl pkcs12 -export -inkey key.pem -in cert.pem -out test.pfx -passout file:password
export KAVELIN_SIGN_PFX=$work/test.pfx KAVELIN_SIGN_PASSWORD_FILE=$work/password

cp -r "$stage" signed
"$source/packaging/windows/sign" signed/kavelin.exe
"$source/packaging/windows/build-msi" signed "$version" "$work/kavelin.msi" "$version.0"
"$source/packaging/windows/sign" "$work/kavelin.msi"

verify() { osslsigncode verify -CAfile cert.pem -in "$1" >"$work/verify.txt" 2>&1; }
verify signed/kavelin.exe || fail "kavelin.exe: $(cat verify.txt)"
verify kavelin.msi || fail "the MSI: $(cat verify.txt)"
mkdir inside
(cd inside && msiextract ../kavelin.msi >/dev/null)
inner=$(find inside -name kavelin.exe | head -n 1)
[ -n "$inner" ] || fail "no kavelin.exe in the MSI"
verify "$inner" || fail "the kavelin.exe inside the MSI: $(cat verify.txt)"

# The last lines of tools/package-windows say which is signed, and by whom.
said=$("$source/packaging/windows/signature" signed/kavelin.exe kavelin.msi "$stage/kavelin.exe")
[ "$said" = "kavelin.exe: signiert von /CN=Kavelin Test
kavelin.msi: signiert von /CN=Kavelin Test
kavelin.exe: nicht signiert" ] || fail "the signature is told as: $said"

# Without the variables nothing is signed, and signing leaves no file behind.
! verify "$stage/kavelin.exe" || fail "the build's kavelin.exe is signed without a certificate"
! verify "$msi" || fail "the build's MSI is signed without a certificate"
[ -z "$(find signed "$work" -maxdepth 1 -name '*.signing')" ] || fail "a half-signed file was left"
# Half the configuration is refused, not taken for none.
unset KAVELIN_SIGN_PASSWORD_FILE
cp "$stage/kavelin.exe" half.exe
! "$source/packaging/windows/sign" half.exe 2>/dev/null || fail "a certificate without its password was accepted"
echo "ok (sign)"
