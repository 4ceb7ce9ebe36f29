#!/usr/bin/env bash
# Runs every benchmark program built under the given folder.
set -euo pipefail
dir=$1
found=0
for b in "$dir"/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
[ "$found" = 1 ] || echo "bench: no benchmark programs in $dir"
