#!/usr/bin/env bash
# Builds setup.exe of version 2.0.0.0 from this tree around files unlike the stand-ins, for
# the upgrade tests: a second cross tree that builds only setup.exe, kept between runs so
# that only what changed is built again. Exit 77 when no cross compiler is there to build it.
#   build-version2.sh <source dir> <native tools dir> <work dir>
set -euo pipefail
source_dir=$1 native_tools=$2 work=$3
command -v i686-w64-mingw32-g++-posix >/dev/null || { echo "no cross compiler"; exit 77; }
files=$work/files tree=$work/tree
mkdir -p "$files" "$tree"

# Version 2's own product files: small, and different from version 1's in every byte count.
noise() { perl -e 'srand($ARGV[0]); print map { chr int rand 256 } 1 .. $ARGV[1]' "$1" "$2"; }
{ printf 'MZ'; noise 21 2000; for i in $(seq 150); do printf 'version 2 program line %d\r\n' "$i"; done; } \
  > "$files/PhoneMossel.exe.new"
{ printf 'MZ'; noise 22 900; printf '%.0sversion 2 extension ' $(seq 80); } > "$files/NetMossel.dll.new"
{ printf '?_\003\000'; noise 23 500; printf '%.0sversion 2 help topic ' $(seq 200); } > "$files/PhoneMossel.hlp.new"
printf ':Base PhoneMossel.hlp\r\n1 Version 2 contents\r\n' > "$files/PhoneMossel.cnt.new"
# Unchanged files keep their times, so that a second run builds nothing.
for f in PhoneMossel.exe NetMossel.dll PhoneMossel.hlp PhoneMossel.cnt; do
  if cmp -s "$files/$f.new" "$files/$f"; then rm "$files/$f.new"; else mv "$files/$f.new" "$files/$f"; fi
done

cmake -S "$source_dir" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-i686.cmake" \
  -DMOSSEL_NATIVE_TOOLS="$native_tools" -DPAYLOAD_DIR="$files" -DMOSSEL_VERSION=2.0.0.0 >/dev/null
cmake --build "$tree" --target setup -- -j 2 >/dev/null
# What version 2 installs: its files and its own uninstaller.
cp "$tree/standins/PhoneMosselUninstall.exe" "$files/"
echo "version 2: $tree/setup.exe"
