#!/usr/bin/env python3
"""Real recordings read independently of the program: numpy for the radar
formats and SEG-2, segyio for SEG-Y.

  recording_oracle.py KIND OUT FILE [FILE2]
      KIND: dzt FILE | segy FILE big|little | seg2 FILE | ekko DT1 HD | mala RD3 RAD
      writes every sample, trace after trace, as little-endian float64 to OUT
      and prints one line: "traces samples interval start spacing unit"
      (interval and start in ms for seismic, ns for radar; spacing 0 and
      unit "-" where the file states none; a DZT without distance
      calibration gives unit "TRACENR.")

The values are those the conversion is to give, in single precision where
it keeps singles: DZT 16-bit words less 32768 with samples 1 and 2 (the
system's marker words) 0, 32-bit values with samples 1 and 2 equal to
sample 3; SEG-2 samples times descaling factor / stack (a factor of 0 none);
Mala 16-bit samples
limited to +-32000.
"""
import struct
import sys

import numpy as np

import dzt_oracle

F32 = np.float32


def dzt(name):
    (channels, samples, bits, _, scans), stored, header = dzt_oracle.stored(name)
    per_metre = float(header[14:18].view("<f4")[0])
    position = header[22:26].view("<f4")[0]
    window = header[26:30].view("<f4")[0]
    raw = stored.reshape(scans * channels, samples)
    if bits == 32:
        values = raw.astype(np.float64)
        values[:, 0] = values[:, 2]
        values[:, 1] = values[:, 2]
    else:
        values = (raw - 32768).astype(np.float64) if bits == 16 else ((raw - 128) * 16).astype(np.float64)
        values[:, :2] = 0
    spacing = 1.0 / per_metre if per_metre > 0 else 0.0
    interval = F32(window) / F32(samples)
    # Without a distance calibration the traces are numbered, not placed.
    return values.astype(F32), interval, float(position), spacing, "METER" if per_metre > 0 else "TRACENR."


def segy(name, endian):
    import segyio
    with segyio.open(name, ignore_geometry=True, endian=endian) as f:
        values = np.stack([np.asarray(f.trace[i], dtype=F32) for i in range(f.tracecount)])
        interval = f.bin[segyio.BinField.Interval] * 0.001
        unit = {1: "METER", 2: "FOOT"}.get(f.bin[segyio.BinField.MeasurementSystem], "-")
        delays = [f.header[i][segyio.TraceField.DelayRecordingTime] for i in range(f.tracecount)]

        def distance(i):
            h = f.header[i]
            s = h[segyio.TraceField.SourceGroupScalar]
            scale = 1.0 if s == 0 else float(s) if s > 0 else 1.0 / -s
            return h[segyio.TraceField.offset] * scale
        n = f.tracecount
        step = (distance(n - 1) - distance(0)) / (n - 1) if n > 1 else 0.0
    return values, F32(interval), float(min(delays)), step if 0 < step < 100000 else 0.0, unit


def seg2_strings(data, pos, end):
    texts = []
    while pos + 2 <= end:
        length = struct.unpack_from("<H", data, pos)[0]
        if length == 0:
            break
        texts.append(data[pos + 2:pos + length].split(b"\0")[0].decode("latin-1"))
        pos += length
    return texts


def key(texts, name, default=None):
    for t in texts:
        if t.startswith(name + " "):
            return t[len(name) + 1:].strip()
    return default


def seg2_samples(block, count, code):
    if code == 1:
        return np.frombuffer(block, "<i2", count).astype(np.float64)
    if code == 2:
        return np.frombuffer(block, "<i4", count).astype(np.float64)
    if code == 4:
        return np.frombuffer(block, "<f4", count).astype(np.float64)
    if code == 5:
        return np.frombuffer(block, "<f8", count).astype(np.float64)
    # 20-bit packed: per group two exponent bytes, then four 16-bit mantissas
    # in one's complement; the low nibble of the first byte is the first
    # sample's exponent.
    groups = count // 4
    raw = np.frombuffer(block, np.uint8, groups * 10).reshape(groups, 10)
    exponents = np.stack([raw[:, 0] & 15, raw[:, 0] >> 4, raw[:, 1] & 15, raw[:, 1] >> 4], axis=1)
    mantissas = raw[:, 2:].copy().view("<i2").astype(np.int64)
    mantissas[mantissas < 0] += 1
    return (mantissas * (2 ** exponents.astype(np.int64))).astype(np.float64).ravel()


