#!/usr/bin/env bash
# The screenshot writer's PNG read back by ImageMagick: the size and every pixel as written
# (the test picture of common_test.cpp: red 60 x, green 120 y, blue 255 - 10 (x + y)).
#   png_check.sh common_test.exe
set -euo pipefail
program=$1
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
MOSSEL_PNG_OUT="Z:${work//\//\\}\\check.png" "$tools/wine-run.sh" "$program" --gtest_filter=Png.*
png="$work/check.png"
[ -f "$png" ] || { echo "png_check: no file written"; exit 1; }
size=$(identify -format '%wx%h' "$png")
[ "$size" = "5x3" ] || { echo "png_check: size $size, expected 5x3"; exit 1; }
expected=$(for y in 0 1 2; do for x in 0 1 2 3 4; do
  printf '%d,%d: #%02X%02X%02X\n' "$x" "$y" $((x * 60)) $((y * 120)) $((255 - 10 * (x + y)))
done; done)
got=$(convert "$png" -depth 8 txt:- | awk 'NR > 1 { print $1, substr($3, 1, 7) }')
if [ "$got" != "$expected" ]; then
  echo "png_check: pixels differ"; diff <(echo "$expected") <(echo "$got") || true; exit 1
fi
echo "png_check: 15 pixels as written"
