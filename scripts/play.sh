#!/usr/bin/env bash
# Runs the game in a window, or the headless bot when there is no display.
set -euo pipefail
game=$1; shift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$game" --has-window >/dev/null 2>&1; then
  exec "$game" "$@"
fi
echo "play: no display found, running the headless bot instead (dropmerge --headless --autoplay 300)"
exec "$game" --headless --autoplay 300 "$@"
