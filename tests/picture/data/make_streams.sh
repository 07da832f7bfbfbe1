#!/bin/sh
# Makes the test streams with libjpeg-turbo's cjpeg (Debian's libjpeg-turbo-progs).
# Run from this folder; the streams are committed, so this is needed only to change them.
set -e
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 197x200 253x190 74x32 113x16 256x256; do
    w=${size%x*}; h=${size#*x}
    python3 make_source.py "$w" "$h" "$tmp/$size.pgm"
    cjpeg -grayscale -quality 75 "$tmp/$size.pgm" > "q75_$size.jpg"
done
src="$tmp/197x200.pgm"
for q in 10 25 50 90 95 98 100; do
    cjpeg -grayscale -quality $q "$src" > "q${q}_197x200.jpg"
done
cjpeg -grayscale -quality 75 -optimize "$src" > optimized_197x200.jpg
cjpeg -grayscale -quality 75 -restart 1 "$src" > restart_rows_197x200.jpg
cjpeg -grayscale -quality 75 -restart 5B -optimize "$src" > restart_5_optimized_197x200.jpg
# Quality 2 scales the tables past 255: two-byte DQT entries.
cjpeg -grayscale -quality 2 "$src" > q2_16bit_197x200.jpg
cjpeg -grayscale -quality 2 -restart 3B "$tmp/253x190.pgm" > q2_16bit_restart_253x190.jpg
# Quantisers that prescale alike whether the product is rounded or truncated.
for size in 197x200 253x190 74x32 113x16; do
    cjpeg -grayscale -qtables exact_prescale.txt -optimize "$tmp/$size.pgm" > "exact_prescale_$size.jpg"
done
cjpeg -grayscale -qtables exact_prescale.txt -restart 2B "$tmp/253x190.pgm" > exact_prescale_restart_253x190.jpg
