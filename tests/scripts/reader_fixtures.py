#!/usr/bin/env python3
"""Recordings of the small binary import formats, built with struct from the
formats' byte tables, for the header reader tests.

  reader_fixtures.py CASE FILE    writes the named case (see CASES) to FILE

All numbers are little-endian. The BGR headers are built from their field
width lists, each field followed by one separator byte; every layout must add
up to 1024 bytes, which the script checks before it writes.
"""
import struct
import sys


def csp(samples, start_word=-5, increment=0.0004):
    h = bytearray(512)
    struct.pack_into("<f", h, 14, increment)
    struct.pack_into("<H", h, 26, samples)
    struct.pack_into("<h", h, 28, start_word)
    return bytes(h) + bytes(4 * samples)


def nwf(samples, traces=3, frequency=1250, start=-7):
    return struct.pack("<iiii", traces, samples, frequency, start) + bytes(2 * max(0, min(samples, 70000)) * traces)


def utsi(time_byte=4, more=True, samples="512", bits="32"):
    def s(text):
        b = text.encode("cp1252")
        return bytes([len(b)]) + b
    out = s("x") + s("y") + s("z") + s("LINE 1") + s("site") + s("A\tB")
    out += bytes([0, time_byte]) + bytes(3)
    if more:
        out += s("a") + s("")  # string 8 empty: the time range stays
        out += s("") + s("") + s("") + s("50 mm")  # string 12: trace increment in mm
        out += s("") + s("0.6")  # string 14: antenna separation
        out += s("") + s("12.5")  # string 16: start time
        out += s("") + s(samples) + s("") + s(bits)
    return out


def osu(third, fourth):
    fields = [b"F%d;" % i for i in range(1, 13)] + [b"a,b,%s,%s,c;" % (third, fourth)]
    head = b"".join(fields)
    return head + bytes(1024 - len(head)) + bytes(48)


def bison(letters=b"WL", traces=2):
    lines = [b"line %d" % i for i in range(1, 26)]
    lines[7] = letters
    lines[14] = b"%d" % traces
    lines[16] = b"512"
    lines[17] = b"0.2"
    lines[18] = b"-3.5"
    head = b"".join(l + b"\r\n" for l in lines)
    for t in range(traces):
        head += b"".join(b"trace %d line %d\r\n" % (t, k) for k in range(8))
    return head + b"\x00\x00" + bytes(2 * 512)


def geoscan(samples=8, traces=2, mode=1, distance=50, start_mm=2500, marker=105):
    h = bytearray(512)
    struct.pack_into("<i", h, 4, mode)
    struct.pack_into("<i", h, 24, traces)
    struct.pack_into("<i", h, 28, samples)
    struct.pack_into("<I", h, 36, 40 * samples)
    struct.pack_into("<I", h, 44, distance)
    struct.pack_into("<q", h, 48, start_mm)
    struct.pack_into("<Q", h, 80, 131363012960000000)  # 2017-04-10 12:34:56 UTC
    n = min(samples, 16)
    out = bytes(h) + bytes(1536 + 4 * n - 512)
    for t in range(traces):
        rec = struct.pack("<Q", 131363012960000000) + struct.pack("<iiiiiii", 1000 * (t + 1), 2000, -3000, 400, 0, marker + t, 0)
        if mode != 1:
            rec += struct.pack("<ii", 77, 88)
        rec += struct.pack("<%df" % n, *[float(i + 0.5 + t) for i in range(n)])
        out += rec
    return out


def infrasense():
    h = bytearray(768)
    struct.pack_into("<i", h, 105, 1000)
    struct.pack_into("<f", h, 109, 100.0)
    h[126:132] = b" 25.5 "
    h[168:174] = b"40\x00\x00\x00\x00"
    traces = []
    # Trace 1: group 1 is 34 A7 12, group 2 has b1 = 0F, group 3 is 00 17 F0;
    # counter 1000 = the line start.
    r = bytearray(768)
    r[0:3] = bytes([0x34, 0xA7, 0x12])
    r[3:6] = bytes([0x05, 0x0F, 0x00])
    r[6:9] = bytes([0x00, 0x17, 0xF0])
    struct.pack_into("<i", r, 762, 1000)
    traces.append(bytes(r))
    # Trace 2: all zero from the third sample on and counter 0.
    r = bytearray(768)
    r[0:3] = bytes([0x11, 0x00, 0x00])
    traces.append(bytes(r))
    # Trace 3: counter 1250.
    r = bytearray(768)
    r[9:12] = bytes([0x01, 0x00, 0x00])
    struct.pack_into("<i", r, 762, 1250)
    traces.append(bytes(r))
    return bytes(h) + b"".join(traces)


def ses(channels=2, traces=2):
    out = bytearray(128)
    for t in range(traces):
        b = bytearray(256)
        texts = [b"t%d" % k for k in range(1, 7)] + [b"%.1f" % (10.5 + t), b"-20.25"]
        for k, text in enumerate(texts):
            b[20 + 12 * k:20 + 12 * k + len(text)] = text
        b[116] = channels
        struct.pack_into("<i", b, 125, 10)
        struct.pack_into("<i", b, 129, 50)
        struct.pack_into("<H", b, 238, 100 if t == 0 else 0)
        out += b
        for c in range(channels):
            words = [0xFFFE, 100 + c, 7] + [c] * 477
            out += b"\x00\x00" + struct.pack("<480H", *words)
    return bytes(out)


