#!/usr/bin/env python3
"""3D-Radar files for the import tests, and the oracle of the frequency path.

  radar_fixtures.py vol FILE N C S BITS HEADERLEN [NAVRECORDS]
      a ".vol": big-endian header words, a text part with DeltaZ="2.5E-10",
      little-endian floats; sample i of scan s of channel c is
      c * 1000 + s + i / 1000 (the second float of a complex pair is -1).
      With NAVRECORDS, the ".nav" beside it (the volume name without its last
      five characters): spacing 0.05, C channel lines with offsets 0.3 apart,
      and NAVRECORDS scan records (latitude 59 + s / 100, longitude 10 + s / 100,
      velocity s + 1).
  radar_fixtures.py h5 FILE CASE [NAME=VALUE ...]
      a ".3dr" written by h5py (see CASES); each NAME=VALUE sets a double
      attribute of the dataset, or of "/setup" with NAME "setup.x", to VALUE
      ("nan", "inf" and "-inf" allowed).
  radar_fixtures.py oracle FILE SCALING SAMPLES
      prints, one line per trace in the order of the profile (channel after
      channel, scan after scan), the first SAMPLES values of the time trace of
      the frequency data at index 0 of d0 and d1:
      2048 * irfft(-1j * S, 4096) * SCALING / 64,
      S the Hann-tapered bins placed from FirstBin, bins 0 and 2048 zero,
      bins from 2048 on dropped.
"""
import struct
import sys

import numpy as np


