#!/usr/bin/env python3
"""Recordings of the binary import formats written from their byte layouts,
and independent readings of the real recordings, for the trace reader tests.

  format_fixtures.py CASE FOLDER    writes the case's files into FOLDER and
                                    prints the samples the import must give,
                                    one trace a line: "trace: v1 v2 ..."
                                    (and "header: name value" lines)
  format_fixtures.py pulseekko DT1  the samples of a real DT1 file with
                                    numpy, plus item 2 and item 24 of each
  format_fixtures.py rd3 FILE SAMPLES   the int16 traces of a real RD3 file
  format_fixtures.py seg2ref DAT.gz SEG2[.gz] FOLDER   unpacks the SEG-2
                                    file into FOLDER and prints the reference
"""
import gzip
import math
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reader_fixtures  # noqa: E402  the header layouts of the small formats


def emit(traces):
    for t in traces:
        print("trace: " + " ".join(repr(float(v)) for v in t))


def write(folder, name, data, mode="wb"):
    with open(os.path.join(folder, name), mode) as f:
        f.write(data)


def ibm(value):
    """IBM System/360 single, most significant byte first."""
    if value == 0:
        return b"\0\0\0\0"
    sign = 0x80 if value < 0 else 0
    v = abs(value)
    e = 64
    while v >= 1:
        v /= 16
        e += 1
    while v < 1 / 16:
        v *= 16
        e -= 1
    return bytes([sign | e]) + int(round(v * (1 << 24))).to_bytes(3, "big")


# --- free binary formats: file header 12 bytes, trace header 6 bytes ---
def free(folder, code, samples=5, traces=3, entered=None):
    entered = entered or samples
    body = bytearray(b"H" * 12)
    expected = []
    for t in range(traces):
        body += b"T" * 6
        values = []
        for i in range(entered):
            k = (7 * t + 3 * i) % 256
            if code == "8":
                body += bytes([k]); values.append((k - 128) * 16)
            elif code == "16":
                w = (k * 97 - 9000 + t) % 65536 - 32768
                body += struct.pack(">h", w); values.append(w)
            elif code == "32":
                w = (k - 100) * 100003 + t
                body += struct.pack(">i", w); values.append(w)
            elif code == "64":
                w = (k - 100) / 7.0
                body += struct.pack("<d", w); values.append(np.float32(w))
            elif code == "fp":
                w = (k - 100) / 4.0
                body += struct.pack("<f", w); values.append(w)
            elif code == "ibm":
                w = (k - 100) / 8.0
                body += ibm(w); values.append(w)
            elif code == "half":
                w = (k - 100) / 4.0
                body += struct.pack(">f", w); values.append(w / 2)
        expected.append(values[:min(entered, 64990)])
    write(folder, "free.dat", bytes(body))
    emit(expected)


# --- pulseEKKO: 25 float items and a 28-byte comment per trace ---
def pulseekko(folder):
    samples, traces = 6, 3
    hd = ("1234\r\nfixture\r\n2024-01-01\r\nNUMBER OF TRACES   = %d\r\nNUMBER OF PTS/TRC  = %d\r\n"
          "TIMEZERO AT POINT  = 2\r\nTOTAL TIME WINDOW  = 60\r\nSTARTING POSITION  = 0\r\n"
          "FINAL POSITION     = 1\r\nSTEP SIZE USED     = 0.5\r\n") % (traces, samples)
    write(folder, "LINE1.HD", hd.encode())
    body = bytearray()
    expected = []
    for t in range(traces):
        items = [0.0] * 25
        items[0] = t + 1
        items[1] = 0.5 * t
        items[2] = samples
        items[3] = 1e-25 if t == 0 else 3.25
        items[6] = 60
        items[23] = 36000.5 + t
        items[24] = 1 if t == 1 else 0
        body += struct.pack("<25f", *items)
        body += (b"flag\0 one\0" if t == 1 else b"no marker").ljust(28, b"\0")
        values = [(t * 1000 + i * 37) * (-1) ** i for i in range(samples)]
        body += struct.pack("<%dh" % samples, *values)
        expected.append(values)
        print("header: %d %r %r %r" % (t + 1, items[1], 0.0 if t == 0 else items[3], items[23]))
    write(folder, "LINE1.DT1", bytes(body))
    emit(expected)


def pulseekko_real(name):
    raw = np.fromfile(name, dtype=np.uint8)
    hd = open(name[:-3] + "HD", errors="replace").read()
    samples = int([l for l in hd.splitlines() if l.startswith("NUMBER OF PTS/TRC")][0].split("=")[1])
    record = 128 + 2 * samples
    traces = raw.size // record
    rec = raw[: traces * record].reshape(traces, record)
    items = rec[:, :100].copy().view("<f4")
    data = rec[:, 128:].copy().view("<i2")
    for t in range(traces):
        print("header: %d %r %r" % (t + 1, float(items[t, 1]), float(items[t, 23])))
    emit(data)


