#!/usr/bin/env bash
# `make run`: starts setup.exe under Wine. With a display it runs interactively. Without
# one it runs under a private X server: a walk through the wizard as a user would do it,
# with a screenshot of every page and of the cancel question in build/screenshots, and a
# cancel before anything is installed.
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
rm -f "$shots"/page*.png "$shots"/message.png
winpath() { echo "Z:$1" | tr / '\\'; }
# Inside a Wine desktop, which maximises the background window as a window manager would.
log="$shots/walkthrough.log"
"$WINE" explorer /desktop=mossel,1024x768 "$walkthrough" "$(winpath "$setup")" "$(winpath "$shots")" >"$log" 2>&1
cat "$log"
grep -q "^walkthrough: cancelled before installing" "$log"
rc=$?
"$WINESERVER" -k >/dev/null 2>&1
exit $rc
