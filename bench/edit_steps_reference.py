#!/usr/bin/python3
"""numpy doing the edit benchmark's AGC on the samples of the benchmark
profile, held in memory (reading the file is not timed).

Usage: edit_steps_reference.py TRACEFILE TRACES SAMPLES HEADERBYTES DT WINDOW OUTPUT
Writes "agc_numpy SECONDS" (the median of the runs in this process) to OUTPUT: the AGC of every
trace by a moving sum of |x| over 2h + 1 samples, h = round(WINDOW / DT) // 2,
padded before the trace with the mean of its first h + 1 magnitudes and
behind it with its last one; gain T / S with T the trace's largest sum.
"""
import sys

import numpy as np

from reference_timing import median_time


def agc(x, h):
    a = np.abs(x)
    traces = x.shape[0]
    before = np.repeat(a[:, :h + 1].mean(axis=1, keepdims=True), h, axis=1)
    after = np.repeat(a[:, -1:], h, axis=1)
    padded = np.concatenate([before, a, after], axis=1)
    c = np.concatenate([np.zeros((traces, 1)), np.cumsum(padded, axis=1)], axis=1)
    s = c[:, 2 * h + 1:] - c[:, :-2 * h - 1]
    t = s.max(axis=1, keepdims=True)
    with np.errstate(divide="ignore", invalid="ignore"):
        return np.where(s > 0, x * (t / s), 0.0).astype(np.float32)


def main():
    name, traces, samples, header = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    dt, window, out = float(sys.argv[5]), float(sys.argv[6]), sys.argv[7]
    record = np.dtype([("h", "u1", header), ("x", "<f4", samples)])
    x = np.ascontiguousarray(np.fromfile(name, dtype=record, count=traces)["x"]).astype(np.float64)
    h = int(round(window / dt)) // 2
    seconds = median_time(lambda: agc(x, h))
    with open(out, "w") as f:
        f.write("agc_numpy %r\n" % seconds)


if __name__ == "__main__":
    main()
