#!/usr/bin/env bash
# Runs every libFuzzer target in DIR from its seed corpus (fuzz/corpus/<target>) for FUZZ_SECONDS
# (300) each, FUZZ_JOBS (all cores) at a time. What the runs learn stays in DIR/../corpus/<target>
# for the next run; an input that breaks a target is kept in DIR/../crashes/ and the script fails:
# once the fault is mended, copy that input into fuzz/corpus/<target>/ as its regression input.
set -euo pipefail
dir=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${FUZZ_SECONDS:-300}
jobs=${FUZZ_JOBS:-$(nproc)}
crashes="$dir/../crashes"
mkdir -p "$crashes"

run_one() {
  local target=$1 name
  name=$(basename "$target")
  local learned="$dir/../corpus/$name" log="$dir/../$name.log"
  mkdir -p "$learned"
  if "$target" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
      -artifact_prefix="$crashes/$name-" "$learned" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    echo "fuzz: $name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in ${secs}s, no fault"
  else
    echo "fuzz: $name FAILED, see $log and $crashes"
    tail -n 30 "$log"
    return 1
  fi
}
export -f run_one
export dir root secs crashes

find "$dir" -maxdepth 1 -type f -executable -name "fuzz_*" | sort | xargs -P "$jobs" -I{} bash -c 'run_one {}'
