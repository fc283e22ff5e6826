#!/usr/bin/python3
"""Reference results for the correlation, deconvolution and shaping routines
of the trace kernel, from numpy and scipy.

Usage: correlation_oracle.py MODE INPUT OUTPUT
Each input line is one case; each output line holds the reference result of
the case on the same line. Numbers are whitespace-separated text.

Modes:
  autocorr  direct S w(S)      -> lags 0..S-1 of numpy.correlate(w, w, 'full') divided by
                                  lag 0 (1 when it is 0). With direct 0 the window is
                                  correlated through a transform of M = 2 * (next power of
                                  two of S) points whose zero-frequency and Nyquist terms
                                  are cleared: from each lag k the script subtracts
                                  (sum w)^2 / M and (sum w_j (-1)^j)^2 (-1)^k / M first.
  pef       m r(m)             -> [1, -scipy.linalg.solve_toeplitz(r[0:m-1], r[1:m])]
  shaping   NF NA NB x(NB) d(NA)
                               -> the delay (1-based) of the first smallest error, the
                                  errors of all NS = NF + NB + NA - 2 delays, then the filter
                                  at that delay; each delay's filter is
                                  numpy.linalg.lstsq of the (NF + NB - 1) x NF convolution
                                  matrix of x against the desired output whose last sample
                                  lies at the delay, and its error (Q - f.g) / Q with
                                  Q = sum d^2 and g the matrix's transpose times that output.
"""
import sys

import numpy as np


def fmt(values):
    return " ".join(repr(float(v)) for v in values)


def do_autocorr(tok):
    direct, S = int(tok[0]), int(tok[1])
    w = np.array(tok[2:2 + S], dtype=np.float64)
    c = np.correlate(w, w, 'full')[S - 1:]
    if not direct:
        N = 2
        while N < S:
            N *= 2
        M = 2 * N
        signs = np.where(np.arange(S) % 2 == 0, 1.0, -1.0)
        c = c - w.sum() ** 2 / M - (w @ signs) ** 2 * signs / M
    c0 = c[0] if c[0] != 0 else 1.0
    return fmt(c / c0)


def do_pef(tok):
    import scipy.linalg as sl
    m = int(tok[0])
    r = np.array(tok[1:1 + m], dtype=np.float64)
    if m == 1:
        return fmt([1.0])
    a = sl.solve_toeplitz(r[0:m - 1], r[1:m])
    return fmt(np.concatenate([[1.0], -a]))


def do_shaping(tok):
    NF, NA, NB = int(tok[0]), int(tok[1]), int(tok[2])
    x = np.array(tok[3:3 + NB], dtype=np.float64)
    d = np.array(tok[3 + NB:3 + NB + NA], dtype=np.float64)
    NY, NS = NF + NB - 1, NF + NB + NA - 2
    X = np.zeros((NY, NF))
    for j in range(NF):
        X[j:j + NB, j] = x
    Q = d @ d
    errors, filters = [], []
    for delay in range(1, NS + 1):
        v = np.zeros(NS + 1)
        for i in range(max(1, delay - NA + 1), delay + 1):
            v[i - 1] = d[NA - delay + i - 1]
        target = v[:NY]
        f = np.linalg.lstsq(X, target, rcond=None)[0]
        g = X.T @ target
        errors.append(0.0 if Q == 0 else (Q - f @ g) / Q)
        filters.append(f)
    best = int(np.argmin(errors))
    return fmt([best + 1]) + " " + fmt(errors) + " " + fmt(filters[best])


MODES = {
    "autocorr": do_autocorr,
    "pef": do_pef,
    "shaping": do_shaping,
}


def main():
    mode, src, dst = sys.argv[1], sys.argv[2], sys.argv[3]
    handler = MODES[mode]
    with open(src) as f, open(dst, "w") as out:
        for line in f:
            out.write(handler(line.split()) + "\n")


if __name__ == "__main__":
    main()
