#!/usr/bin/python3
"""Independent byte-layout check of the four trace-record layouts.

The record layouts are numpy structured dtypes written out here from the
offset tables, not taken from the program.

  trace_layout.py check FILE EXPECTED.json
      FILE was written by the program from the input values in EXPECTED.json
      ({"format", "samples", "traces": [{"fields": {...}, "samples": [...]}]}).
      Every field, sample and reserved byte is compared with what the layout
      must hold for those inputs.

  trace_layout.py write FILE EXPECTED.json FORMAT TRACES SAMPLES
      Writes FILE with known values and EXPECTED.json with the values the
      program's reader must return for them.

Exit code 0 when all is well, 1 with a list of differences otherwise.
"""
import json
import math
import sys

import numpy as np

NEW_FIELDS = [  # (name, type, offset)
    ("TraceNumber", "<i4", 0),
    ("SampleCount", "<i4", 4),
    ("FieldRecordNumber", "<i4", 8),
    ("EnsembleNumber", "<i4", 12),
    ("CMPNumber", "<i4", 16),
    ("ShotNumber", "<i4", 20),
    ("ReceiverNumber", "<i4", 24),
    ("Marker", "<i2", 28),
    ("TraceTime", "<i4", 30),
    ("TimeDelay", "<f4", 34),
    ("ShotZ", "<f8", 38),
    ("Distance", "<f8", 46),
    ("ShotX", "<f8", 54),
    ("ShotY", "<f8", 62),
    ("ReceiverX", "<f8", 70),
    ("ReceiverY", "<f8", 78),
    ("CMPX", "<f8", 86),
    ("CMPY", "<f8", 94),
    ("ReceiverZ", "<f8", 102),
    ("TraceGain", "<f4", 110),
    ("TimeCollect", "<f8", 114),
    ("ExtraValue", "<i4", 122),
    ("ScanDirection", "<i4", 126),
]

OLD_FIELDS = [
    ("TraceNumber", "<u2", 0),
    ("SampleCount", "<u2", 2),
    ("FieldRecordNumber", "<u2", 4),
    ("EnsembleNumber", "<u2", 6),
    ("CMPNumber", "<u2", 8),
    ("ShotNumber", "<u2", 10),
    ("ReceiverNumber", "<u2", 12),
    ("Marker", "<i2", 14),
    ("TraceTime", "<i4", 16),
    ("TimeDelay", "<f4", 20),
    ("ShotZ", "<f4", 24),
    ("Distance", "<f4", 28),
    ("ShotX", "<f4", 32),
    ("ShotY", "<f4", 36),
    ("ReceiverX", "<f4", 40),
    ("ReceiverY", "<f4", 44),
    ("CMPX", "<f4", 48),
    ("CMPY", "<f4", 52),
    ("ReceiverZ", "<f4", 56),
]

# format code: (header fields, header bytes, reserved offset, sample type)
LAYOUTS = {
    0: (OLD_FIELDS, 62, 60, "<i2"),
    1: (OLD_FIELDS, 64, 60, "<f4"),
    2: (NEW_FIELDS, 156, 130, "<i2"),
    3: (NEW_FIELDS, 158, 130, "<f4"),
}


def record_dtype(code, nsamples):
    fields, header, reserved_at, stype = LAYOUTS[code]
    names = [f[0] for f in fields] + ["reserved", "samples"]
    formats = [f[1] for f in fields] + [("u1", (header - reserved_at,)), (stype, (nsamples,))]
    offsets = [f[2] for f in fields] + [reserved_at, header]
    itemsize = header + np.dtype(stype).itemsize * nsamples
    return np.dtype({"names": names, "formats": formats, "offsets": offsets, "itemsize": itemsize})


def stored_field(value, typ):
    """What a field of numpy type `typ` must hold for the input `value`."""
    t = np.dtype(typ)
    if t.kind in "iu":
        bits = 8 * t.itemsize
        v = int(value) & ((1 << bits) - 1)
        if t.kind == "i" and v >= 1 << (bits - 1):
            v -= 1 << bits
        return v
    with np.errstate(over="ignore"):
        return float(np.array(value, dtype=np.float64).astype(t))


