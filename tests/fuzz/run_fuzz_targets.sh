#!/usr/bin/env bash
# Runs every libFuzzer target of a FUZZ build (listed in <build>/fuzz_targets.txt) for a
# while: its saved corpus, then fresh inputs. Fresh inputs and any crashing input land in
# <build>/fuzz-runs/<target>/; the saved corpus is only read. Exits 1 when a target fails.
#   tests/fuzz/run_fuzz_targets.sh <build dir> [seconds per target] [target...]
set -uo pipefail
build=${1:?usage: run_fuzz_targets.sh <build dir> [seconds] [target...]}
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
list=$build/fuzz_targets.txt
[ -f "$list" ] || { echo "no $list: configure with -DFUZZ=ON" >&2; exit 2; }

failed=()
while IFS='|' read -r name corpus options; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  run=$build/fuzz-runs/$name
  rm -rf "$run" && mkdir -p "$run/new"
  seeds=()
  for folder in $corpus; do [ -d "$folder" ] && seeds+=("$folder"); done
  # shellcheck disable=SC2086  # the options are separate words
  if "$build/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
      -print_final_stats=1 -artifact_prefix="$run/" $options "$run/new" "${seeds[@]}" \
      >"$run/log" 2>&1; then
    echo "$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$run/log" |
      grep -o '[0-9]*$') runs in ${seconds}s, $(find "$run/new" -type f | wc -l) new inputs"
  else
    echo "$name FAILED (log and input in $run):"
    grep -E -A30 'ERROR|SUMMARY|runtime error|deadly signal' "$run/log" | head -60
    failed+=("$name")
  fi
done <"$list"

[ ${#failed[@]} = 0 ] || { echo "fuzz targets failed: ${failed[*]}"; exit 1; }
