#!/usr/bin/env python3
"""SEG-Y lines of a small 3D survey written with segyio.

  cube_segy.py FOLDER LINES TRACES SAMPLES
      writes FOLDER/LINE<n>.SGY (one file per line, big-endian IEEE floats)
      and FOLDER/full.sgy (all lines with inline and crossline numbers), and
      FOLDER/expected.i16: segyio.tools.cube of full.sgy rounded to int16,
      [line][trace][sample] in C order
"""
import os
import sys

import numpy as np
import segyio

folder, lines, traces, samples = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
rng = np.random.default_rng(11)
data = rng.uniform(-20000, 20000, size=(lines, traces, samples)).astype(np.float32)
TF = segyio.TraceField


def recipe(count):
    s = segyio.spec()
    s.format = 5
    s.samples = list(range(samples))
    s.tracecount = count
    return s


for j in range(lines):
    with segyio.create(os.path.join(folder, f"LINE{j + 1}.SGY"), recipe(traces)) as f:
        for i in range(traces):
            f.header[i] = {TF.TRACE_SEQUENCE_FILE: i + 1, TF.CDP: i + 1, TF.TRACE_SAMPLE_INTERVAL: 1000,
                           TF.TRACE_SAMPLE_COUNT: samples}
            f.trace[i] = data[j, i]
        f.bin.update({segyio.BinField.Interval: 1000, segyio.BinField.Samples: samples})

full = os.path.join(folder, "full.sgy")
s = recipe(lines * traces)
s.ilines = list(range(1, lines + 1))
s.xlines = list(range(1, traces + 1))
s.sorting = 2
with segyio.create(full, s) as f:
    for j in range(lines):
        for i in range(traces):
            k = j * traces + i
            f.header[k] = {TF.INLINE_3D: j + 1, TF.CROSSLINE_3D: i + 1}
            f.trace[k] = data[j, i]
    f.bin.update({segyio.BinField.Interval: 1000, segyio.BinField.Samples: samples})
cube = segyio.tools.cube(full)
np.rint(cube).astype("<i2").tofile(os.path.join(folder, "expected.i16"))
print(cube.shape)