def uwb(samples=4, count=None):
    h = bytearray(36)
    struct.pack_into("<H", h, 8, samples if count is None else count)
    h[13] = 9
    return bytes(h) + struct.pack("<%df" % samples, *[1.5 * (i + 1) for i in range(samples)])


EMR = [14, 32, 20, 20, 16, 12, 1, 1, 1, 7, 5, 5, 7, 7, 7, 7, 7, 7, 1, 4, 3, 5, 4, 14, 3, 6, 32, 4, 16, 2, 16, 2,
       2, 2, 304, 6, 6, 34, 7, 20, 173] + [16] * 8 + [4]
NEW = EMR[:26] + [25, 6, 1, 2, 16, 2, 16, 2, 2, 2, 267, 14, 6, 14, 6, 6, 34, 7, 20, 173] + [16] * 8 + [4]
HELI = NEW[:45] + [130, 14, 6, 14, 5] + [16] * 8 + [4]
DMT = NEW[:45] + [34, 12, 6, 12, 5, 116] + [16] * 7 + [4]
BHRU = EMR[:21] + [4, 3, 16, 3, 6, 32, 4, 16, 2, 16, 2, 2, 2, 304, 15, 32, 7, 5, 7, 12, 4, 4, 4, 4] + \
       [10, 9, 7, 7] * 4 + [16] * 8 + [4]
LAYOUTS = {"emr": EMR, "new": NEW, "heli": HELI, "dmt": DMT, "bhru": BHRU}


def bgr(layout, values, samples=0, sample_bytes=2):
    widths = LAYOUTS[layout]
    total = sum(w + 1 for w in widths)
    if total != 1024:
        raise SystemExit("layout %s adds up to %d bytes" % (layout, total))
    out = b""
    for number, width in enumerate(widths, start=1):
        text = values.get(number, b"")
        field = (text + b"\x00" * width)[:width]
        out += field + b"|"
    return out + bytes(samples * sample_bytes)


def windows(count):
    return b"".join(b"%5d%5d%2d%2d%2d%3d" % (10 * w, 10 * w + 9, w % 10, 2, 3, w) for w in range(1, count + 1))


COMMON = {10: b"  100", 12: b"2", 13: b"", 14: b"5.5", 15: b"-1.25", 16: b"   ", 17: b"7x", 21: b"8"}


def bgr_case(layout):
    v = dict(COMMON)
    if layout == "emr":
        v.update({22: b"500", 23: b"800", 30: b" 1", 36: b"-12.5", 37: b"600"})
        return bgr(layout, v, 600)
    if layout == "bhru":
        v.update({7: b"3", 20: b"123", 22: b"0.5", 23: b"0.8", 30: b"-6", 32: b"4", 35: windows(16),
                  38: b"%d" % (1024 + 2 * 600)})
        return bgr(layout, v, 625)
    v.update({7: b"3", 20: b"123", 22: b"250", 23: b"400", 29: b"F", 32: b"-6", 34: b"4", 37: windows(14),
              38: b"1.5" if layout != "new" else b"0", 39: b"0", 40: b"0", 41: b"-3", 42: b"100"})
    if layout == "heli":
        # One header, then each trace behind its 16-byte time block.
        v.update({47: b"2.5", 48: b"10", 49: b"-1"})
        return bgr(layout, v) + b"12:34:56:7800123" + bytes(400) + b"01:02:03:0400005" + bytes(400)
    return bgr(layout, v, 100, 4)


CASES = {
    "csp": lambda: csp(256),
    "csp-65001": lambda: csp(65001),
    "nwf": lambda: nwf(400),
    "nwf-70000": lambda: nwf(70000),
    "nwf-zero-frequency": lambda: nwf(400, frequency=0),
    "utsi": lambda: utsi(),
    "utsi-short": lambda: utsi(more=False),
    "utsi-70000": lambda: utsi(samples="70000"),
    "osu": lambda: osu(b"2.56", b"0.00000001"),
    "osu-zero": lambda: osu(b"0", b""),
    "bison": lambda: bison(),
    "bison-etx": lambda: bison(traces=3)[:200] + b"\x03\x03" + bytes(50),
    "geoscan": lambda: geoscan(),
    "geoscan-mode2": lambda: geoscan(mode=2),
    "geoscan-70000": lambda: geoscan(samples=70000, traces=0),
    "infrasense": infrasense,
    "ses": lambda: ses(),
    "ses-three": lambda: ses(channels=3),
    "uwb": lambda: uwb(),
    "uwb-65001": lambda: uwb(count=65001),
    "bgr-emr": lambda: bgr_case("emr"),
    "bgr-emr-marker2": lambda: bgr("emr", {**COMMON, 30: b" 2", 37: b"10"}, 10),
    "bgr-new": lambda: bgr_case("new"),
    "bgr-heli": lambda: bgr_case("heli"),
    "bgr-dmt": lambda: bgr_case("dmt"),
    "bgr-bhru": lambda: bgr_case("bhru"),
}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        raise SystemExit("usage: reader_fixtures.py CASE FILE (CASE one of %s)" % ", ".join(CASES))
    with open(sys.argv[2], "wb") as f:
        f.write(CASES[sys.argv[1]]())
