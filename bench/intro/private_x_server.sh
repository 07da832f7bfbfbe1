# Sourced by the window benchmarks: starts Xvfb on a free display as $display and
# stops it, and removes $work when set, when the script ends.
display=":$(( 90 + RANDOM % 100 ))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; [ -n "${work:-}" ] && [ -z "${KEEP_WORK:-}" ] && rm -rf "$work"' EXIT
sleep 1
