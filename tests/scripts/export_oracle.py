#!/usr/bin/env python3
"""Independent readers of the export files. Each command prints JSON.

  export_oracle.py ebcdic
      the 256 bytes `dd conv=ebcdic` makes of the bytes 0..255, in hex
  export_oracle.py segy FILE big|little
      the binary header, the text header and every trace as segyio reads them
  export_oracle.py make-segy FILE big|little FORMAT TRACES SAMPLES
      writes an "original" SEG-Y file with segyio: trace i (from 1) has
      FIELD_RECORD 100 + i, CDP 500 + i, SourceX 1000 * i and samples i + k / 10
  export_oracle.py seg2 FILE
      the descriptor blocks and samples, read with struct from the SEG-2 tables
  export_oracle.py dzt FILE | dt1 FILE SAMPLES | rd3 FILE SAMPLES | nwf FILE
      the radar and simple binary files, read with struct
  export_oracle.py loadtxt FILE
      numpy.loadtxt of a text table: its shape and values
  export_oracle.py grid FILE
      gdalinfo and `gdal_translate -of XYZ` of a Surfer ASCII grid
  export_oracle.py kml FILE
      `xmllint --noout` and `ogrinfo -al` of a KML document: the points found
  export_oracle.py utm2deg ZONE SOUTH EASTING NORTHING ...
      cs2cs from UTM (WGS84) to longitude and latitude
"""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

import numpy as np


def out(value):
    print(json.dumps(value))


def segy(name, endian):
    import segyio
    B, T = segyio.BinField, segyio.TraceField
    with segyio.open(name, ignore_geometry=True, endian=endian) as f:
        fields = {
            "seq_line": T.TRACE_SEQUENCE_LINE, "seq_file": T.TRACE_SEQUENCE_FILE, "field_record": T.FieldRecord,
            "trace_number": T.TraceNumber, "energy_source": T.EnergySourcePoint, "ensemble": T.CDP,
            "cdp_trace": T.CDP_TRACE, "identification": T.TraceIdentificationCode, "offset": T.offset,
            "receiver_elevation": T.ReceiverGroupElevation, "source_elevation": T.SourceSurfaceElevation,
            "datum_receiver": T.ReceiverDatumElevation, "datum_source": T.SourceDatumElevation,
            "scalar_elevation": T.ElevationScalar, "scalar": T.SourceGroupScalar,
            "source_x": T.SourceX, "source_y": T.SourceY, "group_x": T.GroupX, "group_y": T.GroupY,
            "units": T.CoordinateUnits, "delay": T.DelayRecordingTime, "samples": T.TRACE_SAMPLE_COUNT,
            "interval": T.TRACE_SAMPLE_INTERVAL, "day": T.DayOfYear, "hour": T.HourOfDay,
            "minute": T.MinuteOfHour, "second": T.SecondOfMinute, "cdp_x": T.CDP_X, "cdp_y": T.CDP_Y,
            "inline": T.INLINE_3D, "crossline": T.CROSSLINE_3D,
        }
        traces = []
        for i in range(f.tracecount):
            h = f.header[i]
            t = {k: int(h[v]) for k, v in fields.items()}
            t["data"] = [float(x) for x in f.trace[i]]
            traces.append(t)
        out({"interval": int(f.bin[B.Interval]), "samples": int(f.bin[B.Samples]), "format": int(f.bin[B.Format]),
             "ensemble_traces": int(f.bin[B.Traces]), "fold": int(f.bin[B.EnsembleFold]),
             "measurement": int(f.bin[B.MeasurementSystem]), "tracecount": f.tracecount,
             "text": f.text[0].decode("ascii", "replace"), "traces": traces})


def make_segy(name, endian, fmt, count, samples):
    import warnings
    import segyio
    warnings.simplefilter("ignore")  # 16-bit originals take the values narrowed
    recipe = segyio.spec()
    recipe.format = fmt
    recipe.samples = list(range(samples))
    recipe.tracecount = count
    recipe.endian = endian
    T = segyio.TraceField
    with segyio.create(name, recipe) as f:
        for i in range(count):
            f.header[i] = {T.FieldRecord: 101 + i, T.CDP: 501 + i, T.SourceX: 1000 * (i + 1),
                           T.TRACE_SAMPLE_COUNT: samples, T.TRACE_SAMPLE_INTERVAL: 4000}
            f.trace[i] = np.array([i + 1 + k / 10 for k in range(samples)], dtype=np.float32)
        f.bin.update({segyio.BinField.Interval: 4000, segyio.BinField.Samples: samples})
    out({"written": name})


def strings_of(block, offset):
    """The strings of a descriptor block from offset, up to the zero offset."""
    texts = []
    while offset + 2 <= len(block):
        (step,) = struct.unpack_from("<H", block, offset)
        if step == 0:
            return texts, offset + 2
        text = block[offset + 2:offset + step]
        if not text.endswith(b"\0"):
            raise ValueError("string without NUL at %d" % offset)
        texts.append(text[:-1].decode("ascii"))
        offset += step
    raise ValueError("strings run past the block")


