#!/usr/bin/env python3
"""Times segyio reading every trace of a SEG-Y file into memory.

  segyio_read.py FILE REPEATS [big|little]
      prints the median seconds of REPEATS reads after an untimed one; without
      the byte order it is taken from the binary header's sample format code
"""
import struct
import sys

import segyio

from reference_timing import median_time

# Sample format codes of the binary header (bytes 3225-3226).
FORMATS = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 15, 16}


def byte_order(name):
    """'big' or 'little': the order in which the format code is a known one."""
    with open(name, "rb") as f:
        f.seek(3224)
        code = f.read(2)
    if len(code) == 2:
        if struct.unpack(">H", code)[0] in FORMATS:
            return "big"
        if struct.unpack("<H", code)[0] in FORMATS:
            return "little"
    sys.exit("%s: no known sample format code in either byte order" % name)


def main():
    name, repeats = sys.argv[1], int(sys.argv[2])
    endian = sys.argv[3] if len(sys.argv) > 3 else byte_order(name)

    def read():
        with segyio.open(name, ignore_geometry=True, endian=endian) as f:
            data = f.trace.raw[:]
        assert data.shape[0] > 0

    print(median_time(read, repeats))


main()
