#!/usr/bin/python3
"""Independent checks of the automatic picking.

  autopick_oracle.py api-write FILE     writes one parameter record (200 bytes)
  autopick_oracle.py api-read FILE      prints the fields of a record, one
                                        "name value" line each, and the
                                        reserved bytes that are not 0
  autopick_oracle.py frequency IN N DT OUT
      IN holds N float32 samples; OUT gets N float32: the absolute
      instantaneous frequency (quadrature trace from scipy.signal.hilbert of
      the trace zero-padded to the next power of two, central differences,
      sample interval DT, 1e6 / (2 pi) scaling, 0 at both ends of the padded
      trace) smoothed by scipy.ndimage.median_filter over 11 samples with
      the end samples repeated.

The record layout: int32 ObjectType, Polarity, CorrectMode at 0, 4, 8;
reserved to 68; six flag bytes at 68; reserved to 80; ten float32 at 80;
reserved to 200; little-endian.
"""
import math
import struct
import sys

LAYOUT = "<3i56x6B6x10f80x"
INTS = ("ObjectType", "Polarity", "CorrectMode")
FLAGS = ("TotalRange", "InterpolatePicks", "CheckPreviousPick", "CheckPhase", "UpDownTendency", "UseOverallMax")
SINGLES = ("AreaStartTime", "AreaEndTime", "AreaStartDistance", "AreaEndDistance", "AmpScale", "ContrastScale",
           "XSize", "YSize", "AreaSlope", "XInterval")
assert struct.calcsize(LAYOUT) == 200

WRITTEN = (2, -1, 3, 1, 0, 1, 1, 0, 1, 12.5, 80.25, -3.0, 47.5, 0.2, 1.5, 2.25, 6.0, 30.0, 0.75)


def api_write(path):
    with open(path, "wb") as f:
        f.write(struct.pack(LAYOUT, *WRITTEN))


def api_read(path):
    raw = open(path, "rb").read()
    if len(raw) != 200:
        sys.exit("record of %d bytes" % len(raw))
    values = struct.unpack(LAYOUT, raw)
    for name, v in zip(INTS + FLAGS, values[:9]):
        print(name, v)
    for name, v in zip(SINGLES, values[9:]):
        print(name, repr(float(v)))
    for lo, hi in ((12, 68), (74, 80), (120, 200)):
        for i in range(lo, hi):
            if raw[i]:
                print("reserved byte", i, raw[i])


def frequency(inp, n, dt, out):
    import numpy as np
    from scipy.ndimage import median_filter
    from scipy.signal import hilbert

    n = int(n)
    dt = float(dt)
    x = np.fromfile(inp, dtype="<f4").astype(np.float64)[:n]
    N = 2
    while N < n:
        N *= 2
    padded = np.zeros(N)
    padded[:n] = x
    w = np.imag(hilbert(padded))
    dx = (padded[2:] - padded[:-2]) / (2 * dt)
    dw = (w[2:] - w[:-2]) / (2 * dt)
    e = padded[1:-1] ** 2 + w[1:-1] ** 2
    f = np.zeros(N)
    with np.errstate(divide="ignore", invalid="ignore"):
        f[1:-1] = np.where(e != 0, 1e6 / (2 * math.pi) * (padded[1:-1] * dw - w[1:-1] * dx) / e, 0)
    f = np.abs(f)
    smoothed = median_filter(f[:n], size=11, mode="nearest")
    smoothed.astype("<f4").tofile(out)


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "api-write":
        api_write(sys.argv[2])
    elif mode == "api-read":
        api_read(sys.argv[2])
    elif mode == "frequency":
        frequency(*sys.argv[2:6])
    else:
        sys.exit("unknown mode " + mode)
