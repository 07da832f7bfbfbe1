#!/usr/bin/env bash
# How long after the sound at a beat is heard its flash is shown, in a window in real
# time, card by card. SDL's disk audio driver keeps the sound as the host took it; the
# trace gives when each pull was taken and when each frame was shown, on one clock.
#
#   bench/intro/flash_latency.sh [seconds] [cards...]     (default: 12 s; gus pas wss sb)
#
# Needs Xvfb and sox. A flash set in a pass is shown with the frame presented two
# retraces after the one the pass began with; the sound's onset is where the peak of
# a millisecond first jumps to three times the ten before it.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-12}"
shift || true
cards=("$@")
[ ${#cards[@]} -eq 0 ] && cards=(gus pas wss sb)
work="$(mktemp -d)"
. bench/intro/private_x_server.sh

for card in "${cards[@]}"; do
  DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$card.raw" \
    RETRACE_BACKEND=window RETRACE_CARDS="$card" RETRACE_TRACE="$work/$card.txt" \
    build/release/intro/intro >/dev/null 2>&1 &
  program=$!
  sleep "$seconds"
  kill -TERM "$program"
  wait "$program" || true
  rate=$(awk '/^audio open/ { print $3; exit }' "$work/$card.txt")
  [ -n "$rate" ] || { echo "$card: no host audio device"; continue; }
  # Pulls (first frame, frames, time) and, for each flashed beat, when it was shown.
  awk '/^audio taken/ { print $3, $4, $5 }' "$work/$card.txt" > "$work/pulls"
  awk '/^display/ { d = $2; shown[d] = $3 }
       /^ChannelPlay 1 2 14000/ { hit = 1 }
       /^Flash/ && hit { want[d + 2] = 1; hit = 0 }
       END { for (f in want) if (f in shown) print shown[f] }' "$work/$card.txt" | sort -n > "$work/flashes"
  : > "$work/gaps"
  while read -r shown; do
    # The frames heard from 60 ms before the flash to 10 ms after it.
    read -r first count < <(awk -v t="$shown" -v r="$rate" '
      BEGIN { base = 0 }
      { if ($3 <= t - 0.06) { base = $1 + int((t - 0.06 - $3) * r) } }
      END { print base, int(0.07 * r) }' "$work/pulls")
    onset=$(sox -t raw -r "$rate" -e signed -b 16 -c 2 "$work/$card.raw" -t dat - \
              trim "${first}s" "${count}s" remix - 2>/dev/null | awk -v r="$rate" '
      /^;/ { next }
      { b = int($1 * 1000); v = $2 < 0 ? -$2 : $2; if (v > p[b]) p[b] = v; if (b > last) last = b }
      END {
        for (b = 10; b <= last; b++) {
          m = 0; for (k = b - 10; k < b; k++) if (p[k] > m) m = p[k]
          if (p[b] > 0.1 && p[b] > 3 * m) { print b; exit }
        }
      }' || true)
    [ -n "$onset" ] || continue
    # The onset's frame, back to the clock through the pull that took it.
    awk -v f="$(( first + onset * rate / 1000 ))" -v r="$rate" -v shown="$shown" '
      $1 <= f { at = $3 + (f - $1) / r }
      END { if (at) printf "%.1f\n", (shown - at) * 1000 }' "$work/pulls" >> "$work/gaps"
  done < "$work/flashes"
  sort -n "$work/gaps" | awk -v card="$card" -v all="$(wc -l < "$work/flashes")" '
    { v[NR] = $1; s += $1 }
    END { if (NR) printf "%s: %d flashes, %d onsets; flash shown after the sound heard, ms: min %.1f median %.1f mean %.1f max %.1f\n",
          card, all, NR, v[1], v[int((NR + 1) / 2)], s / NR, v[NR] }'
done
