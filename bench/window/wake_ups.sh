#!/usr/bin/env bash
# Wake-ups a second of the show in a window: voluntary context switches of each of
# the program's threads over SECONDS_MEASURED seconds (default 10) from 3 s after
# launch, in a private X server, the sound on a private PulseAudio null sink (SDL's
# dummy driver where there is no pulseaudio); and the program's share of a core
# over the same stretch. The frame thread is the process's first; the other one
# named after the program is the clock's (the timer's IRQ 0); threaded-ml is
# PulseAudio's. RUNS runs (default 3) of each program given, alternating; medians.
#
#   bench/window/wake_ups.sh [cards, default gus] [program or path ...]   (default intro)
set -euo pipefail
cd "$(dirname "$0")/../.."
cards="${1:-gus}"
shift || true
programs=("${@:-intro}")
runs="${RUNS:-3}"
seconds="${SECONDS_MEASURED:-10}"
work=$(mktemp -d)
. bench/intro/private_x_server.sh
pulse=""
audio=dummy
if command -v pulseaudio >/dev/null; then
  . bench/audio/private_pulse_server.sh
  audio=pulseaudio
  export PULSE_SERVER="$pulse_address"
fi
trap 'kill "$server" $pulse 2>/dev/null; rm -rf "$work"' EXIT

# One line a thread: its role and its voluntary switches so far.
threads() {
  for task in /proc/"$1"/task/*; do
    local tid role
    tid=$(basename "$task")
    role=$(cat "$task/comm" 2>/dev/null) || continue
    [ "$tid" = "$1" ] && role=frame
    [ "$role" = "$2" ] && role=clock
    awk -v t="$tid" -v r="$role" '/^voluntary_ctxt_switches/ { print t, r, $2 }' "$task/status" 2>/dev/null || true
  done
}

ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

for ((i = 0; i < runs; i++)); do
  for program in "${programs[@]}"; do
    path="$program"; [[ "$path" == */* ]] || path="build/release/intro/$path"
    DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="$audio" RETRACE_BACKEND=window \
      RETRACE_CARDS="$cards" "$path" >/dev/null 2>&1 &
    pid=$!
    sleep 3
    name=$(cat /proc/"$pid"/comm)
    threads "$pid" "$name" >"$work/before"; c0=$(cpu "$pid"); t0=$(date +%s.%N)
    sleep "$seconds"
    threads "$pid" "$name" >"$work/after"; c1=$(cpu "$pid"); t1=$(date +%s.%N)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    join <(sort "$work/before") <(sort "$work/after") |
      awk -v p="$program" -v d="$(echo "$t1 - $t0" | bc)" -v c=$((c1 - c0)) -v hz="$ticks" '
        { n[$2] += ($5 - $3) / d; all += ($5 - $3) / d }
        END { for (r in n) printf "%s %s %.1f\n", p, r, n[r]; printf "%s all %.1f\n%s cpu %.4f\n", p, all, p, c / hz / d }' >>"$work/figures"
  done
done
echo "wake-ups a second (cpu: share of a core), $cards, medians of $runs runs of $seconds s:"
for program in "${programs[@]}"; do
  for role in frame clock threaded-ml all cpu; do
    awk -v p="$program" -v r="$role" '$1 == p && $2 == r { print $3 }' "$work/figures" | sort -n |
      awk -v p="$program" -v r="$role" '{ v[NR] = $1 } END { if (NR) printf "  %s  %-12s %s\n", p, r, v[int((NR + 1) / 2)] }'
  done
done
