#!/usr/bin/python3
"""Independent readers for the project file-header table and the 2D panel.

  project_table.py csv-read FILE        the rows of a tab table read by Python's
                                        csv module: "row <n> <f0>|<f1>|..."
  project_table.py csv-write FILE ROW.. writes the rows (fields joined by "|")
                                        with csv's tab dialect (CR LF lines)
  project_table.py flow HEADER          the named entries of a header file's
                                        processing-flow block (struct module):
                                        "step <name> <int1..int8> <dialog> <v1..v4>"
  project_table.py header HEADER        chosen header values: "<name> <value>"
  project_table.py pdftext PDF          the text pdftotext finds in a printout
  project_table.py traces DATA FORMAT SAMPLES
                                        numpy: per trace "trace <k> <distance>
                                        <receiver x> <receiver y> <sample sum>"

The offsets are written from the published layout tables, not from the C++ code.
"""
import csv
import struct
import subprocess
import sys

import numpy as np

FLOW_OFFSET = 1128


def csv_read(path):
    with open(path, newline="", encoding="cp1252") as f:
        for k, row in enumerate(csv.reader(f, delimiter="\t")):
            print("row", k + 1, "|".join(row), "fields", len(row))


def csv_write(path, rows):
    with open(path, "w", newline="", encoding="cp1252") as f:
        writer = csv.writer(f, delimiter="\t")
        for r in rows:
            writer.writerow(r.split("|"))


def flow(path):
    data = open(path, "rb").read()
    for k in range(40):
        o = FLOW_OFFSET + 61 * k
        length = data[o]
        if length == 0:
            continue
        name = data[o + 1:o + 1 + length].decode("cp1252")
        ints = struct.unpack_from("<9h", data, o + 21)
        dialog = struct.unpack_from("<h", data, o + 39)[0]
        values = struct.unpack_from("<4f", data, o + 41)
        print("step", name.replace(" ", "_"), *ints[:8], dialog, *("%.6g" % v for v in values))


def header(path):
    data = open(path, "rb").read()
    reals = ["TraceIncrement", "TimeIncrement", "TimeRange", "StartTime", "SpareValue", "WiggleScale",
             "InputValueScaling", "StartX", "StartY", "StartZ", "EndX", "EndY", "EndZ", "PlotScale",
             "ShotPosition", "SourceReceiverDistance", "NominalFrequency"]
    for i, name in enumerate(reals):
        print(name, "%.9g" % struct.unpack_from("<d", data, 492 + 8 * i)[0])
    print("NumberOfTraces", struct.unpack_from("<i", data, 484)[0])
    print("LineNumber", struct.unpack_from("<i", data, 420 + 4 * 6)[0])
    print("ProfileDataType", struct.unpack_from("<i", data, 420 + 4 * 12)[0])
    comments = []
    for k in range(12):
        o = 716 + 21 * k
        comments.append(data[o + 1:o + 1 + data[o]].decode("cp1252"))
    print("Comment", "".join(comments).replace(" ", "_"))


def traces(path, fmt, samples):
    head, kind = {2: (156, "<i2"), 3: (158, "<f4")}[fmt]
    record = np.dtype({"names": ["number", "distance", "rx", "ry", "samples"],
                       "formats": ["<i4", "<f8", "<f8", "<f8", (kind, samples)],
                       "offsets": [0, 46, 70, 78, head], "itemsize": head + samples * np.dtype(kind).itemsize})
    rows = np.fromfile(path, dtype=record)
    for r in rows:
        print("trace", int(r["number"]), "%.6g" % r["distance"], "%.6g" % r["rx"], "%.6g" % r["ry"],
              "%.6g" % float(np.sum(r["samples"].astype(np.float64))))


def main(argv):
    mode = argv[1]
    if mode == "csv-read":
        csv_read(argv[2])
    elif mode == "csv-write":
        csv_write(argv[2], argv[3:])
    elif mode == "flow":
        flow(argv[2])
    elif mode == "header":
        header(argv[2])
    elif mode == "pdftext":
        print(subprocess.run(["pdftotext", "-layout", argv[2], "-"], check=True, capture_output=True,
                             text=True).stdout)
    elif mode == "traces":
        traces(argv[2], int(argv[3]), int(argv[4]))
    else:
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
