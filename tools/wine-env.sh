# Sourced by the Wine scripts: one 32-bit prefix under the build folder, quiet, no prompts.
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
: "${MOSSEL_BUILD:=$repo_root/build}"
export WINEPREFIX="$MOSSEL_BUILD/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
WINE=$(command -v wine || command -v wine-stable)
WINESERVER=$(command -v wineserver || command -v wineserver-stable || echo /usr/lib/wine/wineserver)
WINEBOOT=$(command -v wineboot || command -v wineboot-stable)
export WINE WINESERVER WINEBOOT
