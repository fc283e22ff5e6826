#!/usr/bin/python3
"""Reference results for the whole-profile routines, from numpy and scipy.

Usage: wholefile_oracle.py MODE INPUT OUTPUT
Each input line is one case; each output line holds the reference result of
the case on the same line. Numbers are whitespace-separated text; a profile
of nt traces x ns samples is given trace by trace (row-major, [trace][sample]).

Modes:
  argsort    n k(n)                    -> numpy.argsort(float32 keys, kind="stable") + 1
  transpose  nt ns x(nt*ns)            -> x.T, row-major (ns x nt)
  flipud     nt ns x(nt*ns)            -> numpy.flipud(x): the traces in reverse order
  uniform1d  size nt ns x              -> scipy.ndimage.uniform_filter1d(x, size, axis=0)
  uniform2d  st ss nt ns x             -> scipy.ndimage.uniform_filter(x, (st, ss))
  median2d   st ss nt ns x             -> scipy.ndimage.median_filter(x, (st, ss))
  interprows n xp(n) ns f(n*ns) m x(m) -> per sample s: numpy.interp(x, xp, f[:, s]),
                                          row-major (m x ns)
  rotate     n angle a(n) b(n)         -> (a, b) turned by the matrix
                                          [[c, s], [-s, c]], c, s of (360 - angle) degrees
The filters run in float64 on the float32 values; only the interior, where
the windows lie inside the profile, is meant to be compared.
"""
import sys

import numpy as np


def fmt(values):
    return " ".join(repr(float(v)) for v in np.ravel(values))


def profile(tok, at):
    nt, ns = int(tok[at]), int(tok[at + 1])
    x = np.array(tok[at + 2:at + 2 + nt * ns], dtype=np.float32).astype(np.float64)
    return x.reshape(nt, ns)


def run(mode, tok):
    import scipy.ndimage as nd
    if mode == "argsort":
        n = int(tok[0])
        keys = np.array(tok[1:1 + n], dtype=np.float64).astype(np.float32)
        return fmt(np.argsort(keys, kind="stable") + 1)
    if mode == "flipud":
        return fmt(np.flipud(profile(tok, 0)))
    if mode == "transpose":
        return fmt(profile(tok, 0).T)
    if mode == "uniform1d":
        return fmt(nd.uniform_filter1d(profile(tok, 1), int(tok[0]), axis=0))
    if mode == "uniform2d":
        return fmt(nd.uniform_filter(profile(tok, 2), (int(tok[0]), int(tok[1]))))
    if mode == "median2d":
        return fmt(nd.median_filter(profile(tok, 2), (int(tok[0]), int(tok[1]))))
    if mode == "interprows":
        n = int(tok[0])
        xp = np.array(tok[1:1 + n], dtype=np.float64)
        ns = int(tok[1 + n])
        f = np.array(tok[2 + n:2 + n + n * ns], dtype=np.float64).reshape(n, ns)
        at = 2 + n + n * ns
        m = int(tok[at])
        x = np.array(tok[at + 1:at + 1 + m], dtype=np.float64)
        return fmt(np.stack([np.interp(x, xp, f[:, s]) for s in range(ns)], axis=1))
    if mode == "rotate":
        n, angle = int(tok[0]), float(tok[1])
        a = np.array(tok[2:2 + n], dtype=np.float32).astype(np.float64)
        b = np.array(tok[2 + n:2 + 2 * n], dtype=np.float32).astype(np.float64)
        t = np.radians(360.0 - np.float32(angle))
        m = np.array([[np.cos(t), np.sin(t)], [-np.sin(t), np.cos(t)]])
        return fmt(m @ np.vstack([a, b]))
    raise SystemExit("unknown mode " + mode)


def main():
    mode, cases, results = sys.argv[1:4]
    out = [run(mode, line.split()) for line in open(cases) if line.strip()]
    with open(results, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
