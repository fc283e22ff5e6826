#!/usr/bin/python3
"""Independent reader and writer of two files of the CMP panel.

  cmp_panel_formats.py list-read FILE
      Prints the states of an ensemble list file, one byte per entry
      (1 checked, 0 not), as "0 1 0 ...".
  cmp_panel_formats.py list-write FILE B1 B2 ...
      Writes an ensemble list file with the given bytes.
  cmp_panel_formats.py dst-check FILE ROW1 ROW2 ...
      Checks a shot geometry file: line i is the integer i without leading
      blanks, then five numbers each after one blank, each 23 characters (a
      blank or "-", a digit, ".", 14 digits, "E", sign, 4 digits), equal to
      ROWi ("position,shotx,shoty,recx,recy") to 15 significant digits.
  cmp_panel_formats.py dst-write FILE ROW1 ROW2 ...
      Writes a shot geometry file of those rows in the same form.
Exit 0 when all is well, 1 with the differences otherwise.
"""
import re
import sys

NUMBER = re.compile(r"^[ -][0-9]\.[0-9]{14}E[+-][0-9]{4}$")


def list_read(path):
    data = open(path, "rb").read()
    for b in data:
        if b not in (0, 1):
            print("byte other than 0 or 1:", b)
            return 1
    print(" ".join(str(b) for b in data))
    return 0


def list_write(path, values):
    open(path, "wb").write(bytes(int(v) for v in values))
    return 0


def dst_check(path, rows):
    text = open(path, "rb").read().decode("ascii")
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    problems = []
    if len(lines) != len(rows):
        problems.append("%d lines, %d expected" % (len(lines), len(rows)))
    for i, (line, row) in enumerate(zip(lines, rows), start=1):
        head = str(i)
        if not line.startswith(head + " "):
            problems.append("line %d does not start with %r: %r" % (i, head, line))
            continue
        rest = line[len(head):]
        if len(rest) != 5 * 24:
            problems.append("line %d: %d characters after the number" % (i, len(rest)))
            continue
        want = [float(v) for v in row.split(",")]
        for k in range(5):
            field = rest[k * 24:(k + 1) * 24]
            if field[0] != " " or not NUMBER.match(field[1:]):
                problems.append("line %d field %d malformed: %r" % (i, k + 1, field))
                continue
            value = float(field[1:])
            if abs(value - want[k]) > 1e-14 * max(abs(want[k]), 1e-300):
                problems.append("line %d field %d: %r != %r" % (i, k + 1, value, want[k]))
    for p in problems:
        print(p)
    return 1 if problems else 0


def number23(value):
    mantissa, exponent = ("%.14E" % value).split("E")
    sign = "-" if mantissa.startswith("-") else " "
    return "%s%sE%s%04d" % (sign, mantissa.lstrip("-"), "-" if int(exponent) < 0 else "+", abs(int(exponent)))


def dst_write(path, rows):
    with open(path, "wb") as f:
        for i, row in enumerate(rows, start=1):
            values = [float(v) for v in row.split(",")]
            f.write((str(i) + "".join(" " + number23(v) for v in values) + "\r\n").encode("ascii"))
    return 0


def main():
    cmd = sys.argv[1]
    if cmd == "list-read":
        return list_read(sys.argv[2])
    if cmd == "list-write":
        return list_write(sys.argv[2], sys.argv[3:])
    if cmd == "dst-write":
        return dst_write(sys.argv[2], sys.argv[3:])
    if cmd == "dst-check":
        return dst_check(sys.argv[2], sys.argv[3:])
    print("unknown command", cmd)
    return 1


if __name__ == "__main__":
    sys.exit(main())
