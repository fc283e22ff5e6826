#!/usr/bin/python3
"""Reference results for the trace processing kernel, from numpy and scipy.

Usage: processing_oracle.py MODE INPUT OUTPUT
Each input line is one case; each output line holds the reference result of
the case on the same line. Numbers are whitespace-separated text.

Modes (frequencies in the profile's unit, dts = dt / 1000, dtk = dt * 1000):
  butter     dts f1 f2 n x(n)        -> scipy.signal.butter(10, [2 f1 dts, 2 f2 dts],
                                        'bandpass', output='sos'), sosfilt over x and 50
                                        zeros, then over that backwards (n + 50 values)
  fourcorner N dtk f1 f2 f3 f4 notch type order x(N)
                                     -> the four-corner mask, built here from its rules,
                                        applied with numpy.fft.rfft / irfft (N values)
  hilbert    N h x(N)                -> envelope |scipy.signal.hilbert(x)| (N values), then
                                        the instantaneous frequency from that analytic
                                        signal by central differences (N values)
  spectrum   N x(N)                  -> amplitudes 2 |X| / N and phases in [0, 2 pi) of
                                        conj(numpy.fft.rfft(x)) for pairs 1..N/2, pair 1
                                        (zero frequency and Nyquist) cleared
  median     size n x(n)             -> scipy.ndimage.median_filter(x, size, mode='nearest')
  resample   n1 n2 x(n1)             -> scipy.signal.resample(x, n2)
"""
import math
import sys

import numpy as np


def fmt(values):
    return " ".join(repr(float(v)) for v in values)


def do_butter(tok):
    import scipy.signal as ss
    dts, f1, f2, n = float(tok[0]), float(tok[1]), float(tok[2]), int(tok[3])
    x = np.array(tok[4:4 + n], dtype=np.float64)
    sos = ss.butter(10, [2 * f1 * dts, 2 * f2 * dts], 'bandpass', output='sos')
    padded = np.concatenate([x, np.zeros(50)])
    forward = ss.sosfilt(sos, padded)
    return fmt(ss.sosfilt(sos, forward[::-1])[::-1])


def four_corner_mask(N, dtk, f1, f2, f3, f4, notch, ftype, order):
    """Factor of pair k = 1..N/2 (index k; pair k is rfft bin k - 1)."""
    half = N // 2
    s = N * 1e-6 * dtk

    def pair(f):
        return math.trunc(s * f) + 1

    outer = ftype in (0, 1)
    k1 = min(max(pair(f1 if outer else f2), 1), half)
    k2 = min(max(pair(f2), k1), half)
    k3 = max(min(pair(f3), half), k2)
    k4 = pair(f4 if outer else f3)
    k4 = k3 if k4 <= k3 else min(k4, half)
    quarter = math.pi / 2 if ftype == 1 else math.pi
    g1 = quarter / (k2 - k1) if k2 - k1 >= 1 else 0.0
    g2 = quarter / (k4 - k3) if k4 - k3 >= 1 else 0.0
    w = np.ones(half + 1)
    if notch:
        for k in range(k1, k2):
            w[k] *= 0.5 + 0.5 * math.cos((k - k1) * g1)
        w[k2:k3 + 1] = 0
        for k in range(k3 + 1, k4 + 1):
            w[k] *= 0.5 + 0.5 * math.cos((k4 - k) * g2)
        return w
    if ftype in (0, 1):
        flank = (lambda a: 0.5 - 0.5 * math.cos(a)) if ftype == 0 else (lambda a: math.sin(a) ** 2)
        w[1:k1 + 1] = 0
        for k in range(k1, k2):
            w[k] *= flank((k - k1) * g1)
        for k in range(k3, k4):
            w[k] *= flank((k4 - k) * g2)
        w[k4:] = 0
    elif ftype == 2:
        for k in range(1, half + 1):
            den = (k1 - k4) * k
            u = (k * k - k4 * k1) / den if den != 0 else 0.0
            p = abs(u) ** (2 * order) if abs(u) > 1e-20 else 0.0
            w[k] = 1 / math.sqrt(1 + p)
    elif ftype == 3:
        k = np.arange(1, half + 1, dtype=np.float64)
        v = 1 / np.sqrt(1 + (k / k1) ** (2 * order)) / np.sqrt(1 + (k4 / k) ** (2 * order))
        w[1:] = v / v.max()
    return w


def do_fourcorner(tok):
    N, dtk = int(tok[0]), float(tok[1])
    f1, f2, f3, f4 = (float(t) for t in tok[2:6])
    notch, ftype, order = int(tok[6]), int(tok[7]), int(tok[8])
    x = np.array(tok[9:9 + N], dtype=np.float64)
    w = four_corner_mask(N, dtk, f1, f2, f3, f4, notch, ftype, order)
    X = np.fft.rfft(x)
    X[0] = 0
    X[N // 2] = 0
    X[1:N // 2] *= w[2:N // 2 + 1]
    return fmt(np.fft.irfft(X, N))


def do_hilbert(tok):
    import scipy.signal as ss
    N, h = int(tok[0]), float(tok[1])
    x = np.array(tok[2:2 + N], dtype=np.float64)
    a = ss.hilbert(x)
    w = a.imag
    f = np.zeros(N)
    for i in range(1, N - 1):
        dx = (x[i + 1] - x[i - 1]) / (2 * h)
        dw = (w[i + 1] - w[i - 1]) / (2 * h)
        e = w[i] ** 2 + x[i] ** 2
        f[i] = abs(1e6 / (2 * math.pi) * (w[i] * dx - x[i] * dw) / e) if e != 0 else 0.0
    return fmt(np.abs(a)) + " " + fmt(f)


def do_spectrum(tok):
    N = int(tok[0])
    x = np.array(tok[1:1 + N], dtype=np.float64)
    X = np.conj(np.fft.rfft(x))[:N // 2]
    X[0] = 0
    amplitude = np.abs(X) * 2 / N
    phase = np.mod(np.angle(X), 2 * math.pi)
    phase[0] = math.pi / 2
    return fmt(amplitude) + " " + fmt(phase)


def do_median(tok):
    from scipy.ndimage import median_filter
    size, n = int(tok[0]), int(tok[1])
    x = np.array(tok[2:2 + n], dtype=np.float64)
    return fmt(median_filter(x, size=size, mode='nearest'))


def do_resample(tok):
    import scipy.signal as ss
    n1, n2 = int(tok[0]), int(tok[1])
    x = np.array(tok[2:2 + n1], dtype=np.float64)
    return fmt(ss.resample(x, n2))


MODES = {
    "butter": do_butter,
    "fourcorner": do_fourcorner,
    "hilbert": do_hilbert,
    "spectrum": do_spectrum,
    "median": do_median,
    "resample": do_resample,
}


def main():
    mode, src, dst = sys.argv[1], sys.argv[2], sys.argv[3]
    handler = MODES[mode]
    with open(src) as f, open(dst, "w") as out:
        for line in f:
            out.write(handler(line.split()) + "\n")


if __name__ == "__main__":
    main()
