# Sourced by the sound and window benchmarks: starts a private PulseAudio server with
# one null sink, `show`, in $work/pulse (the caller's folder, which it stops and
# removes), as $pulse, its address in $pulse_address, and waits for its socket.
mkdir -p "$work/pulse"
env -u DISPLAY HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" pulseaudio -n --daemonize=no \
  --exit-idle-time=-1 --use-pid-file=false -L "module-null-sink sink_name=show" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" >"$work/pulse.log" 2>&1 &
pulse=$!
pulse_address="unix:$work/pulse/native"
for _ in $(seq 1 50); do [ -S "$work/pulse/native" ] && break; sleep 0.1; done
