#!/usr/bin/env bash
# Runs one test under Wine: ctest's command for each of them.
#   wine-test.sh command...
# The test holds its prefix (wine-env.sh: the pool member ctest gave it, else
# build/wineprefix) for the whole run, so two tests never share one, even under a ctest
# run without the resource spec. Where several prefixes are in use at once
# (MOSSEL_WINE_JOBS above 1) it also gets an X display of its own: tests beside it would
# otherwise take the focus from its windows.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
"$here/wine-prefix.sh" || exit 1
exec 8>"$WINEPREFIX.inuse"
flock 8
# The lock stays with this shell: Wine's programs must not inherit it (the server outlives a test).
if [ "${MOSSEL_WINE_JOBS:-1}" -gt 1 ]; then
  (unset DISPLAY; exec "$here/with-display.sh" "$@") 8>&-
else
  "$@" 8>&-
fi
