#!/usr/bin/env bash
# Runs a command with an X display: the caller's, or a private Xvfb stopped afterwards.
set -uo pipefail
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
fdfile=$(mktemp)
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$fdfile" 2>/dev/null &
xvfb_pid=$!
# Generous: with several tests under Wine at once, each starts a server of its own.
for _ in $(seq 600); do [ -s "$fdfile" ] || ! kill -0 "$xvfb_pid" 2>/dev/null && break; sleep 0.05; done
if [ ! -s "$fdfile" ]; then echo "with-display: Xvfb did not start" >&2; kill "$xvfb_pid" 2>/dev/null; exit 1; fi
export DISPLAY=":$(head -n1 "$fdfile")"
rm -f "$fdfile"
"$@"
rc=$?
# Wine's programs hold the display: end them before the server goes.
source "$(dirname "$0")/wine-env.sh"
"$WINESERVER" -k >/dev/null 2>&1
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit $rc
