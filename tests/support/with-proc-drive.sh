#!/usr/bin/env bash
# Runs a command with drive P: of the project's prefix pointing at /proc, whose file system
# reports no free space, and removes the drive afterwards.
set -euo pipefail
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
source "$tools/wine-env.sh"
"$tools/wine-prefix.sh"
link="$WINEPREFIX/dosdevices/p:"
ln -sfn /proc "$link"
trap 'rm -f "$link"' EXIT
"$@"
