#!/usr/bin/env python3
"""Independent check of model raster text files.

  raster_text.py MODEL.json

MODEL.json describes a raster of flat layers and the files written for it:
  {"nx": .., "nz": .., "ny": .., "z0": .., "dz": ..,
   "layers": [{"top": depth, "values": [p1, p2, p3], "gradients": [g1, g2, g3]}, ...],
   "files": [{"name": path, "width": w, "decimals": d, "content": 0|1|2|"layer"}]}
Layer n (counted from 1) holds from its top down to the next layer's top; a
row at depth z of layer n carries values + gradients * (z - top). Every file
must have the size (nx + 1) (ny + 1) (w (nz + 1) + 2 ceil((nz + 1) / 10)),
lines of ten w-wide fields ended by CR LF (the last line of a column's block
the rest), read with numpy.genfromtxt(delimiter=[w] * 10), and hold the
expected values within half a unit of the last decimal.
Exit code 0 when all agree, 1 with the differences otherwise.
"""
import io
import json
import math
import sys

import numpy as np


def expected_column(model, content):
    nz = model["nz"]
    z = model["z0"] + np.arange(nz + 1) * model["dz"]
    out = np.zeros(nz + 1)
    for k, depth in enumerate(z):
        number = 0
        for n, layer in enumerate(model["layers"], 1):
            if depth >= layer["top"] - 1e-9:
                number = n
        layer = model["layers"][number - 1]
        if content == "layer":
            out[k] = number
        else:
            out[k] = layer["values"][content] + layer["gradients"][content] * (depth - layer["top"])
    return out


def check_file(model, recipe, problems):
    name, width, content = recipe["name"], recipe["width"], recipe["content"]
    nx, nz, ny = model["nx"], model["nz"], model["ny"]
    rows = nz + 1
    lines_per_block = math.ceil(rows / 10)
    size = (nx + 1) * (ny + 1) * (width * rows + 2 * lines_per_block)
    with open(name, "rb") as f:
        raw = f.read()
    if len(raw) != size:
        problems.append("%s: %d bytes, the layout needs %d" % (name, len(raw), size))
        return
    lines = raw.split(b"\r\n")
    if lines[-1] != b"" or any(b"\n" in line or b"\r" in line for line in lines[:-1]):
        problems.append("%s: lines are not ended by CR LF" % name)
        return
    lines = lines[:-1]
    for i, line in enumerate(lines):
        in_block = i % lines_per_block
        fields = 10 if in_block < lines_per_block - 1 else rows - 10 * (lines_per_block - 1)
        if len(line) != fields * width:
            problems.append("%s line %d: %d characters, expected %d" % (name, i + 1, len(line), fields * width))
            return
    table = np.genfromtxt(io.BytesIO(raw), delimiter=[width] * 10)
    table = table.reshape(-1, 10)
    columns = table.reshape((nx + 1) * (ny + 1), lines_per_block * 10)[:, :rows]
    want = expected_column(model, content)
    tolerance = 0.5 if content == "layer" else 0.5 * 10.0 ** (-recipe["decimals"]) + 1e-6 * np.abs(want)
    bad = np.argwhere(np.abs(columns - want[None, :]) > tolerance)
    for c, k in bad[:10]:
        problems.append("%s column %d row %d: %r, expected %r" % (name, c, k, columns[c, k], want[k]))


def main():
    with open(sys.argv[1]) as f:
        model = json.load(f)
    problems = []
    for recipe in model["files"]:
        check_file(model, recipe, problems)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
