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
# A Wine program waits on wineserver at nearly every system call, and on a virtual machine
# waking a process on another core costs far more than on the same one: a walk of the whole
# registry takes five times as long. So the test, its server and its display keep to one
# core, that of its prefix's slot; the tests in the other prefixes take the other cores.
pin=()
if command -v taskset >/dev/null 2>&1; then pin=(taskset -c "$((mossel_slot % $(nproc)))"); fi
# The lock stays with this shell: Wine's programs must not inherit it (the server outlives a test).
if [ "${MOSSEL_WINE_JOBS:-1}" -gt 1 ]; then
  (unset DISPLAY; exec "${pin[@]}" "$here/with-display.sh" "$@") 8>&-
else
  "${pin[@]}" "$@" 8>&-
fi
