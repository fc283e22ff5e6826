#!/usr/bin/python3
"""Reference results for the numeric routines, from numpy, scipy and segyio.

Usage: numeric_oracle.py MODE INPUT OUTPUT
Each input line is one case; each output line holds the reference result of
the case on the same line. Numbers are whitespace-separated text.

Conventions checked here (independently of the C++ code):
  fft       n sign x(2n, interleaved)   -> X_k = sum x_j e^(sign 2 pi i jk/n), unscaled
  realfft   n x(n)                      -> packed spectrum X_0, X_n/2, Re X_1, Im X_1, ...
                                           with X_k = sum x_j e^(+2 pi i jk/n)
  irealfft  n packed(n)                 -> n/2 times the samples of that spectrum
  walsh     n inverse x(n)              -> Walsh transform in sequency order from
                                           scipy's Hadamard matrix, /n when inverse = 0
  ibm2float words(hex, big-endian IBM)  -> segyio's conversion to IEEE single (it assumes a
                                           normalised fraction: first hex digit not 0)
  ibm2double words                      -> exact value from the bit fields, numpy float64
  float2ibm values                      -> segyio's IBM words (written into a SEG-Y file)
  lu        n a(n*n, row-major) b(n)    -> det(a), inverse (row-major), solve(a, b)
  fit       x(4) y(4) u(4) v(4)         -> h1..h8 of the projective transform
"""
import os
import sys
import tempfile

import numpy as np


def fmt(values):
    return " ".join(repr(float(v)) for v in values)


def do_fft(tok):
    n, sign = int(tok[0]), int(tok[1])
    v = np.array(tok[2:2 + 2 * n], dtype=np.float64)
    z = v[0::2] + 1j * v[1::2]
    X = np.fft.fft(z) if sign == -1 else np.fft.ifft(z) * n
    out = np.empty(2 * n)
    out[0::2], out[1::2] = X.real, X.imag
    return fmt(out)


def do_realfft(tok):
    n = int(tok[0])
    x = np.array(tok[1:1 + n], dtype=np.float64)
    X = np.conj(np.fft.rfft(x))  # + convention for real input
    out = np.empty(n)
    out[0], out[1] = X[0].real, X[n // 2].real
    out[2::2], out[3::2] = X[1:n // 2].real, X[1:n // 2].imag
    return fmt(out)


def do_irealfft(tok):
    n = int(tok[0])
    p = np.array(tok[1:1 + n], dtype=np.float64)
    X = np.zeros(n // 2 + 1, dtype=np.complex128)
    X[0], X[n // 2] = p[0], p[1]
    X[1:n // 2] = p[2::2] + 1j * p[3::2]
    x = np.fft.irfft(np.conj(X), n)
    return fmt(x * (n / 2))


def do_walsh(tok):
    from scipy.linalg import hadamard
    n, inverse = int(tok[0]), int(tok[1])
    x = np.array(tok[2:2 + n], dtype=np.float64)
    H = hadamard(n).astype(np.float64)
    changes = np.count_nonzero(np.diff(H, axis=1) != 0, axis=1)
    W = H[np.argsort(changes, kind="stable")]
    y = W @ x
    if inverse == 0:
        y = y / n
    return fmt(y)


def segyio_module():
    import segyio
    import segyio._segyio  # noqa: F401  (tools.native reaches it as an attribute)
    import segyio.tools
    return segyio


def do_ibm2float(tok):
    segyio = segyio_module()
    words = np.array([int(t, 16) for t in tok], dtype=">u4")
    raw = np.frombuffer(words.tobytes(), dtype=np.uint32).copy()
    with np.errstate(all="ignore"):
        out = segyio.tools.native(raw, format=1)
    return " ".join(repr(float(v)) for v in out)


def do_ibm2double(tok):
    words = np.array([int(t, 16) for t in tok], dtype=np.uint64)
    sign = np.where(words >> 31 == 1, -1.0, 1.0)
    exponent = ((words >> 24) & 0x7F).astype(np.int64) - 64
    fraction = (words & 0xFFFFFF).astype(np.float64)
    return fmt(sign * np.ldexp(fraction, 4 * exponent - 24))


def do_float2ibm(tok):
    segyio = segyio_module()
    values = np.array([float(t) for t in tok], dtype=np.float32)
    fd, path = tempfile.mkstemp(suffix=".sgy")
    os.close(fd)
    try:
        segyio.tools.from_array(path, values.reshape(1, -1), format=1)
        with segyio.open(path, ignore_geometry=True) as f:
            assert f.bin[segyio.BinField.Format] == 1  # IBM floats
        blob = open(path, "rb").read()
        data = blob[3600 + 240:3600 + 240 + 4 * len(values)]
    finally:
        os.remove(path)
    words = np.frombuffer(data, dtype=">u4")
    return " ".join("%08X" % int(w) for w in words)


def do_lu(tok):
    n = int(tok[0])
    a = np.array(tok[1:1 + n * n], dtype=np.float64).reshape(n, n)
    b = np.array(tok[1 + n * n:1 + n * n + n], dtype=np.float64)
    return fmt([np.linalg.det(a)] + list(np.linalg.inv(a).ravel()) + list(np.linalg.solve(a, b)))


def do_fit(tok):
    v = np.array(tok[:16], dtype=np.float64)
    x, y, u, w = v[0:4], v[4:8], v[8:12], v[12:16]
    A = np.zeros((8, 8))
    rhs = np.zeros(8)
    for i in range(4):
        A[2 * i] = [x[i], y[i], 1, 0, 0, 0, -u[i] * x[i], -u[i] * y[i]]
        A[2 * i + 1] = [0, 0, 0, x[i], y[i], 1, -w[i] * x[i], -w[i] * y[i]]
        rhs[2 * i], rhs[2 * i + 1] = u[i], w[i]
    return fmt(np.linalg.solve(A, rhs))


MODES = {
    "fft": do_fft, "realfft": do_realfft, "irealfft": do_irealfft, "walsh": do_walsh,
    "ibm2float": do_ibm2float, "ibm2double": do_ibm2double,
    "float2ibm": do_float2ibm, "lu": do_lu, "fit": do_fit,
}


def main():
    mode, src, dst = sys.argv[1], sys.argv[2], sys.argv[3]
    handler = MODES[mode]
    with open(src) as f, open(dst, "w") as out:
        for line in f:
            tok = line.split()
            if tok:
                out.write(handler(tok) + "\n")


if __name__ == "__main__":
    main()
