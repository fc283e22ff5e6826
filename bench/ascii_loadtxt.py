#!/usr/bin/env python3
"""Times numpy.loadtxt reading a semicolon-separated matrix file.

  ascii_loadtxt.py FILE REPEATS
      prints the median seconds of REPEATS reads after one untimed read
"""
import sys

import numpy as np

from reference_timing import median_time


def main():
    name, repeats = sys.argv[1], int(sys.argv[2])

    def read():
        data = np.loadtxt(name, delimiter=";", dtype=np.float32)
        assert data.shape[0] > 0

    print(median_time(read, repeats))


main()
