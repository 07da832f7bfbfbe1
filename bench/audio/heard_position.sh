#!/usr/bin/env bash
# Heard-position error and drum-to-flash per card, through ../shared/av/measure.sh
# (a private Xvfb and a private PulseAudio null sink, the sink's monitor recorded on
# the sink's clock): the window's own low-latency path, then the server asked for 50
# and 200 ms by PULSE_LATENCY_MSEC (which libpulse puts over the stream's own ask).
#
#   bench/audio/heard_position.sh [seconds] [out folder]      (default 20 s; a temporary folder)
#
# One block a run: the offset line of measure.sh (sound minus picture at each flash:
# negative, the drum before its flash) and heard_position.py's line (the onset
# played minus when the position said it was heard).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-20}"
out="${2:-$(mktemp -d)}"
av="${AV_DIR:-../shared/av}"
mkdir -p "$out"
for latency in "" 50 200; do
  for run in "intro gus" "intro pas" "intro wss" "intro sb" "intro_gus gus"; do
    set -- $run
    name="$1-$2-${latency:-own}"
    rm -rf "$out/$name"
    env ${latency:+PULSE_LATENCY_MSEC=$latency} RETRACE_CARDS="$2" RETRACE_TRACE="$out/$name.txt" \
      RETRACE_WAV="$out/$name.wav" "$av/measure.sh" --seconds "$seconds" --out "$out/$name" -- \
      "build/release/intro/$1" > "$out/$name.av" 2>&1 || true
    echo "== $1, ${2}, server latency ${latency:-as the window asks}"
    grep -m1 "Buffer Latency" "$out/$name.av" || true
    grep "^offset" "$out/$name.av" || true
    bench/audio/heard_position.py --av "$out/$name" --trace "$out/$name.txt" --wav "$out/$name.wav" \
      --av-dir "$av" | grep error
    rm -f "$out/$name.wav" "$out/$name/rec.raw"
  done
done
