#!/usr/bin/env bash
# setup.exe built around another set of product files (PAYLOAD_DIR) installs exactly those
# files, and a missing one stops the build with its name. A second cross tree builds only
# setup.exe; the end-to-end program installs it through the wizard and compares the files.
#   publisher_files.sh <source dir> <native tools dir> <work dir> <e2e_test.exe>
set -euo pipefail
source_dir=$1 native_tools=$2 work=$3 e2e=$4
here=$(cd "$(dirname "$0")" && pwd)
files=$work/files expected=$work/expected tree=$work/tree
rm -rf "$files" "$expected"
mkdir -p "$files" "$expected" "$tree"

# Small files unlike the stand-ins: repeated text (long matches) and noise (literals).
noise() { perl -e 'srand($ARGV[0]); print map { chr int rand 256 } 1 .. $ARGV[1]' "$1" "$2"; }
{ printf 'MZ'; noise 1 3000; for i in $(seq 200); do printf 'publisher program line %d\r\n' "$i"; done; } \
  > "$files/PhoneMossel.exe"
{ printf 'MZ'; noise 2 1500; printf '%.0sshell extension ' $(seq 100); } > "$files/NetMossel.dll"
{ printf '?_\003\000'; noise 3 700; printf '%.0shelp topic text ' $(seq 300); } > "$files/PhoneMossel.hlp"
printf ':Base PhoneMossel.hlp\r\n1 Publisher contents\r\n' > "$files/PhoneMossel.cnt"

configure() {
  cmake -S "$source_dir" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-i686.cmake" \
    -DMOSSEL_NATIVE_TOOLS="$native_tools" -DPAYLOAD_DIR="$1"
}

# A missing file: the configuration stops and names it.
mkdir -p "$work/incomplete"
cp "$files/PhoneMossel.exe" "$files/PhoneMossel.hlp" "$files/PhoneMossel.cnt" "$work/incomplete/"
rm -f "$work/incomplete/NetMossel.dll"
if output=$(configure "$work/incomplete" 2>&1); then
  echo "publisher_files: the build accepted a folder without NetMossel.dll"
  exit 1
fi
if ! grep -q "$work/incomplete/NetMossel.dll" <<<"$output"; then
  echo "publisher_files: the failed build did not name the missing file:"
  echo "$output" | tail -20
  exit 1
fi
echo "publisher_files: a missing NetMossel.dll stops the build and is named"

configure "$files" >/dev/null
cmake --build "$tree" --target setup -- -j 2 >/dev/null
"$here/list_payload.sh" "$tree/setup.exe"

# What the installation must leave: these files, and our own uninstaller.
cp "$files"/* "$expected/"
cp "$tree/standins/PhoneMosselUninstall.exe" "$expected/"
MOSSEL_SETUP="$tree/setup.exe" MOSSEL_STANDINS="$expected" \
  "$here/../e2e/run-e2e.sh" "$e2e" --gtest_filter=EndToEnd.CompleteInstallation
