#!/bin/sh
# The Debian package as a user gets it: made by CPack, unpacked with dpkg -x into a
# scratch folder, its retrace command run headless for 2 s into a WAV file.
#   package_test.sh <build dir>
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/made" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/made/*.deb)
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || { echo "no SDL2 in Depends" >&2; exit 1; }
dpkg -x "$deb" "$scratch/root"
cd "$scratch"
"$scratch/root/usr/bin/retrace" --version | grep -q '^retrace [0-9]'
"$scratch/root/usr/bin/retrace" --headless --to 2s --wav run.wav
# A whole WAV: RIFF header, and 2 s of 16-bit stereo sound at least.
[ "$(head -c 4 run.wav)" = RIFF ] && [ "$(dd if=run.wav bs=1 skip=8 count=4 2>/dev/null)" = WAVE ] ||
  { echo "run.wav is not a WAV file" >&2; exit 1; }
[ "$(wc -c < run.wav)" -gt $((2 * 44100 * 4)) ] || { echo "run.wav is short" >&2; exit 1; }
echo "package: $(basename "$deb") unpacked and ran"
