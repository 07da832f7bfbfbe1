#!/usr/bin/env bash
# The processor time a whole real-time show takes in a window, as a fraction of one
# core: the show plays to its end (about 84 s) in a private X server.
#
#   bench/intro/window_cpu.sh [intro|intro_gus] [cards]
#
# SDL_AUDIODRIVER chooses where the sound goes (default: SDL's dummy driver).
set -euo pipefail
cd "$(dirname "$0")/../.."
program="build/release/intro/${1:-intro}"
. bench/intro/private_x_server.sh
TIMEFORMAT="%U %S %R"
times=$( { time DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  RETRACE_BACKEND=window RETRACE_CARDS="${2:-}" "$program" >/dev/null 2>&1; } 2>&1)
read -r user system wall <<<"$times"
awk -v u="$user" -v s="$system" -v w="$wall" \
  'BEGIN { printf "%s: %.2f s user + %.2f s system over %.1f s: %.1f%% of one core\n", "'"${1:-intro} ${2:-every card}"'", u, s, w, 100 * (u + s) / w }'
