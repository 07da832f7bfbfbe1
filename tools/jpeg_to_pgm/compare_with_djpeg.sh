#!/bin/sh
# Encodes a picture with cjpeg in several ways and decodes each stream with jpeg_to_pgm
# and with libjpeg-turbo's djpeg -dct fast -grayscale; prints the largest difference and
# the number of differing pixels.
#
#   compare_with_djpeg.sh path/to/jpeg_to_pgm picture.pgm
set -e
tool=$1
source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

compare() {
    label=$1
    shift
    cjpeg -grayscale "$@" "$source" > "$tmp/s.jpg" 2>/dev/null
    "$tool" "$tmp/s.jpg" "$tmp/ours.pgm"
    djpeg -dct fast -grayscale "$tmp/s.jpg" > "$tmp/djpeg.pgm"
    cmp -l "$tmp/ours.pgm" "$tmp/djpeg.pgm" | awk -v label="$label" '
        { a = 0; b = 0
          for (i = 1; i <= length($2); i++) a = a * 8 + substr($2, i, 1)
          for (i = 1; i <= length($3); i++) b = b * 8 + substr($3, i, 1)
          d = a > b ? a - b : b - a; if (d > max) max = d; n++ }
        END { printf "%-28s largest difference %3d, %6d pixels differ\n", label, max, n }'
}

for q in 2 10 25 50 75 90 95 98 100; do compare "quality $q" -quality $q; done
compare "quality 75 optimised" -quality 75 -optimize
compare "quality 75 restart 1 row" -quality 75 -restart 1
compare "quality 75 restart 3 blocks" -quality 75 -restart 3B -optimize
compare "quality 5 restart (16-bit)" -quality 5 -restart 2B
