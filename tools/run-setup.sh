#!/usr/bin/env bash
# `make run`: starts setup.exe under Wine. With a display it runs interactively. Without one
# it runs under a private X server, waits for the installer's first window, saves a
# screenshot under the build folder and closes the installer.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
setup=$1
title="PhoneMossel Installation"

if [ -n "${DISPLAY:-}" ] && [ -z "${MOSSEL_HEADLESS:-}" ]; then
  "$WINE" "$setup"
  exit $?
fi

if [ -z "${DISPLAY:-}" ]; then
  exec "$here/with-display.sh" env MOSSEL_HEADLESS=1 "$0" "$@"
fi

shots="$MOSSEL_BUILD/screenshots"
mkdir -p "$shots"
"$WINE" "$setup" &
pid=$!
for _ in $(seq 300); do
  if ! kill -0 $pid 2>/dev/null; then
    wait $pid
    echo "run: setup.exe ended with exit code $? before showing a window"
    exit 0
  fi
  if xwininfo -root -tree 2>/dev/null | grep -q "\"$title\""; then
    sleep 2
    import -window root "$shots/first-window.png"
    "$WINESERVER" -k >/dev/null 2>&1
    wait $pid 2>/dev/null
    echo "run: the installer's first window is in $shots/first-window.png"
    exit 0
  fi
  sleep 0.2
done
"$WINESERVER" -k >/dev/null 2>&1
echo "run: no window of setup.exe appeared within 60 seconds" >&2
exit 1
