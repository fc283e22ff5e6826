#!/usr/bin/env python3
"""GPR scans of a grid survey written with segyio, one SEG-Y file a scan.

  scan_segy.py FOLDER COUNTS... [--interval X] [--constant]
      writes FOLDER/S<f>.SGY for f = 0.. with COUNTS[f] traces of 16 samples
      (IEEE floats, 1000 ps apart); every sample of trace k of scan f holds
      100 f + k, or 100 f with --constant; --interval puts "TRACE INTERVAL X"
      into the textual header
"""
import os
import sys
from types import SimpleNamespace

import numpy as np
import segyio

args = sys.argv[1:]
interval = None
if "--interval" in args:
    at = args.index("--interval")
    interval = args[at + 1]
    del args[at:at + 2]
constant = "--constant" in args
args = [a for a in args if a != "--constant"]
folder, counts = args[0], [int(c) for c in args[1:]]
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
            out.trace[k] = np.full(samples, 100 * f + (0 if constant else k), dtype=np.float32)
        if interval is not None:
            out.text[0] = segyio.tools.create_text_header({1: "TRACE INTERVAL " + interval})
        out.bin.update({segyio.BinField.Interval: 1000, segyio.BinField.Samples: samples})
