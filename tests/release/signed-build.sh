#!/usr/bin/env bash
# Builds setup.exe signed with a throw-away certificate made here, then checks that the
# signature of setup.exe and of the uninstaller inside it verify, and that signing changed
# nothing but the signature.
#   signed-build.sh <source dir> <cross build dir> <work dir>
# The signed setup.exe stays in <work dir>/cross for the test that starts it under Wine.
set -uo pipefail
source_dir=$1
cross=$2
work=$3
say() { echo "signed-build: $*"; }
failed() { say "FAILED: $*" >&2; exit 1; }
for tool in openssl osslsigncode wrestool msexpand; do
  command -v $tool >/dev/null || { say "$tool is missing: skipped"; exit 77; }
done
native_tools=$(sed -n 's/^MOSSEL_NATIVE_TOOLS:[A-Z]*=//p' "$cross/CMakeCache.txt")
[ -x "$native_tools/szddpack" ] || failed "no native tools in '$native_tools'"

rm -rf "$work"
mkdir -p "$work"
cert=$work/cert.pem
key=$work/key.pem
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=PhoneMossel test publisher" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$key" -out "$cert" >/dev/null 2>&1 ||
  failed "openssl could not make a certificate"

log=$work/build.log
cmake -S "$source_dir" -B "$work/cross" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-i686.cmake" \
  -DMOSSEL_NATIVE_TOOLS="$native_tools" -DMOSSEL_SIGN="$cert:$key" >"$log" 2>&1 &&
  cmake --build "$work/cross" -j "${JOBS:-2}" --target setup >>"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; failed "the signed build failed (log: $log)"; }

setup=$work/cross/setup.exe
built_uninstaller=$work/cross/standins/PhoneMosselUninstall.exe
inner=$work/uninstaller-from-setup.exe
wrestool -x --raw --type=CUSTOM --name=3003 "$setup" | msexpand >"$inner" 2>/dev/null
[ -s "$inner" ] || failed "no uninstaller (payload 3003) in the signed setup.exe"

verify() {
  if osslsigncode verify -CAfile "$cert" -in "$1" >"$work/verify.log" 2>&1; then
    say "verified: $2"
  else
    cat "$work/verify.log" >&2
    failed "the signature of $2 does not verify"
  fi
}
verify "$setup" "setup.exe"
verify "$built_uninstaller" "the built uninstaller"
verify "$inner" "the uninstaller inside setup.exe"
cmp -s "$inner" "$built_uninstaller" || failed "setup.exe carries another uninstaller than the signed one"
# The signature lies outside what the programs' own checksum covers: both still start.
for file in "$setup" "$inner"; do
  "$native_tools/file_checksum" --verify "$file" || failed "signing broke the checksum of $file"
done
say "the signed programs pass their own check"

# Without their signatures the files are what an unsigned build makes: the uninstaller
# byte for byte; setup.exe but for the uninstaller it carries.
strip_signature() { osslsigncode remove-signature -in "$1" -out "$2" >/dev/null 2>&1 || cp "$1" "$2"; }
strip_signature "$built_uninstaller" "$work/uninstaller-unsigned.exe"
strip_signature "$cross/standins/PhoneMosselUninstall.exe" "$work/uninstaller-reference.exe"
cmp -s "$work/uninstaller-unsigned.exe" "$work/uninstaller-reference.exe" ||
  failed "the signed uninstaller without its signature differs from the unsigned build's"
strip_signature "$setup" "$work/setup-unsigned.exe"
strip_signature "$cross/setup.exe" "$work/setup-reference.exe"
list() { wrestool -l "$1" | sed 's/ *offset=0x[0-9a-f]*//; s/ *size=[0-9]*//'; }
[ "$(list "$work/setup-unsigned.exe")" = "$(list "$work/setup-reference.exe")" ] ||
  failed "signing changed the resources of setup.exe or their order"
for id in 998 999 3000 3001 3002; do
  cmp -s <(wrestool -x --raw --type=CUSTOM --name=$id "$work/setup-unsigned.exe") \
         <(wrestool -x --raw --type=CUSTOM --name=$id "$work/setup-reference.exe") ||
    failed "signing changed payload $id"
done
say "setup.exe and its uninstaller are signed and verify; nothing else changed"
