#!/usr/bin/python3
"""Independent checks of the text files the header editors write and read.

  header_text_formats.py dst FILE
      Every line must be a trace number and seven 23-character reals
      (" d.ddddddddddddddE+dddd", sign in the first place), each behind one
      blank, ended by CR LF. Prints one line per trace: the trace number and
      the seven values as Python reads them (repr).

  header_text_formats.py write-dst FILE COUNT
      Writes a .DST of COUNT traces from its own formatter: distance 0.5 t,
      shot x 500000.125 + t, shot y -t / 8, receiver x 1e-3 t, receiver y
      -1e6 t, shot z 0, receiver z 2 t.

  header_text_formats.py layout FILE
      "TraceHeaderAsciiFormat.txt": 15 CR LF lines, the separator index and 14
      places in the .DST real form. Prints the 15 numbers.

  header_text_formats.py loadtxt FILE DELIMITER
      numpy.loadtxt of the free layout (DELIMITER: tab, blank or comma);
      prints the shape and each column's sum.

  header_text_formats.py projective X1 Y1 U1 V1 ... X4 Y4 U4 V4 X Y
      Fits the plane projective transform of four pairs with
      numpy.linalg.solve and prints the image of (X, Y).

Exit code 0 when all is well, 1 with the reason otherwise.
"""
import re
import sys

import numpy as np

REAL = r"[ -]\d\.\d{14}E[+-]\d{4}"
DST_LINE = re.compile(r"^(\d+)((?: " + REAL + r"){7})$")


def fail(text):
    print(text)
    sys.exit(1)


def dst_text(v):
    m, e = ("%.14E" % abs(v)).split("E")
    sign = "-" if v < 0 else " "
    return "%s%sE%s%04d" % (sign, m, "-" if int(e) < 0 else "+", abs(int(e)))


def check_dst(path):
    data = open(path, "rb").read()
    if not data.endswith(b"\r\n"):
        fail("no CR LF at the end")
    lines = data[:-2].split(b"\r\n")
    for k, raw in enumerate(lines, start=1):
        line = raw.decode("ascii")
        m = DST_LINE.match(line)
        if not m:
            fail("line %d does not match: %r" % (k, line))
        if int(m.group(1)) == 1 and len(line) != 169:
            fail("trace 1 line has %d characters" % len(line))
        values = [float(x) for x in re.findall(REAL, m.group(2))]
        print(m.group(1), " ".join(repr(v) for v in values))


def write_dst(path, count):
    with open(path, "wb") as f:
        for t in range(1, count + 1):
            values = [0.5 * t, 500000.125 + t, -t / 8, 1e-3 * t, -1e6 * t, 0.0, 2.0 * t]
            f.write((str(t) + "".join(" " + dst_text(v) for v in values) + "\r\n").encode("ascii"))


def layout(path):
    data = open(path, "rb").read()
    lines = data.split(b"\r\n")
    if len(lines) != 16 or lines[-1] != b"":
        fail("expected 15 CR LF lines, got %d" % (len(lines) - 1))
    first = lines[0].decode("ascii")
    if not re.fullmatch(r"[0-2]", first):
        fail("separator line %r" % first)
    places = []
    for raw in lines[1:15]:
        text = raw.decode("ascii")
        if not re.fullmatch(REAL, text):
            fail("place line %r" % text)
        places.append(float(text))
    print(first, " ".join("%g" % p for p in places))


def loadtxt(path, delimiter):
    d = {"tab": "\t", "blank": None, "comma": ","}[delimiter]
    a = np.loadtxt(path, delimiter=d, ndmin=2)
    print(a.shape[0], a.shape[1], " ".join(repr(float(s)) for s in a.sum(axis=0)))


def projective(args):
    v = [float(a) for a in args]
    pairs = [v[4 * k:4 * k + 4] for k in range(4)]
    x, y = v[16], v[17]
    A, b = [], []
    for (xi, yi, ui, vi) in pairs:
        A.append([xi, yi, 1, 0, 0, 0, -xi * ui, -yi * ui])
        b.append(ui)
        A.append([0, 0, 0, xi, yi, 1, -xi * vi, -yi * vi])
        b.append(vi)
    h = np.linalg.solve(np.array(A), np.array(b))
    w = h[6] * x + h[7] * y + 1
    print(repr((h[0] * x + h[1] * y + h[2]) / w), repr((h[3] * x + h[4] * y + h[5]) / w))


def main():
    cmd = sys.argv[1]
    if cmd == "dst":
        check_dst(sys.argv[2])
    elif cmd == "write-dst":
        write_dst(sys.argv[2], int(sys.argv[3]))
    elif cmd == "layout":
        layout(sys.argv[2])
    elif cmd == "loadtxt":
        loadtxt(sys.argv[2], sys.argv[3])
    elif cmd == "projective":
        projective(sys.argv[2:])
    else:
        fail("unknown command " + cmd)


if __name__ == "__main__":
    main()
