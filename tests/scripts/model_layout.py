#!/usr/bin/env python3
"""Independent reader and writer of layer model files and model parameter records.

The numpy dtypes below are written from the published offset tables, not from
the C++ code. Both sides fill the records with the same known pattern
(KNOWN_* and slot_value below), so a field at a wrong offset shows up.

  model_layout.py check-current FILE   a model saved in the current layout
  model_layout.py check-old FILE       a model saved in the old (501-slot) layout
  model_layout.py write-legacy FILE N  a legacy model of N slots (51, 201, 501) with trailer
  model_layout.py check-tor FILE       a tomography parameter file
  model_layout.py write-tor FILE       the same, written here
  model_layout.py print-layer FILE L   "x z" of every point of layer L, one per line
Exit code 0 when every field matches; differences are printed.
"""
import sys

import numpy as np


def struct(fields, itemsize):
    return np.dtype({"names": [f[0] for f in fields], "formats": [f[1] for f in fields],
                     "offsets": [f[2] for f in fields], "itemsize": itemsize})


POINT = struct([("X", "<f4", 0), ("Y", "<f4", 4), ("Z", "<f4", 8), ("P", ("<f4", 3), 12),
                ("G", ("<f4", 3), 24), ("Extra", "<f4", 36)], 40)
LEGACY_POINT = struct([("X", "<f4", 0), ("Y", "<f4", 4), ("Z", "<f4", 8), ("P", ("<f4", 3), 12),
                       ("G", ("<f4", 3), 24), ("rest", ("<f4", 11), 36)], 80)
SLOT_HEAD = [("LayerNumber", "<i2", 0), ("BoundaryOption", "<i2", 2), ("RandomLayer", "<i2", 4),
             ("RandomType", "<i2", 6), ("RandomSpatial", "<i2", 8), ("RandomParameterType", "<i2", 10),
             ("TransitionZone", "<i2", 12), ("res14", ("<i2", 3), 14), ("singles", ("<f4", 10), 20),
             ("TransitionZoneSize", "<f4", 60), ("res64", ("u1", 32), 64), ("RandomStart", "u1", 96),
             ("res97", ("u1", 3), 97), ("PointCount", "<i2", 100)]
SLOT = struct(SLOT_HEAD + [("points", (POINT, 250), 102)], 10102)
LEGACY_SLOT = struct(SLOT_HEAD + [("points", (LEGACY_POINT, 100), 102)], 8102)
HEAD = [("XMin", "<f4", 0), ("XMax", "<f4", 4), ("res8", ("u1", 8), 8), ("ZMin", "<f4", 16),
        ("ZMax", "<f4", 20), ("WaveType", "<i4", 24), ("Topography", "u1", 28), ("AltitudeAxis", "u1", 29),
        ("res30", ("u1", 3), 30), ("res33", ("u1", 4), 33), ("YCoord", "<f4", 37),
        ("AltitudeReference", "<f4", 41), ("res45", ("u1", 72), 45)]


def model_dtype(slot, count):
    return struct(HEAD + [("layers", (slot, count), 117)], 117 + count * slot.itemsize)


MODEL_PARAMETERS = struct(
    [(n, "<f4", 4 * i) for i, n in enumerate(["XStart", "XEnd", "ZStart", "ZEnd", "YStart", "YEnd", "DeltaX"])] +
    [("NX", "<i4", 28), ("NZ", "<i4", 32), ("NY", "<i4", 36)] +
    [(n, "<f4", 40 + 4 * i) for i, n in enumerate(
        ["SourceX", "SourceZ", "CutY", "ReceiverXStart", "ReceiverZStart", "res60", "ReceiverXEnd", "ReceiverZEnd",
         "res72", "res76", "TMax", "DeltaT", "NominalPeriod"])] +
    [(n, "<i4", 92 + 4 * i) for i, n in enumerate(
        ["XZScaling", "TimeScaling", "SourceType", "SignalType", "BoundaryCondition", "FreeSurface", "WaveType",
         "ModelDimension", "res124", "OutputType"])] +
    [("Excitation", ("<i4", 6), 132), ("Registration", ("<i4", 6), 156), ("res180", ("<u4", 8), 180),
     ("DeltaZ", "<f4", 212), ("DeltaY", "<f4", 216), ("MinFrequency", "<f4", 220), ("MaxFrequency", "<f4", 224),
     ("res228", ("<u4", 16), 228)], 292)

