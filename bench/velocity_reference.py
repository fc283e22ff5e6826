#!/usr/bin/python3
"""numpy doing what the velocity benchmark does: for every trace the running
RMS velocity of every sample from the two weighted 1D models enclosing the
trace (rows held down to the next row, times on the sample axis).

Usage: velocity_reference.py MODELS TRACES SAMPLES DT SPACING
MODELS is a text file of one model per line: position, then depth/velocity
pairs. Prints the median seconds of three runs in this process (model reads
not timed).
"""
import sys

import numpy as np

from reference_timing import median_time


def main():
    models = [np.array(line.split(), float) for line in open(sys.argv[1]) if line.strip()]
    traces, samples, dt, spacing = int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
    positions = np.array([m[0] for m in models])
    rows = [m[1:].reshape(-1, 2) for m in models]
    t = np.arange(samples) * dt
    thick = np.diff(np.concatenate(([0.0], t)))

    def running(r):
        k = np.searchsorted(r[:, 0], t, side="right") - 1
        v = np.where(k >= 0, r[np.maximum(k, 0), 1], 0.0)
        lt = np.where(v > 0, thick / np.where(v > 0, v, 1), 0.0)
        st = np.cumsum(lt)
        sw = np.cumsum(v * v * lt)
        return np.where(st > 0, np.sqrt(np.maximum(sw / np.where(st > 0, st, 1), 0)), v)

    def run():
        for j in range(traces):
            x = j * spacing
            right = np.searchsorted(positions, x, side="right")
            left = right - 1
            if left < 0:
                out = running(rows[0])
            elif right >= len(rows):
                out = running(rows[-1])
            else:
                d = positions[right] - positions[left]
                out = (positions[right] - x) / d * running(rows[left]) + (x - positions[left]) / d * running(rows[right])

    print(median_time(run, 3))


if __name__ == "__main__":
    sys.exit(main())