def vol(path, n, c, s, bits, header_length, nav_records=None):
    words = [0, header_length, n, c, s, bits]
    head = struct.pack(">6i", *words) + bytes(16) + struct.pack(">3i", 1, 2, 3) + bytes(8)
    if header_length > 60:
        head += struct.pack(">2i", 4, 5)
    text = b'<Volume>\n<Sampling DeltaX="0.01" DeltaZ="2.5E-10"/>\n'
    if header_length > len(head):
        head += (text + b" " * header_length)[:header_length - len(head)]
    head = head[:header_length] if header_length >= 60 else head[:header_length]
    samples = bytearray()
    for ch in range(c):
        for scan in range(s):
            for i in range(n):
                value = ch * 1000 + scan + i / 1000
                samples += struct.pack("<f", value)
                if bits != 32:
                    samples += struct.pack("<f", -1.0)
    with open(path, "wb") as f:
        f.write(head + bytes(max(0, header_length - len(head))) + bytes(samples))
    if nav_records is not None:
        lines = ['<Navigation SampleSpacingX="0.05">']
        for ch in range(c):
            lines.append('<Channel TransverseOffset="%g" RelativeScanTime="%g"/>' % (0.3 * ch, 0.5 * ch))
        for scan in range(nav_records):
            lines.append('<Scan Lat="%g" Lon="%g" Velocity="%g" Heading="90" DHeading="1"/>'
                         % (59 + scan / 100, 10 + scan / 100, scan + 1))
        with open(path[:-5] + ".nav", "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


def h5(path, case, attributes=()):
    import h5py
    with h5py.File(path, "w") as f:
        write_case(f, case)
        for assignment in attributes:
            name, value = assignment.split("=", 1)
            target = f["setup"] if name.startswith("setup.") else f["radarData/data"]
            target.attrs[name.split(".")[-1]] = float(value)


def write_case(f, case):
    setup = f.create_group("setup")
    setup.attrs["antennaElementSpacing"] = 0.075
    setup.attrs["samplingInterval"] = 0.025
    if case in ("time", "time-70000"):
        d4 = 70000 if case == "time-70000" else 6
        data = np.zeros((2, 2, 3, 2, d4), dtype=np.int32)
        for c in range(3):
            for l in range(2):
                data[0, 0, c, l, :] = [100 * c + 10 * l + v for v in range(d4)]
        data[1, :, :, :, :] = 9999
        data[:, 1, :, :, :] = 8888
        ds = f.create_dataset("radarData/data", data=data)
        ds.attrs["domain"] = np.bytes_("Time")
        ds.attrs["minTime"] = -2e-9
        ds.attrs["deltaTime"] = 1e-10
        ds.attrs["maxTime"] = 1e-9
        event = np.dtype([("xIndex", "<i4"), ("x", "<f8"), ("y", "<f8"), ("z", "<f8"), ("xVariance", "<f8"),
                          ("yVariance", "<f8"), ("zVariance", "<f8"), ("category", "<i4"), ("message", "S50")])
        f.create_dataset("events", data=np.array(
            [(2, 1.0, 2.0, 3.0, 0, 0, 0, 7, b"first"), (2, 0, 0, 0, 0, 0, 0, 8, b"second"),
             (3, 0, 0, 0, 0, 0, 0, 8, b"none"), (1, 0, 0, 0, 0, 0, 0, 5, b"nocat")], dtype=event))
        cat = np.dtype([("category", "<i4"), ("description", "S50")])
        setup.create_dataset("eventCategories", data=np.array([(7, b"Rock"), (8, b"None")], dtype=cat))
        return
    if case == "rank4":
        f.create_dataset("radarData/data", data=np.zeros((1, 2, 2, 4), dtype=np.int32))
        return
    complex_type = np.dtype([("r", "<f4"), ("i", "<f4")])
    bins = {"freq": 40, "freq-nodomain": 40, "freq-high": 20, "freq-onebin": 1, "freq-zerostep": 4}[case]
    data = np.zeros((1, 2, 2, 2, bins), dtype=complex_type)
    rng = np.random.default_rng(7)
    data["r"] = rng.standard_normal(data.shape)
    data["i"] = rng.standard_normal(data.shape)
    ds = f.create_dataset("radarData/data", data=data)
    if case != "freq-nodomain":
        ds.attrs["domain"] = np.bytes_("Frequency")
    step = 2e6
    ds.attrs["frequencyStep"] = 0.0 if case == "freq-zerostep" else step
    ds.attrs["minFrequency"] = 2040 * step if case == "freq-high" else 0.0
    ds.attrs["maxFrequency"] = 1e9


def oracle(path, scaling, samples):
    import h5py
    with h5py.File(path, "r") as f:
        ds = f["radarData/data"]
        data = ds[0, 0, :, :, :]
        min_frequency = float(ds.attrs.get("minFrequency", 0.0)) or 50e6
        step = float(ds.attrs["frequencyStep"])
    for channel in range(data.shape[1]):
        for scan in range(data.shape[0]):
            print(" ".join("%.9g" % x for x in time_trace(data[scan, channel, :], min_frequency, step, scaling,
                                                             samples)))


def time_trace(spectrum, min_frequency, step, scaling, samples):
    if not np.iscomplexobj(spectrum):  # h5py reads {"r", "i"} as complex numbers
        spectrum = spectrum["r"] + 1j * spectrum["i"]
    d4 = spectrum.shape[0]
    first = int(min_frequency / step)
    m = np.arange(1, d4 + 1)
    a = np.where(m <= d4 // 2, m - 1, d4 - m)
    taper = 0.5 - 0.5 * np.cos(a * 2 * np.pi / d4)
    full = np.zeros(2049, dtype=complex)
    for v in range(d4):
        k = first + v
        if 0 <= k < 2048:
            full[k] = spectrum[v] * taper[v]
    full[0] = 0
    full[2048] = 0
    return (2048 * np.fft.irfft(-1j * full, 4096) * scaling / 64)[:samples]


if __name__ == "__main__":
    kind = sys.argv[1]
    if kind == "vol":
        args = [int(x) for x in sys.argv[3:]]
        vol(sys.argv[2], *args[:5], *(args[5:6] or [None]))
    elif kind == "h5":
        h5(sys.argv[2], sys.argv[3], sys.argv[4:])
    elif kind == "oracle":
        oracle(sys.argv[2], float(sys.argv[3]), int(sys.argv[4]))
    else:
        raise SystemExit(__doc__)
