#!/usr/bin/env python3
"""Independent checks of the gridding of 2D lines with numpy and scipy.

Subcommands:
  interp RAW RESULT NX NY NT HX HY SQUARE
      RAW and RESULT int16 cubes (nx+1, ny+1, nt+1), index 0 unused; each
      slice of RESULT must be correlate(V, W) / correlate(V != 0, W) of RAW by
      scipy.ndimage.correlate(mode="constant"), W = 1/max(1, d) (SQUARE 0) or
      1/max(1, d^2), rounded half to even; 0 where no value is in range
  slices RASTER RESULT NX NY HX HY SQUARE
      the same for one float32 raster [col][row] and its float32 result
  spectral IN OUT NX NY NT FX FY FZ
      IN float32 values [x][y][t], OUT their interpolation by the factors:
      padded with zeros to powers of two, expanded in the spectrum of
      numpy.fft.fftn(norm="ortho") with the Nyquist bin split, and equal to
      scipy.signal.resample along each axis of the padded volume
  parmread FILE   prints the values of a PARM.TSL, checking its layout
  parmwrite FILE  writes a PARM.TSL of known values
"""
import re
import sys

import numpy as np
from scipy import ndimage


def fail(msg):
    print(msg)
    sys.exit(1)


def kernel(hx, hy, square):
    dx = np.arange(-hx, hx + 1)[:, None]
    dy = np.arange(-hy, hy + 1)[None, :]
    d = np.sqrt((dx * dx + dy * dy).astype(np.float32)).astype(np.float32)
    if square:
        d = d * d
    d = np.maximum(d, np.float32(1))
    return (np.float32(1) / d).astype(np.float64)


def interpolate(v, w):
    num = ndimage.correlate(v, w, mode="constant", cval=0.0)
    den = ndimage.correlate((v != 0).astype(np.float64), w, mode="constant", cval=0.0)
    out = np.zeros_like(num)
    ok = den > 1e-12
    out[ok] = num[ok] / den[ok]
    return out


def interp(raw, result, nx, ny, nt, hx, hy, square):
    shape = (nx + 1, ny + 1, nt + 1)
    r = np.fromfile(raw, dtype="<i2").reshape(shape).astype(np.float64)
    got = np.fromfile(result, dtype="<i2").reshape(shape).astype(np.int64)
    w = kernel(hx, hy, square)
    worst, exact, total = 0, 0, 0
    for t in range(1, nt + 1):
        want = np.clip(np.rint(interpolate(r[1:, 1:, t], w)), -32767, 32767).astype(np.int64)
        diff = np.abs(want - got[1:, 1:, t])
        worst = max(worst, int(diff.max()))
        exact += int((diff == 0).sum())
        total += diff.size
    # Sums taken in another order may round a mean at .5 the other way.
    if worst > 1 or exact < 0.99 * total:
        fail(f"worst {worst}, exact {exact} of {total}")
    print(f"ok {exact} of {total} exact")


def slices(raster, result, nx, ny, hx, hy, square):
    r = np.fromfile(raster, dtype="<f4").reshape((nx, ny)).astype(np.float64)
    got = np.fromfile(result, dtype="<f4").reshape((nx, ny)).astype(np.float64)
    want = np.rint(interpolate(r, kernel(hx, hy, square)))
    diff = np.abs(want - got)
    if diff.max() > 1 or (diff == 0).mean() < 0.99:
        fail(f"worst {diff.max()}")
    print("ok")


def expand_axis(spectrum, axis, f):
    n = spectrum.shape[axis]
    if f == 1:
        return spectrum
    m = f * n
    shape = list(spectrum.shape)
    shape[axis] = m
    out = np.zeros(shape, dtype=complex)
    take = lambda a, b: tuple(slice(a, b) if k == axis else slice(None) for k in range(spectrum.ndim))
    out[take(0, n // 2)] = spectrum[take(0, n // 2)]
    out[take(m - n // 2 + 1, m)] = spectrum[take(n // 2 + 1, n)]
    out[take(n // 2, n // 2 + 1)] = 0.5 * spectrum[take(n // 2, n // 2 + 1)]
    out[take(m - n // 2, m - n // 2 + 1)] = 0.5 * spectrum[take(n // 2, n // 2 + 1)]
    return out


def spectral(inp, outp, nx, ny, nt, fx, fy, fz):
    from scipy import signal
    v = np.fromfile(inp, dtype="<f4").reshape((nx, ny, nt)).astype(np.float64)
    got = np.fromfile(outp, dtype="<f4").reshape((nx * fx, ny * fy, nt * fz)).astype(np.float64)
    p2 = lambda n: max(2, 1 << (n - 1).bit_length())
    N = (p2(nx), p2(ny), p2(nt))
    padded = np.zeros(N)
    padded[:nx, :ny, :nt] = v
    spectrum = np.fft.fftn(padded, norm="ortho")
    for axis, f in enumerate((fx, fy, fz)):
        spectrum = expand_axis(spectrum, axis, f)
    layout = np.real(np.fft.ifftn(spectrum, norm="ortho")) * np.sqrt(fx * fy * fz)
    resampled = padded
    for axis, f in enumerate((fx, fy, fz)):
        if f > 1:
            resampled = signal.resample(resampled, f * N[axis], axis=axis)
    crop = (slice(0, nx * fx), slice(0, ny * fy), slice(0, nt * fz))
    scale = max(1.0, np.abs(v).max())
    for name, want in (("fftn layout", layout[crop]), ("scipy.signal.resample", resampled[crop])):
        err = np.abs(want - got).max() / scale
        if err > 2e-5:
            fail(f"{name}: relative error {err}")
    print("ok")


REAL = re.compile(r"^[ -]\d\.\d{14}E[+-]\d{4}$")


def parmread(name):
    data = open(name, "rb").read()
    if not data.endswith(b"\r\n") or data.count(b"\n") != data.count(b"\r\n"):
        fail("lines must end in CR LF")
    lines = data.decode("cp1252").split("\r\n")[:-1]
    for k in list(range(0, 10)):
        if len(lines[k]) != 23 or not REAL.match(lines[k]):
            fail(f"line {k + 1} is no 23-character real: {lines[k]!r}")
    for k in range(10, 15):
        if not re.match(r"^-?\d+$", lines[k]):
            fail(f"line {k + 1} is no integer: {lines[k]!r}")
    vals = [repr(float(x)) for x in lines[:10]] + lines[10:15] + [lines[15]]
    print(" ".join(vals[:15]) + "|" + vals[15])


def parmwrite(name):
    reals = [-12.5, 1234.25, 3.0, 4000000.5, 0.25, 0.5, 1.5, 30.0, 2.0, 8.0]
    ints = [3, 7, 2, 1, 1]
    text = "".join("%s\r\n" % fmt(x) for x in reals)
    text += "".join("%d\r\n" % i for i in ints)
    text += "Strasse\xdf\r\n"
    open(name, "wb").write(text.encode("cp1252"))


def fmt(x):
    m, e = ("%.14E" % x).split("E")
    s = "-" if m.startswith("-") else " "
    return s + m.lstrip("-") + "E" + e[0] + e[1:].zfill(4)


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "interp":
        interp(args[0], args[1], *map(int, args[2:8]))
    elif cmd == "slices":
        slices(args[0], args[1], *map(int, args[2:7]))
    elif cmd == "spectral":
        spectral(args[0], args[1], *map(int, args[2:8]))
    elif cmd == "parmread":
        parmread(args[0])
    elif cmd == "parmwrite":
        parmwrite(args[0])
    else:
        fail("unknown command " + cmd)


if __name__ == "__main__":
    main()
