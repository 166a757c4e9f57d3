#!/usr/bin/env bash
# Screenshots of the setup windows, saved in <build>/screenshots/:
#   background-plain.png     the maximised background window with its gradient
#   background-picture.png   the same with a picture in its top-left corner
#   background-progress.png  the progress dialog over it, a status text and a partly full bar
# Run by ctest, or by hand from the worktree after `make build`:
#   tools/with-display.sh tests/windows/screenshots.sh build/cross/tests/windows/windows_demo.exe
# The windows run in a Wine desktop of 1024 x 768 (wine explorer /desktop=...): under a bare
# X server no window manager carries out the maximising, and the window would stay 1 x 1.
# Checks a few pixels of each shot, so a window that did not paint fails.
set -euo pipefail
demo=$(realpath "$1")
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
source "$tools/wine-env.sh"
out="$MOSSEL_BUILD/screenshots"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tools/wine-prefix.sh"
winpath() { echo "Z:${1//\//\\}"; }

pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
expect() {
    local got; got=$(pixel "$1" "$2" "$3")
    if [ "$got" != "$4" ]; then echo "screenshots: $(basename "$1") at ($2,$3) is $got, expected $4"; exit 1; fi
}

for scene in plain picture progress; do
    rm -f "$work/ready" "$work/quit"
    "$WINE" explorer /desktop=mossel-shots,1024x768 \
        "$demo" "$scene" "$(winpath "$work/ready")" "$(winpath "$work/quit")" &
    pid=$!
    for _ in $(seq 600); do [ -f "$work/ready" ] && break; sleep 0.1; done
    [ -f "$work/ready" ] || { echo "screenshots: $scene did not show"; kill "$pid"; exit 1; }
    sleep 1
    shot="$out/background-$scene.png"
    import -window "mossel-shots - Wine desktop" "$shot"
    touch "$work/quit"
    wait "$pid"
    echo "screenshots: $shot"
done

light="srgb(255,215,239)"
expect "$out/background-plain.png" 0 0 "$light"
expect "$out/background-plain.png" 1000 0 "$light"
expect "$out/background-plain.png" 500 767 "srgb(194,133,175)"
expect "$out/background-picture.png" 0 0 "srgb(255,255,255)"
expect "$out/background-picture.png" 1000 0 "$light"
expect "$out/background-picture.png" 500 767 "srgb(194,133,175)"
# The dialog sits in the middle of the screen, over the gradient.
[ "$(pixel "$out/background-progress.png" 512 384)" != "$(pixel "$out/background-picture.png" 512 384)" ] ||
    { echo "screenshots: no dialog in the middle"; exit 1; }
