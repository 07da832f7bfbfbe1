#!/usr/bin/env bash
# Where the drum hits sit against the loop in what the window plays, against the
# headless stream of the same show: SECONDS (default 16) of the show in a window on a
# private PulseAudio null sink, its own RETRACE_WAV compared with the headless WAV
# (hit_against_loop.py). Headless, a hit starts with the pass that plays it.
#
#   bench/audio/hit_against_loop.sh [cards, default gus] [intro|intro_gus]
set -euo pipefail
cd "$(dirname "$0")/../.."
cards="${1:-gus}"
program="build/release/intro/${2:-intro}"
seconds="${SECONDS_PLAYED:-16}"
work="$(mktemp -d)"
. bench/intro/private_x_server.sh
. bench/audio/private_pulse_server.sh
trap 'kill "$server" "$pulse" 2>/dev/null; rm -rf "$work"' EXIT
RETRACE_BACKEND=headless RETRACE_CARDS="$cards" RETRACE_END=$((seconds + 4))s RETRACE_WAV="$work/native.wav" "$program"
env DISPLAY="$display" SDL_VIDEODRIVER=x11 PULSE_SERVER="$pulse_address" RETRACE_CARDS="$cards" \
  RETRACE_WAV="$work/played.wav" timeout -s INT "$seconds" "$program" >/dev/null 2>&1 || true
bench/audio/hit_against_loop.py "$work/native.wav" "$work/played.wav" | tail -1