# --- MALA: RAD header, RD3 or RD7 samples, marker files ---
def mala(folder, wide=False):
    samples, traces = 5, 6
    rad = "SAMPLES:%d\r\nFREQUENCY:1000\r\nDISTANCE INTERVAL:0.1\r\nLAST TRACE:%d\r\n" % (samples, traces)
    write(folder, "M1.RAD", rad.encode())
    data = bytearray()
    expected = []
    for t in range(traces):
        if wide:
            values = [(t + 1) * 100000 - i * 3 for i in range(samples)]
            data += struct.pack("<%di" % samples, *values)
        else:
            values = [32767, -32768, t, -t, 31999] if t % 2 == 0 else [t * 11 - 20 * i for i in range(samples)]
            data += struct.pack("<%dh" % samples, *values)
            values = [max(-32000, min(32000, v)) for v in values]
        expected.append(values)
    write(folder, "M1.RD7" if wide else "M1.RD3", bytes(data))
    write(folder, "M1.MKR", b"2\r\n5\r\n5\r\n0\r\n")
    mkn = "".join("type %d:  text%d\r\n" % (k, k) for k in range(1, 10)) + "x\r\ny\r\n3 4\r\n4 1 12\r\n"
    write(folder, "M1.MKN", mkn.encode())
    emit(expected)


def mala_scans(folder, scans):
    """Mala scans of 5 samples and 0.1 m trace spacing, NAME:TRACES:OFFSET
    each, with BASE.OBM giving every scan's crossing of the baseline at
    OFFSET; every sample of trace t of scan f holds 100 (f + 1) + t."""
    keys = {1: "SAMPLES:5", 2: "FREQUENCY:1000", 11: "DISTANCE INTERVAL:0.1"}
    obm = ["BASELINE FILE"] * 6 + ["NUMBER OF LINES:%d" % len(scans)]
    for f, scan in enumerate(scans):
        name, traces, offset = scan.split(":")
        rad = [keys.get(n, "KEY%d:0" % n) for n in range(1, 27)]
        rad[22] = "LAST TRACE:%s" % traces
        write(folder, name + ".RAD", ("\r\n".join(rad) + "\r\n").encode())
        data = b"".join(struct.pack("<5h", *[100 * (f + 1) + t] * 5) for t in range(int(traces)))
        write(folder, name + ".RD3", data)
        obm += [name, "DISTANCE:%s" % offset, "ANGLE:90", "-"]
    write(folder, "BASE.OBM", ("\r\n".join(obm) + "\r\n").encode())


def rd6(folder):
    """GRID_1.RD6 (lines along Y, 2 traces a line) and GRID_2.RD6 (along X,
    3 a line) beside GRID.RAD and GRID.RHD: a 4-byte prefix before the first
    trace and one before each trace, then int16 samples."""
    samples, traces = 5, 7
    write(folder, "GRID.RAD", b"SAMPLES:5\r\nFREQUENCY:1000\r\nOFFSET:0\r\n")
    rhd = ["GRID:1", "VALUE2:3", "VALUE3:0.5", "VALUE4:0.25", "TRACE INTERVAL:0.05",
           "LINE DISTANCE:0.5", "TRACES X:3", "TRACES Y:2"]
    write(folder, "GRID.RHD", ("\r\n".join(rhd) + "\r\n").encode())
    expected = []
    for component in (1, 2):
        data = bytearray(b"FILE")
        for t in range(traces):
            values = [32767, -32768, component * 100 + t, -t, 32001 - component]
            data += struct.pack("<i", 9999 + t) + struct.pack("<%dh" % samples, *values)
            expected.append([max(-32000, min(32000, v)) for v in values])
        write(folder, "GRID_%d.RD6" % component, bytes(data))
    emit(expected)


def rd3(name, samples):
    data = np.fromfile(name, dtype="<i2")
    emit(np.clip(data.reshape(-1, samples), -32000, 32000))


# --- SEG-2 ---
def seg2_string(text):
    body = text.encode() + b"\0"
    return struct.pack("<H", 2 + len(body)) + body


def seg2(traces, file_strings=("NOTE fixture",)):
    """traces: (format code, data bytes, sample count, descriptor strings)"""
    strings = b"".join(seg2_string(s) for s in file_strings) + b"\0\0"
    blocks = []
    for code, data, count, texts in traces:
        body = b"".join(seg2_string(s) for s in texts) + b"\0\0"
        head = struct.pack("<HHIIB", 0x4422, 32 + len(body), len(data), count, code) + bytes(19)
        blocks.append(head + body + data)
    m = 4 * len(traces)
    at = 32 + m + len(strings)
    pointers = []
    for b in blocks:
        pointers.append(at)
        at += len(b)
    head = struct.pack("<HHHH", 0x3A55, 1, m, len(traces)) + bytes([1, 0, 0]) + bytes(21)
    return head + struct.pack("<%dI" % len(traces), *pointers) + strings + b"".join(blocks)


