#!/usr/bin/env bash
# Checks that a setup.exe comes from these sources: builds them again in another folder,
# with their own native tools, and compares the result with it byte for byte.
#   check-reproducible.sh [--source DIR] [--work DIR] setup.exe
# The file may be signed: its signature is removed first. Its uninstaller (payload 3003)
# then carries a signature too, which only the publisher can make: that one must equal the
# uninstaller built here once its signature is removed, and is embedded as it is.
# The time stamps come from SOURCE_DATE_EPOCH, else the date of the sources' commit.
# Exit 0: identical; 1: they differ; 2: the check could not run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
work=""
while [ $# -gt 1 ]; do
  case $1 in
    --source) source_dir=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: check-reproducible.sh [--source DIR] [--work DIR] setup.exe" >&2
  exit 2
fi
checked=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$source_dir" && pwd)
[ -n "$work" ] || work=$(mktemp -d)
mkdir -p "$work"
work=$(cd "$work" && pwd)
say() { echo "check-reproducible: $*"; }
fail() { say "$*" >&2; exit 2; }
for tool in osslsigncode wrestool msexpand cmake; do
  command -v $tool >/dev/null || fail "$tool is missing (tools/bootstrap.sh installs it)"
done

epoch=${SOURCE_DATE_EPOCH:-}
if [ -z "$epoch" ]; then
  epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) || epoch=0
fi
# Given to the configuration alone: the build must hand it to every step that needs it.
unset SOURCE_DATE_EPOCH

# A copy of the sources at another depth and under other names, so that a build path
# reaching the output shows as a difference.
copy="$work/second/copy-of-the-sources-in-another-folder/src"
out="$copy/out"
rm -rf "$work/second"
mkdir -p "$copy"
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  # The working tree as it is: tracked and new files, not the ignored ones (build/).
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard) |
    (cd "$source_dir" && tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -C "$copy" -xf -
else
  tar -C "$source_dir" --exclude=./build -cf - . | tar -C "$copy" -xf -
fi
say "building a second copy in $copy (SOURCE_DATE_EPOCH=$epoch)"
log="$work/second/build.log"
build() {
  cmake -S "$copy" -B "$out/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >>"$log" 2>&1 &&
  cmake --build "$out/native" -j "${JOBS:-2}" --target szddpack wizard_bitmap help_file catalogue_blob file_checksum >>"$log" 2>&1 &&
  SOURCE_DATE_EPOCH=$epoch cmake -S "$copy" -B "$out/cross" -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/mingw-i686.cmake" \
    -DMOSSEL_NATIVE_TOOLS="$out/native/tools" -DMOSSEL_SIGN= "$@" >>"$log" 2>&1 &&
  cmake --build "$out/cross" -j "${JOBS:-2}" --target setup >>"$log" 2>&1
}
build || { tail -n 30 "$log" >&2; fail "the second build failed (log: $log)"; }
rebuilt="$out/cross/setup.exe"

# The file as it was before signing, and the payload resources of a setup.exe.
unsigned() {
  if osslsigncode extract-signature -in "$1" -out "$2.sig" >/dev/null 2>&1; then
    rm -f "$2.sig" "$2"
    osslsigncode remove-signature -in "$1" -out "$2" >/dev/null || fail "cannot remove the signature of $1"
    return 0
  fi
  cp "$1" "$2"
  return 1
}
payload() { wrestool -x --raw --type=CUSTOM --name="$2" "$1"; }

target="$work/checked-unsigned.exe"
if unsigned "$checked" "$target"; then
  say "$checked is signed: comparing it without its signature"
  payload "$target" 3003 | msexpand >"$work/uninstaller-signed.exe" 2>/dev/null ||
    fail "cannot extract the uninstaller (payload 3003) of $checked"
  if unsigned "$work/uninstaller-signed.exe" "$work/uninstaller-unsigned.exe"; then
    if ! cmp -s "$work/uninstaller-unsigned.exe" "$out/cross/standins/PhoneMosselUninstall.exe"; then
      say "DIFFERENT: the uninstaller inside, without its signature, is not the one built here"
      exit 1
    fi
    say "the uninstaller inside equals the one built here but for its signature; embedding it"
    build -DMOSSEL_PAYLOAD_UNINSTALLER="$work/uninstaller-signed.exe" ||
      { tail -n 30 "$log" >&2; fail "the second build failed (log: $log)"; }
  fi
fi

if cmp -s "$target" "$rebuilt"; then
  say "identical: $checked and $rebuilt ($(stat -c %s "$rebuilt") bytes, sha256 $(sha256sum <"$rebuilt" | cut -c1-64))"
  exit 0
fi
say "DIFFERENT: $checked and $rebuilt"
say "$(cmp -l "$target" "$rebuilt" 2>/dev/null | wc -l) bytes differ; sizes $(stat -c %s "$target") and $(stat -c %s "$rebuilt")"
for id in 998 999 3000 3001 3002 3003; do
  cmp -s <(payload "$target" $id) <(payload "$rebuilt" $id) || say "payload $id differs"
done
cmp -l "$target" "$rebuilt" 2>/dev/null | head -n 20 | awk '{printf "  offset 0x%x: %s %s (octal)\n", $1 - 1, $2, $3}'
exit 1
