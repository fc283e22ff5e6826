#!/usr/bin/python3
"""A processing flow (".pfl", 40 entries of 61 bytes) through a numpy dtype
built from the entry's byte offsets, independently of the C++ packing.

Usage: flow_layout.py read FLOWFILE OUTPUT
       flow_layout.py write FLOWFILE INPUT
One line per entry (40 lines):
  length name-bytes(40 hex digits) int1..int9 dialog value1..value4(8 hex digits
  each, the single's bits) used1..used4
"""
import sys

import numpy as np

ENTRY = np.dtype({
    "names": ["length", "name", "ints", "dialog", "values", "used"],
    "formats": ["u1", ("u1", 20), ("<i2", 9), "<i2", ("<u4", 4), ("u1", 4)],
    "offsets": [0, 1, 21, 39, 41, 57],
    "itemsize": 61,
})


def entry_line(e):
    return " ".join([str(int(e["length"])), bytes(e["name"].tolist()).hex()]
                    + [str(int(v)) for v in e["ints"]] + [str(int(e["dialog"]))]
                    + ["%08x" % int(v) for v in e["values"]] + [str(int(v)) for v in e["used"]])


def main():
    mode, flow_file, other = sys.argv[1], sys.argv[2], sys.argv[3]
    if mode == "read":
        data = np.fromfile(flow_file, dtype=ENTRY, count=40)
        assert data.size == 40 and ENTRY.itemsize * 40 == 2440
        with open(other, "w") as out:
            for e in data:
                out.write(entry_line(e) + "\n")
    else:
        data = np.zeros(40, dtype=ENTRY)
        with open(other) as f:
            for k, line in enumerate(f):
                t = line.split()
                data[k]["length"] = int(t[0])
                data[k]["name"] = list(bytes.fromhex(t[1]))
                data[k]["ints"] = [int(v) for v in t[2:11]]
                data[k]["dialog"] = int(t[11])
                data[k]["values"] = [int(v, 16) for v in t[12:16]]
                data[k]["used"] = [int(v) for v in t[16:20]]
        data.tofile(flow_file)


if __name__ == "__main__":
    main()
