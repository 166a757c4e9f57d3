#!/usr/bin/env bash
# Runs the tests of the build folder through ctest (all, or those the further ctest options
# pick), then waits for the Wine server to go.
#   run-tests.sh <build> [ctest options...]
set -uo pipefail
source "$(dirname "$0")/wine-env.sh"
cd "$1"
shift
ctest --output-on-failure -j "${JOBS:-2}" --timeout 900 "$@"
rc=$?
"$WINESERVER" -k >/dev/null 2>&1
exit $rc
