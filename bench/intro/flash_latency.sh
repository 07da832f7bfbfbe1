#!/usr/bin/env bash
# How long after the sound at a beat is heard its flash is shown, in a window in real
# time, card by card. SDL's disk audio driver keeps the sound as the host took it; the
# trace gives when each pull was taken and when each frame was presented, on one clock.
#
#   bench/intro/flash_latency.sh [seconds] [cards...]     (default: 12 s; gus pas wss sb)
#
# Needs Xvfb and sox; KEEP_WORK=1 keeps the sound, traces and times (one line per
# flash: pass, shown, the beat's onset, the hit's onset) and says where. A flash set in
# a pass is loaded after the next retrace and shown with the frame scanned out after
# it, two frames after the retrace the pass began with. Two onsets are timed against
# it: the beat's (the loop's drum, with the hit over it), where the peak of a
# millisecond first jumps to three times the ten before it; and the hit's own, where
# the sound from its pass on matches the hit sample best (its first 60 ms, both above
# 700 Hz, clear of the drum's kick). The last three lines split the figures up.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-12}"
shift || true
cards=("$@")
[ ${#cards[@]} -eq 0 ] && cards=(gus pas wss sb)
work="$(mktemp -d)"
[ -n "${KEEP_WORK:-}" ] && echo "work files in $work"
. bench/intro/private_x_server.sh
# Where the sound is compared with the hit sample (its first hit_ms): fine enough, and
# quick enough in awk.
match_rate=22050
hit_ms=60
sox -t raw -r 14000 -e signed -b 8 -c 1 assets/hit.raw -t dat - rate "$match_rate" highpass 700 trim 0 0.0$hit_ms \
  2>/dev/null | awk '!/^;/ { print $2 }' > "$work/hit"

# The clock's time at which frame $1 of the host's stream was heard, through the pull that took it.
heard_at() {
  awk -v f="$1" -v r="$rate" '$1 <= f { at = $3 + (f - $1) / r } END { if (at) printf "%.6f\n", at }' "$work/pulls"
}

# The frame of the host's stream heard at time $1.
frame_heard_at() {
  awk -v t="$1" -v r="$rate" 'BEGIN { f = 0 } $3 <= t { f = $1 + int((t - $3) * r) } END { print f }' "$work/pulls"
}

summary() {  # label, awk program printing milliseconds from the lines of $work/times
  awk "$2" "$work/times" | sort -n | awk -v label="$1" '{ v[NR] = $1 }
    END { if (NR) printf "  %s: min %.1f median %.1f max %.1f (%d)\n", label, v[1], v[int((NR + 1) / 2)], v[NR], NR }'
}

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
  awk '/^audio taken/ { print $3, $4, $5 }' "$work/$card.txt" > "$work/pulls"
  # For each beat's flash: when its pass began (the retrace it waited for) and when the
  # frame showing it was presented. The first pass comes before any retrace, as the
  # sound starts: it is left out.
  awk '/^display/ { d = $2; began[d] = $3 }
       /^presented/ { shown[$2] = $3 }
       /^ChannelPlay 1 2 14000/ { hit = 1 }
       /^Flash/ && hit { if (d != "") want[d + 2] = began[d]; hit = 0 }
       END { for (f in want) if (f in shown) print want[f], shown[f] }' "$work/$card.txt" | sort -n > "$work/flashes"
  # One line per flash: pass, shown, the beat's onset, the hit's onset ("-": not found).
  : > "$work/times"
  while read -r pass shown; do
    # The beat's: in the frames heard from 60 ms before the flash to 10 ms after it.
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
    beat_at=-
    [ -n "$onset" ] && beat_at=$(heard_at $(( first + onset * rate / 1000 )))
    # The hit's: it starts in the pass, so from just before it to 40 ms after.
    hit_first=$(frame_heard_at "$(awk -v p="$pass" 'BEGIN { printf "%.6f", p - 0.002 }')")
    lag=$(sox -t raw -r "$rate" -e signed -b 16 -c 2 "$work/$card.raw" -t dat - \
            trim "${hit_first}s" "$(( rate * (42 + hit_ms) / 1000 ))s" remix - rate "$match_rate" highpass 700 \
            2>/dev/null | awk '
      NR == FNR { h[n++] = $1; next }
      !/^;/ { x[m++] = $2 }
      END {
        for (lag = 0; lag + n <= m; lag++) {
          s = 0; for (k = 0; k < n; k++) s += h[k] * x[lag + k]
          if (lag == 0 || s > best) { best = s; at = lag }
        }
        if (m >= n) print at
      }' "$work/hit" - || true)
    hit_at=-
    [ -n "$lag" ] && hit_at=$(heard_at $(( hit_first + lag * rate / match_rate )))
    echo "$pass $shown ${beat_at:--} ${hit_at:--}" >> "$work/times"
  done < "$work/flashes"
  echo "$card: $(wc -l < "$work/flashes") flashes; ms"
  summary "flash shown after the beat's onset" '$3 != "-" { print ($2 - $3) * 1000 }'
  summary "flash shown after the hit's onset" '$4 != "-" { print ($2 - $4) * 1000 }'
  summary "the pass that saw the beat began after its onset" '$3 != "-" { print ($1 - $3) * 1000 }'
  summary "the hit heard after its pass began" '$4 != "-" { print ($4 - $1) * 1000 }'
  summary "the flash shown after its pass began" '{ print ($2 - $1) * 1000 }'
done
