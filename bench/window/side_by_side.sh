#!/usr/bin/env bash
# The window's processor time beside the DOS emulator peer's (../shared/peer: DOSBox
# running a small mode 13h program of our own), both at 960 x 720 in a private X
# server with no sound: the peer with its 3x scaler and aspect correction, ours at
# RETRACE_SCALE=3. For each: the program's share of a core from 2 s to 9 s after
# launch (steady), the X server's over the same stretch, and for ours the wake-ups
# a second (voluntary context switches of all its threads). RUNS runs each
# (default 3), alternating; medians. SOUND=1 plays both through one private
# PulseAudio server (ours on its card, the peer with its sound devices on) and counts
# the sound server's share too: over the same stretch for ours, over the peer's whole
# run for the peer.
#
#   [SOUND=1] bench/window/side_by_side.sh [intro|intro_gus|a program path] [peer folder, default ../shared/peer]
set -euo pipefail
cd "$(dirname "$0")/../.."
program="${1:-intro}"; [[ "$program" == */* ]] || program="build/release/intro/$program"
peer="${2:-$(cd ../shared/peer 2>/dev/null && pwd || echo /work/shared/peer)}"
runs="${RUNS:-3}"
sound="${SOUND:-0}"
work=$(mktemp -d)
. bench/intro/private_x_server.sh
audio=(SDL_AUDIODRIVER=dummy)
pulse=
if [ "$sound" = 1 ]; then
  . bench/audio/private_pulse_server.sh
  trap 'kill "$server" "$pulse" 2>/dev/null; rm -rf "$work"' EXIT
  audio=(PULSE_SERVER="$pulse_address" RETRACE_AUDIO=pulse)
fi
sound_cpu() { if [ -n "$pulse" ]; then cpu "$pulse"; else echo 0; fi; }
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }

# The peer, at 960 x 720: its own script on a copy of its folder.
cp -r "$peer" "$work/peer"
sed -i 's/^scaler=.*/scaler=normal3x/; s/^aspect=.*/aspect=true/' "$work/peer/dos/dosbox.conf"
[ "$sound" = 1 ] && sed -i "s|SDL_AUDIODRIVER=dummy|SDL_AUDIODRIVER=pulse PULSE_SERVER=$pulse_address|" "$work/peer/dosbox-peer.sh"
for ((i = 0; i < runs; i++)); do
  # Ours: 7 s of the show, from 2 s after launch.
  env DISPLAY="$display" SDL_VIDEODRIVER=x11 "${audio[@]}" RETRACE_BACKEND=window RETRACE_SCALE=3 \
    "$program" >/dev/null 2>&1 &
  pid=$!
  sleep 2
  c0=$(cpu "$pid"); x0=$(cpu "$server"); s0=$(sound_cpu); w0=$(wakeups "$pid"); t0=$(date +%s.%N)
  sleep 7
  c1=$(cpu "$pid"); x1=$(cpu "$server"); s1=$(sound_cpu); w1=$(wakeups "$pid"); t1=$(date +%s.%N)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v c=$((c1 - c0)) -v x=$((x1 - x0)) -v s=$((s1 - s0)) -v w=$((w1 - w0)) -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
    'BEGIN { printf "ours %.4f %.4f %.0f %.4f\n", c / hz / (t1 - t0), x / hz / (t1 - t0), w / (t1 - t0), s / hz / (t1 - t0) }' >>"$work/figures"
  s0=$(sound_cpu); t0=$(date +%s.%N)
  peer_line=$(REPS=1 SOUND="$sound" OUT="$work/peer-run" bash "$work/peer/dosbox-peer.sh" auto 2>/dev/null | grep '^dosbox')
  s1=$(sound_cpu); t1=$(date +%s.%N)
  echo "$peer_line" | sed 's/.*steady_cpu_fraction=\([0-9.]*\) xvfb_cpu_fraction=\([0-9.]*\).*/peer \1 \2/' |
    awk -v s=$((s1 - s0)) -v t0="$t0" -v t1="$t1" -v hz="$ticks" '{ printf "%s %s %s 0 %.4f\n", $1, $2, $3, s / hz / (t1 - t0) }' >>"$work/figures"
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ours_cpu=$(awk '$1 == "ours" { print $2 }' "$work/figures" | median)
ours_x=$(awk '$1 == "ours" { print $3 }' "$work/figures" | median)
ours_wake=$(awk '$1 == "ours" { print $4 }' "$work/figures" | median)
peer_cpu=$(awk '$1 == "peer" { print $2 }' "$work/figures" | median)
peer_x=$(awk '$1 == "peer" { print $3 }' "$work/figures" | median)
ours_s=$(awk '$1 == "ours" { print $5 }' "$work/figures" | median)
peer_s=$(awk '$1 == "peer" { print $5 }' "$work/figures" | median)
echo "ours ${1:-intro}: program $ours_cpu of a core, X server $ours_x, sound server $ours_s, $ours_wake wake-ups a second"
echo "peer dosbox:     program $peer_cpu of a core, X server $peer_x, sound server $peer_s (servers over its whole run)"
awk -v a="$ours_cpu" -v b="$peer_cpu" -v c="$ours_x" -v d="$peer_x" -v e="$ours_s" -v f="$peer_s" \
  'BEGIN { printf "program: %.2f of the peer, program + X server + sound server: %.2f of the peer\n", a / b, (a + c + e) / (b + d + f) }'
