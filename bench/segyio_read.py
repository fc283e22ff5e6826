#!/usr/bin/env python3
"""Times segyio reading every trace of a SEG-Y file into memory.

  segyio_read.py FILE REPEATS
      prints the shortest time of REPEATS reads in seconds
"""
import sys
import time

import segyio


def main():
    name, repeats = sys.argv[1], int(sys.argv[2])
    best = None
    for _ in range(repeats + 1):
        start = time.perf_counter()
        with segyio.open(name, ignore_geometry=True) as f:
            data = f.trace.raw[:]
        elapsed = time.perf_counter() - start
        assert data.shape[0] > 0
        best = elapsed if best is None else min(best, elapsed)
    print(best)


main()
