#!/usr/bin/python3
"""scipy doing the benchmark's 11 x 11 median on the samples of the square
benchmark profile, held in memory (reading the file is not timed).

Usage: wholefile_reference.py TRACEFILE TRACES SAMPLES HEADERBYTES OUTPUT
Writes "median_filter_11x11 SECONDS" (the median of three runs in this
process) to OUTPUT.
"""
import sys

import numpy as np
import scipy.ndimage

from reference_timing import median_time


def main():
    name, traces, samples, header, out = (sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]),
                                          sys.argv[5])
    record = np.dtype([("h", "u1", header), ("x", "<f4", samples)])
    x = np.ascontiguousarray(np.fromfile(name, dtype=record, count=traces)["x"])
    seconds = median_time(lambda: scipy.ndimage.median_filter(x, size=(11, 11)), 3)
    with open(out, "w") as f:
        f.write("median_filter_11x11 %r\n" % seconds)


if __name__ == "__main__":
    main()
