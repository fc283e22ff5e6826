#!/usr/bin/python3
"""Reference results for the moving-window spectrum, the 2D Walsh spectrum and
the Lee speckle filter, from numpy and scipy.

Usage: spectra_oracle.py MODE INPUT OUTPUT
Each input line is one case; each output line holds the reference result of
the case on the same line, whitespace-separated numbers.

Modes:
  mwspec  W L first step count n x(n)  -> amplitudes [f][m] (f < L/2, m < count):
            window m holds samples c-h..c+h (c = first + m step, h = W div 2,
            1-based, zero outside 1..n) times sin^2(pi (k - h) / W), k = -h..h,
            in the first L places of a zero buffer; 2 |rfft| / L, DC set to 0
  walsh2d nx nt x(nx*nt)               -> H_x X H_t^T / (nx nt), row-major [x][t],
            with the rows of scipy.linalg.hadamard sorted by their number of
            sign changes (sequency order)
  lee     size strength nt ns x        -> Lee filter with numpy/scipy uniform
            filters: mean, sample variance (n - 1), L = |25 sigma / (mean s^2)|,
            w = clip(1 - 1/L^2, 0, 1), w x + (1 - w) mean (x where L = 0);
            only the interior is meant to be compared
"""
import sys

import numpy as np


def fmt(values):
    return " ".join(repr(float(v)) for v in np.ravel(values))


def sequency_hadamard(n):
    from scipy.linalg import hadamard
    h = hadamard(n).astype(np.float64)
    changes = [int(np.sum(row[1:] != row[:-1])) for row in h]
    return h[np.argsort(changes, kind="stable")]


def mwspec(tok):
    W, L, first, step, count, n = (int(v) for v in tok[:6])
    x = np.array(tok[6:6 + n], dtype=np.float32).astype(np.float64)
    h = W // 2
    k = np.arange(-h, h + 1)
    taper = np.sin(np.pi * (k - h) / W) ** 2
    out = np.zeros((L // 2, count))
    for m in range(count):
        c = first + m * step
        buf = np.zeros(L)
        for p in range(min(2 * h + 1, L)):
            j = c - h + p
            if 1 <= j <= n:
                buf[p] = x[j - 1] * taper[p]
        a = 2 * np.abs(np.fft.rfft(buf)) / L
        a[0] = 0
        out[:, m] = a[:L // 2]
    return fmt(out)


def walsh2d(tok):
    nx, nt = int(tok[0]), int(tok[1])
    x = np.array(tok[2:2 + nx * nt], dtype=np.float32).astype(np.float64).reshape(nx, nt)
    c = sequency_hadamard(nx) @ x @ sequency_hadamard(nt).T / (nx * nt)
    return fmt(c)


def lee(tok):
    import scipy.ndimage as nd
    size, s = int(tok[0]), float(tok[1])
    nt, ns = int(tok[2]), int(tok[3])
    x = np.array(tok[4:4 + nt * ns], dtype=np.float32).astype(np.float64).reshape(nt, ns)
    n = size * size
    mean = nd.uniform_filter(x, size)
    var = (nd.uniform_filter(x * x, size) - mean * mean) * n / (n - 1)
    sigma = np.sqrt(np.maximum(var, 0))
    with np.errstate(divide="ignore", invalid="ignore"):
        L = np.where(mean != 0, np.abs(25 * sigma / (mean * s * s)), 0.0)
        w = np.where(L != 0, np.clip(1 - 1 / (L * L), 0, 1), 1.0)
    return fmt(w * x + (1 - w) * mean)


def main():
    mode, src, dst = sys.argv[1:4]
    modes = {"mwspec": mwspec, "walsh2d": walsh2d, "lee": lee}
    with open(src) as f, open(dst, "w") as out:
        for line in f:
            out.write(modes[mode](line.split()) + "\n")


if __name__ == "__main__":
    main()
