#!/usr/bin/python3
"""scipy designing and applying a 101-coefficient spiking filter per trace of
the benchmark profile, held in memory (reading the file is not timed): the
autocorrelation of the trace by numpy's FFT, scipy.linalg.solve_toeplitz of
the prewhitened normal equations and scipy.signal.lfilter.

Usage: deconvolution_reference.py TRACEFILE REPEATS
Prints the median seconds of REPEATS runs after an untimed one, in this process.
"""
import sys

import numpy as np
from scipy.linalg import solve_toeplitz
from scipy.signal import lfilter

from reference_timing import median_time

TRACES, SAMPLES, HEADER, TAPS = 10000, 2048, 158, 101


def main():
    name, repeats = sys.argv[1], int(sys.argv[2])
    record = np.dtype([("h", "u1", HEADER), ("x", "<f4", SAMPLES)])
    x = np.ascontiguousarray(np.fromfile(name, dtype=record, count=TRACES)["x"])
    nfft = 1 << (SAMPLES - 1).bit_length()
    rhs = np.zeros(TAPS)
    rhs[0] = 1

    def run():
        for trace in x:
            p = np.abs(np.fft.rfft(trace, nfft)) ** 2
            p[0] = 0
            p[-1] = 0
            r = np.fft.irfft(p, nfft)[:TAPS]
            scale = r[0] if r[0] > 0 else 1.0
            c = r / scale
            c[0] += 0.01
            f = solve_toeplitz(c, rhs)
            lfilter(f, [1.0], trace)

    print(median_time(run, repeats))


if __name__ == "__main__":
    main()
