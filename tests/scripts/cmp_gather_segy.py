#!/usr/bin/env python3
"""A seismic CMP gather as SEG-Y, written with segyio.

  cmp_gather_segy.py FILE [irregular|scaled|positions]
      writes FILE: 40 traces of 500 IEEE float samples at 1 ms, offsets
      10, 20, ... 400 m in the offset field (in metres: the standard applies
      no scalar to it) and as source and group x about a midpoint at 1000 m
      under the coordinate scalar -10 (stored in decimetres); two
      reflections of Ricker wavelets with zero-offset times 50 ms at
      1500 m/s and 150 ms at 2000 m/s.
      irregular: the offsets grow in steps of 10 m up to trace 20 and of
      20 m after it.
      scaled: the offset field under the scalar too (in decimetres).
      positions: the offset field holds the trace's position along a line,
      0, 0.1, ... 3.9 m under the scalar, and source and group stay 1 m
      apart (a common-offset line; at 0.1 m the stored value 1 equals the
      separation).
    prints the offsets, one line
"""
import sys

import numpy as np
import segyio

path = sys.argv[1]
variant = sys.argv[2] if len(sys.argv) > 2 else ""
traces, samples, dt = 40, 500, 0.001
offsets = np.arange(1, traces + 1) * 10.0
if variant == "irregular":
    offsets = np.where(offsets <= 200, offsets, 200 + (offsets - 200) * 2)
events = [(0.050, 1500.0), (0.150, 2000.0)]
t = np.arange(samples) * dt
data = np.zeros((traces, samples), dtype=np.float32)
f0 = 30.0
for k, x in enumerate(offsets):
    for t0, v in events:
        tx = np.sqrt(t0 * t0 + (x / v) ** 2)
        a = (np.pi * f0 * (t - tx)) ** 2
        data[k] += ((1 - 2 * a) * np.exp(-a)).astype(np.float32)

layout = segyio.spec()
layout.format = 5
layout.samples = list(range(samples))
layout.tracecount = traces
TF = segyio.TraceField
midpoint = 1000.0
with segyio.create(path, layout) as f:
    for k, x in enumerate(offsets):
        source, group, stored = midpoint - x / 2, midpoint + x / 2, int(round(x))
        if variant == "scaled":
            stored = int(round(x * 10))
        elif variant == "positions":
            source, group, stored = midpoint + 0.1 * k, midpoint + 0.1 * k + 1, k
        f.header[k] = {
            TF.TRACE_SEQUENCE_LINE: k + 1,
            TF.TRACE_SEQUENCE_FILE: k + 1,
            TF.FieldRecord: k + 1,
            TF.TraceNumber: 1,
            TF.CDP: 1,
            TF.offset: stored,
            TF.SourceGroupScalar: -10,
            TF.SourceX: int(round(source * 10)),
            TF.GroupX: int(round(group * 10)),
            TF.TRACE_SAMPLE_COUNT: samples,
            TF.TRACE_SAMPLE_INTERVAL: int(dt * 1e6),
        }
        f.trace[k] = data[k]
    f.bin.update({segyio.BinField.Interval: int(dt * 1e6), segyio.BinField.Samples: samples,
                  segyio.BinField.Format: 5})
print(" ".join("%g" % (0.1 * k if variant == "positions" else x) for k, x in enumerate(offsets)))
