#!/usr/bin/env python3
"""Independent reader and writer of profile header files.

The layouts below are written from the published offset tables, not from the
C++ code, so that a mistake in one shows up against the other.

  header_layout.py check-new FILE   file written by the program, current layout
  header_layout.py check-old FILE   the same, old layout
  header_layout.py write-new FILE   write the known values, current layout
  header_layout.py write-old FILE   write the known values, old layout
Exit code 0 when every field matches; differences are printed.
"""
import sys

import numpy as np

STR = [("len", "u1"), ("text", "S20")]

def struct(fields, itemsize):
    return np.dtype({"names": [f[0] for f in fields], "formats": [f[1] for f in fields],
                     "offsets": [f[2] for f in fields], "itemsize": itemsize})

FLOW_ENTRY = struct([("name", STR, 0), ("intpar", ("<i2", 9), 21), ("dialog", "<i2", 39),
                     ("value", ("<f4", 4), 41), ("used", ("u1", 4), 57)], 61)

STRING_FIELDS = [("ManualFileName", 0), ("ProfileDirectionAxis", 21), ("ProfileConstantAxis", 42),
                 ("DataContent", 63), ("SpareText1", 84), ("DateOfAcquisition", 105), ("PlotMode", 168),
                 ("WiggleLineStyle", 189), ("FileNameSpecification", 210), ("DistanceDimension", 252),
                 ("TimeDimension", 273), ("SpareText2", 294), ("XAxisCaption", 315), ("YAxisCaption", 336),
                 ("AmplitudeUnit", 357), ("ManualGainFileName", 378)]
INT_NAMES = ["NumberOfSamples", "NumberOfTraces16", "WiggleFillMode", "WiggleScaleNorm", "SpareInt1", "res440",
             "LineNumber", "WiggleClip", "DataFormatCode", "SpareInt2", "MarkerMode", "GainValueCount",
             "ProfileDataType", "res472", "res476", "res480"]
REAL_NAMES = ["TraceIncrement", "TimeIncrement", "TimeRange", "StartTime", "SpareValue", "WiggleScale",
              "InputValueScaling", "StartX", "StartY", "StartZ", "EndX", "EndY", "EndZ", "PlotScale",
              "ShotPosition", "SourceReceiverDistance", "NominalFrequency", "LineIncrement", "CMPBinSize",
              "OffsetBinSize"]
REAL2_NAMES = ["AmplitudeZeroLevel", "ShotOffset", "ScansPerSecond", "MultiChannelNumber"]

def new_layout():
    f = [(n, STR, o) for n, o in STRING_FIELDS]
    f += [(n, "<i4", 420 + 4 * i) for i, n in enumerate(INT_NAMES)]
    f += [("NumberOfTraces", "<i4", 484), ("res488", "<i4", 488)]
    f += [(n, "<f8", 492 + 8 * i) for i, n in enumerate(REAL_NAMES)]
    f += [("TimeSliceClassRanges", ("<i2", (16, 2)), 652), ("HeaderComments", (STR, 12), 716),
          ("GainValueTimes", ("<f4", 8), 968), ("GainValueDecibels", ("<f4", 8), 1000)]
    f += [(n, "<f8", 1032 + 8 * i) for i, n in enumerate(REAL2_NAMES)]
    f += [("Flow", (FLOW_ENTRY, 40), 1128)]
    return struct(f, 3568)

def old_layout():
    f = [(n, STR, o) for n, o in STRING_FIELDS]
    f += [(n, "<i2", 420 + 2 * i) for i, n in enumerate(INT_NAMES)]
    f += [("NumberOfTraces", "<i4", 452), ("res488", "<i4", 456)]
    f += [(n, "<f4", 460 + 4 * i) for i, n in enumerate(REAL_NAMES)]
    f += [("TimeSliceClassRanges", ("<i2", (16, 2)), 540), ("HeaderComments", (STR, 12), 604),
          ("GainValueTimes", ("<f4", 8), 856), ("GainValueDecibels", ("<f4", 8), 888)]
    f += [(n, "<f4", 920 + 4 * i) for i, n in enumerate(REAL2_NAMES)]
    f += [("Flow", (FLOW_ENTRY, 20), 976)]
    return struct(f, 2196)

# The known values; the C++ test sets and expects the same ones.
TEXTS = {"ManualFileName": "manual.fil", "ProfileDirectionAxis": "X", "ProfileConstantAxis": "Z",
         "DataContent": "ZERO-OFFSET", "SpareText1": "spare1", "DateOfAcquisition": "13.12.2026",
         "PlotMode": "Wigglemode", "WiggleLineStyle": "LINIE", "FileNameSpecification": "manual input",
         "DistanceDimension": "METER", "TimeDimension": "\u00b5s", "SpareText2": "spare 2",
         "XAxisCaption": "DISTANCE [m]", "YAxisCaption": "TIME [\u00b5s]", "AmplitudeUnit": "mV",
         "ManualGainFileName": "gain.txt"}
INTS = {"NumberOfSamples": 512, "NumberOfTraces16": 64000, "WiggleFillMode": -1, "WiggleScaleNorm": 3,
        "SpareInt1": 7, "LineNumber": 12, "WiggleClip": 80, "DataFormatCode": 3, "SpareInt2": -9,
        "MarkerMode": 1, "GainValueCount": 3, "ProfileDataType": 0}
