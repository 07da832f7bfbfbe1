#!/usr/bin/env bash
# Pacing under load: one whole show in a window (a private X server), with BUSY
# busy loops spinning meanwhile, and the missed retraces counted from its trace
# (missed_retraces.awk).
#
#   bench/window/pacing.sh [busy loops, default 0] [intro|intro_gus]
set -euo pipefail
cd "$(dirname "$0")/../.."
busy=${1:-0}
program="${2:-intro}"; [[ "$program" == */* ]] || program="build/release/intro/$program"
work=$(mktemp -d)
. bench/intro/private_x_server.sh
loops=()
stop_loops() { [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2>/dev/null || true; loops=(); }
trap 'stop_loops; kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
for ((i = 0; i < busy; i++)); do (while :; do :; done) & loops+=($!); done
DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" RETRACE_BACKEND=window \
  RETRACE_TRACE="$work/trace" "$program" >/dev/null 2>&1 || true
stop_loops
printf "%s, %d busy loops: " "${2:-intro}" "$busy"
awk -f bench/window/missed_retraces.awk "$work/trace"
