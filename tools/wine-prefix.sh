#!/usr/bin/env bash
# Creates the project's Wine prefix on first use; later calls return at once.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
mkdir -p "$MOSSEL_BUILD"
exec 9>"$MOSSEL_BUILD/.wineprefix.lock"
flock 9
ready="$WINEPREFIX/.mossel-ready-2"
[ -f "$ready" ] && exit 0
rm -rf "$WINEPREFIX"
echo "wine-prefix: creating $WINEPREFIX"
"$WINEBOOT" -i >/dev/null 2>&1
"$WINESERVER" -w
# Wine links the profile's Desktop, Documents and the like to the Unix home folder. Tests
# make shortcuts on the desktop: keep them inside the prefix.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$link" ]; then rm -f "$link" && mkdir -p "$link"; fi
done
touch "$ready"