def seg2(name):
    data = open(name, "rb").read()
    ident, revision, pointer_bytes, count, st_len = struct.unpack_from("<HHHHB", data, 0)
    st = data[9:11]
    lt_len = data[11]
    lt = data[12:14]
    pointers = list(struct.unpack_from("<%dI" % count, data, 32))
    strings, end = strings_of(data, 32 + pointer_bytes)
    traces = []
    for p in pointers:
        tid, size, data_size, samples, fmt = struct.unpack_from("<HHIIB", data, p)
        texts, text_end = strings_of(data[p:p + size], 32)
        start = p + size
        kind = {1: "<%dh", 4: "<%df"}[fmt]
        values = list(struct.unpack_from(kind % samples, data, start))
        traces.append({"id": tid, "size": size, "data_size": data_size, "samples": samples, "format": fmt,
                       "strings": texts, "strings_end": text_end, "values": values})
    out({"id": ident, "revision": revision, "pointer_bytes": pointer_bytes, "count": count,
         "string_terminator": [st_len, st[0], st[1]], "line_terminator": [lt_len, lt[0], lt[1]],
         "pointers": pointers, "strings": strings, "first_trace": end, "traces": traces, "size": len(data)})


def dzt(name):
    data = open(name, "rb").read()
    tag, offset, samples, bits, zero = struct.unpack_from("<hhHhh", data, 0)
    sps, spm, mpm, position, rng = struct.unpack_from("<5f", data, 10)
    channels = struct.unpack_from("<h", data, 52)[0]
    width = bits // 8
    fmt = {2: "<%dH", 4: "<%di"}[width]
    body = data[offset:]
    n = len(body) // (samples * width)
    traces = [list(struct.unpack_from(fmt % samples, body, i * samples * width)) for i in range(n)]
    out({"tag": tag, "offset": offset, "samples": samples, "bits": bits, "scans_per_second": sps,
         "scans_per_meter": spm, "position": position, "range": rng, "channels": channels,
         "rest_zero": not any(data[68:1024]), "traces": traces, "size": len(data)})


def dt1(name, samples):
    data = open(name, "rb").read()
    record = 128 + 2 * samples
    traces = []
    for i in range(len(data) // record):
        singles = list(struct.unpack_from("<25f", data, i * record))
        comment = data[i * record + 100:i * record + 128].decode("latin-1")
        values = list(struct.unpack_from("<%dh" % samples, data, i * record + 128))
        traces.append({"singles": singles, "comment": comment, "values": values})
    out({"traces": traces, "size": len(data)})


def rd3(name, samples):
    data = open(name, "rb").read()
    n = len(data) // (2 * samples)
    out({"traces": [list(struct.unpack_from("<%dh" % samples, data, i * 2 * samples)) for i in range(n)],
         "size": len(data)})


def nwf(name):
    data = open(name, "rb").read()
    traces, samples, frequency, start = struct.unpack_from("<4i", data, 0)
    values = [list(struct.unpack_from("<%dh" % samples, data, 16 + i * 2 * samples)) for i in range(traces)]
    out({"traces": traces, "samples": samples, "frequency": frequency, "start": start, "values": values,
         "size": len(data)})


def loadtxt(name):
    a = np.loadtxt(name, ndmin=2)
    out({"shape": list(a.shape), "values": a.tolist()})


def grid(name):
    info = json.loads(subprocess.run(["gdalinfo", "-json", name], capture_output=True, check=True, text=True).stdout)
    with tempfile.TemporaryDirectory() as folder:
        xyz = os.path.join(folder, "grid.xyz")
        subprocess.run(["gdal_translate", "-q", "-of", "XYZ", name, xyz], check=True)
        points = np.loadtxt(xyz, ndmin=2).tolist()
    out({"driver": info["driverShortName"], "size": info["size"], "geotransform": info["geoTransform"],
         "points": points})


def kml(name):
    lint = subprocess.run(["xmllint", "--noout", name], capture_output=True, text=True)
    info = subprocess.run(["ogrinfo", "-ro", "-al", name], capture_output=True, text=True)
    points = [[float(x), float(y)] for x, y in re.findall(r"POINT \(([-0-9.e+]+) ([-0-9.e+]+)", info.stdout)]
    out({"xmllint": lint.returncode, "xmllint_output": lint.stderr, "ogrinfo": info.returncode,
         "ogrinfo_output": info.stdout[-2000:] + info.stderr, "points": points})


def utm2deg(zone, south, pairs):
    definition = ["+proj=utm", "+zone=" + zone, "+datum=WGS84"] + (["+south"] if south == "1" else [])
    text = "".join("%s %s\n" % (pairs[i], pairs[i + 1]) for i in range(0, len(pairs), 2))
    done = subprocess.run(["cs2cs", "-f", "%.12f"] + definition + ["+to", "+proj=longlat", "+datum=WGS84"],
                          input=text, capture_output=True, text=True, check=True)
    out([[float(v) for v in line.split()[:2]] for line in done.stdout.splitlines()])


def main():
    a = sys.argv[1:]
    command = a[0]
    if command == "ebcdic":
        done = subprocess.run(["dd", "conv=ebcdic", "status=none"], input=bytes(range(256)),
                              capture_output=True, check=True)
        print(done.stdout.hex())
    elif command == "segy":
        segy(a[1], a[2])
    elif command == "make-segy":
        make_segy(a[1], a[2], int(a[3]), int(a[4]), int(a[5]))
    elif command == "seg2":
        seg2(a[1])
    elif command == "dzt":
        dzt(a[1])
    elif command == "dt1":
        dt1(a[1], int(a[2]))
    elif command == "rd3":
        rd3(a[1], int(a[2]))
    elif command == "nwf":
        nwf(a[1])
    elif command == "loadtxt":
        loadtxt(a[1])
    elif command == "grid":
        grid(a[1])
    elif command == "kml":
        kml(a[1])
    elif command == "utm2deg":
        utm2deg(a[1], a[2], a[3:])
    else:
        sys.exit("unknown command " + command)


main()
