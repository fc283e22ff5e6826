#!/usr/bin/python3
"""scipy doing the transforms of the benchmark's first-arrival picking on the
10,000 x 2,048 profile in memory: the quadrature traces from
scipy.signal.hilbert, the instantaneous frequency from central differences,
and scipy.ndimage.median_filter over 11 samples along each trace.

Usage: autopick_reference.py OUTPUT
Writes "hilbert_median SECONDS" (the median of three runs in this process) to OUTPUT.
"""
import sys

import numpy as np
from scipy.ndimage import median_filter
from scipy.signal import hilbert

from reference_timing import median_time


def main():
    traces, samples, dt = 10000, 2048, 100.0
    t = np.arange(1, traces + 1, dtype=np.int64)[:, None]
    s = np.arange(1, samples + 1, dtype=np.int64)[None, :]
    x = ((t * 31 + s * 17) % 4001 - 2000).astype(np.float32)

    def run():
        w = np.imag(hilbert(x, axis=1))
        dx = (x[:, 2:] - x[:, :-2]) / (2 * dt)
        dw = (w[:, 2:] - w[:, :-2]) / (2 * dt)
        e = x[:, 1:-1] ** 2 + w[:, 1:-1] ** 2
        f = np.zeros(x.shape)
        with np.errstate(divide="ignore", invalid="ignore"):
            f[:, 1:-1] = np.abs(np.where(e != 0, (x[:, 1:-1] * dw - w[:, 1:-1] * dx) / e, 0))
        median_filter(f, size=(1, 11), mode="nearest")

    with open(sys.argv[1], "w") as out:
        out.write("hilbert_median %r\n" % median_time(run, 3))


if __name__ == "__main__":
    main()
