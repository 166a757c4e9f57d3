#!/usr/bin/env bash
# Benchmark of the undo journal (figures for the README, never a test): recording and
# rolling back runs that created 1,000 and 16,000 registry keys, under Wine.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
"$WINE" "$MOSSEL_BUILD/cross/tests/actions/rollback_bench.exe"
status=$?
"$WINESERVER" -k >/dev/null 2>&1 || true
exit $status
