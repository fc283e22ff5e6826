#!/usr/bin/env python3
"""SEG-Y file headers as segyio reads and writes them.

  segy_oracle.py read FILE big|little
      prints "interval samples format sweep" of the binary header
  segy_oracle.py write FILE big|little INTERVAL SAMPLES FORMAT SWEEP
      writes a two-trace file with these binary-header values and prints them
      as segyio reads the file back
  segy_oracle.py ebcdic
      prints the 256 bytes that `dd conv=ascii` makes of the bytes 0..255, in hex
"""
import subprocess
import sys

import numpy as np
import segyio

B = segyio.BinField

def header_values(name, endian):
    with segyio.open(name, ignore_geometry=True, endian=endian) as f:
        return f.bin[B.Interval], f.bin[B.Samples], f.bin[B.Format], f.bin[B.SweepLength]

def main():
    command = sys.argv[1]
    if command == "read":
        print(*header_values(sys.argv[2], sys.argv[3]))
    elif command == "write":
        name, endian = sys.argv[2], sys.argv[3]
        interval, samples, fmt, sweep = (int(v) for v in sys.argv[4:8])
        recipe = segyio.spec()
        recipe.format = 5
        recipe.samples = list(range(samples))
        recipe.tracecount = 2
        recipe.endian = endian
        with segyio.create(name, recipe) as f:
            for i in range(2):
                f.header[i] = {segyio.TraceField.TRACE_SEQUENCE_FILE: i + 1}
                f.trace[i] = np.arange(samples, dtype=np.float32) * (i + 1)
            f.bin.update({B.Interval: interval, B.Samples: samples, B.SweepLength: sweep})
        if fmt != 5:
            with segyio.open(name, "r+", ignore_geometry=True, endian=endian) as f:
                f.bin.update({B.Format: fmt})
        print(*header_values(name, endian))
    elif command == "ebcdic":
        done = subprocess.run(["dd", "conv=ascii", "status=none"], input=bytes(range(256)),
                              capture_output=True, check=True)
        print(done.stdout.hex())
    else:
        sys.exit("unknown command " + command)

main()
