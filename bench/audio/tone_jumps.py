#!/usr/bin/python3
# Jumps in a steady tone: samples whose second difference exceeds four times its 99th
# percentile, over the tone's stretch of the WAV (2000 frames in from either end), on
# the left channel. A tone played whole has none; a piece of stale ring makes a few.
#   bench/audio/tone_jumps.py file.wav
import sys
import wave

import numpy as np

w = wave.open(sys.argv[1])
samples = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16)
left = samples.reshape(-1, w.getnchannels())[:, 0].astype(np.int64)
sounding = np.nonzero(left)[0]
if len(sounding) == 0:
    print("silent")
    sys.exit(1)
tone = left[sounding[0] + 2000 : sounding[-1] - 2000]
d2 = np.abs(np.diff(tone, 2))
print(f"{int(np.sum(d2 > 4 * np.percentile(d2, 99)))} jumps in {len(tone) / w.getframerate():.2f} s")
