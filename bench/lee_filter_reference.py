#!/usr/bin/python3
"""numpy/scipy doing the benchmark's Lee speckle filter (9 x 9 window) on a
2,000 x 2,000 image held in memory: window mean and sample variance from
uniform filters, the Lee weight and the weighted sum.

Usage: lee_filter_reference.py OUTPUT
Writes "lee_9x9 SECONDS" (the median of the runs in this process) to OUTPUT.
"""
import sys

import numpy as np
import scipy.ndimage as nd

from reference_timing import median_time


def lee(x, size, s):
    n = size * size
    mean = nd.uniform_filter(x, size)
    var = (nd.uniform_filter(x * x, size) - mean * mean) * (n / (n - 1))
    sigma = np.sqrt(np.maximum(var, 0))
    with np.errstate(divide="ignore", invalid="ignore"):
        L = np.abs(25 * sigma / (mean * s * s))
        w = np.clip(1 - 1 / (L * L), 0, 1)
    return w * x + (1 - w) * mean


def main():
    rng = np.random.default_rng(7)
    x = (100 + 40 * rng.random((2000, 2000))).astype(np.float32)
    seconds = median_time(lambda: lee(x, 9, 3.0))
    with open(sys.argv[1], "w") as f:
        f.write("lee_9x9 %r\n" % seconds)


if __name__ == "__main__":
    main()
