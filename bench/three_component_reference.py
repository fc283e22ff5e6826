#!/usr/bin/python3
"""numpy's polarisation of three-component groups over sliding windows, the
reference of the three-component "save".

Usage: three_component_reference.py TRACEFILE TRACES SAMPLES HEADERBYTES WINDOW OUTPUT
Reads the float profile (not timed); for every group of three traces the
windows of components 2 and 1 ("xy", start "-window": samples k - n .. k,
cut at the ends) become stacked 2 x 2 population covariance matrices
(numpy.lib.stride_tricks.sliding_window_view over the zero-padded traces,
with the counts of the cut windows), numpy.linalg.eigh gives the principal
vector; azimuth and linearity as the program computes them. Writes
"numpy_sliding_windows SECONDS" (the median of three runs in this process).
"""
import sys

import numpy as np
from numpy.lib.stride_tricks import sliding_window_view

from reference_timing import median_time


def main():
    name, traces, samples, header, window, out = (sys.argv[1], int(sys.argv[2]), int(sys.argv[3]),
                                                  int(sys.argv[4]), int(sys.argv[5]), sys.argv[6])
    record = np.dtype([("h", "u1", header), ("x", "<f4", samples)])
    x = np.ascontiguousarray(np.fromfile(name, dtype=record, count=traces)["x"]).astype(np.float64)
    n = window
    # Window of sample k (1-based): max(k - n, 1) .. k; padded with n zeros in front.
    count = np.minimum(np.arange(1, samples + 1), n + 1).astype(np.float64)

    def run():
        for g in range(traces // 3):
            a = np.concatenate([np.zeros(n), x[3 * g + 1]])
            b = np.concatenate([np.zeros(n), x[3 * g]])
            wa = sliding_window_view(a, n + 1)
            wb = sliding_window_view(b, n + 1)
            ma, mb = wa.sum(1) / count, wb.sum(1) / count
            c = np.empty((samples, 2, 2))
            c[:, 0, 0] = (wa * wa).sum(1) / count - ma * ma
            c[:, 1, 1] = (wb * wb).sum(1) / count - mb * mb
            c[:, 0, 1] = c[:, 1, 0] = (wa * wb).sum(1) / count - ma * mb
            vals, vecs = np.linalg.eigh(c)
            l1, l2 = vals[:, 1], vals[:, 0]
            with np.errstate(divide="ignore", invalid="ignore"):
                np.degrees(np.arctan(vecs[:, 0, 1] / vecs[:, 1, 1]))
                r = np.where(l1 > 0, l2 / l1, 0)
            100 * ((1 - r) ** 2 + 1 + r * r) / (2 * (1 + r) ** 2)

    with open(out, "w") as f:
        f.write("numpy_sliding_windows %r\n" % median_time(run, 3))


if __name__ == "__main__":
    main()
