#!/usr/bin/python3
"""Independent check of the six built-in colour palettes in a palette file.

Usage: default_palettes.py PALETTE.FIL
Recomputes the 129 entries of each predefined palette with numpy (float32,
clip, rint = halves to even) and compares them and the file layout.
"""
import sys

import numpy as np

RAINBOW1 = [(10, 10, 42), (10, 10, 42), (10, 10, 63), (0, 42, 63), (0, 42, 21), (0, 63, 21), (42, 63, 21),
            (63, 63, 0), (63, 42, 0), (63, 42, 42), (63, 21, 21), (63, 0, 0), (63, 21, 63), (63, 0, 42),
            (42, 0, 42), (42, 0, 63), (42, 0, 63)]
RAINBOW2 = [(0, 0, 30), (0, 0, 40), (0, 0, 55), (10, 20, 60), (0, 30, 0), (0, 40, 0), (20, 50, 0), (40, 50, 5),
            (60, 60, 10), (60, 50, 10), (60, 30, 20), (60, 15, 0), (60, 0, 10), (60, 0, 40), (60, 0, 60),
            (50, 0, 50), (40, 0, 40)]
BLUEGRAYRED = [(0, 0, 40), (0, 0, 50), (5, 10, 55), (10, 20, 60), (32, 32, 32), (40, 40, 40), (48, 48, 48),
               (56, 56, 56), (64, 64, 64), (56, 56, 56), (48, 48, 48), (40, 40, 40), (32, 32, 32), (60, 0, 60),
               (50, 0, 50), (40, 0, 40), (30, 0, 30)]


def grey(levels):
    return [(v, v, v) for v in levels]


PALETTES = [
    ("Rainbow1", RAINBOW1),
    ("Rainbow2", RAINBOW2),
    ("Gray1", grey([4 * j for j in range(17)])),
    ("Gray2", grey([8 * j if j <= 8 else 128 - 8 * j for j in range(17)])),
    ("Gray3", grey([64 - 8 * j if j <= 8 else 8 * j - 64 for j in range(17)])),
    ("BlueGrayRed", BLUEGRAYRED),
]


def expected(control):
    c = np.array(control, dtype=np.float64) * 4.0  # 17 x 3
    out = np.zeros((129, 3), dtype=np.float64)
    out[0::8] = c
    k = np.arange(1, 8, dtype=np.float64)[:, None]
    for j in range(1, 17):
        v = (c[j] - c[j - 1])[None, :] * k / 8.0 + c[j - 1][None, :]
        v = np.clip(v.astype(np.float32), np.float32(0), np.float32(255))
        out[8 * (j - 1) + 1:8 * (j - 1) + 8] = np.rint(v)
    return np.clip(out, 0, 255).astype(np.int64)


def main():
    data = open(sys.argv[1], "rb").read()
    if b"\n" in data.replace(b"\r\n", b""):
        print("line ends are not CR LF")
        return 1
    lines = data.split(b"\r\n")
    if lines[-1] != b"":
        print("file does not end with a line end")
        return 1
    lines = lines[:-1]
    if len(lines) != 6 * 131:
        print("expected %d lines, found %d" % (6 * 131, len(lines)))
        return 1
    failures = 0
    for p, (name, control) in enumerate(PALETTES):
        block = lines[131 * p:131 * (p + 1)]
        if block[0].decode("cp1252") != name or block[1] != str(p + 1).encode():
            print("palette %d: name/number %r %r" % (p + 1, block[0], block[1]))
            failures += 1
        want = expected(control)
        for i in range(129):
            line = block[2 + i]
            text = b"%4d%4d%4d" % tuple(int(x) for x in want[i])
            if line != text:
                print("%s entry %d: file %r, expected %r" % (name, i, line, text))
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
