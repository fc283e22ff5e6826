"""Independent reader and writer of layer-show files, their CODE files and
layer colour files, built from the byte layouts with struct.

usage: layer_show_layout.py write FOLDER   writes the fixtures named below
       layer_show_layout.py read FILE.LAY  prints the show and its CODE file as JSON
       layer_show_layout.py colors FILE    prints a colour file as JSON

Fixtures: NEW.LAY/NEW.COD (current layouts, 3 records and 100 trailing bytes),
OLD.LAY/OLD.COD (old layouts, 2 records), COLORS6.LCO (600 bytes),
COLORS5.LCO (500 bytes)."""
import json
import os
import struct
import sys


def sstr(text, capacity):
    data = text.encode("cp1252")[:capacity]
    return bytes([len(data)]) + data + b"\0" * (capacity - len(data))


def rstr(buf, offset, capacity):
    n = min(buf[offset], capacity)
    return buf[offset + 1:offset + 1 + n].decode("cp1252")


def header(layout, increment, start, sr, dist, time, vel, kind=1):
    h = struct.pack("<hhhhh", 100, kind, layout, 0, 0) + struct.pack("<fff", increment, start, sr)
    h += b"\0" * 28 + sstr(dist, 20) + sstr(time, 20) + sstr(vel, 20) + sstr("", 20) + sstr("", 20)
    assert len(h) == 155
    return h


def record(position, entries, old):
    """entries: {layer: (time, depth, velocity, amplitude)}"""
    layers, size = (10, 16) if old else (100, 28)
    b = bytearray(struct.pack("<fi", position, 0) + b"\0" * (layers * size))
    for layer, values in entries.items():
        struct.pack_into("<ffff", b, 8 + (layer - 1) * size, *values)
    assert len(b) == (168 if old else 2808)
    return bytes(b)


def code_table(entries, old):
    """entries: {(class, layer): (name, low, high)}; the rest free."""
    layers, stride = (10, 500) if old else (100, 5000)
    b = bytearray(stride * 10)
    for c in range(1, 11):
        for j in range(1, layers + 1):
            name, low, high, used = "", 1.0e10, -1.0e10, 0
            if (c, j) in entries:
                name, low, high = entries[(c, j)]
                used = 1
            b[(c - 1) * stride + (j - 1) * 50:(c - 1) * stride + j * 50] = \
                sstr(name, 40) + bytes([used]) + struct.pack("<ff", low, high)
    return bytes(b)


def write_fixtures(folder):
    with open(os.path.join(folder, "NEW.LAY"), "wb") as f:
        f.write(header(1, 0.5, 10.0, 1.5, "METER", "ns", "m/ns"))
        f.write(record(0.0, {1: (10.0, 0.5, 0.1, 3.0), 42: (20.0, 1.0, 0.1, -2.0)}, False))
        f.write(record(0.5, {}, False))
        f.write(record(1.0, {100: (30.0, 1.5, 0.1, 1.0)}, False))
        f.write(b"\x55" * 100)
    with open(os.path.join(folder, "NEW.COD"), "wb") as f:
        f.write(code_table({(1, 1): ("top soil", 10.0, 10.5), (10, 100): ("deep", 11.0, 11.0)}, False))
    with open(os.path.join(folder, "OLD.LAY"), "wb") as f:
        f.write(header(0, 2.0, -4.0, 0.0, "FOOT", "ms", "ft/s", kind=0))
        f.write(record(0.0, {1: (5.0, 2.5, 1000.0, 7.0)}, True))
        f.write(record(2.0, {10: (9.0, 4.5, 1000.0, 8.0)}, True))
    with open(os.path.join(folder, "OLD.COD"), "wb") as f:
        f.write(code_table({(2, 10): ("old ten", -4.0, -2.0)}, True))
    with open(os.path.join(folder, "COLORS6.LCO"), "wb") as f:
        for i in range(1, 101):
            f.write(struct.pack("<iBB", i * 65793, i % 2, i % 3 == 0))
    with open(os.path.join(folder, "COLORS5.LCO"), "wb") as f:
        for i in range(1, 101):
            f.write(struct.pack("<iB", 0x010203 * (i % 7), 1 if i == 5 else 0))


def read_show(name):
    data = open(name, "rb").read()
    h = data[:155]
    per, kind, layout = struct.unpack_from("<hhh", h, 0)
    increment, start, sr = struct.unpack_from("<fff", h, 10)
    size = 2808 if layout != 0 else 168
    layers, esize = (100, 28) if layout != 0 else (10, 16)
    records = []
    for n in range((len(data) - 155) // size):
        b = data[155 + n * size:155 + (n + 1) * size]
        entries = {}
        for i in range(1, layers + 1):
            values = struct.unpack_from("<ffff", b, 8 + (i - 1) * esize)
            if any(values):
                entries[str(i)] = list(values)
        records.append({"position": struct.unpack_from("<f", b, 0)[0], "entries": entries})
    code = open(name[:-3] + "COD", "rb").read()
    codes = {}
    old = len(code) == 5000
    stride, clayers = (500, 10) if old else (5000, 100)
    for c in range(1, 11):
        for j in range(1, clayers + 1):
            o = (c - 1) * stride + (j - 1) * 50
            if code[o + 41] == 1:
                low, high = struct.unpack_from("<ff", code, o + 42)
                codes["%d,%d" % (c, j)] = [rstr(code, o, 40), low, high]
    return {"kind": kind, "layout": layout, "increment": increment, "start": start, "sr": sr,
            "units": [rstr(h, 50, 20), rstr(h, 71, 20), rstr(h, 92, 20)], "size": len(data),
            "codesize": len(code), "records": records, "codes": codes}


def read_colors(name):
    data = open(name, "rb").read()
    out = []
    for i in range(100):
        color, thick, dotted = struct.unpack_from("<iBB", data, i * 6)
        out.append([color, thick, dotted])
    return {"size": len(data), "entries": out}


def main(argv):
    if len(argv) == 3 and argv[1] == "write":
        write_fixtures(argv[2])
        return 0
    if len(argv) == 3 and argv[1] == "read":
        print(json.dumps(read_show(argv[2])))
        return 0
    if len(argv) == 3 and argv[1] == "colors":
        print(json.dumps(read_colors(argv[2])))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
