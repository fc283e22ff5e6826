#!/usr/bin/python3
"""numpy/scipy reference of the time-slice filtering of a 3D file: the whole
file read, every time slice (lines x places) through scipy's 5 x 5
uniform_filter, the cube written back as a file of the same records.

Usage: slices_reference.py INPUT LINES PLACES SAMPLES HEADERBYTES OUTPUT
Writes "read_filter_write SECONDS" (the median of three runs in this process)
to OUTPUT.
"""
import sys

import numpy as np
import scipy.ndimage as nd

from reference_timing import median_time


def run(path, lines, places, samples, header, out):
    rec = np.dtype([("head", "u1", header), ("data", "<f4", samples)])
    data = np.fromfile(path, dtype=rec)
    cube = data["data"].reshape(lines, places, samples)
    filtered = np.empty_like(cube)
    for k in range(samples):
        filtered[:, :, k] = nd.uniform_filter(cube[:, :, k], 5, mode="nearest")
    data["data"] = filtered.reshape(lines * places, samples)
    data.tofile(out)


def main():
    path, lines, places, samples, header, output = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    scratch = output + ".dat"
    seconds = median_time(lambda: run(path, lines, places, samples, header, scratch), 3)
    with open(output, "w") as f:
        f.write("read_filter_write %.6f\n" % seconds)


if __name__ == "__main__":
    main()
