#!/usr/bin/python3
"""Reference results for the 2D/3D transforms, the zone mask, eigenvectors,
line fits and contour lines, from numpy, scipy and matplotlib.

Usage: transform_oracle.py MODE INPUT OUTPUT
Input and output are whitespace-separated numbers; the layout by mode:
  fk2d   NT NX, then NT*NX real values row by row (row = sample)
         -> the spectrum row by row as re im pairs: numpy.fft.ifft2(norm='ortho')
            (the e^(+i) convention), zero-frequency row and wavenumber-Nyquist
            column set to 0
  fk3d   N1 N2 N3, then N1*N2*N3 real values (last index fastest)
         -> numpy.fft.ifftn(norm='ortho'), index 0 of axis 0 and the Nyquist of
            axes 1 and 2 set to 0, as re im pairs
  walsh2d NX NT, then NX*NT values (second index fastest)
         -> W_NX A W_NT / (NX NT), W the Hadamard matrix with its rows in
            sequency order (number of sign changes)
  inside NK NF n, then n vertices x y
         -> for every cell x = 1..NK, y = 1..NF (y fastest): 1 when the cell
            centre is inside the polygon (matplotlib Path.contains_points), else 0
  eigh   n, then n*n symmetric matrix -> eigenvalues descending, then the
         eigenvectors as columns (row by row), each scaled so that its largest
         component is positive
  linregress n, then x(n), y(n) -> slope intercept r^2
  contour NX NY nlevels, then levels, then NX*NY grid values g[x][y] (y fastest)
         at coordinates x = 0..NX-1, y = 0..NY-1, then m, then m points px py
         -> for every point, its distance to the nearest contour line of any
            level (matplotlib contour), in grid units
"""
import sys

import numpy as np


def read(path):
    with open(path) as f:
        return [float(t) for t in f.read().split()]


def pairs(z):
    out = np.empty(z.size * 2)
    out[0::2], out[1::2] = z.real.ravel(), z.imag.ravel()
    return out


def sequency_hadamard(n):
    from scipy.linalg import hadamard
    h = hadamard(n)
    changes = [int(np.sum(row[1:] != row[:-1])) for row in h]
    return h[np.argsort(changes)]


def main():
    mode, src, dst = sys.argv[1], sys.argv[2], sys.argv[3]
    v = read(src)
    if mode == "fk2d":
        nt, nx = int(v[0]), int(v[1])
        a = np.array(v[2:2 + nt * nx]).reshape(nt, nx)
        s = np.fft.ifft2(a, norm="ortho")
        s[0, :] = 0
        s[:, nx // 2] = 0
        out = pairs(s)
    elif mode == "fk3d":
        n1, n2, n3 = int(v[0]), int(v[1]), int(v[2])
        a = np.array(v[3:3 + n1 * n2 * n3]).reshape(n1, n2, n3)
        s = np.fft.ifftn(a, norm="ortho")
        s[0, :, :] = 0
        s[:, n2 // 2, :] = 0
        s[:, :, n3 // 2] = 0
        out = pairs(s)
    elif mode == "walsh2d":
        nx, nt = int(v[0]), int(v[1])
        a = np.array(v[2:2 + nx * nt]).reshape(nx, nt)
        out = (sequency_hadamard(nx) @ a @ sequency_hadamard(nt).T / (nx * nt)).ravel()
    elif mode == "inside":
        from matplotlib.path import Path
        nk, nf, n = int(v[0]), int(v[1]), int(v[2])
        verts = np.array(v[3:3 + 2 * n]).reshape(n, 2)
        cells = np.array([(x, y) for x in range(1, nk + 1) for y in range(1, nf + 1)], dtype=float)
        out = Path(verts).contains_points(cells).astype(int)
    elif mode == "eigh":
        n = int(v[0])
        a = np.array(v[1:1 + n * n]).reshape(n, n)
        w, vec = np.linalg.eigh(a)
        order = np.argsort(w)[::-1]
        w, vec = w[order], vec[:, order]
        for k in range(n):
            if vec[np.argmax(np.abs(vec[:, k])), k] < 0:
                vec[:, k] = -vec[:, k]
        out = np.concatenate([w, vec.ravel()])
    elif mode == "linregress":
        from scipy.stats import linregress
        n = int(v[0])
        r = linregress(v[1:1 + n], v[1 + n:1 + 2 * n])
        out = [r.slope, r.intercept, r.rvalue ** 2]
    elif mode == "contour":
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        nx, ny, nl = int(v[0]), int(v[1]), int(v[2])
        levels = v[3:3 + nl]
        p = 3 + nl
        g = np.array(v[p:p + nx * ny]).reshape(nx, ny)
        p += nx * ny
        m = int(v[p])
        pts = np.array(v[p + 1:p + 1 + 2 * m]).reshape(m, 2)
        cs = plt.contour(np.arange(nx), np.arange(ny), g.T, levels=levels)
        segs = []
        for level_segs in cs.allsegs:
            for line in level_segs:
                for a, b in zip(line[:-1], line[1:]):
                    segs.append((a, b))
        out = []
        for q in pts:
            best = np.inf
            for a, b in segs:
                d = b - a
                t = 0.0 if not d.any() else np.clip(np.dot(q - a, d) / np.dot(d, d), 0, 1)
                best = min(best, float(np.linalg.norm(q - (a + t * d))))
            out.append(best)
    else:
        sys.exit("unknown mode " + mode)
    with open(dst, "w") as f:
        f.write(" ".join(repr(float(x)) for x in out) + "\n")


if __name__ == "__main__":
    main()
