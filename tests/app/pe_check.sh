#!/usr/bin/env bash
# setup.exe must be a 32-bit GUI program that exports start and imports only system DLLs.
set -euo pipefail
exe=$1
dump=$(i686-w64-mingw32-objdump -p "$exe")
fail() { echo "pe_check: $*"; exit 1; }
grep -q 'Magic.*010b.*PE32' <<<"$dump" || fail "not PE32"
grep -q 'Subsystem.*(Windows GUI)' <<<"$dump" || fail "not a GUI program"
grep -Eq '^\s*\[\s*[0-9]+\] start$' <<<"$dump" || fail "does not export start"
i686-w64-mingw32-objdump -f "$exe" | grep -q 'i386' || fail "not i386"
for dll in $(grep 'DLL Name:' <<<"$dump" | awk '{print tolower($3)}'); do
  case "$dll" in
    kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|comctl32.dll|shell32.dll|ole32.dll|\
    lz32.dll|msvcrt.dll|shlwapi.dll|comdlg32.dll|oleaut32.dll) ;;
    *) fail "imports $dll" ;;
  esac
done
echo "pe_check: $(basename "$exe") is a PE32 GUI program exporting start ($(stat -c %s "$exe") bytes)"
