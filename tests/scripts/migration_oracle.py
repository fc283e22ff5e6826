#!/usr/bin/python3
"""Reference results for the migrations, the time-depth conversion and the
deconvolution, from numpy and scipy.

Usage: migration_oracle.py MODE INPUT OUTPUT
Each input line is one case; each output line holds the reference result of
the case on the same line (whitespace-separated numbers).

Modes:
  toeplitz  n c(2n-1) y(n)          -> x solving sum_j c[n+i-j] x[j] = y[i]
                                       (1-based) with scipy.linalg.solve_toeplitz
  banded    m b(m) e(m) r(m)        -> P of the tridiagonal continuation row
                                       with scipy.linalg.solve_banded
  depthmap  n dz z0 u t0 dt          -> the input sample of every output depth:
                                       trunc((z/u - t0) / dt) + 1 (0 outside 1..n)
  decon     kind ns s1 n lag wn m nfft runs lw w(lw) a(ns)
                                    -> the trace deconvolved: autocorrelation
                                       by numpy FFT without the zero-frequency
                                       and Nyquist terms, the normalised system
                                       with 1 % prewhitening by solve_toeplitz,
                                       a causal np.convolve and the energy
                                       balance. Kind 4 and 5 build their
                                       desired wavelets from the amplitude
                                       spectrum (5: homomorphic minimum phase,
                                       natural logarithm); kind 3 takes w.
  hilbert   n x(n)                  -> the envelope |scipy.signal.hilbert(x)|
"""
import sys

import numpy as np


def fmt(values):
    return " ".join(repr(float(v)) for v in np.ravel(values))


def decon_trace(kind, ns, s1, n, lag, wn, m, nfft, w_ext, a):
    from scipy.linalg import solve_toeplitz
    a = a.astype(np.float64)
    window = np.zeros(nfft)
    window[:wn + 1] = a[s1 - 1:s1 + wn]
    z = window / nfft**2
    p = np.abs(np.fft.fft(z))**2
    p[0] = 0
    p[nfft // 2] = 0
    r = np.real(np.fft.fft(p))
    if kind == 6:
        n = n - lag
    wd = np.zeros(max(m + 1, lag + nfft, len(w_ext) + 1))
    if kind in (4, 5):
        amp = np.sqrt(np.abs(np.real(np.fft.fft(r)))) / nfft
        amp[0] = 0
        amp[nfft // 2] = 0
        if kind == 4:
            w = np.real(np.fft.fft(amp))
        else:
            loga = np.log(np.maximum(amp, 1e-8))
            loga[0] = 0
            loga[nfft // 2] = 0
            cep = np.real(np.fft.ifft(loga))
            folded = np.zeros(nfft)
            folded[0] = cep[0]
            folded[1:nfft // 2] = 2 * cep[1:nfft // 2]
            spectrum = amp * np.exp(1j * np.imag(np.fft.fft(folded)))
            spectrum[0] = 0
            spectrum[nfft // 2] = 0
            w = np.real(np.fft.ifft(spectrum)) * nfft
        wd[lag:lag + nfft] = w
    elif kind == 3:
        wd[1:len(w_ext) + 1] = w_ext
    d = np.zeros(m + 1)
    if kind == 1:
        d[0] = 1
    elif kind == 2:
        for i in range(lag + 1):
            d[i] = window[lag - i]
    elif kind == 6:
        d[:n + 1] = r[lag:lag + n + 1]
    else:
        for i in range(n + 1):
            hi = min(m, i + wn)
            d[i] = np.dot(wd[i:hi + 1], window[0:hi - i + 1])
    max_r = np.max(np.abs(r[:m + 1])) or 1.0
    max_d = max_r if kind == 6 else (np.max(np.abs(d)) or 1.0)
    rn = r / max_r
    dn = d / max_d
    c = rn[:n + 1].copy()
    c[0] += 0.01
    c[np.abs(c) < 1e-8] = np.where(c[np.abs(c) < 1e-8] >= 0, 1e-8, -1e-8)
    x = solve_toeplitz(c, dn[:n + 1])
    if kind != 6:
        x = x * max_d / max_r
        y = np.convolve(x, a)[:ns]
    else:
        y = a.copy()
        y[lag:] = a[lag:] - np.convolve(x, a)[:ns - lag]
    eb = np.sum(y * y) or 1.0
    return y * np.sqrt(np.sum(a * a) / eb)


def run(mode, tok):
    if mode == "toeplitz":
        from scipy.linalg import solve_toeplitz
        n = int(tok[0])
        c = np.array(tok[1:2 * n], dtype=np.float32).astype(np.float64)
        y = np.array(tok[2 * n:3 * n], dtype=np.float32).astype(np.float64)
        column = c[n - 1:]          # C(n), C(n+1), ..., C(2n-1)
        row = c[n - 1::-1]          # C(n), C(n-1), ..., C(1)
        return solve_toeplitz((column, row), y)
    if mode == "banded":
        from scipy.linalg import solve_banded
        m = int(tok[0])
        b, e, r = (np.array(tok[1 + k * m:1 + (k + 1) * m], dtype=np.float32).astype(np.float64) for k in range(3))
        ab = np.zeros((3, m))
        diag = e.copy()
        diag[0] -= b[0]
        diag[-1] -= b[-1]
        ab[1] = diag
        ab[0, 1:] = -b[:-1]
        ab[2, :-1] = -b[1:]
        return solve_banded((1, 1), ab, r)
    if mode == "depthmap":
        n = int(tok[0])
        dz, z0, u, t0, dt = (float(t) for t in tok[1:6])
        z = np.arange(n) * dz + z0
        idx = np.trunc((z / u - t0) / dt).astype(np.int64) + 1
        idx[(idx < 1) | (idx > n)] = 0
        return idx
    if mode == "decon":
        kind, ns, s1, n, lag, wn, m, nfft, runs, lw = (int(t) for t in tok[:10])
        w_ext = np.array(tok[10:10 + lw], dtype=np.float64)
        a = np.array(tok[10 + lw:10 + lw + ns], dtype=np.float32).astype(np.float64)
        for _ in range(runs):
            a = decon_trace(kind, ns, s1, n, lag, wn, m, nfft, w_ext, a)
        return a
    if mode == "hilbert":
        from scipy.signal import hilbert
        n = int(tok[0])
        x = np.array(tok[1:1 + n], dtype=np.float32).astype(np.float64)
        return np.abs(hilbert(x))
    raise SystemExit("unknown mode " + mode)


def main():
    mode, src, dst = sys.argv[1:4]
    with open(src) as f, open(dst, "w") as out:
        for line in f:
            out.write(fmt(run(mode, line.split())) + "\n")


if __name__ == "__main__":
    main()
