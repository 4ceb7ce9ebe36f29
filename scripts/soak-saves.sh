#!/usr/bin/env bash
# The saving half of `make soak`: every save sequence cut by a power failure after each of its
# disk operations, over many rounds of field sizes, and 1000 kill -9 trials against the release game.
# Usage: soak-saves.sh ASAN_BUILD RELEASE_GAME
set -euo pipefail
asan=$1
game=$2
echo "== power cuts after every disk operation of the save sequences"
DM_POWER_CUT_ROUNDS=${POWER_CUT_ROUNDS:-5} "$asan/tests/game/data/test_game_data" --gtest_filter='PowerCutTest.*' \
  | grep -E -A3 "power cuts tried|PASSED|FAILED|Failure"
echo "== kill -9 while the game saves"
DM_KILL_TRIALS=${KILL_TRIALS:-1000} DM_KILL_GAME="$game" "$asan/tests/app/kill/test_kill" \
  | grep -E -A3 "kill trials|PASSED|FAILED|Failure"
