#!/usr/bin/python3
"""numpy/scipy doing the benchmark's correlation steps on the samples of the
benchmark profile, held in memory (reading the file is not timed).

Usage: correlation_reference.py TRACEFILE TRACES SAMPLES HEADERBYTES OUTPUT
Writes one line per operation to OUTPUT: name and the median seconds of three
runs in this process. The steps are those of the C++ benchmark:
  autocorrelation   numpy.correlate(x, x, 'full') of every whole trace, lags 0..n-1
  deconvolution     the first 21 lags of each trace's autocorrelation (numpy.dot),
                    scipy.linalg.solve_toeplitz for the prediction-error filter of
                    21 coefficients and numpy.convolve of the trace with it
  crosscorrelation  numpy.correlate of every trace with a reference of 100 samples
  shaping           scipy.signal.oaconvolve of every trace with a filter of 51 samples
"""
import sys

import numpy as np
import scipy.linalg
import scipy.signal

from reference_timing import median_time


def main():
    name, traces, samples, header, out = (sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]),
                                          sys.argv[5])
    record = np.dtype([("h", "u1", header), ("x", "<f4", samples)])
    x = np.ascontiguousarray(np.fromfile(name, dtype=record, count=traces)["x"]).astype(np.float64)
    reference = x[0, :100].copy()
    shaping = np.hanning(51)
    m = 21

    def autocorrelation():
        for t in x:
            np.correlate(t, t, "full")

    def deconvolution():
        for t in x:
            r = np.array([t[:samples - k] @ t[k:] for k in range(m)])
            if r[0] == 0:
                continue
            a = scipy.linalg.solve_toeplitz(r[:m - 1] / r[0], r[1:m] / r[0])
            np.convolve(t, np.concatenate([[1.0], -a]))[:samples]

    def crosscorrelation():
        for t in x:
            np.correlate(t, reference, "full")

    def shape():
        scipy.signal.oaconvolve(x, shaping[None, :], axes=1)

    results = [("autocorrelation", median_time(autocorrelation, 3)),
               ("deconvolution", median_time(deconvolution, 3)),
               ("crosscorrelation", median_time(crosscorrelation, 3)),
               ("shaping", median_time(shape, 3))]
    with open(out, "w") as f:
        f.writelines("%s %.9f\n" % r for r in results)


if __name__ == "__main__":
    main()