STR20 = [("len", "u1"), ("text", "S20")]
STR40 = [("len", "u1"), ("text", "S40")]
TOMOGRAPHY = struct(
    [(n, "<f4", 4 * i) for i, n in enumerate(["XMin", "XMax", "ZMin", "ZMax", "YMin", "YMax", "SpaceIncrement"])] +
    [(n, "<i4", 28 + 4 * i) for i, n in enumerate(
        ["NX", "NZ", "NY", "MaxIterations", "ConvergenceSearch", "WaveType", "StartCurvedRay", "AverageX",
         "AverageZ"])] +
    [("res64", ("u1", 4), 64)] +
    [(n, "<f4", 68 + 4 * i) for i, n in enumerate(
        ["MaxDefaultChange", "ModelChangeA", "ModelChangeB", "MaxTime", "Threshold", "DefaultDataVariance"])] +
    [(n, "u1", 92 + i) for i, n in enumerate(
        ["StatisticalCriterion", "CheckNoRayArea", "res94", "Tomography3D", "Beam", "WeightedBeam", "CurvedRay",
         "ForceFirstIteration"])] +
    [("StartModelName", STR20, 100), ("FinalModelName", STR20, 121), ("RayMinVelocity", "<f4", 142),
     ("RayMaxVelocity", "<f4", 146), ("res150", ("u1", 4), 150), ("ShowNthRay", "<i4", 154),
     ("MaxBeamWidth", "<i4", 158), ("MaxVelocity", "<f4", 162), ("MinVelocity", "<f4", 166),
     ("res170", ("u1", 24), 170), ("DataRange", ("<f4", 6), 194), ("res218", ("u1", 8), 218),
     ("FixFirstLayer", "u1", 226), ("BasedOnIterationModel", "u1", 227), ("res228", "u1", 228),
     ("res229", ("u1", 105), 229)], 334)

# --- the known values both sides use -------------------------------------------

KNOWN_HEAD = {"XMin": 1.5, "XMax": 1000.25, "res8": list(range(1, 9)), "ZMin": -2.5, "ZMax": 300.75,
              "WaveType": 10, "Topography": 1, "AltitudeAxis": 1, "res33": [0xA1, 0xA2, 0xA3, 0xA4],
              "YCoord": 12.5, "AltitudeReference": 99.5}

KNOWN_PARAMETERS = {
    "XStart": 1, "XEnd": 2, "ZStart": 3, "ZEnd": 4, "YStart": 5, "YEnd": 6, "DeltaX": 0.5, "NX": 2, "NZ": 2,
    "NY": 0, "SourceX": 7, "SourceZ": 8, "CutY": 9, "ReceiverXStart": 10, "ReceiverZStart": 11, "res60": 12,
    "ReceiverXEnd": 13, "ReceiverZEnd": 14, "res72": 15, "res76": 16, "TMax": 17, "DeltaT": 0.25,
    "NominalPeriod": 18, "XZScaling": 104, "TimeScaling": 105, "SourceType": 2, "SignalType": 3,
    "BoundaryCondition": 4, "FreeSurface": 1, "WaveType": 10, "ModelDimension": 11, "res124": 106,
    "OutputType": 3, "Excitation": [1, 0, 1, 0, 1, 0], "Registration": [0, 1, 0, 1, 0, 1],
    "res180": list(range(1, 9)), "DeltaZ": 0.5, "DeltaY": 0.75, "MinFrequency": 19, "MaxFrequency": 20,
    "res228": list(range(200, 216))}

