#!/usr/bin/python3
"""Independent check of resampled profiles with numpy.

  resample_oracle.py interpolate IN OUT FORMAT N M TF SF IGNOREZERO
      OUT must hold TF*(N-1)+1 traces of M*SF samples: every input trace
      interpolated linearly along time (the last sample repeated), then the
      traces blended linearly; with IGNOREZERO 1 a step between a zero and a
      non-zero value takes the nearer of the two instead.
  resample_oracle.py cut IN OUT FORMAT N M PSTART TINC STIME DT COUNT NSTART NSTIME NTINC NDT NSAMPLES
      OUT must hold COUNT traces of NSAMPLES samples, each sample the one of
      the nearest-below source trace and sample (indices kept in range), with
      the source trace's header.

FORMAT is the trace layout: 2 (156-byte header, int16 samples) or 3
(158-byte header, float32 samples). TraceNumber (int32 at offset 0) is
compared as well. Exit 0 when equal, 1 with the differences otherwise.
"""
import sys

import numpy as np

HEADER = {2: 156, 3: 158}
SAMPLE = {2: "<i2", 3: "<f4"}


def read(path, fmt, samples):
    dt = np.dtype([("head", "u1", HEADER[fmt]), ("data", SAMPLE[fmt], samples)])
    raw = np.fromfile(path, dtype=np.uint8)
    if raw.size % dt.itemsize:
        sys.exit("%s: %d bytes is not a whole number of %d-byte records" % (path, raw.size, dt.itemsize))
    rec = raw.view(dt)
    numbers = rec["head"][:, 0:4].copy().view("<i4").ravel()
    return numbers, rec["data"].astype(np.float64)


def stored(values, fmt):
    v = values.astype(np.float32)
    if fmt == 2:
        return np.clip(np.rint(v), -32760, 32760).astype(np.float64)
    return v.astype(np.float64)


def compare(name, expected_numbers, expected, numbers, actual):
    problems = []
    if actual.shape != expected.shape:
        problems.append("%s: shape %s, expected %s" % (name, actual.shape, expected.shape))
    else:
        bad = np.argwhere(expected != actual)
        for t, s in bad[:20]:
            problems.append("%s: trace %d sample %d is %r, expected %r" % (name, t + 1, s + 1, actual[t, s], expected[t, s]))
        wrong = np.nonzero(numbers != expected_numbers)[0]
        for t in wrong[:20]:
            problems.append("%s: trace %d carries the header of trace %d, expected %d" % (name, t + 1, numbers[t], expected_numbers[t]))
    return problems


def interpolate(args):
    src, out, fmt, n, m, tf, sf, ignore = args[0], args[1], *map(int, args[2:])
    numbers, old = read(src, fmt, m)
    assert old.shape == (n, m)
    # Along time: sample (o - 1) * SF + w between old[o] and old[o + 1].
    new = np.empty((n, m * sf), dtype=np.float32)
    a, b = old[:, :-1], old[:, 1:]
    jump = (a == 0) != (b == 0)
    for w in range(1, sf + 1):
        v = (a + (b - a) * (w - 1) / sf).astype(np.float32)
        if ignore:
            v = np.where(jump, (a if w <= sf // 2 else b).astype(np.float32), v)
        new[:, w - 1:(m - 1) * sf:sf] = v
        new[:, (m - 1) * sf + w - 1] = old[:, m - 1]
    # Across traces: output d lies l/TF of the way from input k to k + 1.
    count = tf * (n - 1) + 1
    d = np.arange(count)
    k, l = d // tf, d % tf
    k1 = np.minimum(k + 1, n - 1)
    A, B = new[k].astype(np.float64), new[k1].astype(np.float64)
    f = (l / tf)[:, None]
    blend = (A + (B - A) * f).astype(np.float32)
    if ignore:
        near = np.where((l <= tf // 2)[:, None], A, B).astype(np.float32)
        blend = np.where((A == 0) != (B == 0), near, blend)
    expected_numbers = np.where(l == 0, numbers[k], numbers[k1])
    got_numbers, got = read(out, fmt, m * sf)
    return compare("interpolate", expected_numbers, stored(blend, fmt), got_numbers, got)


def cut(args):
    src, out = args[0], args[1]
    fmt, n, m = map(int, args[2:5])
    pstart, tinc, stime, dt = map(float, args[5:9])
    count = int(args[9])
    nstart, nstime, ntinc, ndt = map(float, args[10:14])
    nsamples = int(args[14])
    numbers, old = read(src, fmt, m)
    i = np.arange(count, dtype=np.float64)
    j = np.arange(nsamples, dtype=np.float64)
    s = np.clip(np.trunc((nstart - pstart) / tinc + i * ntinc / tinc) + 1, 1, n).astype(int) - 1
    t = np.clip(np.trunc((nstime - stime) / dt + j * ndt / dt) + 1, 1, m).astype(int) - 1
    expected = old[s][:, t]
    got_numbers, got = read(out, fmt, nsamples)
    return compare("cut", numbers[s], expected, got_numbers, got)


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    problems = {"interpolate": interpolate, "cut": cut}[mode](args)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
