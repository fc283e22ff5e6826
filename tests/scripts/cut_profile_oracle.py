#!/usr/bin/python3
"""Reads a profile trace file with numpy through the record layouts of
trace_layout.py and prints, as JSON, per trace the fields the cut exports
set and the samples.

usage: cut_profile_oracle.py FILE FORMAT SAMPLES"""
import json
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from trace_layout import record_dtype  # noqa: E402


def main():
    path, code, samples = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    records = np.fromfile(path, dtype=record_dtype(code, samples))
    fields = ["TraceNumber", "SampleCount", "EnsembleNumber", "ShotX", "ShotY", "ShotZ", "Distance",
              "ReceiverX", "ReceiverY", "ReceiverZ", "CMPX", "CMPY"]
    traces = [{f: r[f].item() for f in fields} for r in records]
    for t, r in zip(traces, records):
        t["samples"] = [float(v) for v in r["samples"]]
    print(json.dumps({"traces": traces}))


if __name__ == "__main__":
    main()
