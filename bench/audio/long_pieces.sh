#!/usr/bin/env bash
# A DMA card's tone through the host's audio on a private PulseAudio null sink: the
# jumps in what the host took (RETRACE_WAV holds exactly that; bench/audio/tone_jumps.py),
# the pieces the server asked for, and the server's share of a core, per run.
#
#   bench/audio/long_pieces.sh [card] [runs] [latency ms...]   (default sb, 3, 40)
#   SOUND_CHECK=/other/build/tools/sound_check/sound_check bench/audio/long_pieces.sh
#   PRIORITY="chrt -r 1" bench/audio/long_pieces.sh    (real-time threads, as the window asks for)
set -euo pipefail
cd "$(dirname "$0")/../.."
card="${1:-sb}"
runs="${2:-3}"
shift 2 2>/dev/null || shift $#
latencies=("${@:-40}")
check="${SOUND_CHECK:-build/release/tools/sound_check/sound_check}"
work="$(mktemp -d)"
. bench/audio/private_pulse_server.sh
trap 'kill "$pulse" 2>/dev/null; rm -rf "$work"' EXIT
export PULSE_SERVER="$pulse_address"
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
for latency in "${latencies[@]}"; do
  for run in $(seq 1 "$runs"); do
    before=$(ticks "$pulse")
    start=$(date +%s.%N)
    RETRACE_AUDIO_LATENCY="$latency" RETRACE_WAV="$work/tone.wav" RETRACE_TRACE="$work/trace" \
      timeout 60 ${PRIORITY:-} "$check" --card "$card" --seconds 10 >/dev/null 2>&1
    end=$(date +%s.%N)
    after=$(ticks "$pulse")
    pieces=$(awk '/^audio taken/ { n++; s += $4 } END { if (n) printf "%d pieces, mean %.1f ms", n, 1000 * s / n / 44100 }' "$work/trace")
    share=$(awk -v a="$after" -v b="$before" -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (a - b) / hz / (e - s) }')
    echo "latency $latency ms, run $run: $(bench/audio/tone_jumps.py "$work/tone.wav"); $pieces; sound server $share of a core"
  done
done
