#!/usr/bin/env bash
# Proves against a real restart of the test prefix (wineboot -r) that
#   deletes:  a rollback's scheduled deletions are carried out by the restart;
#   cancels:  after cancelPendingDeletions, the restart leaves the fresh copies in place.
#   restart_proof.sh deletes|cancels [--win98] restart_step.exe
set -uo pipefail
here=$(cd "$(dirname "$0")/../../tools" && pwd)
source "$here/wine-env.sh"
proof=$1; shift
family=()
if [ "$1" = "--win98" ]; then family=(--win98); shift; fi
step=$1
run() { "$here/wine-run.sh" "${family[@]}" "$step" "$1"; }
# The restart consumes "wininit.ini" (renamed to "wininit.bak"): both are put back as found.
windows="$WINEPREFIX/drive_c/windows"
saved=$(mktemp -d)
for f in wininit.ini wininit.bak; do [ -e "$windows/$f" ] && cp -p "$windows/$f" "$saved/"; done

restart() {
  "$WINESERVER" -w
  "$WINEBOOT" -r >/dev/null 2>&1
  "$WINESERVER" -w
}

rc=0
run cleanup
if ! run rollback; then
  rc=1
elif [ "$proof" = deletes ]; then
  restart
  run expect-gone || rc=1
else
  run reinstall || rc=1
  restart
  run expect-fresh || rc=1
fi
run cleanup
"$WINESERVER" -w
for f in wininit.ini wininit.bak; do
  if [ -e "$saved/$f" ]; then cp -p "$saved/$f" "$windows/"; else rm -f "$windows/$f"; fi
done
rm -rf "$saved"
exit $rc
