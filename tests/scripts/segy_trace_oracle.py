#!/usr/bin/env python3
"""SEG-Y traces as segyio writes and reads them.

  segy_trace_oracle.py fixture FILE big|little FORMAT [AMPLITUDE]
      writes a five-trace file of sample format FORMAT (1, 2, 3, 5 or 8) with
      varied coordinates, scalars, elevations and delays, then prints it as
      segyio reads it back (see dump); float samples spread about AMPLITUDE
      (1000 unless given)
  segy_trace_oracle.py dump FILE big|little
      one line per trace: "sx sy gx gy offset gelev selev gdatum sdatum
      coordscalar elevscalar delay samples :" and the samples (%.17g)
  segy_trace_oracle.py npy FILE
      the values of a .npy array, one line, %.9g
"""
import sys

import numpy as np
import segyio

F = segyio.TraceField
FIELDS = [F.SourceX, F.SourceY, F.GroupX, F.GroupY, F.offset, F.ReceiverGroupElevation,
          F.SourceSurfaceElevation, F.ReceiverDatumElevation, F.SourceDatumElevation,
          F.SourceGroupScalar, F.ElevationScalar, F.DelayRecordingTime, F.TRACE_SAMPLE_COUNT]
SAMPLES = 50
DTYPES = {1: np.float32, 2: np.int32, 3: np.int16, 5: np.float32, 8: np.int8}


def dump(name, endian):
    with segyio.open(name, ignore_geometry=True, endian=endian) as f:
        for i in range(f.tracecount):
            h = f.header[i]
            values = [str(h[field]) for field in FIELDS]
            samples = ["%.17g" % v for v in np.asarray(f.trace[i], dtype=np.float64)]
            print(" ".join(values), ":", " ".join(samples))


def repack_as_int8(name, endian):
    """segyio 1.8 writes 1-byte samples wrongly (it reads them right): the
    file is written with 4-byte samples holding int8 values and packed here."""
    order = ">" if endian == "big" else "<"
    with open(name, "rb") as f:
        data = bytearray(f.read())
    out = data[:3600]
    out[3224:3226] = np.array([8], dtype=order + "i2").tobytes()
    trace_bytes = 240 + 4 * SAMPLES
    for at in range(3600, len(data), trace_bytes):
        out += data[at:at + 240]
        values = np.frombuffer(bytes(data[at + 240:at + trace_bytes]), dtype=order + "f4")
        out += values.astype(np.int8).tobytes()
    with open(name, "wb") as f:
        f.write(out)


def fixture(name, endian, fmt, amplitude=1000.0):
    recipe = segyio.spec()
    recipe.format = 5 if fmt == 8 else fmt
    recipe.samples = list(range(SAMPLES))
    recipe.tracecount = 5
    recipe.endian = endian
    rng = np.random.default_rng(fmt)
    scalars = [-100, 0, 10, -100, 1]
    with segyio.create(name, recipe) as f:
        for i in range(5):
            elevations = {F.ReceiverGroupElevation: 1234 + i, F.SourceSurfaceElevation: 1200 - i}
            if i == 3:  # both zero: the datum elevations stand in
                elevations = {F.ReceiverGroupElevation: 0, F.SourceSurfaceElevation: 0,
                              F.ReceiverDatumElevation: 0, F.SourceDatumElevation: 777}
            f.header[i] = {
                F.TRACE_SEQUENCE_FILE: i + 1,
                F.SourceX: 4830000 + 37 * i, F.SourceY: -6120000 - 11 * i,
                F.GroupX: 4830500 + 41 * i, F.GroupY: -6120500 + 13 * i,
                F.offset: 250 + 25 * i,
                F.SourceGroupScalar: scalars[i], F.ElevationScalar: [-10, 0, 100, -10, 0][i],
                F.DelayRecordingTime: 12 + i,
                F.TRACE_SAMPLE_COUNT: SAMPLES, F.TRACE_SAMPLE_INTERVAL: 4000,
                **elevations,
            }
            if DTYPES[fmt] in (np.float32,):
                data = rng.normal(0, amplitude, SAMPLES).astype(np.float32)
                data[3] = 0
            else:
                info = np.iinfo(DTYPES[fmt])
                data = rng.integers(info.min, info.max, SAMPLES, endpoint=True).astype(DTYPES[fmt])
            f.trace[i] = data.astype(np.float32) if fmt == 8 else data
        f.bin.update({segyio.BinField.Interval: 4000, segyio.BinField.Samples: SAMPLES})
    if fmt == 8:
        repack_as_int8(name, endian)
    dump(name, endian)


def main():
    command = sys.argv[1]
    if command == "fixture":
        fixture(sys.argv[2], sys.argv[3], int(sys.argv[4]), *(float(a) for a in sys.argv[5:6]))
    elif command == "dump":
        dump(sys.argv[2], sys.argv[3])
    elif command == "npy":
        print(" ".join("%.9g" % v for v in np.load(sys.argv[2]).ravel()))
    else:
        sys.exit("unknown command " + command)


main()