def stored_sample(value, typ):
    if np.dtype(typ).kind == "f":
        return float(np.float32(value))
    if not math.isfinite(value):
        return 0
    value = float(np.float32(value))
    if abs(value) > 32760:
        return int(math.copysign(32760, value))
    return int(np.rint(value))  # halves to even


def same(a, b):
    if isinstance(a, float) or isinstance(b, float):
        return (math.isnan(a) and math.isnan(b)) or a == b
    return a == b


def check(path, expected_path):
    with open(expected_path) as f:
        exp = json.load(f)
    code, n = exp["format"], exp["samples"]
    fields, header, reserved_at, stype = LAYOUTS[code]
    dt = record_dtype(code, n)
    raw = np.fromfile(path, dtype=np.uint8)
    errors = []
    if raw.size != dt.itemsize * len(exp["traces"]):
        errors.append("file size %d, expected %d records of %d bytes" % (raw.size, len(exp["traces"]), dt.itemsize))
        return errors
    recs = raw.view(dt)
    for k, trace in enumerate(exp["traces"]):
        rec = recs[k]
        for name, typ, _ in fields:
            want = stored_field(trace["fields"][name], typ)
            got = rec[name].item()
            if not same(got, want):
                errors.append("trace %d %s: %r, expected %r" % (k + 1, name, got, want))
        if np.any(rec["reserved"] != 0):
            errors.append("trace %d reserved bytes not zero: %s" % (k + 1, rec["reserved"].tolist()))
        for i, value in enumerate(trace["samples"]):
            want = stored_sample(value, stype)
            got = rec["samples"][i].item()
            if not same(got, want):
                errors.append("trace %d sample %d: %r, expected %r" % (k + 1, i + 1, got, want))
    return errors


def write(path, expected_path, code, ntraces, nsamples):
    fields, header, reserved_at, stype = LAYOUTS[code]
    dt = record_dtype(code, nsamples)
    recs = np.zeros(ntraces, dtype=dt)
    old = code in (0, 1)
    expected = {"format": code, "samples": nsamples, "traces": []}
    for k in range(ntraces):
        t = k + 1
        values = {}
        for j, (name, typ, _) in enumerate(fields):
            kind = np.dtype(typ).kind
            if kind == "u":
                v = 65535 - t - j  # above 32767: must come back zero-extended
            elif kind == "i":
                v = -5 - t if name == "Marker" else (70000 + 1000 * j + t) * (-1 if j % 2 else 1)
            else:
                v = 1234.5678 * (j + 1) + 0.1 * t
            recs[k][name] = v
            values[name] = recs[k][name].item()  # as stored, read back exactly
        recs[k]["reserved"] = 0xAB  # readers ignore these bytes
        samples = np.array([(i + 1) * 3.25 * (-1) ** (i + t) for i in range(nsamples)], dtype=np.float64)
        if stype == "<f4" and k == 0 and nsamples >= 6:
            samples[0:6] = [1e-31, np.nan, np.inf, -1e-31, -np.inf, 1e-29]
        recs[k]["samples"] = samples.astype(stype) if stype == "<f4" else np.rint(samples).astype(stype)
        got = recs[k]["samples"].astype(np.float64)
        if stype == "<f4":
            got = [0.0 if (not math.isfinite(x) or abs(x) < 1e-30) else x for x in got.tolist()]
        else:
            got = got.tolist()
        expected["traces"].append({"fields": values, "samples": got})
    recs.tofile(path)
    with open(expected_path, "w") as f:
        json.dump(expected, f)


def main(argv):
    if len(argv) >= 4 and argv[1] == "check":
        errors = check(argv[2], argv[3])
        for e in errors[:50]:
            print(e)
        return 1 if errors else 0
    if len(argv) == 7 and argv[1] == "write":
        write(argv[2], argv[3], int(argv[4]), int(argv[5]), int(argv[6]))
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
