#!/usr/bin/env bash
# Fuzzes every libFuzzer target of the native tree for a set time each and reports, per
# target, the inputs run and the findings (crash, leak, timeout and out-of-memory files).
#   fuzz.sh <native tree> <seconds per target>
# Each target keeps its corpus and findings under <build>/fuzz/<target>/, so later runs go
# on from where earlier ones stopped. A finding does not end the target's time: libFuzzer
# is started again on the grown corpus until the time is used up.
set -uo pipefail
tree=$1
seconds=${2:-60}
list="$tree/fuzz-targets.txt"
[ -f "$list" ] || { echo "fuzz: no $list (is clang++ installed?)" >&2; exit 1; }
out="$(dirname "$tree")/fuzz"
summary=()
total_findings=0
while read -r target; do
  [ -n "$target" ] || continue
  name=$(basename "$target")
  dir="$out/$name"
  mkdir -p "$dir/corpus"
  log="$dir/last-run.log"
  : > "$log"
  before=$(mktemp)
  ls "$dir" | grep -E '^(crash|leak|timeout|oom)-' | sort > "$before"
  runs=0
  end=$((SECONDS + seconds))
  starts=0
  echo "fuzz: $name for ${seconds}s"
  while [ $SECONDS -lt $end ] && [ $starts -lt 50 ]; do
    starts=$((starts + 1))
    "$target" "$dir/corpus" -max_total_time=$((end - SECONDS)) -print_final_stats=1 \
      -artifact_prefix="$dir/" >>"$log" 2>&1
    n=$(grep -a 'stat::number_of_executed_units:' "$log" | tail -1 | awk '{print $2}')
    runs=$((runs + ${n:-0}))
    # Only this start's figure counts next time round.
    echo "fuzz-restart" >>"$log"
    sed -i 's/^stat::number_of_executed_units:/stat::counted_units:/' "$log"
  done
  found=$(ls "$dir" | grep -E '^(crash|leak|timeout|oom)-' | sort | comm -13 "$before" -)
  rm -f "$before"
  count=$(printf '%s' "$found" | grep -c . || true)
  total_findings=$((total_findings + count))
  rate=$((runs / (seconds > 0 ? seconds : 1)))
  summary+=("$(printf '%-22s %12d runs %8d/s %4d findings' "$name" "$runs" "$rate" "$count")")
  shown=0
  for f in $found; do
    shown=$((shown + 1))
    [ $shown -le 5 ] && summary+=("    $dir/$f")
  done
  [ $shown -le 5 ] || summary+=("    ... and $((shown - 5)) more")
done < "$list"
echo
echo "target                         runs     rate   findings (files under $out/<target>/)"
printf '%s\n' "${summary[@]}"
[ $total_findings -eq 0 ]
