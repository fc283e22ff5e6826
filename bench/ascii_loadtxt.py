#!/usr/bin/env python3
"""Times numpy.loadtxt reading a semicolon-separated matrix file.

  ascii_loadtxt.py FILE REPEATS
      prints the shortest time of REPEATS reads in seconds
"""
import sys
import time

import numpy as np


def main():
    name, repeats = sys.argv[1], int(sys.argv[2])
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        data = np.loadtxt(name, delimiter=";", dtype=np.float32)
        elapsed = time.perf_counter() - start
        assert data.shape[0] > 0
        best = elapsed if best is None else min(best, elapsed)
    print(best)


main()
