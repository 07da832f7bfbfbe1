#!/usr/bin/env bash
# Start-up to the first frame in a window: from the program's exec to its first
# picture handed to the X server (the first write to it after the window surface's
# shared memory is attached); the median of RUNS (default 31) for each program,
# the programs' runs interleaved, without a sound server and with a private one
# (a PulseAudio null sink, where pulseaudio is installed). Also what a headless
# run loads.
#
#   [START_UP_TOOL=perf|strace] bench/window/start_up.sh [runs] [program ...]
#   (default 31 runs of build/release/intro/intro)
#
# perf trace times the calls from the kernel's tracepoints, so the program runs at
# its own pace; where perf cannot trace (no root or CAP_PERFMON), strace does, with
# a seccomp filter, but it stops the program at every request to the X server:
# its figures are higher, and on a loaded machine they scatter widely.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs="${1:-31}"
shift || true
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/release/intro/intro)
work=$(mktemp -d)
. bench/intro/private_x_server.sh

servers=(none)
if command -v pulseaudio >/dev/null; then
  . bench/audio/private_pulse_server.sh
  trap 'kill "$server" "$pulse" 2>/dev/null; rm -rf "$work"' EXIT
  servers+=(pulse)
fi

tool="${START_UP_TOOL:-}"  # perf or strace; by default perf where it can trace
[ -n "$tool" ] || { perf trace -e shmat true >/dev/null 2>&1 && tool=perf || tool=strace; }

# One run: prints the first frame's moment in ms.
first_frame() {
  local program=$1 sound=$2
  local env=(DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy RETRACE_BACKEND=window
             RETRACE_KEYS=esc@0 PULSE_SERVER="$pulse_address")
  [ "$sound" = pulse ] || env[-1]=PULSE_SERVER="unix:$work/no-server"
  if [ "$tool" = perf ]; then
    env "${env[@]}" timeout 5 perf trace -e 'shmat,writev,sendmsg,sched:sched_process_exec' "$program" \
      2>&1 >/dev/null | awk '/sched_process_exec/ && start == "" { start = $1 } /shmat\(/ { attached = 1 }
        attached && /writev\(|sendmsg\(/ { printf "%.1f\n", $1 - start; exit }'
  else
    env "${env[@]}" timeout 5 strace --seccomp-bpf -f -ttt -e trace=execve,shmat,writev,sendmsg \
      -o "$work/calls" "$program" >/dev/null 2>&1 || true
    awk 'NR == 1 { start = $2 } /shmat/ { attached = 1 }
      attached && /writev|sendmsg/ { printf "%.1f\n", ($2 - start) * 1000; exit }' "$work/calls"
  fi
}

for ((i = 0; i < runs; i++)); do
  for sound in "${servers[@]}"; do
    for p in "${!programs[@]}"; do echo "$p $sound $(first_frame "${programs[$p]}" "$sound")"; done
  done
done >"$work/times"

echo "first frame, timed by $tool, median of $runs (lowest to highest):"
for sound in "${servers[@]}"; do
  for p in "${!programs[@]}"; do
    awk -v p="$p" -v s="$sound" '$1 == p && $2 == s && NF == 3 { print $3 }' "$work/times" | sort -n |
      awk -v name="${programs[$p]}" -v s="$sound" '{ t[NR] = $1 } END {
        printf "  %-40s sound server %-5s %5.1f ms (%.1f to %.1f)\n", name, s, t[int((NR + 1) / 2)], t[1], t[NR] }'
  done
done
for program in "${programs[@]}"; do
  printf "%s: a headless run loads %d libraries, SDL among them: %s\n" "$program" \
    "$(RETRACE_BACKEND=headless RETRACE_KEYS=esc@1 LD_DEBUG=files "$program" 2>&1 >/dev/null | grep -c 'calling init')" \
    "$(RETRACE_BACKEND=headless RETRACE_KEYS=esc@1 LD_DEBUG=files "$program" 2>&1 >/dev/null | grep -q 'calling init.*SDL' && echo yes || echo no)"
done
