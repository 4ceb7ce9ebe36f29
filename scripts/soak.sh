#!/usr/bin/env bash
# The long run: a bot plays SOAK_DROPS (10000) drops through the real input path in a fresh data
# folder (checked like the autoplay test: every drop played, no unexpected error line), then the
# game starts again from what it saved, and scripts/SoakCheck.cmake checks both states: every ball
# a ball value inside the walls, sane scores, the restarted field equal to the one left behind.
# Prints the time and the peak memory.
set -euo pipefail
game=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
drops=${SOAK_DROPS:-10000}
seed=${SOAK_SEED:-1}
data=$(mktemp -d "${TMPDIR:-/tmp}/dropmerge-soak.XXXXXX")
peak=$(mktemp)
echo "soak: $drops drops, seed $seed, data folder $data"
start=$(date +%s)
timer=()
[ -x /usr/bin/time ] && timer=(/usr/bin/time -f "%M" -o "$peak")
"${timer[@]}" cmake -DEXE="$game" -DDROPS="$drops" -DSEED="$seed" -DMIN_ROOMS=${SOAK_MIN_ROOMS:-1} -DDATA_DIR="$data" \
  -DDUMP="$data/end.json" -P "$root/tests/app/autoplay/CheckAutoplay.cmake"
secs=$(( $(date +%s) - start ))
memory=""
[ -s "$peak" ] && memory=", peak memory $(( $(tail -n1 "$peak") / 1024 )) MB"
echo "soak: played in ${secs}s$memory"
"$game" --headless --data-dir "$data" --frames 1 --dump "$data/restart.json" >/dev/null 2>&1
cmake -DEND="$data/end.json" -DRESTART="$data/restart.json" -P "$root/scripts/SoakCheck.cmake"
rm -rf "$data" "$peak"
