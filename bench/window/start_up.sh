#!/usr/bin/env bash
# Start-up to the first frame in a window: from the program's exec to its first
# picture handed to the X server (the first write to it after the window surface's
# shared memory is attached), timed by strace with a seccomp filter so that only
# those calls stop the program; the median of RUNS (default 11). Also what a
# headless run loads.
#
#   bench/window/start_up.sh [program, default build/release/intro/intro] [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
program="${1:-build/release/intro/intro}"
runs="${2:-11}"
work=$(mktemp -d)
. bench/intro/private_x_server.sh
for ((i = 0; i < runs; i++)); do
  DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy RETRACE_BACKEND=window timeout 2 \
    strace --seccomp-bpf -f -ttt -e trace=execve,shmat,writev,sendmsg -o "$work/calls" "$program" \
    >/dev/null 2>&1 || true
  awk 'NR == 1 { start = $2 } /shmat/ { attached = 1 } attached && /writev|sendmsg/ { printf "%.1f\n", ($2 - start) * 1000; exit }' \
    "$work/calls"
done | sort -n | awk '{ t[NR] = $1 } END { printf "first frame: median %.1f ms (%.1f to %.1f) over %d runs\n", t[int((NR + 1) / 2)], t[1], t[NR], NR }'
printf "a headless run loads %d libraries, SDL among them: %s\n" \
  "$(RETRACE_BACKEND=headless RETRACE_KEYS=esc@1 LD_DEBUG=files "$program" 2>&1 >/dev/null | grep -c 'calling init')" \
  "$(RETRACE_BACKEND=headless RETRACE_KEYS=esc@1 LD_DEBUG=files "$program" 2>&1 >/dev/null | grep -q 'calling init.*SDL' && echo yes || echo no)"
