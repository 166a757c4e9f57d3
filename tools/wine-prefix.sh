#!/usr/bin/env bash
# Creates the project's Wine prefix on first use; later calls return at once.
#   wine-prefix.sh            the prefix of this run (wine-env.sh)
#   wine-prefix.sh --pool N   build/wineprefix and the pool members 1 .. N-1 beside it, each
#                             a copy of build/wineprefix made while no Wine program runs in it
# A member missing when a test starts in it is made on the spot by wineboot, not copied:
# another test may be changing build/wineprefix at that moment.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
ready=.mossel-ready-3
pool=0
if [ "${1:-}" = "--pool" ]; then pool=$2; fi
[ "$pool" = 0 ] && [ -f "$WINEPREFIX/$ready" ] && exit 0
mkdir -p "$MOSSEL_BUILD"
exec 9>"$MOSSEL_BUILD/.wineprefix.lock"
flock 9

create() {  # prefix
  [ -f "$1/$ready" ] && return 0
  rm -rf "$1"
  echo "wine-prefix: creating $1"
  (
    export WINEPREFIX=$1
    "$WINEBOOT" -i >/dev/null 2>&1
    "$WINESERVER" -w
    # Wine links the profile's Desktop, Documents and the like to the Unix home folder. Tests
    # make shortcuts on the desktop: keep them inside the prefix.
    for link in "$WINEPREFIX"/drive_c/users/*/*; do
      if [ -L "$link" ]; then rm -f "$link" && mkdir -p "$link"; fi
    done
    # The tests' X servers (Xvfb) have no window manager, and Wine waits up to 2 s for one at
    # every window it hides or closes when it lets one manage them: let none (winecfg's
    # "Allow the window manager to control the windows" off).
    "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    "$WINESERVER" -w
  )
  touch "$1/$ready"
}

if [ "$pool" = 0 ]; then
  create "$WINEPREFIX"
  exit 0
fi
base=$(mossel_prefix 0)
create "$base"
for ((i = 1; i < pool; i++)); do
  member=$(mossel_prefix $i)
  [ -f "$member/$ready" ] && continue
  echo "wine-prefix: creating $member (a copy of $base)"
  WINEPREFIX=$base "$WINESERVER" -w
  rm -rf "$member" "$member.new"
  cp -a "$base" "$member.new"
  mv "$member.new" "$member"
done
