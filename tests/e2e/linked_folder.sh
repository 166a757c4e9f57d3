#!/usr/bin/env bash
# An upgrade into a folder that is the earlier one under another name (a link on the way):
# the files just copied are the earlier folder's, and none of them may go with it.
#   linked_folder.sh <tools dir> <setup.exe> <version 2 setup.exe> <version 2 files>
set -uo pipefail
tools=$1 version1=$2 version2=$3 files=$4
source "$tools/wine-env.sh"
[ -f "$version2" ] || { echo "linked_folder: setup.exe of version 2 was not built"; exit 77; }
drive=$WINEPREFIX/drive_c
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PhoneMossel'
clean() {
  "$WINE" "$drive/windows/PhoneMosselUninstall.exe" /VERYSILENT 'C:\Link\Mossel' >/dev/null 2>&1
  # An uninstaller that found nothing to remove leaves the entry: later tests must not see it.
  "$WINE" reg delete "$entry" /f >/dev/null 2>&1
  rm -rf "$drive/Link" "$drive/Apps"
}
trap clean EXIT
clean
"$WINE" "$version1" /VERYSILENT '/DIR=C:\Apps\Old\Mossel' || { echo "linked_folder: version 1 failed"; exit 1; }
ln -s "$drive/Apps/Old" "$drive/Link"
"$WINE" "$version2" /VERYSILENT '/DIR=C:\Link\Mossel' || { echo "linked_folder: version 2 failed"; exit 1; }
status=0
for f in PhoneMossel.exe PhoneMossel.hlp PhoneMossel.cnt; do
  if ! cmp -s "$files/$f" "$drive/Apps/Old/Mossel/$f"; then
    echo "linked_folder: $f is not version 2's in the folder reached both ways"
    status=1
  fi
done
[ $status = 0 ] && echo "linked_folder: version 2's files stay in the folder reached through the link"
exit $status
