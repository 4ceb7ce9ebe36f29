#!/usr/bin/env bash
# Runs every benchmark program built under the given folder and prints its table, counters as
# columns. What a program logs (and the machine it ran on) goes to <folder>/<program>.log, so the
# tables stay readable. A program that fails does not stop the others; the script then exits with
# an error naming it. Each program's figures also go to <folder>/<program>.json, and from them
# docs/PERFORMANCE.md gets one table of the figures the game is held to, each with its goal.
set -uo pipefail
# The window benches need a real display: SDL's offscreen driver never presents, so its drawing
# piles up and the frame figures mean nothing. Without one, everything runs under Xvfb.
if [ -z "${DISPLAY:-}" ] && [ -z "${DM_BENCH_UNDER_XVFB:-}" ] && command -v xvfb-run >/dev/null; then
  exec env DM_BENCH_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1080x1920x24" bash "$0" "$@"
fi
dir=${1:?usage: bench.sh <folder with bench_* programs>}
found=0
failed=()
for b in "$dir"/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  found=1
  name=$(basename "$b")
  log="$dir/$name.log"
  echo "== $name"
  if ! "$b" --benchmark_counters_tabular=true --benchmark_out="$dir/$name.json" \
    --benchmark_out_format=json 2>"$log"; then
    failed+=("$name")
    echo "bench: $name failed; the end of $log:"
    tail -n 20 "$log"
  fi
  echo
done
if [ "$found" = 0 ]; then
  echo "bench: no benchmark programs in $dir"
  exit 1
fi
echo "bench: the machine and what the programs logged are in $dir/bench_*.log"
python3 "$(dirname "$0")/bench_table.py" "$dir" "$(dirname "$0")/../docs/PERFORMANCE.md" || failed+=("the table")
if [ ${#failed[@]} -gt 0 ]; then
  echo "bench: failed: ${failed[*]}"
  exit 1
fi
