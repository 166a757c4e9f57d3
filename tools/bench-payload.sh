#!/usr/bin/env bash
# Payload codec benchmark (prints figures; not a test). Usage: bench-payload.sh BUILD
# Compressed sizes of ours against mscompress on real files, then the decoder's throughput
# natively and under Wine beside the platform's LZ library on the same files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
export MOSSEL_BUILD=$build
wine_dlls=/usr/lib/i386-linux-gnu/wine/i386-windows
work=$build/bench-payload
rm -rf "$work" && mkdir -p "$work"

# A 32-bit PE of about 1 MB and a small DLL from the installed Wine, a plain text, the
# wizard bitmap.
inputs=("$wine_dlls/oledb32.dll" "$wine_dlls/icmp.dll" /usr/share/common-licenses/GPL-3
        "$build/cross/standins/wizard.bmp")
packed=()
printf '%-14s %10s %10s %12s %16s\n' file input ours mscompress ours/mscompress
for input in "${inputs[@]}"; do
  name=$(basename "$input")
  cp "$input" "$work/$name"
  mscompress "$work/$name"
  "$build/native/tools/szddpack" "$work/$name" "$work/$name.sz"
  size=$(stat -c %s "$work/$name"); ours=$(stat -c %s "$work/$name.sz"); theirs=$(stat -c %s "$work/${name}_")
  printf '%-14s %10d %10d %12d %16.4f\n' "$name" "$size" "$ours" "$theirs" "$(awk -v a="$ours" -v b="$theirs" 'BEGIN {print a / b}')"
  packed+=("$work/$name.sz")
done

echo
echo "Decoder throughput (MB/s of expanded output; under Wine reading the file, 1024-byte blocks):"
printf '%-14s %12s %14s %14s %8s\n' file native "ours (Wine)" "LZ32 (Wine)" ratio
native=$("$build/native/tools/szdd_bench" "${packed[@]}")
wine=$("$here/wine-run.sh" "$build/cross/tools/szdd_bench_win.exe" "${packed[@]/#/Z:}" | tr -d '\r')
for p in "${packed[@]}"; do
  n=$(awk -F'\t' -v f="$p" '$1 == f {print $3}' <<<"$native")
  read -r ours lz ratio < <(awk -F'\t' -v f="Z:$p" '$1 == f {print $3, $4, $5}' <<<"$wine")
  printf '%-14s %12s %14s %14s %8s\n' "$(basename "$p" .sz)" "$n" "$ours" "$lz" "$ratio"
done
