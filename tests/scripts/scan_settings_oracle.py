#!/usr/bin/python3
"""Independent reader and writer of the scan window's settings file.

  read FILE   checks the 58 lines (CR LF, one value each of the right kind)
              and prints selected lines as line=value
  write FILE  writes a settings file of known values in varied number forms
"""
import struct
import sys

INTS = {1, 2, 3, 4, 5, 6, 19, 20, 21, 23, 24, 26, 27, 29, 30, 31, 35, 42, 44, 45, 51, 53, 56, 57}
BOOLS = {11, 12, 13, 14, 15, 16, 17, 18, 36, 37, 39, 40, 41, 43, 46, 50, 52, 54, 55}
REALS = {7, 8, 9, 10, 32, 33, 34, 47, 48, 49, 58}
TEXTS = {22, 25, 28, 38}
SHOWN = [1, 2, 3, 6, 7, 8, 9, 10, 13, 15, 20, 22, 23, 31, 38, 42, 43, 44, 47, 49, 53, 56, 57, 58]


def fail(msg):
    print(msg)
    sys.exit(1)


def single(text):
    return struct.unpack("<f", struct.pack("<f", float(text)))[0]


def read(name):
    data = open(name, "rb").read()
    if not data.endswith(b"\r\n") or data.count(b"\n") != data.count(b"\r\n"):
        fail("lines must end in CR LF")
    lines = data.decode("cp1252").split("\r\n")[:-1]
    if len(lines) != 58:
        fail(f"{len(lines)} lines, not 58")
    values = {}
    for n, text in enumerate(lines, 1):
        if n in INTS:
            values[n] = str(int(text))
        elif n in BOOLS:
            if text not in ("0", "1"):
                fail(f"line {n} is no check box value: {text!r}")
            values[n] = text
        elif n in REALS:
            values[n] = repr(single(text))
        else:
            values[n] = text
    if lines[42] != lines[40]:
        fail("line 43 must repeat line 41")
    print(" ".join(f"{n}={values[n]}" for n in SHOWN))


def write(name):
    lines = {n: "0" for n in range(1, 59)}
    lines.update({1: "3", 2: "2", 3: "11", 4: "12", 5: "13", 6: "14", 7: "2.5E-1", 8: "0.12", 9: "400",
                  10: "1.5", 11: "0", 13: "1", 14: "1", 15: "1", 19: "1", 20: "2", 21: "1",
                  22: "Courier", 23: "9", 24: "255", 25: "Arial", 26: "8", 27: "0", 28: "Symbol", 29: "12",
                  30: "65280", 31: "51", 32: "2e0", 33: "100", 34: "900.5", 35: "5", 38: "C:\\Daten",
                  42: "190", 43: "1", 44: "150", 45: "1", 46: "1", 47: "60", 48: "4", 49: "2000",
                  50: "1", 51: "3", 52: "1", 53: "2", 54: "1", 55: "0", 56: "350", 57: "300", 58: "1.25"})
    text = "".join(lines[n] + "\r\n" for n in range(1, 59))
    open(name, "wb").write(text.encode("cp1252"))


def main():
    cmd, arg = sys.argv[1], sys.argv[2]
    if cmd == "read":
        read(arg)
    elif cmd == "write":
        write(arg)
    else:
        fail("unknown command " + cmd)


if __name__ == "__main__":
    main()
