#!/usr/bin/env bash
# Runs a command with drives of known free space in the project's prefix, removed afterwards:
#   P:  /proc, whose file system reports no free space;
#   R:  an empty tmpfs of 1000 KiB (1024000 bytes free), below the free-space cap;
#   S:  an empty tmpfs of 8 GiB, above it (a tmpfs size is a limit, it takes no memory).
# So the free-space answers do not depend on the build machine's disk. R: and S: need the
# right to mount (root); without it MOSSEL_SIZED_DRIVES stays unset, and with
# --need-sized-drives the run reports a skip (exit code 77) instead.
#   with-test-drives.sh [--need-sized-drives] command...
set -uo pipefail
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
source "$tools/wine-env.sh"
"$tools/wine-prefix.sh" || exit 1
need=0
if [ "${1:-}" = "--need-sized-drives" ]; then need=1; shift; fi
devices="$WINEPREFIX/dosdevices"
mounts=()
cleanup() {
  rm -f "$devices/p:" "$devices/r:" "$devices/s:"
  for m in "${mounts[@]}"; do
    umount "$m" 2>/dev/null || umount -l "$m"
    rmdir "$m"
  done
}
trap cleanup EXIT
ln -sfn /proc "$devices/p:"
mount_drive() {  # letter size
  local dir
  dir=$(mktemp -d)
  if mount -t tmpfs -o "size=$2" tmpfs "$dir" 2>/dev/null; then
    mounts+=("$dir")
    ln -sfn "$dir" "$devices/$1:"
  else
    rmdir "$dir"
    return 1
  fi
}
if mount_drive r 1000k && mount_drive s 8g; then
  export MOSSEL_SIZED_DRIVES=1
elif [ $need = 1 ]; then
  echo "with-test-drives: cannot mount a tmpfs here"
  exit 77
fi
"$@"
