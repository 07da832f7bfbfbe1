#!/usr/bin/env bash
# Headless captures of the whole show (83.28 s on its own clock): every frame as PNG,
# and the WAV alone on every card; wall time and multiple of real time, the best
# of RUNS (default 3).
#
#   bench/intro/capture.sh [build folder, default build/release]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/release}"
runs="${RUNS:-3}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
best() {  # best wall time of a command, in seconds
  local best=
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" && mkdir "$work/out"
    local s e
    s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N)
    best=$(awk -v b="${best:-1e9}" -v t="$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }')" 'BEGIN { print t < b ? t : b }')
  done
  awk -v t="$best" 'BEGIN { printf "%.3f s, %.0fx real time\n", t, 83.28 / t }'
}
echo "intro_gus, every frame as PNG: $(best env RETRACE_BACKEND=headless RETRACE_CAPTURE=all RETRACE_CAPTURE_DIR="$work/out" "$build/intro/intro_gus")"
for card in gus sb pas wss; do
  echo "intro, $card, WAV only: $(best env RETRACE_BACKEND=headless RETRACE_CARDS=$card RETRACE_WAV="$work/out/show.wav" "$build/intro/intro")"
done
echo "intro_gus, WAV only: $(best env RETRACE_BACKEND=headless RETRACE_WAV="$work/out/show.wav" "$build/intro/intro_gus")"