KNOWN_TOMOGRAPHY = {
    "XMin": 1, "XMax": 2, "ZMin": 3, "ZMax": 4, "YMin": 5, "YMax": 6, "SpaceIncrement": 0.5, "NX": 11, "NZ": 12,
    "NY": 13, "MaxIterations": 14, "ConvergenceSearch": 15, "WaveType": 11, "StartCurvedRay": 2, "AverageX": 3,
    "AverageZ": 4, "res64": [9, 8, 7, 6], "MaxDefaultChange": 40, "ModelChangeA": 2, "ModelChangeB": 0.5,
    "MaxTime": 900, "Threshold": 0.25, "DefaultDataVariance": 0.125, "StatisticalCriterion": 0,
    "CheckNoRayArea": 1, "res94": 0, "Tomography3D": 1, "Beam": 1, "WeightedBeam": 0, "CurvedRay": 0,
    "ForceFirstIteration": 1, "StartModelName": b"startmodel", "FinalModelName": b"final",
    "RayMinVelocity": 0.1, "RayMaxVelocity": 0.2, "res150": [1, 2, 3, 4], "ShowNthRay": 5, "MaxBeamWidth": 6,
    "MaxVelocity": 7, "MinVelocity": 8, "res170": list(range(30, 54)), "DataRange": [1, 2, 3, 4, 5, 6],
    "res218": list(range(60, 68)), "FixFirstLayer": 1, "BasedOnIterationModel": 1, "res228": 0,
    "res229": [i % 256 for i in range(100, 205)]}

def point_count(k):
    return (k * 37) % 251


def slot_value(k, j, f):
    """Value f (0..9: X, Y, Z, P1..3, G1..3, Extra) of point j of slot k."""
    return k * 1000 + j + f * 0.125


