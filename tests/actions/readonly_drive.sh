#!/usr/bin/env bash
# Runs the copy step's read-only-drive cases with a drive letter of the test prefix on a
# file system mounted read-only, which refuses every write (even root's), and its full-drive
# case with another on a file system filled to the last byte. Needs root to mount; reports a
# skip (77) otherwise.
#   readonly_drive.sh copyfiles_test.exe
set -uo pipefail
here=$(cd "$(dirname "$0")/../../tools" && pwd)
source "$here/wine-env.sh"
"$here/wine-prefix.sh"
[ "$(id -u)" = 0 ] || { echo "readonly_drive: mounting needs root"; exit 77; }
link="$WINEPREFIX/dosdevices/t:"
full_link="$WINEPREFIX/dosdevices/u:"
[ -e "$link" ] || [ -L "$link" ] && { echo "readonly_drive: drive T: already in use"; exit 77; }
[ -e "$full_link" ] || [ -L "$full_link" ] && { echo "readonly_drive: drive U: already in use"; exit 77; }
dir=$(mktemp -d)
# Written once (a folder that exists), then read-only.
if ! mount -t tmpfs -o size=64k tmpfs "$dir" || ! mkdir "$dir/Existing" ||
   ! mount -o remount,ro "$dir"; then
  mountpoint -q "$dir" && umount "$dir"
  rmdir "$dir"
  echo "readonly_drive: cannot mount"; exit 77
fi
# A folder made while there was room, then every byte taken.
full=$(mktemp -d)
if ! mount -t tmpfs -o size=64k tmpfs "$full" || ! mkdir "$full/Tools"; then
  mountpoint -q "$full" && umount "$full"
  rmdir "$full"; umount "$dir"; rmdir "$dir"
  echo "readonly_drive: cannot mount"; exit 77
fi
dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null
ln -s "$dir" "$link"
ln -s "$full" "$full_link"
out=$(MOSSEL_READONLY_DRIVE='T:' MOSSEL_FULL_DRIVE='U:' "$here/wine-run.sh" "$1" \
      --gtest_filter='CopyTest.DriveThatRefusesWrites:CopyTest.ExistingFolderThatRefuses*:CopyTest.FullDrive*' 2>&1)
rc=$?
echo "$out"
# A case that skipped (the drive never reached the program) proves nothing.
grep -q 'SKIPPED' <<<"$out" && rc=1
rm -f "$link" "$full_link"
"$WINESERVER" -w
umount "$dir" && rmdir "$dir"
umount "$full" && rmdir "$full"
exit $rc
