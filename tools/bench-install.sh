#!/usr/bin/env bash
# Benchmark of a large installation (figures for the README, never a test): setup.exe built
# around a product of some 32 MiB (PAYLOAD_DIR), installed very silently under Wine, beside
# the time Wine takes to copy the same files once expanded (the floor).
#   bench-install.sh BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
export MOSSEL_BUILD=$build
source "$here/wine-env.sh"
"$here/wine-prefix.sh"
work=$build/bench-install
files=$work/files tree=$work/tree
rm -rf "$files" && mkdir -p "$files" "$tree"

# The product: a program of real 32-bit code (Wine's DLLs, a fixed sorted selection, about
# 32 MiB), and the stand-ins' help files and shell extension.
wine_dlls=/usr/lib/i386-linux-gnu/wine/i386-windows
size=0
while read -r name; do
  cat "$wine_dlls/$name" >> "$files/PhoneMossel.exe"
  size=$((size + $(stat -c %s "$wine_dlls/$name")))
  [ $size -lt $((32 << 20)) ] || break
done < <(find "$wine_dlls" -maxdepth 1 -name '*.dll' -size +200k -printf '%f\n' | LC_ALL=C sort)
inputs=$build/cross/payload-inputs
cp "$inputs/PhoneMossel.hlp" "$inputs/PhoneMossel.cnt" "$inputs/NetMossel.dll" "$files/"
total=$(cat "$files"/* | wc -c)

cmake -S "$here/.." -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-i686.cmake" \
  -DMOSSEL_NATIVE_TOOLS="$build/native/tools" -DPAYLOAD_DIR="$files" >/dev/null
start=$(date +%s.%N)
cmake --build "$tree" --target setup -- -j "${JOBS:-2}" >/dev/null
built=$(date +%s.%N)
# The same installation with the journal in memory only: what keeping it on disk costs.
cmake --build "$tree" --target setup_memory_journal -- -j "${JOBS:-2}" >/dev/null
memory_setup=$tree/tests/e2e/setup_memory_journal.exe

winpath() { echo "Z:$1" | tr / '\\'; }
drive_c=$WINEPREFIX/drive_c
target='C:\mossel-bench\PhoneMossel'
clean() {
  rm -rf "$drive_c/mossel-bench"
  rm -f "$drive_c/windows/system32/NetMossel.dll" "$drive_c/windows/PhoneMosselUninstall.exe"
}
seconds() { python3 -c "import sys; print('%.2f' % (float(sys.argv[2]) - float(sys.argv[1])))" "$1" "$2"; }
# Best of five: the machine is shared. The stand-ins' own setup.exe (a few KiB of files) shows
# what any installation costs before its files: Wine starting a GUI program and the work
# that does not grow with the payload.
best() { if [ -z "$1" ] || python3 -c "import sys; sys.exit(not float(sys.argv[2]) < float(sys.argv[1]))" "$1" "$2"; then echo "$2"; else echo "$1"; fi; }
# Each timed run starts with nothing else waiting to be written: a flush of the journal on
# ext4 also writes out whatever other files have pending (the copy just before, the last
# installation), which is the earlier run's cost, not this one's.
best_install= best_copy= best_small= best_memory=
for round in 1 2 3 4 5; do
  clean
  mkdir -p "$drive_c/mossel-bench"
  sync
  t0=$(date +%s.%N)
  "$WINE" cmd /c "mkdir $target && copy /b $(winpath "$files")\\*.* $target >nul" >/dev/null 2>&1
  t1=$(date +%s.%N)
  clean
  sync
  t2=$(date +%s.%N)
  "$WINE" "$(winpath "$tree/setup.exe")" /VERYSILENT "/DIR=$target" >/dev/null 2>&1 ||
    { echo "bench-install: the installation failed"; exit 1; }
  t3=$(date +%s.%N)
  sync
  t4=$(date +%s.%N)
  "$WINE" "$(winpath "$build/cross/setup.exe")" /VERYSILENT "/DIR=$target" >/dev/null 2>&1 ||
    { echo "bench-install: the stand-ins' installation failed"; exit 1; }
  t5=$(date +%s.%N)
  clean
  sync
  t6=$(date +%s.%N)
  "$WINE" "$(winpath "$memory_setup")" /VERYSILENT "/DIR=$target" >/dev/null 2>&1 ||
    { echo "bench-install: the installation with the journal in memory failed"; exit 1; }
  t7=$(date +%s.%N)
  best_memory=$(best "$best_memory" "$(seconds "$t6" "$t7")")
  best_copy=$(best "$best_copy" "$(seconds "$t0" "$t1")")
  best_install=$(best "$best_install" "$(seconds "$t2" "$t3")")
  best_small=$(best "$best_small" "$(seconds "$t4" "$t5")")
done
# Removed as an administrator would: the registry goes back to what it was.
"$WINE" 'C:\windows\PhoneMosselUninstall.exe' /VERYSILENT "$target" >/dev/null 2>&1 || true
clean
"$WINESERVER" -k >/dev/null 2>&1 || true

echo "product files: $total bytes; setup.exe $(stat -c %s "$tree/setup.exe") bytes, built in $(seconds "$start" "$built") s"
printf 'very silent installation under Wine: %s s (best of 5)\n' "$best_install"
printf 'copying the expanded files (floor):  %s s (best of 5)\n' "$best_copy"
printf 'the stand-ins, very silently:        %s s (best of 5; start and fixed work)\n' "$best_small"
python3 -c "import sys; print('installation / floor: %.2f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$best_install" "$best_copy"
printf 'the same, journal in memory only:   %s s (best of 5)\n' "$best_memory"
python3 -c "import sys; print('journal on disk / in memory: %.2f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$best_install" "$best_memory"