def slot_head(k):
    return {"LayerNumber": k, "BoundaryOption": k % 6, "RandomLayer": k % 2, "RandomType": (k + 1) % 2,
            "RandomSpatial": k % 4, "RandomParameterType": (k // 2) % 2, "TransitionZone": (k // 3) % 2,
            "res14": [k, -k, 7], "singles": [k + 0.25 * i for i in range(10)], "TransitionZoneSize": k * 0.5,
            "res64": [(k + b) % 256 for b in range(32)], "RandomStart": k % 2, "res97": [k % 256, 0x5A, 0xC3]}


# --- checking ----------------------------------------------------------------

problems = []


def expect(where, got, want):
    got = np.asarray(got)
    if got.dtype.kind == "V":
        return
    if got.dtype.kind == "f":
        ok = np.allclose(got, np.asarray(want, dtype=float), rtol=1e-6, atol=1e-6)
    else:
        ok = np.array_equal(got, np.asarray(want))
    if not ok and len(problems) < 40:
        problems.append("%s: %r, expected %r" % (where, got.tolist(), want))


def check_string(where, field, want):
    expect(where + ".len", field["len"], len(want))
    expect(where + ".text", field["text"][:len(want)], want)


def check_fields(where, record, known):
    for name, want in known.items():
        if isinstance(want, bytes):
            check_string(where + "." + name, record[name], want)
        else:
            expect(where + "." + name, record[name], want)


def check_head(record):
    check_fields("head", record, KNOWN_HEAD)
    expect("head.res30", record["res30"], [0, 0, 0])
    expect("head.res45", record["res45"], [0] * 72)


def check_model(path, legacy):
    slot_type = LEGACY_SLOT if legacy else SLOT
    data = np.fromfile(path, dtype=np.uint8)
    size = 117 + 501 * slot_type.itemsize
    expect("file size", data.size, size + 292)
    if data.size != size + 292:
        return
    model = data[:size].view(model_dtype(slot_type, 501))[0]
    check_head(model)
    for k in range(501):
        slot = model["layers"][k]
        if k == 0:
            expect("slot 0 bytes", np.frombuffer(slot.tobytes(), dtype=np.uint8), [0] * slot_type.itemsize)
            continue
        head = slot_head(k)
        count = point_count(k)
        if legacy:
            for name in ("LayerNumber", "TransitionZoneSize"):
                expect("slot %d.%s" % (k, name), slot[name], 0)
            expect("slot %d.res14" % k, slot["res14"], [0, 0, 0])
            expect("slot %d.res64" % k, slot["res64"], [0] * 32)
            head = {n: v for n, v in head.items() if n not in ("LayerNumber", "TransitionZoneSize", "res14", "res64")}
            count = min(count, 100)
        check_fields("slot %d" % k, slot, head)
        expect("slot %d.PointCount" % k, slot["PointCount"], count)
        points = slot["points"]
        n = points.shape[0]
        j = np.arange(1, n + 1)
        values = [points["X"], points["Y"], points["Z"]] + [points["P"][:, i] for i in range(3)] + \
                 [points["G"][:, i] for i in range(3)]
        for f, got in enumerate(values):
            expect("slot %d value %d" % (k, f), got, slot_value(k, j, f))
        if legacy:
            expect("slot %d rest" % k, points["rest"], np.zeros((n, 11)))
        else:
            expect("slot %d Extra" % k, points["Extra"], slot_value(k, j, 9))
    trailer = data[size:].view(MODEL_PARAMETERS)[0]
    check_fields("trailer", trailer, KNOWN_PARAMETERS)


def fill_fields(record, known):
    for name, want in known.items():
        if isinstance(want, bytes):
            record[name]["len"] = len(want)
            record[name]["text"] = want
        else:
            record[name] = want


def write_legacy(path, slots):
    model = np.zeros(1, dtype=model_dtype(LEGACY_SLOT, slots))[0]
    fill_fields(model, KNOWN_HEAD)
    # Bytes the conversion must not take over.
    model["res30"] = [0xEE] * 3
    model["res45"] = [0xEE] * 72
    for k in range(slots):
        slot = model["layers"][k]
        fill_fields(slot, slot_head(k))
        slot["PointCount"] = min(point_count(k), 100)
        points = slot["points"]
        j = np.arange(1, 101)
        points["X"], points["Y"], points["Z"] = (slot_value(k, j, f) for f in range(3))
        for i in range(3):
            points["P"][:, i] = slot_value(k, j, 3 + i)
            points["G"][:, i] = slot_value(k, j, 6 + i)
        points["rest"] = 777.0
    trailer = np.zeros(1, dtype=MODEL_PARAMETERS)[0]
    fill_fields(trailer, KNOWN_PARAMETERS)
    with open(path, "wb") as f:
        f.write(model.tobytes())
        f.write(trailer.tobytes())


def check_record(path, dtype, known):
    data = np.fromfile(path, dtype=np.uint8)
    expect("file size", data.size, dtype.itemsize)
    if data.size == dtype.itemsize:
        check_fields("record", data.view(dtype)[0], known)


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "check-current":
        check_model(path, legacy=False)
    elif command == "check-old":
        check_model(path, legacy=True)
    elif command == "write-legacy":
        write_legacy(path, int(sys.argv[3]))
    elif command == "check-tor":
        check_record(path, TOMOGRAPHY, KNOWN_TOMOGRAPHY)
    elif command == "write-tor":
        record = np.zeros(1, dtype=TOMOGRAPHY)[0]
        fill_fields(record, KNOWN_TOMOGRAPHY)
        record.tofile(path)
    elif command == "print-layer":
        data = np.fromfile(path, dtype=np.uint8)
        size = 117 + 501 * SLOT.itemsize
        model = data[:size].view(model_dtype(SLOT, 501))[0]
        layer = model["layers"][int(sys.argv[3])]
        for point in layer["points"][:layer["PointCount"]]:
            print("%r %r" % (float(point["X"]), float(point["Z"])))
    else:
        print("unknown command " + command)
        return 2
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
