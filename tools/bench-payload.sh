#!/usr/bin/env bash
# Payload codec benchmark (prints figures; not a test). Usage: bench-payload.sh BUILD
# Compressed sizes of ours against mscompress on real files; the compressor's time and peak
# memory beside mscompress's on a payload of at least 32 MiB; then the decoder's throughput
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

# A product-sized payload: the installed Wine's 32-bit DLLs in name order, up to 32 MiB, so
# that runs on the same Wine are comparable. Each file alone, then all of them as one file.
payload=$work/payload
mkdir -p "$payload"
total=0
while IFS= read -r dll; do
  [ "$total" -ge $((32 * 1024 * 1024)) ] && break
  cp "$dll" "$payload/"
  total=$((total + $(stat -c %s "$dll")))
done < <(LC_ALL=C find "$wine_dlls" -maxdepth 1 -name '*.dll' | LC_ALL=C sort)
mkdir -p "$work/whole"
cat $(LC_ALL=C ls -d "$payload"/*) > "$work/whole/payload.bin"

# Runs "$@" under /usr/bin/time, which appends "elapsed user sys peak-KiB" to $work/times.
timed() {
  /usr/bin/time -a -o "$work/times" -f '%e %U %S %M' "$@"
}
# Compresses every file of folder $2 with compressor $1 (ours or mscompress); prints
# elapsed and processor seconds, the peak memory of any one run and the compressed bytes.
measure() {
  local tool=$1 dir=$2 out=0 f
  : > "$work/times"
  rm -f "$dir"/*_ "$dir"/*.sz
  local start=$(date +%s.%N)
  for f in "$dir"/*; do
    if [ "$tool" = ours ]; then
      timed "$build/native/tools/szddpack" "$f" "$f.sz"
    else
      timed mscompress "$f"
    fi
  done
  local stop=$(date +%s.%N)
  for f in "$dir"/*.sz "$dir"/*_; do
    [ -f "$f" ] && out=$((out + $(stat -c %s "$f")))
  done
  awk -v start="$start" -v stop="$stop" -v out="$out" \
    '{cpu += $2 + $3; if ($4 > peak) peak = $4} END {printf "%.2f %.2f %d %d\n", stop - start, cpu, peak, out}' \
    "$work/times"
}

echo
files=$(ls "$payload" | wc -l)
echo "Compressing a payload of $total bytes ($files Wine DLLs, name order; elapsed and processor seconds, peak resident KiB):"
printf '%-12s %-10s %8s %8s %9s %9s %10s %9s\n' payload compressor elapsed cpu "peak KiB" output speed "cpu speed"
for case in "$files files:$payload" "one file:$work/whole"; do
  label=${case%%:*} dir=${case#*:}
  read -r ours_e ours_c ours_m ours_o < <(measure ours "$dir")
  read -r ms_e ms_c ms_m ms_o < <(measure mscompress "$dir")
  printf '%-12s %-10s %8s %8s %9s %9s %9.1fx %8.1fx\n' "$label" szddpack "$ours_e" "$ours_c" "$ours_m" \
    "$ours_o" "$(awk -v a="$ms_e" -v b="$ours_e" 'BEGIN {print a / b}')" \
    "$(awk -v a="$ms_c" -v b="$ours_c" 'BEGIN {print a / b}')"
  printf '%-12s %-10s %8s %8s %9s %9s\n' "" mscompress "$ms_e" "$ms_c" "$ms_m" "$ms_o"
done
echo "(speed: mscompress's elapsed time over ours; cpu speed: the same with processor time)"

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
