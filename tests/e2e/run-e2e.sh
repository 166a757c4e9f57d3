#!/usr/bin/env bash
# Runs the end-to-end program with a small drive T: mapped into the prefix (a 600 KiB
# tmpfs, too small for the installer's temporary files), when this machine lets us mount.
#   run-e2e.sh [--need-small-drive] [--win98] e2e_test.exe [options]
# With --need-small-drive it reports a skip (exit code 77) when it cannot mount one.
set -uo pipefail
need_small=0
if [ "${1:-}" = "--need-small-drive" ]; then need_small=1; shift; fi
here=$(cd "$(dirname "$0")" && pwd)
tools="$here/../../tools"
source "$tools/wine-env.sh"
"$tools/wine-prefix.sh"
# One mount point per prefix (build/small-drive, build/small-drive-1, ...), so that the runs
# in the prefixes of the pool never unmount each other's drive.
small="$MOSSEL_BUILD/small-drive${WINEPREFIX#"$(mossel_prefix 0)"}"
link="$WINEPREFIX/dosdevices/t:"
mkdir -p "$small"
mounted=0
if mountpoint -q "$small" || mount -t tmpfs -o size=600k tmpfs "$small" 2>/dev/null; then
  mounted=1
  ln -sfn "$small" "$link"
  export MOSSEL_SMALL_DRIVE=T
elif [ $need_small = 1 ]; then
  echo "run-e2e: cannot mount a small drive here"
  exit 77
fi
"$tools/wine-run.sh" "$@"
rc=$?
if [ $mounted = 1 ]; then
  rm -f "$link"
  umount "$small" 2>/dev/null
fi
exit $rc
