#!/usr/bin/python3
"""Reference results for the gain steps and the inverse-Q operators, from numpy
and scipy, built from the textbook definitions rather than the program's loops.

Usage: gain_oracle.py MODE INPUT OUTPUT
Each input line is one case; each output line holds the result of the case on
the same line. Numbers are whitespace-separated text.

Modes:
  agc      dt window level peak maxgain normalise n x(n)
           -> AGC by a moving sum (numpy.convolve) of |x| over 2h + 1 samples,
              h = round(window / dt) // 2, padded before the trace with the mean
              of its first h + 1 magnitudes and behind it with its last one
  gainfn   dt t0 v1 v2 v3 v4 att freq n x(n)
           -> x times min(v4, (1 + freq v2 t) exp(min(30, att v3 t))) after v1
  interp   n count p(count) g(count)
           -> numpy.interp(1..n, p, g) as amplitude factors of decibels
  decay    scale traces n x(traces * n)
           -> scale * max|M| / M, M = scipy.ndimage.median_filter of the mean
              absolute trace, size 21, mode 'nearest'
  minphase N K a(K)
           -> the operator N * ifft of the spectrum a e^(i phi) in bins 1..K
              (mirrored, conjugate), phi the minimum phase of the folded real
              cepstrum of ln(a) (numpy.fft)
"""
import math
import sys

import numpy as np


def fmt(values):
    return " ".join(repr(float(v)) for v in values)


def do_agc(tok):
    dt, window, level, peak, maxgain = (float(t) for t in tok[:5])
    normalise, n = int(tok[5]), int(tok[6])
    x = np.array(tok[7:7 + n], dtype=np.float64)
    if level == 0:
        level = 1.0
    m = int(np.round(window / dt))
    if m < 2:
        return fmt(x)
    h = m // 2
    a = np.abs(x)
    before = np.full(h, a[:h + 1].mean())
    after = np.full(h, a[-1])
    s = np.convolve(np.concatenate([before, a, after]), np.ones(2 * h + 1), 'valid')
    t = s.max()
    with np.errstate(divide='ignore', invalid='ignore'):
        y = np.where(s > 0, x * np.minimum(maxgain, level * t / s), 0.0)
    if normalise == 1 and np.abs(y).max() > 0:
        y = peak * y / np.abs(y).max()
    return fmt(y)


def do_gainfn(tok):
    dt, t0, v1, v2, v3, v4, att, freq = (float(t) for t in tok[:8])
    n = int(tok[8])
    x = np.array(tok[9:9 + n], dtype=np.float64)
    s = int(np.round((v1 - t0) / dt))
    i = np.arange(1, n + 1)
    t = dt * (i - s)
    g = np.minimum((1 + freq * v2 * t) * np.exp(np.minimum(30.0, att * v3 * t)), v4)
    return fmt(np.where(i <= s, x, g * x))


def do_interp(tok):
    n, count = int(tok[0]), int(tok[1])
    p = np.array(tok[2:2 + count], dtype=np.float64)
    g = np.array(tok[2 + count:2 + 2 * count], dtype=np.float64)
    return fmt(10.0 ** (np.interp(np.arange(1, n + 1), p, g) / 20.0))


def do_decay(tok):
    import scipy.ndimage as nd
    scale, traces, n = float(tok[0]), int(tok[1]), int(tok[2])
    x = np.array(tok[3:3 + traces * n], dtype=np.float64).reshape(traces, n)
    m = nd.median_filter(np.abs(x).mean(axis=0), size=21, mode='nearest')
    mmax = np.abs(m).max()
    with np.errstate(divide='ignore'):
        return fmt(np.where(m > 0, scale * mmax / m, scale))


def do_minphase(tok):
    N, K = int(tok[0]), int(tok[1])
    a = np.array(tok[2:2 + K], dtype=np.float64)
    log_a = np.zeros(N)
    log_a[1:K + 1] = np.log(np.maximum(a, 1e-5))
    log_a[N - K:] = log_a[1:K + 1][::-1]
    c = np.fft.ifft(log_a).real
    c[N // 2:] = 0
    c[1:N // 2] *= 2
    phi = np.fft.fft(c).imag
    spectrum = np.zeros(N, dtype=complex)
    spectrum[1:K + 1] = a * np.exp(1j * phi[1:K + 1])
    spectrum[N - K:] = np.conj(spectrum[1:K + 1])[::-1]
    return fmt(N * np.fft.ifft(spectrum).real)


MODES = {"agc": do_agc, "gainfn": do_gainfn, "interp": do_interp, "decay": do_decay, "minphase": do_minphase}


def main():
    mode, src, dst = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(src) as f, open(dst, "w") as out:
        for line in f:
            out.write(MODES[mode](line.split()) + "\n")


if __name__ == "__main__":
    main()
