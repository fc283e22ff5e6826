"""Independent parser of an ASCII model file written from a layer show: every
line is a layer number, one blank, then x, depth and velocity as 23-character
reals (" 1.25000000000000E+0001") separated by blanks, ended by CR LF.

usage: model_file_check.py FILE.mod
Prints, per model layer in file order, "layer N count C" and its first and
last point; exits 1 on the first malformed line."""
import re
import sys

REAL = r"[ -]\d\.\d{14}E[+-]\d{4}"
LINE = re.compile(r"^(\d+) (" + REAL + r") (" + REAL + r") (" + REAL + r")\r$")


def main():
    data = open(sys.argv[1], "rb").read().decode("ascii")
    if data and not data.endswith("\r\n"):
        print("last line without CR LF")
        return 1
    layers = []
    for number, line in enumerate(data.split("\n")[:-1], 1):
        m = LINE.match(line)
        if not m:
            print("malformed line %d: %r" % (number, line))
            return 1
        layer = int(m.group(1))
        point = [float(m.group(k)) for k in (2, 3, 4)]
        if not layers or layers[-1][0] != layer:
            layers.append([layer, []])
        layers[-1][1].append(point)
    for layer, points in layers:
        print("layer %d count %d first %.6g %.6g %.6g last %.6g %.6g %.6g"
              % (layer, len(points), *points[0], *points[-1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
