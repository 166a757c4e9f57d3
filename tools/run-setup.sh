#!/usr/bin/env bash
# `make run`: starts setup.exe under Wine. With a display it runs interactively. Without
# one it shows the whole job under a private X server, in a throw-away copy of the Wine
# prefix: an installation through the wizard as a user would do it, a screenshot of every
# page, the progress dialog, the final message and the uninstaller's messages in
# build/screenshots, what was installed (files, Uninstall entry, shortcut), then the
# removal with the Uninstall entry's command and a comparison of the registry with before.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
setup=$1
walkthrough="$(dirname "$setup")/walkthrough.exe"

if [ -n "${DISPLAY:-}" ] && [ -z "${MOSSEL_HEADLESS:-}" ]; then
  "$WINE" "$setup"
  exit $?
fi
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/with-display.sh" env MOSSEL_HEADLESS=1 "$0" "$@"
fi

shots="$MOSSEL_BUILD/screenshots"
mkdir -p "$shots"
rm -f "$shots"/page*.png "$shots"/uninstall*.png "$shots"/message.png
# The installation is real: it goes into a copy of the prefix, removed afterwards, so the
# tests' prefix never holds it.
base=$WINEPREFIX
run_prefix="$MOSSEL_BUILD/wineprefix-run"
(
  exec 9>"$MOSSEL_BUILD/.wineprefix.lock"
  flock 9
  "$WINESERVER" -w
  rm -rf "$run_prefix"
  cp -a "$base" "$run_prefix"
)
export WINEPREFIX=$run_prefix
# The 9x-family tests may have left the installer or its uninstaller marked as running on
# Windows 98 in the copied prefix: the job is shown on the default family, both alike.
for program in setup.exe PhoneMosselUninstall.exe; do
  "$WINE" reg delete "HKCU\\Software\\Wine\\AppDefaults\\$program" /f >/dev/null 2>&1
done
winpath() { echo "Z:$1" | tr / '\\'; }
# Inside a Wine desktop, which maximises the background window as a window manager would.
log="$shots/walkthrough.log"
"$WINE" explorer /desktop=mossel,1024x768 "$walkthrough" "$(winpath "$setup")" "$(winpath "$shots")" >"$log" 2>&1
cat "$log"
grep -q "^walkthrough: installed, shown and removed" "$log"
rc=$?
"$WINESERVER" -k >/dev/null 2>&1
"$WINESERVER" -w >/dev/null 2>&1
rm -rf "$run_prefix"
exit $rc
