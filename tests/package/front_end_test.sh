#!/bin/sh
# The retrace command of the build tree: its help, its setup-screen answers, its paths.
#   front_end_test.sh <build dir>
set -eu
retrace="$1/retrace"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "front end: $*" >&2; exit 1; }

help=$("$retrace" --help)
for option in --gus --headless --record --lossless --size --fps --from --to --card --rate --bits --channels \
              --cards --wav --sheet --help --version; do
  echo "$help" | grep -q -- "^  $option" || fail "--help does not list $option"
done
"$retrace" --bogus 2>/dev/null && fail "an unknown option was taken"

# The answers match the keys a user types: Sound Blaster 2.0, found port, IRQ and DMA,
# 22050 Hz 8-bit mono.
typed=down@5,down@6,down@7,down@8,down@9,down@10,down@11,enter@12,enter@13,enter@14,enter@15,up@16,up@17,up@18
typed=$typed,enter@19,up@20,up@21,enter@22
cd "$scratch"
RETRACE_BACKEND=headless RETRACE_KEYS=$typed RETRACE_END=100 RETRACE_TRACE=typed.txt "$1/intro/intro" setup
RETRACE_TRACE=answered.txt "$retrace" --headless --to 100 --card sb20 --rate 22050 --bits 8 --channels 1
[ "$(grep 'SoundSetup ->' typed.txt)" = "$(grep 'SoundSetup ->' answered.txt)" ] || fail "other choices than typed"
grep -q 'SoundSetup -> 1 device 3 type 3 .* rate 22050 mode 5' answered.txt || fail "not the Sound Blaster 2.0"

# Relative paths stay where the user is.
mkdir elsewhere && cd elsewhere
"$retrace" --headless --to 10 --wav run.wav
[ -s run.wav ] || fail "the WAV went elsewhere"
echo "front end: help, answers and paths as expected"