def packed20(samples):
    """Groups of four: exponent bytes (samples 1, 2 low and high nibble of the
    first byte, 3, 4 of the second), then one's complement int16 mantissas."""
    out = bytearray()
    for g in range(0, len(samples) // 4 * 4, 4):
        e = [s[1] for s in samples[g:g + 4]]
        out += bytes([e[0] | (e[1] << 4), e[2] | (e[3] << 4)])
        for m, _ in samples[g:g + 4]:
            out += struct.pack("<H", m & 0xFFFF if m >= 0 else (~(-m)) & 0xFFFF)
    return bytes(out)


def seg2_cases(folder):
    strings = ["SAMPLE_INTERVAL 0.000125", "DESCALING_FACTOR 2", "STACK 4", "CHANNEL_NUMBER 7"]
    group = [(100, 1), (-3, 2), (5, 0), (-1, 15), (7, 3), (-7, 4), (0, 9), (1, 1), (99, 0), (99, 0)]
    code3 = packed20(group)
    ints = list(range(-4, 6))
    traces = [(3, code3, 10, strings), (1, struct.pack("<10h", *ints), 10, strings),
              (2, struct.pack("<10i", *[v * 70000 for v in ints]), 10, strings),
              (4, struct.pack("<10f", *[v / 4 for v in ints]), 10, strings),
              (5, struct.pack("<10d", *[v / 8 for v in ints]), 10, strings)]
    write(folder, "S1.SG2", seg2(traces))
    expected = [[m * 2 ** e for m, e in group[:8]] + [0, 0], ints, [v * 70000 for v in ints],
                [v / 4 for v in ints], [v / 8 for v in ints]]
    emit(expected)


def seg2_lengths(folder):
    """Two files of one line whose traces differ in length: the shorter first."""
    short = [[3, -1, 4, -1, 5, -9], [2, 7, -1, 8, 2, 8]]
    long = [[1, -2, 3, -4, 5, -6, 7, -8, 9, -10]]
    strings = ["SAMPLE_INTERVAL 0.000125"]
    write(folder, "S1.SG2", seg2([(1, struct.pack("<6h", *t), 6, strings) for t in short]))
    write(folder, "S2.SG2", seg2([(1, struct.pack("<10h", *t), 10, strings) for t in long]))
    emit([t + [0] * 4 for t in short] + long)


def seg2_joins(folder, case):
    """Files of one line with "check tracelength": the first of two traces of
    6 samples. "refused": the second file's second trace is of data format 7,
    which refuses it, and the third file is never reached; "longer later":
    the second file's traces of 8 and then 10 samples."""
    strings = ["SAMPLE_INTERVAL 0.000125"]

    def int16(t):
        return (1, struct.pack("<%dh" % len(t), *t), len(t), strings)

    first = [[3, -1, 4, -1, 5, -9], [2, 7, -1, 8, 2, 8]]
    write(folder, "S1.SG2", seg2([int16(t) for t in first]))
    if case == "refused":
        write(folder, "S2.SG2", seg2([int16(list(range(1, 9))), (7, bytes(32), 8, strings)]))
        write(folder, "S3.SG2", seg2([int16(list(range(1, 13)))]))
        emit(first)
    else:
        later = [list(range(1, 9)), list(range(-10, 0))]
        write(folder, "S2.SG2", seg2([int16(t) for t in later]))
        emit([t + [0] * (10 - len(t)) for t in first + later])


def seg2_reference(dat, source, folder):
    name = os.path.basename(source)
    if name.endswith(".gz"):
        name = name[:-3]
        with gzip.open(source, "rb") as f:
            write(folder, name, f.read())
    else:
        with open(source, "rb") as f:
            write(folder, name, f.read())
    print("file: " + name)
    ref = np.loadtxt(gzip.open(dat, "rt"), ndmin=2)
    emit(ref.T)


# --- bare traces behind a header: CSP, NWF, BISON-2, UTSI, OSU DZ2, ABEM ---
def words(values, fmt="<h"):
    return b"".join(struct.pack(fmt, v) for v in values)


def bare(folder, case):
    traces = 3
    if case == "csp":
        n = 6
        rows = [[(t + 1) * 100000 * (-1) ** i + i for i in range(n)] for t in range(traces)]
        data = reader_fixtures.csp(n)[:512] + b"".join(words(r, "<i") for r in rows)
        write(folder, "C1.CSP", data)
    elif case == "nwf":
        n = 5
        rows = [[t * 100 - 7 * i for i in range(n)] for t in range(traces)]
        write(folder, "N1.NWF", reader_fixtures.nwf(n, traces)[:16] + b"".join(words(r) for r in rows))
    elif case.startswith("bison"):
        mode = case[-1]
        n = 8
        head = reader_fixtures.bison(letters={"0": b"W", "1": b"L", "2": b"F"}[mode], traces=2)
        head = head.replace(b"512\r\n", b"%d\r\n" % n)[: -2 * 512]
        data = bytearray(head)
        rows = []
        for t in range(2):
            if mode == "0":
                r = [60000 - t * 1000 - i for i in range(n)]
                data += words(r, "<H")
            elif mode == "1":
                r = [(-1) ** i * (t + 1) * 70000 for i in range(n)]
                data += words(r, "<i")
                r = [v * 2 for v in r]  # the test scales by 2
            else:
                # Nibbles: sample 1 high and 2 low of E2, 3 high and 4 low of
                # E1; exponent 16 - nibble: 0 gives x 65536, 15 gives x 2.
                groups = [([3, -2, 5, 1], (0, 15, 16 - 3, 16 - 16 + 8)), ([-1, 2, -3, 4], (14, 1, 12, 10))]
                r = []
                for m, nib in groups:
                    e1 = (nib[2] << 4) | nib[3]
                    e2 = (nib[0] << 4) | nib[1]
                    data += words(m) + bytes([e1, e2])
                    r += [mm * 2 ** (16 - k) * 2 for mm, k in zip(m, nib)]
            rows.append(r)
        data += b"\xAA" * 40  # a third trace beyond the header's count
        write(folder, "B1.BIS", bytes(data))
    elif case == "utsi":
        n = 6
        write(folder, "U1.HDR", reader_fixtures.utsi(samples=str(n), bits="16"))
        data = bytearray()
        rows = []
        for t in range(traces):
            r = [t * 10 + i for i in range(n)]
            data += words(r) + bytes([0 if t != 1 else ord("m")])
            rows.append([0] + r[1:])
        write(folder, "U1.DAT", bytes(data))
    elif case == "osu":
        n = 500
        data = bytearray(reader_fixtures.osu(b"0", b"0.00000001")[:1024])
        rows = []
        for t in range(2):
            r = [(t * 7 + i) % 256 + 256 * (i % 5) for i in range(n)]
            data += bytes(24) + words(r, "<H")
            rows.append([((w & 255) - 128) * 16 for w in r])
        write(folder, "O1.DZ2", bytes(data))
    elif case == "abem":
        n = 1000
        lines = ["title", "a", "b", "c", "12.5", "2", "48 m", "d", "e", "f", "3", "-1.5", "g", "h", "i"]
        head = "".join(l + "\r\n" for l in lines).encode()
        data = bytearray(head + bytes(2048 - len(head)))
        rows = []
        for t in range(24):
            r = [(t * 13 + i) % 3000 - 1500 for i in range(n)]
            data += words(r) + bytes(48)
            rows.append(r)
        write(folder, "A1.SEG", bytes(data))
    emit(rows)


# --- text formats, written by numpy.savetxt ---
def ascii_cases(folder, case):
    rng = np.random.default_rng(27)
    data = np.round(rng.normal(0, 1000, size=(4, 7)), 3)
    if case == "ascii-matrix":
        # Two file header lines, one trace header line per trace.
        with open(os.path.join(folder, "A.TXT"), "w") as f:
            f.write("file head 1\nfile head 2\n")
            for row in data:
                f.write("trace head\n")
                np.savetxt(f, row[None, :], delimiter=";", fmt="%.6e")
    elif case == "ascii-1column":
        np.savetxt(os.path.join(folder, "A.TXT"), data.reshape(-1, 1), fmt="%.4f")
    elif case == "ascii-vexa":
        with open(os.path.join(folder, "A.TXT"), "w") as f:
            for row in data:
                f.write("block\nT70\nN%d\n" % row.size)
                np.savetxt(f, row.reshape(-1, 1), fmt="%.3f")
                f.write("end\n")
    elif case == "ascii-3columns":
        data = np.round(rng.normal(0, 100, size=(3, 100)), 2)
        data[0, 4] = 12
        with open(os.path.join(folder, "A.TXT"), "w") as f:
            f.write("position time value\n")
            for t, row in enumerate(data):
                for i, v in enumerate(row):
                    value = "12." if (t, i) == (0, 4) else "%.2f" % v
                    f.write("%.1f;%.3f %s\n" % (2.0 + 0.5 * t, 0.1 * i, value))
    elif case == "ascii-geotomcg":
        data = np.round(rng.normal(0, 100, size=(3, 5)), 2)
        with open(os.path.join(folder, "A.TXT"), "w") as f:
            f.write("".join("head %d\n" % k for k in range(1, 7)))
            f.write("a b c 5 d e 3\nskipped\n")
            for t, row in enumerate(data):
                np.savetxt(f, np.column_stack([0.2 * np.arange(5) + 1, np.full(5, 2.0 + 0.5 * t), row]), fmt="%.3f")
    elif case == "ascii-wavefield":
        data = np.round(rng.normal(0, 100, size=(8, 20)), 2)
        with open(os.path.join(folder, "A.TXT"), "w") as f:
            f.write("4 20 0\n0.5 0 1.5 0 0 0 0.25\n2 5.0 0 3.5\n")
            for row in data:
                for k in range(0, 20, 8):
                    f.write("".join("%10.2f" % v for v in row[k:k + 8]) + "\n")
    elif case == "ascii-zeldran":
        data = np.round(rng.normal(0, 100, size=(4, 6)), 2)
        values = {10: "1.5", 11: "4.5", 12: "1.0", 13: "2", 14: "0", 15: "2", 16: "2", 22: "0.5", 23: "6", 24: "x"}
        with open(os.path.join(folder, "A.TXT"), "w") as f:
            for k in range(1, 25):
                f.write("line %d: %s\n" % (k, values.get(k, "-")))
            np.savetxt(f, data, fmt="%.2f")
    emit(data * 2)  # the tests scale by 2


# --- HP-network: a text band, then blocks of big-endian words ---
def hp(folder, points=7, start="0.5", stop="2.0", bad_count=False):
    head = bytearray(b"x" * 2048)
    head[1344:1352] = ("%-8s" % start).encode()
    head[1408:1416] = ("%-8s" % stop).encode()
    head[1600:1604] = ("%-4s" % points).encode()
    data = bytearray(head) + b"ab#A"
    rng = np.random.default_rng(40)
    traces = []
    df = (float(stop) - float(start)) / (points - 1) if points > 1 else 0
    for t in range(2):
        words = rng.integers(-3000, 3000, size=(points, 3))
        count = 6 * points + (6 if bad_count else 0)
        data += struct.pack(">H", count) + b"".join(struct.pack(">3h", *w) for w in words) + b"cd#A"
        if points < 2:
            continue
        c = int(float(start) / df)
        ns = 2 * points + 2 * c
        m = 1
        while m < ns:
            m *= 2
        # The packed spectrum: bin k (from 1) holds X_(k-1), bin 1 holds X_0
        # and X_(M/2) in its real and imaginary places.
        z = np.zeros(m // 2 + 1, dtype=complex)
        for r in range(1, points + 1):
            k = r + c
            if k == 1:
                z[0] += words[r - 1][0]
                z[m // 2] += words[r - 1][1]
            else:
                z[k - 1] = words[r - 1][0] + 1j * words[r - 1][1]
        # Inverse of a forward transform with e^(+i..): numpy's irfft of the
        # conjugate; the program's inverse gives M/2 times the samples, then
        # divides by sqrt(M).
        x = np.fft.irfft(np.conj(z), m) * (m / 2) / math.sqrt(m)
        traces.append(x)
        print("header: %r %d" % (0.5 / float(stop) * ns / m, m))
    write(folder, "H.HPN", bytes(data))
    emit(traces)


def bitmap(folder):
    from PIL import Image
    rng = np.random.default_rng(50)
    pixels = rng.integers(0, 256, size=(4, 5, 3), dtype=np.uint8)  # rows, columns
    pixels[0, 0] = (255, 255, 255)
    img = Image.fromarray(pixels, "RGB")
    img.save(os.path.join(folder, "I.PNG"))
    img.save(os.path.join(folder, "I.BMP"))
    grey = pixels.astype(float).sum(axis=2) / 3
    emit(grey.T)


# --- record formats: GEOSCAN32, INFRASENSE, SES, UWB-MEODAT, YOKOGAWA ---
def yokogawa_line(name, columns=()):
    return name.ljust(18) + "".join(c.ljust(15) for c in columns) + "\r\n"


def records(folder, case):
    rows = []
    if case == "geoscan":
        write(folder, "G1.G32", reader_fixtures.geoscan())
        rows = [[i + 0.5 + t for i in range(8)] for t in range(2)]
    elif case == "infrasense":
        data = reader_fixtures.infrasense()
        write(folder, "I1.DAT", data)
        for t in range(3):
            r = data[768 * (t + 1):768 * (t + 2)]
            ch1, ch2 = [], []
            for g in range(254):
                b0, b1, b2 = r[3 * g:3 * g + 3]
                high = b1 & 0x0F
                ch1.append((high - 16 if high >= 8 else high) * 256 + b0)
                ch2.append(struct.unpack("<h", bytes([b1 & 0xF0, b2]))[0])
            rows += [ch1, ch2]
    elif case == "ses":
        data = reader_fixtures.ses()
        write(folder, "S1.SES", data)
        for t in range(2):
            for c in range(2):
                words = [0xFFFE, 100 + c, 7] + [c] * 477
                rows.append([w >> 1 for w in words])
    elif case == "uwb":
        out = b""
        for t in range(4):
            h = bytearray(36)
            struct.pack_into("<H", h, 8, 4)
            values = [1.5 * (i + 1) + 10 * t for i in range(4)]
            out += bytes(h) + struct.pack("<4f", *values)
            rows.append([2 * v for v in values])  # scaled by 2
        write(folder, "W1.UWB", out)
    elif case == "yokogawa":
        # Three traces of 70,000 big-endian words, channel factors 2.5 and
        # offsets -1 for traces 1..3, external gain 4.
        n, traces = 70000, 3
        head = (yokogawa_line("Endian", ["Big"]) + yokogawa_line("TraceTotalNumber", [str(traces)])
                + yokogawa_line("DataOffset", ["0"]) + yokogawa_line("BlockSize", [str(n)])
                + yokogawa_line("HResolution", ["1.0E-6"]) + yokogawa_line("$Group1")
                + yokogawa_line("TraceNumber", [str(traces)])
                + yokogawa_line("VResolution", ["2.5"] * traces) + yokogawa_line("VOffset", ["-1"] * traces)
                + yokogawa_line("$Group21"))
        write(folder, "Y1.HDR", head.encode())
        data = bytearray()
        for t in range(traces):
            words = [((i * 7 + t * 1000) % 60000) - 30000 for i in range(n)]
            data += struct.pack(">%dh" % n, *words)
            rows.append([w / 4.0 * 2.5 - 1 for w in words[:65000]])
        data += b"trailer EXTGAIN:4.0             more"
        write(folder, "Y1.WVF", bytes(data))
    emit(rows)


# --- KGS, JSF and PS3-Sonne: 240-byte trace headers of their own ---
def jsf(folder):
    """Messages: 16-byte header (type at 4, body size at 12), sonar data (80)
    is a 240-byte trace header and 16-bit sample pairs (format code 1)."""
    def message(kind, body):
        return struct.pack("<HBBH6BI", 0x1601, 1, 0, kind, 0, 0, 0, 0, 0, 0, len(body)) + body
    out = message(3, b"other message") + message(2002, bytes(7))
    rows = []
    for t in range(2):
        h = bytearray(240)
        struct.pack_into("<i", h, 4, 2)          # item 2: window offset in samples
        struct.pack_into("<i", h, 8, 11 + t)     # item 3: field record
        struct.pack_into("<i", h, 12, 4)         # item 4
        struct.pack_into("<h", h, 34, 1)         # item 11: pairs of 16-bit values
        struct.pack_into("<i", h, 80, 600000 if t == 0 else 0)  # item 24
        struct.pack_into("<i", h, 72, 1200000)   # item 22, taken when item 24 is 0
        struct.pack_into("<i", h, 84, 300000)    # item 25
        struct.pack_into("<h", h, 88, 2)         # item 26: minutes of arc x 10,000
        struct.pack_into("<h", h, 114, 5)        # item 39: samples
        struct.pack_into("<i", h, 116, 20000)    # item 40: 20,000 ns
        struct.pack_into("<h", h, 160, 12)       # item 61: hour
        struct.pack_into("<h", h, 168, 3)        # item 65: weighting 2^-3
        struct.pack_into("<h", h, 184, 7 if t == 1 else 0)  # item 73: marker
        values = [(t + 1) * 80 - 16 * i for i in range(5)]
        data = b"".join(struct.pack("<hh", v, 9999) for v in values)
        out += message(80, bytes(h) + data)
        rows.append([v / 8 for v in values])
    out += message(5, bytes(3))
    write(folder, "J1.JSF", out)
    emit(rows)


def kgs(folder):
    out = b""
    rows = []
    n = 512
    for t in range(2):
        w = [0] * 121
        w[19], w[36], w[37], w[38], w[39], w[40], w[41] = 25, 100, 200, -3, 110, 220, -4
        w[55], w[58], w[59] = 10, n, 250
        w[60] = 21930 if t == 0 else 1
        w[75] = 5
        out += struct.pack("<120h", *w[1:])
        if t == 0:
            values = [i * 0.25 - 7 for i in range(n)]
            out += struct.pack("<%df" % n, *values)
        else:
            values = [i * 3 - 700 for i in range(n)]
            out += struct.pack("<%di" % n, *values)
        rows.append(values)
    write(folder, "K1.KGS", out)
    emit(rows)


def ps3(folder):
    out = b""
    rows = []
    pairs = [(0x35, 0x10), (0x05, 0x10), (0x45, 0xFF), (0x60, 0x01), (0x1F, 0xFF), (0x00, 0x00)]
    divisors = [256, 32, 4, 1]
    for t, delay in enumerate([300, 0, 150]):
        h = bytearray(240)
        struct.pack_into("<i", h, 8, 21)        # item 3
        struct.pack_into("<i", h, 36, 1234)     # item 12: distance
        struct.pack_into("<h", h, 70, -10)      # item 21: coordinates / 10
        struct.pack_into("<i", h, 72, 5000)     # item 22
        struct.pack_into("<i", h, 76, 7000)     # item 23
        struct.pack_into("<h", h, 114, len(pairs))  # item 39
        struct.pack_into("<h", h, 116, 500)     # item 40
        struct.pack_into("<i", h, 184, 9)       # item 73: ensemble
        struct.pack_into("<h", h, 192, delay)   # item 75
        out += bytes(h) + b"".join(bytes([lo, hi]) for lo, hi in pairs)
        values = []
        for lo, hi in pairs:
            m = (lo & 0x0F) * 256 + hi
            sign = -1 if lo & 0x10 else 1
            g = ((lo >> 6) & 1) * 2 + ((lo >> 5) & 1)
            values.append(sign * 2.5 * m / divisors[g])
        rows.append(values)
        print("header: %r" % (round(delay / 0.75)))
    write(folder, "P1.PS3", out)
    emit(rows)


# --- NICOLET, RADSYS, GEOSCANNERS_GSF and VIY headers ---
def nicolet(folder):
    widths = [8, 12, 126, 12, 12, 24, 24, 24, 11, 24, 24, 357, 3, 171, 12, 12, 12, 156, 12, 24, 24]
    fields = {2: "1084 bytes", 5: "10", 6: "0.5", 16: "4", 20: "0.000001"}
    head = b"".join(fields.get(i + 1, "").encode().ljust(w, b"\0") for i, w in enumerate(widths))
    rows = []
    data = bytearray()
    for t in range(2):
        words = [100 * t + 3 * i - 20 for i in range(4)]
        data += struct.pack("<4h", *words)
        rows.append([(w - 10) * 0.5 * 2 for w in words])  # scaled by 2
    write(folder, "N1.NIC", head + bytes(data))
    emit(rows)


def radsys(folder):
    n = 6
    h = bytearray(256)
    struct.pack_into("<h", h, 160, n)
    struct.pack_into("<f", h, 198, 12.5)
    struct.pack_into("<f", h, 202, 0.6)
    struct.pack_into("<h", h, 209, 41)
    rows = [[t * 50 - 7 * i for i in range(n)] for t in range(3)]
    write(folder, "R1.RAD", bytes(h) + b"".join(struct.pack("<%dh" % n, *r) for r in rows))
    emit(rows)


def viy(folder):
    n, skip = 5, 3
    h = bytearray(15)
    struct.pack_into("<i", h, 8, 200)
    h[14] = skip
    h += bytes(2 * skip) + bytes(5)
    h += struct.pack("<d", 50.0) + struct.pack("<i", n) + bytes(5) + struct.pack("<d", 20.0)
    h += struct.pack("<H", 0) + bytes(1) + struct.pack("<i", 2)
    h += bytes(200 - len(h))
    rows = [[(t + 1) * 1000 - i for i in range(n)] for t in range(2)]
    write(folder, "V1.VIY", bytes(h) + b"".join(struct.pack("<%di" % n, *r) for r in rows))
    emit(rows)


def gsf(folder, channels=2, stored_channels=None):
    n, traces = 6, 6
    h = bytearray(363 + 57 * 8)
    h[0:4] = b"gsfm"
    struct.pack_into("<h", h, 24, stored_channels if stored_channels is not None else channels)
    struct.pack_into("<h", h, 55, 20)
    h[83] = 1
    struct.pack_into("<h", h, 84, n)
    # The reader stops at trace index (count - 1): a file of 6 traces says 8.
    struct.pack_into("<i", h, 344, traces + 2)
    d = len(h) + 50
    struct.pack_into("<i", h, 352, d)
    for i in range(8):
        e = 363 + 57 * i
        struct.pack_into("<f", h, e, 12.0 * (i + 1))
        struct.pack_into("<f", h, e + 4, 1.5 * (i + 1))
        struct.pack_into("<f", h, e + 43, 2.0 * (i + 1))
        struct.pack_into("<h", h, e + 51, n)
    out = bytearray(h) + bytes(d - len(h))
    out += bytes(2 * n + 40 + 41)
    rows = []
    for k in range(1, traces + 1):
        record = d + (2 * n + 40) * k
        if len(out) < record + 2 * n:
            out += bytes(record + 2 * n - len(out))
        head = bytearray(42)
        struct.pack_into("<d", head, 16, 100.0 + k)
        struct.pack_into("<d", head, 34, 2e30)  # outside the range: 0
        samples = [k * 10 + j for j in range(n)]
        out[record - 41:record + 1] = head
        out[record - 1:record - 1 + 2 * n] = struct.pack("<%dh" % n, *samples)
        rows.append(samples)
        print("header: %r" % (100.0 + k))
    write(folder, "F1.GSF", bytes(out))
    emit(rows)


# --- borehole recordings (the BGR header layouts of reader_fixtures) ---
def borehole(folder, case):
    rows = []
    if case == "bgr-shift":
        n = 20
        for name, start in (("A.BGR", b"-3"), ("B.BGR", b"-1.0")):
            v = dict(reader_fixtures.COMMON)
            v.update({7: b"3", 20: b"123", 22: b"250", 23: b"400", 37: reader_fixtures.windows(14),
                      38: b"0", 39: b"0", 40: b"0", 41: start, 42: b"%d" % n})
            values = [(len(rows) + 1) * 100 + i for i in range(n)]
            write(folder, name, reader_fixtures.bgr("new", v) + struct.pack("<%dh" % n, *values))
            rows.append(values)
        # The second file starts 2.0 later: five increments of 0.4.
        rows[1] = [0] * 5 + rows[1][:n - 5]
    elif case == "bgr-emr":
        head = reader_fixtures.bgr_case("emr")[:1024]
        data = b""
        for t in range(2):
            values = [(t + 1) * 10 + i % 50 for i in range(600)]
            data += head + struct.pack("<600h", *values)
            rows.append(values)
        write(folder, "E1.BGR", data)
    emit(rows)


# --- IDS: tagged blocks, the data header, tagged traces ---
def ids(folder, blocks, name="ID01.DT", tags=(b"R00\0", b"R\x06\0\0", b"R\x09\0\0"), start=10.5, across=3.25,
        array_flag=1, value=None, lengths=None):
    """lengths: the samples of each trace (4 each without); the data header
    states the first."""
    lengths = lengths or [4] * len(tags)
    def code(text):
        return bytes(c - 48 if 48 <= c <= 57 and i >= 2 else c for i, c in enumerate(text.encode()))
    def number(value, width=16):
        return str(value).ljust(width).encode()
    a = 64
    out = bytearray(6 * a)
    if blocks:
        struct.pack_into("<H", out, 4, a)
        out[a:a + 20] = code("FI00") + number(array_flag)
        out[a + 20:a + 24] = code("C000")
        out[2 * a:2 * a + 20] = code("FX00") + number(start)
        at = 3 * a
        block = code("FQ00") + code("FM00") + code("AC10") + struct.pack("<4i", 0, 9, 0, 2)
        block += code("AM00") + b"L" + number(across) + number(7.5)
        out[at:at + len(block)] = block
        entry = number(1.0) + number(2.0) + number(0) + number(0, 5)
        out[4 * a:4 * a + 4 + len(entry)] = code("ATR0") + entry
    out[5 * a:5 * a + 4] = code("AA00")
    out += b"xxxx" + b"H\0\0\0"
    out += struct.pack("<11i", 0, len(tags), lengths[0], 0, 0, 0, 0, 0, 1, 2, 0)
    out += b"a b 5.0E-8 d e f 0.05 0.02".ljust(160)
    rows = []
    for t, tag in enumerate(tags):
        n = lengths[t]
        values = [t * 100000 - 7 * i for i in range(n)] if value is None else [value(t, i) for i in range(n)]
        out += tag + struct.pack("<%di" % n, *values)
        rows.append(values)
    write(folder, name, bytes(out))
    emit(rows)


def main():
    case = sys.argv[1]
    if case == "free-16-long":
        free(sys.argv[2], "16", entered=65000, traces=2)
    elif case.startswith("free-"):
        free(sys.argv[2], case[5:])
    elif case in ("csp", "nwf", "bison0", "bison1", "bison2", "utsi", "osu", "abem"):
        bare(sys.argv[2], case)
    elif case.startswith("ascii-"):
        ascii_cases(sys.argv[2], case)
    elif case == "hp":
        hp(sys.argv[2])
    elif case == "hp-one-point":
        hp(sys.argv[2], points=1)
    elif case == "hp-bad-count":
        hp(sys.argv[2], bad_count=True)
    elif case == "bitmap":
        bitmap(sys.argv[2])
    elif case in ("geoscan", "infrasense", "ses", "uwb", "yokogawa"):
        records(sys.argv[2], case)
    elif case in ("jsf", "kgs", "ps3"):
        {"jsf": jsf, "kgs": kgs, "ps3": ps3}[case](sys.argv[2])
    elif case in ("nicolet", "radsys", "viy"):
        {"nicolet": nicolet, "radsys": radsys, "viy": viy}[case](sys.argv[2])
    elif case == "gsf":
        gsf(sys.argv[2])
    elif case == "gsf-one-channel":
        gsf(sys.argv[2], channels=1, stored_channels=0)
    elif case in ("bgr-shift", "bgr-emr"):
        borehole(sys.argv[2], case)
    elif case in ("ids", "ids-blocks"):
        ids(sys.argv[2], case == "ids-blocks")
    elif case == "ids-long":
        # Four traces of 256 samples.
        ids(sys.argv[2], False, tags=[b"R\0\0\0"] * 4, lengths=[256] * 4)
    elif case == "ids-uneven":
        # Traces of 256 and 300 samples in turn: no one count walks them.
        ids(sys.argv[2], False, tags=[b"R\0\0\0"] * 4, lengths=[256, 300, 256, 300])
    elif case == "ids-gps":
        # Channel 1 has GPS tags at traces 2 and 4, channel 2 none.
        ids(sys.argv[2], False, "ID01.DT", [b"R\0\0\0", b"R\x07\0\0", b"R\0\0\0", b"R\x07\0\0"])
        ids(sys.argv[2], False, "ID02.DT", [b"R\0\0\0"] * 4)
    elif case == "ids-scans":
        # Fixed-array scans: NAME:START:ACROSS:TRACES[:FLIPPED] each, 0.04 m
        # apart along the scan, FLIPPED 1 marking a scan recorded backwards;
        # every sample of trace t of scan f holds 1000 (f + 1) + t.
        for f, scan in enumerate(sys.argv[3:]):
            name, start, across, traces, *flipped = scan.split(":")
            ids(sys.argv[2], True, name, [b"R00\0"] * int(traces), float(start), float(across),
                int(flipped[0]) if flipped else 0, lambda t, i, f=f: 1000 * (f + 1) + t)
    elif case == "pulseekko-fixture":
        pulseekko(sys.argv[2])
    elif case == "pulseekko":
        pulseekko_real(sys.argv[2])
    elif case == "mala":
        mala(sys.argv[2])
    elif case == "mala-rd7":
        mala(sys.argv[2], wide=True)
    elif case == "mala-scans":
        mala_scans(sys.argv[2], sys.argv[3:])
    elif case == "rd6":
        rd6(sys.argv[2])
    elif case == "rd3":
        rd3(sys.argv[2], int(sys.argv[3]))
    elif case == "seg2":
        seg2_cases(sys.argv[2])
    elif case == "seg2-lengths":
        seg2_lengths(sys.argv[2])
    elif case in ("seg2-refused", "seg2-longer-later"):
        seg2_joins(sys.argv[2], case[5:].replace("-", " "))
    elif case == "seg2ref":
        seg2_reference(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit("unknown case " + case)


main()
