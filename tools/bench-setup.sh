#!/usr/bin/env bash
# Benchmark of the installer (figures for the README, never a test): its size in all and
# without the payload, and start-up and installation times under Wine.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
cross="$MOSSEL_BUILD/cross"
setup="$cross/setup.exe"
total=$(stat -c %s "$setup")
payload=0
while read -r size; do payload=$((payload + size)); done < <(
  wrestool -l "$setup" | grep -- '--type=.CUSTOM.' | sed -n 's/.*size=\([0-9]*\).*/\1/p')
echo "setup.exe: $total bytes in all, $((total - payload)) bytes without its payload ($(( (total - payload + 1023) / 1024 )) KiB; payload $payload bytes)"
# Where the bytes go: the file by part, resources, imports, the link map, and the code and
# constants per source from a second link without link-time optimisation.
if [ -f "$cross/setup.map" ]; then
  if cmake --build "$cross" --target setup_sizes -j "${JOBS:-2}" >/dev/null; then
    perl "$here/size-summary.pl" "$setup" "$cross/setup.map" "$cross/setup_sizes.map" "$(cd "$here/.." && pwd)"
  else
    echo "bench-setup: the second link (setup_sizes) failed; no figures per source" >&2
    perl "$here/size-summary.pl" "$setup" "$cross/setup.map"
  fi
fi
winpath() { echo "Z:$1" | tr / '\\'; }
# Inside a Wine desktop: under a bare X server Wine waits for every new window to be
# mapped by a window manager that is not there, which would swamp the figures.
run() {
  "$WINE" explorer /desktop=bench,1024x768 "$cross/tests/e2e/bench.exe" "$(winpath "$setup")" "$(winpath "$cross/tests/e2e/msgbox_only.exe")" "${RUNS:-5}"
}
if [ -z "${DISPLAY:-}" ]; then
  "$here/with-display.sh" bash -c "$(declare -f winpath run); WINE='$WINE' cross='$cross' setup='$setup' here='$here'; run"
else
  run
fi
"$WINESERVER" -k >/dev/null 2>&1 || true
