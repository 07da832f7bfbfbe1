#!/usr/bin/env python3
"""Writes a deterministic grey test picture as PGM: gradients, rings, hard edges and
noise, so that every kind of block (flat, smooth, busy) occurs."""
import math
import random
import sys

width, height, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rng = random.Random(width * 1000 + height)
pixels = bytearray()
for y in range(height):
    for x in range(width):
        u, v = x / width, y / height
        g = 60 + 120 * u + 40 * math.sin(6.0 * v)
        r = math.hypot(u - 0.6, v - 0.4)
        g += 50 * math.cos(40.0 * r) * math.exp(-4.0 * r)
        if 0.1 < u < 0.3 and 0.2 < v < 0.7:
            g = 250 if (x // 3 + y // 3) % 2 else 5
        if u > 0.8 and v > 0.6:
            g = 30
        g += rng.gauss(0, 6)
        pixels.append(max(0, min(255, int(round(g)))))
with open(path, "wb") as f:
    f.write(b"P5\n%d %d\n255\n" % (width, height))
    f.write(pixels)
