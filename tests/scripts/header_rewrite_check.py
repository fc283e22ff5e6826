#!/usr/bin/python3
"""Independent check that a trace-header rewrite changed nothing but the
header fields it may change: samples, reserved header bytes and every other
field must be bit for bit what they were. The record layouts are the numpy
dtypes of trace_layout.py, written out from the offset tables.

  header_rewrite_check.py write FILE FORMAT TRACES SAMPLES SEED
      Writes a profile whose positions are plausible geographic coordinates
      (x latitude near 48, y longitude near 11), every other field distinct,
      reserved bytes 0xAB, float samples including NaN, infinities and values
      below 1e-30, and markers on traces 3 and 7.

  header_rewrite_check.py check MANIFEST.json
      MANIFEST: {"format", "samples", "runs": [{"name", "before", "after",
      "may_change": [field names]}]}.

Exit code 0 when all is well, 1 with a list of differences otherwise.
"""
import json
import sys

import numpy as np

from trace_layout import LAYOUTS, record_dtype


def write(path, code, ntraces, nsamples, seed):
    fields, _, _, stype = LAYOUTS[code]
    dt = record_dtype(code, nsamples)
    recs = np.zeros(ntraces, dtype=dt)
    rng = np.random.default_rng(seed)
    positions = {
        "ShotX": 48.0, "ReceiverX": 48.0, "CMPX": 48.0,
        "ShotY": 11.0, "ReceiverY": 11.0, "CMPY": 11.0,
    }
    for k in range(ntraces):
        t = k + 1
        for j, (name, typ, _) in enumerate(fields):
            kind = np.dtype(typ).kind
            if name in positions:
                v = positions[name] + 0.001 * t + 0.0001 * rng.random()
            elif name == "Marker":
                v = 5 if t in (3, 7) else 0
            elif name == "FieldRecordNumber":
                v = (t - 1) % 3 + 1
            elif name == "EnsembleNumber":
                v = 1 + (t - 1) // 4
            elif name == "TraceNumber":
                v = t
            elif kind == "u":
                v = 65535 - t - j
            elif kind == "i":
                v = (70000 + 1000 * j + t) * (-1 if j % 2 else 1)
            else:
                v = 12.5 * (j + 1) + 0.1 * t + rng.random()
            recs[k][name] = v
        recs[k]["reserved"] = 0xAB
        samples = rng.normal(0, 1000, nsamples)
        if stype == "<f4" and nsamples >= 6:
            samples[0:6] = [1e-31, np.nan, np.inf, -1e-31, -np.inf, 1e-29]
        recs[k]["samples"] = samples.astype(stype) if stype == "<f4" else np.rint(samples).astype(stype)
    recs.tofile(path)


def check(manifest):
    code, n = manifest["format"], manifest["samples"]
    fields = [f[0] for f in LAYOUTS[code][0]]
    dt = record_dtype(code, n)
    errors = []
    for run in manifest["runs"]:
        before = np.fromfile(run["before"], dtype=np.uint8)
        after = np.fromfile(run["after"], dtype=np.uint8)
        if before.size != after.size or before.size % dt.itemsize:
            errors.append("%s: %d bytes before, %d after" % (run["name"], before.size, after.size))
            continue
        b, a = before.view(dt), after.view(dt)
        # Compare the stored bytes, so NaN payloads and -0 count as well.
        for name in ["samples", "reserved"] + [f for f in fields if f not in run["may_change"]]:
            bb = np.ascontiguousarray(b[name]).view(np.uint8).reshape(len(b), -1)
            ab = np.ascontiguousarray(a[name]).view(np.uint8).reshape(len(a), -1)
            differ = np.nonzero(np.any(bb != ab, axis=1))[0]
            if differ.size:
                errors.append("%s: %s changed in traces %s" % (run["name"], name, (differ + 1).tolist()[:10]))
    return errors


def main(argv):
    if len(argv) == 7 and argv[1] == "write":
        write(argv[2], int(argv[3]), int(argv[4]), int(argv[5]), int(argv[6]))
        return 0
    if len(argv) == 3 and argv[1] == "check":
        with open(argv[2]) as f:
            errors = check(json.load(f))
        for e in errors[:50]:
            print(e)
        return 1 if errors else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
