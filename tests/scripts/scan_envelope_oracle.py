"""Checks the envelope file of a grid survey assembly.

usage: scan_envelope_oracle.py X Y SEC N
  X, Y  float32 traces of N samples (the paired x and y traces)
  SEC   float32 traces of N samples read back from the envelope file
Each SEC sample must be the one of larger magnitude of the two envelopes,
each the magnitude of scipy.signal.hilbert of the trace zero-padded to the
next power of two (at least 2).
"""
import sys

import numpy as np
from scipy.signal import hilbert


def main(x, y, sec, n):
    n = int(n)
    xs = np.fromfile(x, dtype="<f4").reshape(-1, n).astype(np.float64)
    ys = np.fromfile(y, dtype="<f4").reshape(-1, n).astype(np.float64)
    got = np.fromfile(sec, dtype="<f4").reshape(-1, n).astype(np.float64)
    if not (len(xs) == len(ys) == len(got)):
        print("trace counts differ", len(xs), len(ys), len(got))
        return 1
    p = 2
    while p < n:
        p *= 2

    def env(tr):
        padded = np.zeros(p)
        padded[:n] = tr
        return np.abs(hilbert(padded))[:n]

    for t in range(len(xs)):
        ex, ey = env(xs[t]), env(ys[t])
        want = np.where(ex > ey, ex, ey)
        if not np.allclose(got[t], want, rtol=1e-4, atol=1e-3):
            k = int(np.argmax(np.abs(got[t] - want)))
            print(f"trace {t + 1} sample {k + 1}: got {got[t][k]} want {want[k]}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
