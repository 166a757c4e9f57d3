#!/usr/bin/env bash
# Runs a command with a link planted in the prefix the way someone without rights over a
# protected folder would plant it, removed afterwards: C:\mossel-planted-folder, a folder
# link to a folder outside the prefix that holds protected.txt, and C:\mossel-planted-file.log,
# a file link to that protected.txt. Wine reports a folder link
# as a reparse point; a file link it follows as if it were the file (no reparse point, the
# target's number of names), so a planted file link cannot be shown under Wine.
# MOSSEL_PLANTED names the protected folder as the program sees it (Z:...).
#   with-planted-links.sh command...
set -uo pipefail
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
source "$tools/wine-env.sh"
"$tools/wine-prefix.sh" || exit 1
protected=$(mktemp -d)
cleanup() {
  rm -f "$WINEPREFIX/drive_c/mossel-planted-folder" "$WINEPREFIX/drive_c/mossel-planted-file.log"
  rm -rf "$protected"
}
trap cleanup EXIT
printf 'protected content\r\n' > "$protected/protected.txt"
ln -sfn "$protected" "$WINEPREFIX/drive_c/mossel-planted-folder"
ln -sfn "$protected/protected.txt" "$WINEPREFIX/drive_c/mossel-planted-file.log"
export MOSSEL_PLANTED="Z:${protected//\//\\}"
"$@"
