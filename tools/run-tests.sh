#!/usr/bin/env bash
# Runs the tests of the build folder through ctest (all, or those the further ctest options
# pick), then waits for the Wine servers to go.
#   run-tests.sh <build> [ctest options...]
# WINE_JOBS prefixes (build/wineprefix and its copies, tools/wine-prefix.sh --pool) take
# the tests under Wine, one test each at a time; ctest hands them out as the resource
# "wineprefix" of the spec written here, and runs max(JOBS, WINE_JOBS) tests at once.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
build=$(cd "$1" && pwd)
shift
wine_jobs=${WINE_JOBS:-1}
jobs=${JOBS:-2}
[ "$wine_jobs" -gt "$jobs" ] && jobs=$wine_jobs
spec="$build/wine-resources.json"
{
  printf '{\n  "version": {"major": 1, "minor": 0},\n  "local": [{"wineprefix": ['
  for ((i = 0; i < wine_jobs; i++)); do
    [ $i = 0 ] || printf ', '
    printf '{"id": "p%d", "slots": 1}' $i
  done
  printf ']}]\n}\n'
} > "$spec"
export MOSSEL_WINE_JOBS=$wine_jobs
cd "$build"
ctest --output-on-failure -j "$jobs" --resource-spec-file "$spec" --timeout 900 "$@"
rc=$?
for ((i = 0; i < wine_jobs; i++)); do
  WINEPREFIX=$(mossel_prefix $i) "$WINESERVER" -k >/dev/null 2>&1
done
exit $rc
