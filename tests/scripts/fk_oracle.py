#!/usr/bin/python3
"""Reference results of the f-k steps from numpy.

Usage: fk_oracle.py MODE INPUT OUTPUT, one case per line, whitespace-separated.
The spectrum is numpy.fft.ifft2(norm='ortho') (the e^(+i) sign the program's
forward transform uses, 1/sqrt(nx nt)) with the zero-frequency row and the
wavenumber-Nyquist column set to 0. Rows of a window are samples, columns traces.
  spectrum NT NX, then NT*NX window values row by row
           -> the amplitude spectrum as the program writes it: trace l = 1..NX
              shows column c(l) = l + NX/2 (l <= NX/2) or l - NX/2, sample
              j = 1..NT/2 shows row NT - j + 1; trace by trace
  filter   NT NX ZONE, then NT*NX values; ZONE "all" passes everything, "negk"
           keeps the negative wavenumbers of the displayed (negative-frequency)
           half and their conjugates -> the filtered window row by row
  posk     NT NX, then NT*NX values -> the energy at positive wavenumbers of
           the displayed half and at their conjugates
"""
import sys

import numpy as np


def spectrum(nt, nx, values):
    s = np.fft.ifft2(np.array(values).reshape(nt, nx), norm="ortho")
    s[0, :] = 0
    s[:, nx // 2] = 0
    return s


def signed(n):
    i = np.arange(n)
    return np.where(i <= n // 2, i, i - n)


def positive_k(nt, nx):
    # Displayed rows hold negative frequencies (the Nyquist row among them).
    m = signed(nt)[:, None]
    k = signed(nx)[None, :]
    m = np.where(m == nt // 2, -m, m)
    return ((m < 0) & (k > 0)) | ((m > 0) & (k < 0))


def main():
    mode, src, dst = sys.argv[1], sys.argv[2], sys.argv[3]
    out = []
    for line in open(src):
        t = line.split()
        if not t:
            continue
        nt, nx = int(t[0]), int(t[1])
        if mode == "spectrum":
            s = np.abs(spectrum(nt, nx, [float(x) for x in t[2:2 + nt * nx]]))
            cols = [l + nx // 2 - 1 if l <= nx // 2 else l - nx // 2 - 1 for l in range(1, nx + 1)]
            rows = [nt - j for j in range(1, nt // 2 + 1)]
            r = [s[row, col] for col in cols for row in rows]
        elif mode == "filter":
            zone = t[2]
            s = spectrum(nt, nx, [float(x) for x in t[3:3 + nt * nx]])
            if zone == "negk":
                s[positive_k(nt, nx)] = 0
            r = np.fft.fft2(s, norm="ortho").real.ravel()
        elif mode == "posk":
            s = spectrum(nt, nx, [float(x) for x in t[2:2 + nt * nx]])
            r = [float(np.sum(np.abs(s[positive_k(nt, nx)]) ** 2))]
        else:
            raise SystemExit("unknown mode " + mode)
        out.append(" ".join("%.9g" % v for v in r))
    with open(dst, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