def seg2(name):
    data = open(name, "rb").read()
    size_m, count = struct.unpack_from("<HH", data, 4)
    pointers = struct.unpack_from("<%dI" % count, data, 32)
    file_strings = seg2_strings(data, 32 + size_m, pointers[0])
    unit = {"METERS": "METER", "FEET": "FOOT"}.get((key(file_strings, "UNITS") or "").upper(), "-")
    traces, delays, receivers = [], [], []
    interval = 0.0
    for p in pointers:
        block_size, data_size, samples, code = struct.unpack_from("<HIIB", data, p + 2)
        texts = seg2_strings(data, p + 32, p + block_size)
        values = seg2_samples(data[p + block_size:p + block_size + data_size], samples, code)
        descaling = F32(float(key(texts, "DESCALING_FACTOR", "1")))
        stack = F32(float(key(texts, "STACK", "1")))
        # A factor of 0 stands for no descaling: the samples as stored.
        traces.append(values.astype(F32) * (descaling / stack if descaling != 0 else F32(1)))
        delays.append(float(key(texts, "DELAY", "0")) * 1000)
        receivers.append(float((key(texts, "RECEIVER_LOCATION", "0")).split()[0]))
        interval = F32(float(key(texts, "SAMPLE_INTERVAL")) * 1000)
    length = max(len(t) for t in traces)
    values = np.zeros((len(traces), length), F32)
    for i, t in enumerate(traces):
        values[i, :len(t)] = t
    step = (receivers[-1] - receivers[0]) / (len(receivers) - 1) if len(receivers) > 1 else 0.0
    return values, interval, float(np.float32(min(delays))), step if step > 0 else 0.0, unit


def ekko(dt1, hd):
    entries = {}
    for line in open(hd, encoding="latin-1"):
        if "=" in line:
            label, value = line.split("=", 1)
            entries.setdefault(label.strip().upper(), value.strip())
    samples = int(entries["NUMBER OF PTS/TRC"])
    raw = np.fromfile(dt1, dtype=np.uint8)
    record = 128 + 2 * samples
    traces = raw.size // record
    values = raw[:traces * record].reshape(traces, record)[:, 128:].copy().view("<i2").astype(F32)
    interval = F32(float(entries["TOTAL TIME WINDOW"]) / samples)
    start = -float(interval) * float(entries["TIMEZERO AT POINT"])
    unit = {"m": "METER", "ft": "FOOT"}.get(entries.get("POSITION UNITS", ""), "-")
    return values, interval, start, float(entries["STEP SIZE USED"]), unit


def mala(rd3, rad):
    lines = open(rad, encoding="latin-1").read().splitlines()
    entries = dict(line.split(":", 1) for line in lines if ":" in line)
    samples = int(entries["SAMPLES"])
    values = np.fromfile(rd3, dtype="<i2").reshape(-1, samples).astype(np.int64)
    values = np.clip(values, -32000, 32000).astype(F32)
    interval = F32(1000 / float(entries["FREQUENCY"]))
    step = float(entries["DISTANCE INTERVAL"])
    return values, interval, 0.0, step, "-"


def main():
    kind, out = sys.argv[1], sys.argv[2]
    args = sys.argv[3:]
    read = {"dzt": dzt, "segy": segy, "seg2": seg2, "ekko": ekko, "mala": mala}[kind]
    values, interval, start, spacing, unit = read(*args)
    values.astype("<f8").tofile(out)
    print(values.shape[0], values.shape[1], "%.9g" % interval, "%.17g" % start, "%.17g" % spacing, unit)


main()
