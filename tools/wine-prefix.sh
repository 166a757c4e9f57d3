#!/usr/bin/env bash
# Creates the project's Wine prefix on first use; later calls return at once.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
mkdir -p "$MOSSEL_BUILD"
exec 9>"$MOSSEL_BUILD/.wineprefix.lock"
flock 9
[ -f "$WINEPREFIX/.mossel-ready" ] && exit 0
rm -rf "$WINEPREFIX"
echo "wine-prefix: creating $WINEPREFIX"
"$WINEBOOT" -i >/dev/null 2>&1
"$WINESERVER" -w
touch "$WINEPREFIX/.mossel-ready"
