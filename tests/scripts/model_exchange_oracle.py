#!/usr/bin/python3
"""Independent readers of the modelling window's exchange files.

  ascii FILE
      checks the layout (layer number, two blanks, eight numbers of at most 7
      significant digits, single blanks, CR LF) and prints "layer x z p1 p2 p3 g1 g2 g3"
  csv FILE INCREMENT X0 X1 LAYER...      (LAYER = "x:z,x:z,...", layers in order)
      the table has a row per position X0, X0 + INCREMENT ... X1; each layer's
      depth column equals numpy.interp inside the layer's x range and 0 outside
  ras FILE BASE
      the table runs y, x, z (z innermost) over its line-1 grid and its five value
      columns equal the raster files BASE.FDP ... BASE.FDI read as free numbers
  vel FILE
      prints the rows of a 1D velocity model after its three head lines
Exit code 0 when all holds, 1 with the differences otherwise.
"""
import re
import sys

import numpy as np


def ascii_model(args):
    ok = True
    raw = open(args[0], "rb").read().decode("ascii")
    if raw and not raw.endswith("\r\n"):
        print("last line without CR LF")
        ok = False
    number = r"-?\d+(?:\.\d+)?(?:E-?\d+)?"
    pattern = re.compile(rf"^(\d+)  ({number})(?: ({number})){{7}}$")
    for line in raw.split("\r\n")[:-1]:
        if not pattern.match(line):
            print("layout:", repr(line))
            ok = False
            continue
        fields = line.split()
        for f in fields[1:]:
            digits = re.sub(r"E.*", "", f).replace("-", "").replace(".", "").lstrip("0")
            if len(digits) > 7:
                print("more than 7 digits:", f)
                ok = False
        print(" ".join([fields[0]] + [repr(float(f)) for f in fields[1:]]))
    return ok


def csv_table(args):
    name, inc, x0, x1 = args[0], float(args[1]), float(args[2]), float(args[3])
    layers = [np.array([[float(v) for v in p.split(":")] for p in layer.split(",")]) for layer in args[4:]]
    lines = open(name, "rb").read().decode("ascii").split("\r\n")
    assert lines[-1] == ""
    header, rows = lines[0], lines[1:-1]
    ok = True
    expected = np.arange(x0, x1 + inc / 2, inc)
    if len(rows) != expected.size:
        print(f"{len(rows)} rows, expected {expected.size}")
        return False
    table = np.array([[float(v) for v in r.split(",")] for r in rows])
    if not np.allclose(table[:, 0], expected, atol=1e-5):
        print("positions", table[:, 0])
        ok = False
    if table.shape[1] != 1 + 2 * len(layers):
        print("columns", table.shape[1], "header", header)
        return False
    for n, pts in enumerate(layers):
        inside = (expected >= pts[0, 0] - 1e-6) & (expected <= pts[-1, 0] + 1e-6)
        want = np.where(inside, np.interp(expected, pts[:, 0], pts[:, 1]), 0.0)
        got = table[:, 1 + 2 * n]
        if not np.allclose(got, want, atol=1e-5):
            print(f"layer {n + 1} depths {got} expected {want}")
            ok = False
    print(f"{len(rows)} rows")
    return ok


def ras(args):
    lines = open(args[0], "rb").read().decode("ascii").split("\r\n")
    head = lines[0].split()
    nx, nz, ny, dx = int(head[0]), int(head[1]), int(head[2]), float(head[3])
    table = np.array([[float(v) for v in l.split()] for l in lines[1:] if l])
    ok = table.shape == (nx * nz * ny, 8)
    if not ok:
        print("shape", table.shape, "expected", (nx * nz * ny, 8))
        return False
    x, y, z = table[:, 0], table[:, 1], table[:, 2]
    grid = table.reshape(ny, nx, nz, 8)
    if not (np.allclose(np.diff(grid[:, :, :, 2], axis=2), dx) and np.allclose(np.diff(grid[:, :, :, 0], axis=1), dx)
            and np.all(np.diff(grid[:, :, :, 0], axis=2) == 0)):
        print("the points do not run y, x, z")
        ok = False
    for f, ext in enumerate([".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"]):
        try:
            values = np.array(open(args[1] + ext).read().split(), dtype=float)
        except FileNotFoundError:
            values = np.zeros(nx * nz * ny)
        if not np.allclose(table[:, 3 + f], values, atol=1e-6):
            print(ext, "differs")
            ok = False
    print(f"{nx} {nz} {ny} {dx} x {x.min()}..{x.max()} z {z.min()}..{z.max()}")
    return ok


def vel(args):
    lines = open(args[0], "rb").read().decode("ascii").splitlines()
    for l in lines[3:]:
        if l.strip():
            d, v = (float(t) for t in l.split())
            print(f"{d:g} {v:g}")
    return True


def profile(args):
    """profile FILE TRACES SAMPLES TRACE...: float samples after a fixed header per record."""
    raw = np.fromfile(args[0], dtype=np.uint8)
    traces, samples = int(args[1]), int(args[2])
    if raw.size % traces:
        print(f"{raw.size} bytes are not {traces} records")
        return False
    record = raw.size // traces
    header = record - 4 * samples
    data = raw.reshape(traces, record)[:, header:].copy().view("<f4")
    print(f"{traces} {samples} header {header}")
    for t in (int(a) for a in args[3:]):
        print(" ".join(f"{v:g}" for v in data[t - 1]))
    return True


def main():
    commands = {"ascii": ascii_model, "csv": csv_table, "ras": ras, "vel": vel, "profile": profile}
    if len(sys.argv) < 2 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    sys.exit(0 if commands[sys.argv[1]](sys.argv[2:]) else 1)


if __name__ == "__main__":
    main()
