#!/usr/bin/env python3
"""GSSI DZT recordings read with numpy, independently of the program.

  dzt_oracle.py FILE OUT
      prints "channels samples bits start scans" and writes every stored
      sample (16-bit and 8-bit unsigned, 32-bit signed) in file order as
      little-endian int64 to OUT

The scans begin behind one header block per channel; a header that states a
block shorter than 1,024 bytes counts its blocks in kilobytes (SIR-4000).
"""
import sys

import numpy as np


def stored(name):
    """The header's "channels samples bits start scans" and every stored sample
    in file order as int64; the 128 header bytes."""
    data = np.fromfile(name, dtype=np.uint8)
    header = data[:128]
    block = int(header[2:4].view("<i2")[0])
    samples = int(header[4:6].view("<u2")[0])
    bits = int(header[6:8].view("<u2")[0])
    channels = int(header[52:54].view("<i2")[0])
    start = 1024 * block if block < 1024 else block * channels
    dtype = {8: "<u1", 16: "<u2", 32: "<i4"}[bits]
    width = bits // 8
    scans = (data.size - start) // (width * samples * channels)
    values = data[start:start + scans * channels * samples * width].view(dtype).astype("<i8")
    return (channels, samples, bits, start, scans), values, header


def main():
    counts, values, _ = stored(sys.argv[1])
    values.tofile(sys.argv[2])
    print(*counts)


if __name__ == "__main__":
    main()
