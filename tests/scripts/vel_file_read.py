#!/usr/bin/python3
"""Independent reader of a 1D velocity model file (".VEL"): a title line, a
label line, a line of position and second value, then one row per line of
depth and velocity, each a 10-character fixed field with "." as decimal
point, lines ended by CR LF.

usage: vel_file_read.py FILE.VEL
Prints "position P S" and "row DEPTH VELOCITY" for every row; exits 1 on a
malformed line."""
import sys


def main():
    data = open(sys.argv[1], "rb").read().decode("cp1252")
    if not data.endswith("\r\n"):
        print("last line without CR LF")
        return 1
    lines = data[:-2].split("\r\n")
    if len(lines) < 4:
        print("fewer than four lines")
        return 1
    fields = lambda line: [float(line[k:k + 10]) for k in range(0, len(line), 10)]
    print("position %g %g" % tuple(fields(lines[2])))
    for line in lines[3:]:
        if len(line) != 20:
            print("malformed row %r" % line)
            return 1
        print("row %.4f %.4f" % tuple(fields(line)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
