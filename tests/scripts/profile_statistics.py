#!/usr/bin/python3
"""Independent statistics of a profile trace file.

  profile_statistics.py FILE FORMAT TRACES SAMPLES TIMERANGE TIMEINCREMENT

Reads FILE with numpy record layouts written out here from the offset tables
and prints one line of words:
  mean min max crossings maxabs meanabs periodsamples frequency ensembles largest
Singles are printed as the float32 value's shortest repr, so the caller can
compare them exactly. Sums run sequentially in float64 (np.cumsum), the order
a single pass over the traces takes.
"""
import sys

import numpy as np

LAYOUTS = {  # code: (header bytes, ensemble number type and offset, sample type)
    0: (62, ("<u2", 6), "<i2"),
    1: (64, ("<u2", 6), "<f4"),
    2: (156, ("<i4", 12), "<i2"),
    3: (158, ("<i4", 12), "<f4"),
}


def read(path, code, traces, samples):
    header, (etype, eoff), stype = LAYOUTS[code]
    dt = np.dtype({"names": ["ensemble", "samples"],
                   "formats": [etype, (stype, (samples,))],
                   "offsets": [eoff, header],
                   "itemsize": header + np.dtype(stype).itemsize * samples})
    recs = np.fromfile(path, dtype=dt, count=traces)
    if recs.size != traces:
        sys.exit("file holds %d records, expected %d" % (recs.size, traces))
    x = recs["samples"].astype(np.float32)
    # The reader's rule for stored singles: non-finite and tiny values read as 0.
    x[~np.isfinite(x) | (np.abs(x) < np.float32(1e-30))] = 0
    return recs["ensemble"].astype(np.int64), x


def seqsum(a):
    a = np.asarray(a, dtype=np.float64).ravel()
    return float(np.cumsum(a)[-1]) if a.size else 0.0


def f32(v):
    return repr(float(np.float32(v)))


def main():
    path, code, traces, samples = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    time_range, time_increment = np.float32(sys.argv[5]), np.float32(sys.argv[6])
    ens, x = read(path, code, traces, samples)

    mean = np.float32(seqsum(np.abs(x.astype(np.float64))) / traces / samples)
    lo, hi = x.min(), x.max()

    crossings, total = 0, []
    maxabs = np.float32(0)
    for row in x:
        m = np.float32(seqsum(row) / samples)
        y = (row - m).astype(np.float32)
        neg = y < 0  # 0 counts as positive
        crossings += int(np.count_nonzero(neg[1:] != neg[:-1]))
        maxabs = max(maxabs, np.abs(y).max())
        total.append(np.abs(y))
    meanabs = np.float32(seqsum(np.concatenate(total)) / traces / samples)
    period_samples, frequency = 0, "none"
    if crossings > 0:
        period = traces * float(time_range) * 2 / crossings
        if time_increment > 0:
            period_samples = round(period / float(time_increment))  # halves to even
        frequency = f32(1000 / period)

    starts = np.flatnonzero(np.diff(ens) != 0) + 1
    bounds = np.concatenate(([0], starts, [traces]))
    print(f32(mean), f32(lo), f32(hi), crossings, f32(maxabs), f32(meanabs), period_samples, frequency,
          len(bounds) - 1, int(np.diff(bounds).max()))


if __name__ == "__main__":
    main()
