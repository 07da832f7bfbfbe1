#!/usr/bin/python3
"""How far each drum hit sits from its place against the loop, in a stream the window
played, against the headless stream of the same show (where the hit starts with the
pass that plays it). The two are aligned on their first sound; where they differ,
the difference is the hit at two places, and its autocorrelation dips at the
distance between them.

  hit_against_loop.py HEADLESS.wav WINDOW.wav
"""
import sys
import wave

import numpy as np


def load(path):
    w = wave.open(path)
    frames = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16)
    mono = frames.reshape(-1, w.getnchannels()).astype(np.float64).mean(axis=1)
    return mono[int(np.argmax(np.abs(mono) > 200)):], w.getframerate()


def main():
    native, rate = load(sys.argv[1])
    played, _ = load(sys.argv[2])
    n = min(len(native), len(played))
    difference = played[:n] - native[:n]
    block = int(0.005 * rate)
    starts = np.arange(0, n, block)
    rms = lambda a: np.sqrt(np.add.reduceat(a * a, starts) / block)
    differs = np.nonzero(rms(difference) > 0.05 * rms(native[:n]).max())[0]
    # Each run of differing blocks (gaps of up to 20 ms inside) starts at a hit.
    onsets = [differs[0]] + [b for a, b in zip(differs, differs[1:]) if b - a > 4] if len(differs) else []
    shifts = []
    for b in onsets:
        part = difference[max(0, b * block - int(0.01 * rate)):][:int(0.45 * rate)]
        energy = np.dot(part, part)
        if energy == 0:
            continue
        lags = range(int(0.003 * rate), int(0.25 * rate))
        correlation = [np.dot(part[:-k], part[k:]) / energy for k in lags]
        k = int(np.argmin(correlation))
        if correlation[k] < -0.3:  # a clean copy of one sound at two places
            shifts.append(lags[k] / rate * 1000)
            print(f"{b * block / rate:8.3f} s  {shifts[-1]:6.1f} ms")
    if shifts:
        s = sorted(shifts)
        print(f"hits {len(s)}: median {s[len(s) // 2]:.1f} ms, min {s[0]:.1f}, max {s[-1]:.1f}")
    else:
        print("no hit away from its place")


main()
