#!/usr/bin/env bash
# setup.exe and the uninstaller: 32-bit GUI programs (setup.exe exporting start) that import
# at load time only known system libraries which themselves import no library the loader
# would look for beside the program. Every other system function goes through
# app/system_imports.cpp, which loads its library from the system folder.
#   pe_check.sh program.exe [--exports-start]
set -euo pipefail
exe=$1
dump=$(i686-w64-mingw32-objdump -p "$exe")
fail() { echo "pe_check: $(basename "$exe"): $*"; exit 1; }
grep -q 'Magic.*010b.*PE32' <<<"$dump" || fail "not PE32"
grep -q 'Subsystem.*(Windows GUI)' <<<"$dump" || fail "not a GUI program"
if [ "${2:-}" = "--exports-start" ]; then
  grep -Eq '^\s*\[\s*[0-9]+\] start$' <<<"$dump" || fail "does not export start"
fi
i686-w64-mingw32-objdump -f "$exe" | grep -q 'i386' || fail "not i386"
for dll in $(grep 'DLL Name:' <<<"$dump" | awk '{print tolower($3)}'); do
  case "$dll" in
    kernel32.dll|advapi32.dll|msvcrt.dll) ;;
    *) fail "imports $dll at load time; list its functions in app/system_imports.cpp" ;;
  esac
done
echo "pe_check: $(basename "$exe") is a PE32 GUI program importing only kernel32, advapi32, msvcrt ($(stat -c %s "$exe") bytes)"
