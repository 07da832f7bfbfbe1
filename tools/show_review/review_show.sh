#!/usr/bin/env bash
# Renders the whole show headless and makes what a reviewer looks at and listens to:
# every frame, the sound as a WAV, the event trace, a contact sheet of the key
# moments, and for every flash the time from the hit's start in the WAV to the frame
# that shows the flash.
#
#   tools/show_review/review_show.sh [intro|intro_gus] [folder] [cards]
#
# Needs sox, and the release build (./run-tests or cmake --build build/release).
set -euo pipefail
cd "$(dirname "$0")/../.."
program="${1:-intro}"
out="${2:-review}"
cards="${3:-}"
build="build/release"
case "$program" in intro|intro_gus) ;; *) echo "review_show: intro or intro_gus" >&2; exit 2;; esac
command -v sox >/dev/null || { echo "review_show: needs sox (scripts/install-dependencies tests)" >&2; exit 2; }

rm -rf "$out/frames"
mkdir -p "$out/frames"
RETRACE_BACKEND=headless RETRACE_CARDS="$cards" RETRACE_CAPTURE=all RETRACE_CAPTURE_DIR="$out/frames" \
  RETRACE_WAV="$out/show.wav" RETRACE_TRACE="$out/trace.txt" "$build/intro/$program"

# Key moments, as the display frames that show them (a flash set in a pass shows
# from the second frame after the retrace that pass waits for).
awk '
  /^display/ { d = $2; if (want != "") { print d + 1; want = "" } }
  /^FrameCount/ { f = $2 }
  /^Interlude begin/ { inter = 1; print d + 2 }
  /^Interlude end/ { inter = 0; want = "x" }
  /^Finale begin/ { fin = d }
  /^BeatEvent/ {
    n++
    if (n <= 3) want = "x"
    else if (f > 1500 && f < 1700 && !tilt) { tilt = 1; want = "x" }
    else if (f > 3100 && f < 3400 && !travel) { travel = 1; want = "x" }
    else if (f > 3400 && $5 > -70 && $5 < 410 && rockers < 2) { rockers++; want = "x" }
    else if ($5 == -30 && !jump) { jump = 1; want = "x" }
  }
  /^Flash/ && inter { want = "x" }
  /^ChannelVolume 0/ && !fade { fade = 1; print d + 1 }
  END { for (k = 2; k <= 182; k += 45) print fin + k }
' "$out/trace.txt" | sort -n | uniq > "$out/key-frames.txt"
frames=()
while read -r n; do
  f=$(printf "%s/frames/frame-%06d.png" "$out" "$n")
  [ -f "$f" ] && frames+=("$f")
done < "$out/key-frames.txt"
"$build/tools/show_review/contact_sheet" "$out/sheet.png" 5 "${frames[@]}"

# Flash against sound: a beat's flash shows from the first line scanned after the
# retrace that follows its pass, two retraces after the one the pass began with. The
# sound's onset at the beat (the loop's drum, with the hit over it) is where the
# peak of a millisecond first jumps to three times the ten before it.
frame_seconds=$(awk 'BEGIN { printf "%.9f", 800 * 449 / 25175000 }')
awk '/^display/ { d = $2 } /^ChannelPlay 1 2 14000/ { hit = 1 } /^Flash/ && hit { print d; hit = 0 }' \
  "$out/trace.txt" > "$out/flash-frames.txt"
: > "$out/onset-before-flash.txt"
while read -r d; do
  shown=$(awk -v d="$d" -v f="$frame_seconds" 'BEGIN { printf "%.6f", (d + 2) * f }')
  start=$(awk -v t="$shown" 'BEGIN { printf "%.6f", (t > 0.05 ? t - 0.05 : 0) }')
  sox "$out/show.wav" -t dat - trim "$start" 0.055 remix - 2>/dev/null | awk -v start="$start" -v shown="$shown" '
    /^;/ { next }
    { b = int($1 * 1000); v = $2 < 0 ? -$2 : $2; if (v > peak[b]) peak[b] = v; if (b > last) last = b }
    END {
      for (b = 10; b <= last; b++) {
        before = 0
        for (k = b - 10; k < b; k++) if (peak[k] > before) before = peak[k]
        if (peak[b] > 0.1 && peak[b] > 3 * before) { printf "%.0f\n", (shown - start - b / 1000) * 1000; exit }
      }
      print "none"
    }' >> "$out/onset-before-flash.txt"
done < "$out/flash-frames.txt"
grep -v none "$out/onset-before-flash.txt" | sort -n | awk -v all="$(wc -l < "$out/flash-frames.txt")" '
  { v[NR] = $1; s += $1 }
  END { printf "flashes %d, onset found for %d; sound onset before the flash is shown, ms: min %d, median %d, mean %.1f, max %d\n",
        all, NR, v[1], v[int((NR + 1) / 2)], s / NR, v[NR] }'
echo "frames, WAV, trace and sheet.png in $out/"
