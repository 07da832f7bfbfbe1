#!/usr/bin/python3
"""How far the heard position is from what the sound server played.

Takes one run of ../shared/av/measure.sh (its --out folder: the recording of the sink
with its clock map, the shim's presents) of a program run with RETRACE_TRACE and
RETRACE_WAV. The WAV holds the stream as the program let it out, frame for frame; the
trace's "audio heard" lines say which frame the position said was heard when. For each
sound onset in the WAV (frame f): when the position said f was heard, against when the
sink played that onset. Positive: heard later than the position said.

  heard_position.py --av OUT --trace TRACE --wav WAV [--av-dir ../shared/av]
"""
import argparse
import os
import sys
import wave

import numpy as np


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--av", required=True, help="measure.sh's --out folder")
    ap.add_argument("--trace", required=True)
    ap.add_argument("--wav", required=True)
    ap.add_argument("--av-dir", default=os.path.join(os.path.dirname(__file__), "../../../shared/av"))
    a = ap.parse_args()
    sys.path.insert(0, a.av_dir)
    import analyze

    # The trace's clock (the run's) against CLOCK_MONOTONIC: each traced present is
    # written just after the shim timed its return.
    presented, heard, opened = [], [], None
    for line in open(a.trace):
        p = line.split()
        if len(p) > 3 and p[0] == "audio" and p[1] == "open" and opened is None:
            opened = float(p[-1])
        elif len(p) == 3 and p[0] == "presented":
            presented.append(float(p[2]) * 1e9)
        elif len(p) == 4 and p[0] == "audio" and p[1] == "heard":
            heard.append((int(p[2]), float(p[3]) * 1e9))
    shim = [float(line.split()[5]) for line in open(os.path.join(a.av, "shim.log")) if line.startswith("P ")]
    best = None
    for skip in range(0, 4):
        n = min(len(presented), len(shim) - skip)
        if n < 10:
            continue
        d = np.array(shim[skip:skip + n]) - np.array(presented[:n])
        spread = np.percentile(d, 90) - np.percentile(d, 10)
        if best is None or spread < best[0]:
            best = (spread, float(np.median(d)))
    if best is None or not heard:
        raise SystemExit("heard_position: no presents or no 'audio heard' lines to go by")
    offset = best[1]

    rec = analyze.read_recording(os.path.join(a.av, "rec.tim"), os.path.join(a.av, "rec.raw"))
    clock = analyze.ClockMap(rec)
    played = clock.play_time(analyze.sound_onsets(rec["level"], rec["rate"], 0.01, 4.0, 0.5, 0.1))

    with wave.open(a.wav) as w:
        rate, channels = w.getframerate(), w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").reshape(-1, channels)
    level = np.abs(data.astype(np.float32)).max(axis=1) / 32768.0
    # The WAV holds silence from the run's start up to the stream's frame 0.
    lead = int(opened * rate) if opened is not None else 0
    frames = np.array(analyze.sound_onsets(level, rate, 0.01, 4.0, 0.5, 0.1)) - lead

    h = np.array([v for v, _ in heard], dtype=np.float64)
    t = np.array([v for _, v in heard], dtype=np.float64) + offset
    errors = []
    for f in frames:
        i = int(np.searchsorted(h, f))
        if i == 0 or i >= len(h):
            continue
        # The position passed f between two readings: in between at the stream's rate.
        said = t[i - 1] + (f - h[i - 1]) / max(h[i] - h[i - 1], 1) * (t[i] - t[i - 1])
        if len(played) == 0:
            break
        j = int(np.argmin(np.abs(played - said)))
        if abs(played[j] - said) < 100e6:
            errors.append((played[j] - said) / 1e6)
    s = analyze.stats(errors)
    print("clocks matched over %d presents (p10-p90 spread %.3f ms)" % (len(presented), best[0] / 1e6))
    print("heard-position error (onset played minus position said): %s" % analyze.fmt(s))
    print("  of %d onsets in the WAV, %d recorded onsets" % (len(frames), len(played)))


if __name__ == "__main__":
    main()
