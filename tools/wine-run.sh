#!/usr/bin/env bash
# Runs a Win32 program in the project's prefix (CMake's cross-compiling emulator).
#   wine-run.sh [--win98] program.exe [args...]
# --win98 runs a copy named <program>-9x.exe for which Wine reports the 9x family.
set -euo pipefail
here=$(dirname "$0")
source "$here/wine-env.sh"
"$here/wine-prefix.sh"
win98=0
if [ "${1:-}" = "--win98" ]; then win98=1; shift; fi
program=$1; shift
if [ $win98 = 1 ]; then
  copy="${program%.exe}-9x.exe"
  # Another test may be running the copy: a new one takes its name in one step (rename),
  # never by rewriting the file under it.
  if ! cmp -s "$program" "$copy"; then
    cp -f "$program" "$copy.$$"
    mv -f "$copy.$$" "$copy"
  fi
  name=$(basename "$copy")
  exec 9>"$MOSSEL_BUILD/.wineprefix.lock"
  flock 9
  if ! grep -qi "AppDefaults\\\\\\\\$name\]" "$WINEPREFIX/user.reg" 2>/dev/null &&
     ! [ -f "$WINEPREFIX/.win98-$name" ]; then
    "$WINE" reg add "HKCU\\Software\\Wine\\AppDefaults\\$name" /v Version /d win98 /f >/dev/null 2>&1
    touch "$WINEPREFIX/.win98-$name"
  fi
  flock -u 9
  program=$copy
fi
exec "$here/with-display.sh" "$WINE" "$program" "$@"
