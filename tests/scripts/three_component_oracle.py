#!/usr/bin/python3
"""Reference polarisation of two- and three-component traces with numpy.

Usage: three_component_oracle.py MODE INPUT OUTPUT
Each input line is one case; each output line the result of that case.

Modes:
  twoc START n ns a(ns) b(ns)  -> azimuth(ns) linearity(ns)
        window of sample k: first = k, k - n//2 or k - n (START 0, 1, 2),
        last = min(first + n, ns), samples max(first, 1)..last; population
        covariance of (a, b), numpy.linalg.eigh; principal vector (ea, eb);
        azimuth = degrees(arctan(ea / eb)) (0 when eb = 0), linearity =
        100 ((1 - r)^2 + 1 + r^2) / (2 (1 + r)^2), r = l2 / l1 (0 when l1 = 0)
  dipole n offset ns p(ns) x(ns) y(ns) -> azimuth(ns) correlation(ns)
        literal loops over the windows of the dipole/frame analysis; the
        azimuth is brought into 0..360 by whole turns
"""
import sys

import numpy as np


def fmt(values):
    return " ".join(repr(float(v)) for v in np.ravel(values))


def twoc(tok):
    start, n, ns = int(tok[0]), int(tok[1]), int(tok[2])
    a = np.array(tok[3:3 + ns], dtype=np.float32).astype(np.float64)
    b = np.array(tok[3 + ns:3 + 2 * ns], dtype=np.float32).astype(np.float64)
    az = np.zeros(ns)
    lin = np.zeros(ns)
    for k in range(1, ns + 1):
        first = k if start == 0 else (k - n // 2 if start == 1 else k - n)
        last = min(first + n, ns)
        lo = max(first, 1)
        if last < lo:
            continue
        w = np.stack([a[lo - 1:last], b[lo - 1:last]])
        c = np.cov(w, bias=True) if w.shape[1] > 1 else np.zeros((2, 2))
        vals, vecs = np.linalg.eigh(c)
        l2, l1 = vals[0], vals[1]
        if l1 <= 1e-12 * max(1.0, np.abs(c).max()):
            continue
        ea, eb = vecs[0, 1], vecs[1, 1]
        az[k - 1] = np.degrees(np.arctan(ea / eb)) if eb != 0 else 0.0
        r = l2 / l1
        lin[k - 1] = 100 * ((1 - r) ** 2 + 1 + r * r) / (2 * (1 + r) ** 2)
    return fmt(np.concatenate([az, lin]))


def dipole(tok):
    n, offset, ns = int(tok[0]), float(tok[1]), int(tok[2])
    arr = np.array(tok[3:3 + 3 * ns], dtype=np.float32).astype(np.float64)
    P, X, Y = (np.concatenate([[0.0], arr[i * ns:(i + 1) * ns]]) for i in range(3))
    az = np.zeros(ns + 1)
    cor = np.zeros(ns + 1)
    D = np.zeros(ns + 1)
    h = (n + 1) // 2
    last = ns - (n - 1) // 2
    half = h - 1
    for k in range(h, last + 1):
        j = np.arange(k - half, k + half + 1)
        Sxx, Syy, Sxy = np.sum(X[j] ** 2), np.sum(Y[j] ** 2), np.sum(X[j] * Y[j])
        Sxp, Syp = np.sum(X[j] * P[j]), np.sum(Y[j] * P[j])
        d = Syy - Sxx
        if Sxy == 0:
            t1 = t2 = 0.0
        else:
            root = np.sqrt(d * d + 4 * Sxy * Sxy)
            t1 = np.arctan((d + root) / (2 * Sxy))
            t2 = np.arctan((d - root) / (2 * Sxy))

        def energy(t):
            return Sxx * np.cos(t) ** 2 + 2 * Sxy * np.cos(t) * np.sin(t) + Syy * np.sin(t) ** 2
        th = t1 if energy(t1) > energy(t2) else t2
        if not (Sxp * np.cos(th) + Syp * np.sin(th) > 0):
            th += np.pi
        v = th * 180 / np.pi + offset
        while v > 360:
            v -= 360
        while v < 0:
            v += 360
        az[k] = v
        D[k] = np.cos(th) * X[k] + np.sin(th) * Y[k]
    m = 2 * half + 1
    for k in range(h, last + 1):
        j = np.array([i for i in range(k - half, k + half + 1) if h <= i <= last])
        Sd, Sp = np.sum(D[j]), np.sum(P[j])
        Sdd, Spp, Sdp = np.sum(D[j] ** 2), np.sum(P[j] ** 2), np.sum(D[j] * P[j])
        den = (m * Sdd - Sd * Sd) * (m * Spp - Sp * Sp)
        cor[k] = 100 * (m * Sdp - Sd * Sp) / np.sqrt(den) if den > 0 else 0.0
    return fmt(np.concatenate([az[1:], cor[1:]]))


def main():
    mode, src, dst = sys.argv[1:4]
    funcs = {"twoc": twoc, "dipole": dipole}
    with open(src) as f, open(dst, "w") as out:
        for line in f:
            out.write(funcs[mode](line.split()) + "\n")


if __name__ == "__main__":
    main()