TRACES = 70000
REALS = {"TraceIncrement": 0.25, "TimeIncrement": 0.125, "TimeRange": 64.0, "StartTime": -12.5,
         "SpareValue": 2.5, "WiggleScale": 0.03125, "InputValueScaling": 1.5, "StartX": 1000.125,
         "StartY": -20.5, "StartZ": 3.25, "EndX": 1100.0, "EndY": -20.5, "EndZ": 3.25, "PlotScale": 0.0625,
         "ShotPosition": 4.5, "SourceReceiverDistance": 1.25, "NominalFrequency": 250.0, "LineIncrement": 0.5,
         "CMPBinSize": 0.75, "OffsetBinSize": 2.0, "AmplitudeZeroLevel": 10.5, "ShotOffset": -3.0,
         "ScansPerSecond": 64.0, "MultiChannelNumber": 2.0}
RANGES = [[10 * i, 10 * i + 5] for i in range(1, 17)]
COMMENTS = ["comment %d" % i for i in range(1, 13)]
GAIN_TIMES = [10.0 * i for i in range(1, 9)]
GAIN_DB = [1.5, 3.0, 4.5, 0, 0, 0, 0, 0]
FLOW = [("fk filter", list(range(1, 10)), 10, [0.5, 1.5, 2.5, 3.5], [1, 0, 1, 0]),
        ("gain", [-1] * 9, 0, [0.0] * 4, [0] * 4)]

def enc(s):
    return s.encode("cp1252")

def put_str(slot, s):
    b = enc(s)
    slot["len"] = len(b)
    slot["text"] = b

def get_str(slot):
    return bytes(slot["text"])[: int(slot["len"])].decode("cp1252")

def fill(rec, old):
    for n, v in TEXTS.items():
        put_str(rec[n], v)
    for n, v in INTS.items():
        rec[n] = np.int16(np.uint16(v & 0xFFFF).view(np.int16)) if old and v > 32767 else v
    rec["NumberOfTraces"] = TRACES
    for n, v in REALS.items():
        rec[n] = v
    rec["TimeSliceClassRanges"] = RANGES
    for i, c in enumerate(COMMENTS):
        put_str(rec["HeaderComments"][i], c)
    rec["GainValueTimes"] = GAIN_TIMES
    rec["GainValueDecibels"] = GAIN_DB
    for i, (name, ip, dc, val, used) in enumerate(FLOW):
        e = rec["Flow"][i]
        put_str(e["name"], name)
        e["intpar"] = ip
        e["dialog"] = dc
        e["value"] = val
        e["used"] = used

def check(rec, old):
    bad = []
    def expect(what, got, want):
        if isinstance(want, float):
            ok = np.float32(got) == np.float32(want) if old else float(got) == want
        else:
            ok = got == want
        if not ok:
            bad.append("%s: got %r, want %r" % (what, got, want))
    for n, v in TEXTS.items():
        expect(n, get_str(rec[n]), v)
    for n, v in INTS.items():
        got = int(rec[n])
        if old:  # the old layout keeps 16 bits
            got, v = got & 0xFFFF, v & 0xFFFF
        expect(n, got, v)
    expect("NumberOfTraces", int(rec["NumberOfTraces"]), TRACES)
    for n, v in REALS.items():
        expect(n, float(rec[n]), v)
    expect("TimeSliceClassRanges", rec["TimeSliceClassRanges"].tolist(), RANGES)
    for i, c in enumerate(COMMENTS):
        expect("HeaderComments[%d]" % (i + 1), get_str(rec["HeaderComments"][i]), c)
    expect("GainValueTimes", rec["GainValueTimes"].tolist(), GAIN_TIMES)
    expect("GainValueDecibels", rec["GainValueDecibels"].tolist(), GAIN_DB)
    for i, (name, ip, dc, val, used) in enumerate(FLOW):
        e = rec["Flow"][i]
        expect("Flow[%d].name" % i, get_str(e["name"]), name)
        expect("Flow[%d].intpar" % i, e["intpar"].tolist(), ip)
        expect("Flow[%d].dialog" % i, int(e["dialog"]), dc)
        expect("Flow[%d].value" % i, e["value"].tolist(), val)
        expect("Flow[%d].used" % i, e["used"].tolist(), used)
    for i in range(len(FLOW), len(rec["Flow"])):
        expect("Flow[%d] empty" % i, int(rec["Flow"][i]["name"]["len"]), 0)
    return bad

def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    cmd, path = sys.argv[1], sys.argv[2]
    old = cmd.endswith("-old")
    dt = old_layout() if old else new_layout()
    if cmd.startswith("write"):
        rec = np.zeros(1, dtype=dt)[0]
        fill(rec, old)
        with open(path, "wb") as f:
            f.write(rec.tobytes())
        return 0
    data = open(path, "rb").read()
    if len(data) != dt.itemsize:
        print("size %d, want %d" % (len(data), dt.itemsize))
        return 1
    bad = check(np.frombuffer(data, dtype=dt)[0], old)
    for b in bad:
        print(b)
    return 1 if bad else 0

if __name__ == "__main__":
    sys.exit(main())
