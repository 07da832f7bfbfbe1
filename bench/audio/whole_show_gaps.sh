#!/usr/bin/env bash
# Gaps over whole shows in a window on a private PulseAudio null sink, against a
# trivial player of the same stream on the same server, interleaved: the show's own
# sound rendered headless and played by paplay. The sink's monitor is recorded
# (parec); a gap is a run of digital silence of 10 ms or more that the stream does
# not hold (bench/audio/gaps.py), counted against the headless stream and, for the
# window, against its own RETRACE_WAV (what it handed the server, whose silences
# follow its real time). Also the processor time of the program, the sound server
# and the player over each run.
#
#   bench/audio/whole_show_gaps.sh [pairs] [program] [cards]   (default 2, intro, gus)
#
# Extra settings for the window pass through (RETRACE_AUDIO, RETRACE_AUDIO_LATENCY).
set -euo pipefail
cd "$(dirname "$0")/../.."
pairs="${1:-2}"
program="build/release/intro/${2:-intro}"
cards="${3:-gus}"
work="$(mktemp -d)"
. bench/intro/private_x_server.sh
. bench/audio/private_pulse_server.sh
trap 'kill "$server" "$pulse" 2>/dev/null; rm -rf "$work"' EXIT
export PULSE_SERVER="$pulse_address"
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

RETRACE_BACKEND=headless RETRACE_CARDS="$cards" RETRACE_WAV="$work/show.wav" "$program"
rate=$(python3 -c "import wave,sys; print(wave.open(sys.argv[1]).getframerate())" "$work/show.wav")
for pair in $(seq 1 "$pairs"); do
  for who in window player; do
    parec -d show.monitor --raw --format=s16le --rate="$rate" --channels=2 >"$work/rec.raw" &
    recorder=$!
    sleep 0.5
    before=$(ticks "$pulse")
    start=$(date +%s.%N)
    if [ "$who" = window ]; then
      /usr/bin/time -f "%U %S" -o "$work/time" env DISPLAY="$display" SDL_VIDEODRIVER=x11 \
        RETRACE_CARDS="$cards" RETRACE_WAV="$work/played.wav" "$program" >/dev/null 2>&1
    else
      /usr/bin/time -f "%U %S" -o "$work/time" paplay "$work/show.wav"
    fi
    end=$(date +%s.%N)
    after=$(ticks "$pulse")
    sleep 0.5
    kill "$recorder"
    wait "$recorder" 2>/dev/null || true
    awk -v who="$who" -v pair="$pair" -v t="$(cat "$work/time")" -v b="$before" -v a="$after" -v hz="$hz" \
      -v s="$start" -v e="$end" 'BEGIN { split(t, u, " "); d = e - s;
        printf "%s %d: %.2f s; %s %.3f of a core, sound server %.3f; ", who, pair, d,
          who == "window" ? "program" : "player", (u[1] + u[2]) / d, (a - b) / hz / d }'
    bench/audio/gaps.py "$work/rec.raw" "$work/show.wav"
    # The window's own stream (what it handed the server) holds the silences its real
    # time gave it; against that, a gap is one the server made.
    if [ "$who" = window ]; then
      printf '  against what the window handed the server: '
      bench/audio/gaps.py "$work/rec.raw" "$work/played.wav"
    fi
  done
done
