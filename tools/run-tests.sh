#!/usr/bin/env bash
# Runs every test of the build folder through ctest, then waits for the Wine server to go.
set -uo pipefail
source "$(dirname "$0")/wine-env.sh"
cd "$1"
ctest --output-on-failure -j "${JOBS:-2}" --timeout 900
rc=$?
"$WINESERVER" -k >/dev/null 2>&1
exit $rc
