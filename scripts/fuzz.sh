#!/usr/bin/env bash
# Runs each libFuzzer target for a short while (FUZZ_SECONDS, default 30).
set -euo pipefail
dir=$1
secs=${FUZZ_SECONDS:-30}
for f in "$dir"/fuzz_*; do
  [ -x "$f" ] || continue
  echo "== $(basename "$f") for ${secs}s"
  corpus=$(mktemp -d)
  "$f" -max_total_time="$secs" -rss_limit_mb=2048 "$corpus"
  rm -rf "$corpus"
done
