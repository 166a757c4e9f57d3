#!/usr/bin/env bash
# The "CUSTOM" resources of setup.exe are exactly the payload ids, in language 1033.
set -euo pipefail
found=$(wrestool -l "$1" | sed -n "s/^--type='CUSTOM' --name=\([0-9]*\) --language=1033 .*/\1/p" | sort -n | tr '\n' ' ')
custom=$(wrestool -l "$1" | grep -c "type='CUSTOM'" || true)
expected="998 999 3000 3001 3002 3003 "
if [ "$found" != "$expected" ] || [ "$custom" != 6 ]; then
  echo "list_payload: CUSTOM resources of $1 are [$found] ($custom in all), expected [$expected]"
  exit 1
fi
echo "list_payload: $(basename "$1") carries CUSTOM $found"
