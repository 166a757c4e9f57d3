# Sourced by the Wine scripts: one 32-bit prefix under the build folder, quiet, no prompts.
# The prefix is build/wineprefix, or the member of the prefix pool ctest gave the test (its
# resource "wineprefix", ids p0, p1, ...: see run-tests.sh): p0 is build/wineprefix itself,
# pN is build/wineprefix-N. MOSSEL_WINE_SLOT=N picks one by hand.
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
: "${MOSSEL_BUILD:=$repo_root/build}"
# mossel_prefix N: the folder of pool member N.
mossel_prefix() {
  if [ "${1:-0}" = 0 ]; then echo "$MOSSEL_BUILD/wineprefix"; else echo "$MOSSEL_BUILD/wineprefix-$1"; fi
}
mossel_slot=${MOSSEL_WINE_SLOT:-0}
if [ -z "${MOSSEL_WINE_SLOT:-}" ] && [[ "${CTEST_RESOURCE_GROUP_0_WINEPREFIX:-}" =~ ^id:p([0-9]+), ]]; then
  mossel_slot=${BASH_REMATCH[1]}
fi
WINEPREFIX=$(mossel_prefix "$mossel_slot")
export WINEARCH=win32
# MOSSEL_WINE_ARCH=win64: the one 64-bit prefix build/wineprefix64 instead, where the 32-bit
# programs run under WOW64 (tests of that group wait for each other in it).
if [ "${MOSSEL_WINE_ARCH:-win32}" = win64 ]; then
  WINEPREFIX=$MOSSEL_BUILD/wineprefix64
  WINEARCH=win64
fi
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
WINE=$(command -v wine || command -v wine-stable)
WINESERVER=$(command -v wineserver || command -v wineserver-stable || echo /usr/lib/wine/wineserver)
WINEBOOT=$(command -v wineboot || command -v wineboot-stable)
export WINE WINESERVER WINEBOOT
