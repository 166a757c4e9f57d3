#!/usr/bin/env bash
# Runs a Win32 test program with drive T: on a file system of 1000 KiB (a tmpfs mount),
# removed afterwards. Exit code 77 (skipped) where mounting is not allowed.
set -uo pipefail
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
source "$tools/wine-env.sh"
"$tools/wine-prefix.sh" >/dev/null
dir=$(mktemp -d)
if ! mount -t tmpfs -o size=1000k tmpfs "$dir" 2>/dev/null; then
  echo "small_drive: cannot mount a tmpfs here"
  rmdir "$dir"
  exit 77
fi
cleanup() {
  rm -f "$WINEPREFIX/dosdevices/t:"
  umount "$dir" && rmdir "$dir"
}
trap cleanup EXIT
ln -sfn "$dir" "$WINEPREFIX/dosdevices/t:"
"$tools/wine-run.sh" "$@"
