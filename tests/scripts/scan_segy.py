#!/usr/bin/env python3
"""GPR scans of a grid survey written with segyio, one SEG-Y file a scan.

  scan_segy.py FOLDER COUNTS...
      writes FOLDER/S<f>.SGY for f = 0.. with COUNTS[f] traces of 16 samples
      (IEEE floats, 1000 ps apart); every sample of trace k of scan f holds
      100 f + k
"""
import os
import sys
from types import SimpleNamespace

import numpy as np
import segyio

folder, counts = sys.argv[1], [int(c) for c in sys.argv[2:]]
samples = 16
for f, count in enumerate(counts):
    # segyio.create takes any object with these fields (unsorted traces,
    # the standard inline/crossline header bytes).
    recipe = SimpleNamespace(format=5, samples=list(range(samples)), tracecount=count, iline=189, xline=193,
                             ilines=None, xlines=None, offsets=[1], sorting=None, ext_headers=0, endian="big")
    with segyio.create(os.path.join(folder, f"S{f}.SGY"), recipe) as out:
        for k in range(count):
            out.header[k] = {segyio.TraceField.TRACE_SEQUENCE_FILE: k + 1,
                             segyio.TraceField.TRACE_SAMPLE_INTERVAL: 1000,
                             segyio.TraceField.TRACE_SAMPLE_COUNT: samples}
            out.trace[k] = np.full(samples, 100 * f + k, dtype=np.float32)
        out.bin.update({segyio.BinField.Interval: 1000, segyio.BinField.Samples: samples})
