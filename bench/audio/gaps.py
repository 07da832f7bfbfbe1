#!/usr/bin/python3
"""Gaps in a recording of a sink's monitor: runs of digital silence of 10 ms or more
between the first and the last sound, against the same count in the stream played.

  gaps.py RECORDING.raw SOURCE.wav   (recording: s16le stereo at the source's rate)
"""
import sys
import wave

import numpy as np


def silences(frames, rate):
    """Runs of all-zero frames of at least 10 ms between the first and last sound."""
    quiet = np.all(frames == 0, axis=1)
    loud = np.nonzero(~quiet)[0]
    if len(loud) == 0:
        return 0, 0.0, 0.0
    quiet = quiet[loud[0]:loud[-1] + 1]
    edges = np.diff(np.concatenate([[0], quiet.astype(np.int8), [0]]))
    starts, ends = np.nonzero(edges == 1)[0], np.nonzero(edges == -1)[0]
    lengths = (ends - starts) / rate
    long = lengths[lengths >= 0.010]
    return len(long), float(long.sum()), (loud[-1] - loud[0]) / rate


def main():
    with wave.open(sys.argv[2]) as w:
        rate, channels = w.getframerate(), w.getnchannels()
        source = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").reshape(-1, channels)
    recorded = np.fromfile(sys.argv[1], dtype="<i2")
    recorded = recorded[: len(recorded) // 2 * 2].reshape(-1, 2)
    n_rec, s_rec, d_rec = silences(recorded, rate)
    n_src, s_src, d_src = silences(source, rate)
    print("gaps %d (%.3f s of silence added), sound %.2f s long (the stream's %.2f s)"
          % (n_rec - n_src, s_rec - s_src, d_rec, d_src))


if __name__ == "__main__":
    main()
