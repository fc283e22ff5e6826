#!/usr/bin/python3
"""Reads a CMP index file with the struct module.

  cmp_index.py FILE REC...

FILE: int32 count N, then N records of five little-endian int32 (trace,
shot, receiver, CMP, offset number). Each REC is "t,s,r,c,o", the expected
records in order; exit 0 when the file holds exactly these, 1 otherwise.
"""
import struct
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    want = [tuple(int(v) for v in rec.split(",")) for rec in sys.argv[2:]]
    (n,) = struct.unpack_from("<i", data, 0)
    if len(data) != 4 + 20 * n:
        print("size %d does not hold %d records" % (len(data), n))
        return 1
    got = [struct.unpack_from("<5i", data, 4 + 20 * k) for k in range(n)]
    if got != want:
        print("records %s, expected %s" % (got, want))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
