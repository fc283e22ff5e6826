#!/usr/bin/python3
"""numpy doing what the multi-offset benchmark does: for every pick and every
common-offset profile the trial velocity whose moveout time meets the largest
sample of the pick's sign in the pick's trace, all trials of all picks of a
profile at once; then the mean over the profiles.

Usage: multi_offset_reference.py CASE
CASE lines: "profile PATH TRACES SAMPLES DT X" per profile, "picks T0..." with
the pick times of traces 1, 3, 5, ..., "range VMIN VMAX TRIALS". The profiles
have record layout 3 (158-byte header, float32 samples). Prints the median
seconds of the runs in this process, the reading of the traces included.
"""
import sys

import numpy as np

from reference_timing import median_time

HEADER = 158


def main():
    profiles, picks, vmin, vmax, trials = [], None, 0.0, 0.0, 300
    for line in open(sys.argv[1]):
        f = line.split()
        if not f:
            continue
        if f[0] == "profile":
            profiles.append((f[1], int(f[2]), int(f[3]), float(f[4]), float(f[5])))
        elif f[0] == "picks":
            picks = np.array(f[1:], float)
        elif f[0] == "range":
            vmin, vmax, trials = float(f[1]), float(f[2]), int(f[3])
    dv = np.float32(vmax - vmin) / np.float32(trials)
    v = (np.float32(vmin) + np.arange(trials + 1, dtype=np.float32) * dv).astype(np.float64)
    traces_of_picks = 2 * np.arange(len(picks))  # traces 1, 3, 5 ... (0-based rows)

    def run():
        sums = np.zeros(len(picks))
        for path, traces, samples, dt, x in profiles:
            size = HEADER + 4 * samples
            raw = np.memmap(path, dtype=np.uint8, mode="r", shape=(traces, size))
            data = np.ascontiguousarray(raw[traces_of_picks, HEADER:]).view("<f4")
            b2 = (x / (2.0 * v)) ** 2
            t = 2.0 * np.sqrt((picks[:, None] / 2) ** 2 + b2[None, :])
            j = np.trunc(t / dt).astype(np.int64) + 1
            ok = (j >= 1) & (j < samples)
            a = np.take_along_axis(data, np.clip(j - 1, 0, samples - 1), axis=1)
            mag = np.where(ok & (a >= 0), np.abs(a), 0)
            k = np.argmax(mag, axis=1)
            found = np.where(mag[np.arange(len(picks)), k] > 0, v[k], (vmax + vmin) / 2)
            sums += found
        velocities = sums / len(profiles)
        assert np.all(np.isfinite(velocities))

    print(median_time(run))
    return 0


if __name__ == "__main__":
    sys.exit(main())
