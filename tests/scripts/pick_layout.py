#!/usr/bin/python3
"""Independent byte layouts of pick files, written out with Python's struct
module from the offset tables, not taken from the program.

  pick_layout.py write DIR
      Writes pick files of every binary layout into DIR and DIR/expected.json
      with what a reader must return for each: {"NAME": {"header": {...} or
      null, "picks": [{field: value}, ...]}}. Singles are given as the value
      the single holds.

  pick_layout.py read FILE RECORD_BYTES [COUNT]
      Reads a file with a 145-byte list header and records of RECORD_BYTES
      (84, 80 or 52) and prints {"size", "header", "picks"} as JSON. COUNT
      (default: the header's count) is the number of records; the file must
      hold exactly the header and those records.

Exit code 0 when all is well, 1 with a message otherwise.
"""
import json
import math
import os
import struct
import sys

HEADER_BYTES = 145
BLOCK_BYTES = 64137
BLOCK_HEADER_BYTES = 137
BLOCK_RECORDS = 4000

FIELDS = ["ShotX", "ShotY", "ShotZ", "ReceiverX", "ReceiverY", "ReceiverZ", "Distance", "Time",
          "Amplitude", "Velocity", "TraceNumber", "Code", "Tag"]


def single(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def short_string(text, capacity):
    data = text.encode("cp1252")[:capacity]
    return bytes([len(data)]) + data + bytes(capacity - len(data))


def read_short_string(buf, offset, capacity):
    n = min(buf[offset], capacity)
    return buf[offset + 1:offset + 1 + n].decode("cp1252")


def pack_header(h):
    b = bytearray(HEADER_BYTES)
    b[0:41] = short_string(h["GlobalCode"], 40)
    b[41:62] = short_string(h["PickDistanceUnit"], 20)
    b[62:83] = short_string(h["PickTimeUnit"], 20)
    b[83:104] = short_string(h["DataFileName"], 20)
    struct.pack_into("<iii", b, 105, h["NumberOfPicks"], h["LayerNumber"], 0)
    struct.pack_into("<i", b, 117, h["ListColor"])
    struct.pack_into("<ff", b, 125, h["MeanVelocity"], h["SRDistance"])
    return bytes(b)


def unpack_header(b):
    count, layer, reserved, color = struct.unpack_from("<iiii", b, 105)
    mean_velocity, sr_distance = struct.unpack_from("<ff", b, 125)
    return {"GlobalCode": read_short_string(b, 0, 40), "PickDistanceUnit": read_short_string(b, 41, 20),
            "PickTimeUnit": read_short_string(b, 62, 20), "DataFileName": read_short_string(b, 83, 20),
            "NumberOfPicks": count, "LayerNumber": layer, "Reserved113": reserved, "ListColor": color,
            "MeanVelocity": mean_velocity, "SRDistance": sr_distance,
            "ReservedBytesZero": b[104] == 0 and b[121:125] == bytes(4) and b[133:145] == bytes(12)}


def sample_pick(i):
    """Pick i with values that need every byte of their fields."""
    return {"ShotX": 1000.1 + i, "ShotY": -2000.2 - i, "ShotZ": 3.3 * i, "ReceiverX": 4000.4 + i / 3,
            "ReceiverY": -5.5 * i, "ReceiverZ": 66.6, "Distance": 12.345678901 * i, "Time": 7.123456789 + i,
            "Amplitude": single(-0.5 * i), "Velocity": single(0.1), "TraceNumber": 70000 + i, "Code": -3 + i,
            "Tag": 100000 * i}


def pack_record(p, size):
    if size in (84, 80):
        b = struct.pack("<7d", p["ShotX"], p["ShotY"], p["ShotZ"], p["ReceiverX"], p["ReceiverY"],
                        p["ReceiverZ"], p["Distance"])
        b += struct.pack("<d", p["Time"]) if size == 84 else struct.pack("<f", p["Time"])
    elif size == 52:
        b = struct.pack("<8f", p["ShotX"], p["ShotY"], p["ShotZ"], p["ReceiverX"], p["ReceiverY"],
                        p["ReceiverZ"], p["Distance"], p["Time"])
    else:  # 44
        b = struct.pack("<6f", p["ShotX"], p["ShotY"], p["ReceiverX"], p["ReceiverY"], p["Distance"], p["Time"])
    b += struct.pack("<ffiii", p["Amplitude"], p["Velocity"], p["TraceNumber"], p["Code"], p["Tag"])
    assert len(b) == size
    return b


def as_read(p, size):
    """The values a reader of layout `size` returns for pick p."""
    q = dict(p)
    if size == 80:
        q["Time"] = single(p["Time"])
    elif size == 52:
        for f in FIELDS[:8]:
            q[f] = single(p[f])
    elif size == 44:
        for f in ("ShotX", "ShotY", "ReceiverX", "ReceiverY", "Distance", "Time"):
            q[f] = single(p[f])
        q["ShotZ"] = q["ReceiverZ"] = 0.0
    return q


def unpack_record(b, size):
    if size == 84:
        values = struct.unpack_from("<8dffiii", b)
    elif size == 80:
        values = struct.unpack_from("<7dfffiii", b)
    elif size == 52:
        values = struct.unpack_from("<8fffiii", b)
    else:
        raise ValueError("record size %d" % size)
    return dict(zip(FIELDS, values))


def header_of(count, code="phase one"):
    return {"GlobalCode": code, "PickDistanceUnit": "METER", "PickTimeUnit": "ns", "DataFileName": "LINE7.DAT",
            "NumberOfPicks": count, "LayerNumber": 4, "ListColor": 0x00FF8000, "MeanVelocity": single(0.12),
            "SRDistance": single(1.5)}


def write_fixtures(folder):
    expected = {}
    picks = [sample_pick(i) for i in range(1, 4)]
    for size in (84, 80, 52, 44):
        name = "LAYOUT%d.PCK" % size
        h = header_of(len(picks))
        with open(os.path.join(folder, name), "wb") as f:
            f.write(pack_header(h))
            for p in picks:
                f.write(pack_record(p, size))
        expected[name] = {"header": dict(h, Reserved113=0), "picks": [as_read(p, size) for p in picks]}

    # A short save keeps the count the list held before: whole 52-byte records count.
    h = header_of(9)
    with open(os.path.join(folder, "STALE52.PCK"), "wb") as f:
        f.write(pack_header(h))
        for p in picks[:2]:
            f.write(pack_record(p, 52))
    expected["STALE52.PCK"] = {"header": dict(h, Reserved113=0), "picks": [as_read(p, 52) for p in picks[:2]]}

    # Legacy record file: 28 bytes a pick, no header.
    legacy = []
    with open(os.path.join(folder, "LEGACY.PCK"), "wb") as f:
        for i, (rx, ry) in enumerate([(3.0, 4.0), (-6.0, 2.5), (1.25, -0.5)], start=1):
            f.write(struct.pack("<5f", 10.5 * i, -i, rx, ry, 99.0))  # the fifth single is not used
            f.write(struct.pack("<fhh", 2.5 * i, -7 * i, 300 + i))
            d = single(math.sqrt(single(single(rx * rx) + single(ry * ry))))
            if rx + ry < 0:
                d = -d
            legacy.append({"ShotX": 10.5 * i, "ShotY": float(-i), "ShotZ": 0.0, "ReceiverX": rx, "ReceiverY": ry,
                           "ReceiverZ": 0.0, "Distance": d, "Time": 2.5 * i, "Amplitude": 0.0, "Velocity": 0.0,
                           "TraceNumber": 0, "Code": -7 * i, "Tag": 300 + i})
    expected["LEGACY.PCK"] = {"header": None, "picks": legacy}

    # Legacy block file of two blocks and its amplitude companion; the first
    # block's header counts 4,003 picks, the second block's header is ignored.
    total = BLOCK_RECORDS + 3
    blocks, amplitude_blocks, block_picks = [], [], []
    for b in range(2):
        head = bytearray(BLOCK_HEADER_BYTES)
        head[0:41] = short_string("old code" if b == 0 else "ignored", 40)
        head[41:62] = short_string("CM", 20)
        head[62:83] = short_string("ms", 20)
        head[83:104] = short_string("OLD.DAT", 20)
        struct.pack_into("<ihhh", head, 105, total if b == 0 else 1, -2, -3, 0x7F00)
        struct.pack_into("<f", head, 117, single(0.25))
        body, amplitudes = bytearray(head), bytearray(BLOCK_HEADER_BYTES)
        for r in range(BLOCK_RECORDS):
            k = b * BLOCK_RECORDS + r + 1
            body += struct.pack("<fffHh", 0.5 * k, 0.01 * k, 0.1, k % 65536, (k % 7) - 3)
            amplitudes += struct.pack("<ffff", 0, single(-k / 8.0), 0, 0)
            if k <= total:
                block_picks.append({"ShotX": 0.0, "ShotY": 0.0, "ShotZ": 0.0, "ReceiverX": 0.0, "ReceiverY": 0.0,
                                    "ReceiverZ": 0.0, "Distance": single(0.5 * k), "Time": single(0.01 * k),
                                    "Amplitude": single(-k / 8.0), "Velocity": single(0.1),
                                    "TraceNumber": k % 65536, "Code": (k % 7) - 3, "Tag": 0})
        assert len(body) == BLOCK_BYTES and len(amplitudes) == BLOCK_BYTES
        blocks.append(bytes(body))
        amplitude_blocks.append(bytes(amplitudes))
    with open(os.path.join(folder, "BLOCKS.PCK"), "wb") as f:
        f.write(b"".join(blocks))
    with open(os.path.join(folder, "BLOCKS.AMP"), "wb") as f:
        f.write(b"".join(amplitude_blocks))
    expected["BLOCKS.PCK"] = {
        "header": {"GlobalCode": "old code", "PickDistanceUnit": "CM", "PickTimeUnit": "ms", "DataFileName": "OLD.DAT",
                   "NumberOfPicks": total, "LayerNumber": -2, "Reserved113": -3, "ListColor": 0x7F00,
                   "MeanVelocity": single(0.25), "SRDistance": 0.0},
        "picks": block_picks}

    with open(os.path.join(folder, "expected.json"), "w") as f:
        json.dump(expected, f)


def read_file(name, size, count):
    data = open(name, "rb").read()
    if len(data) < HEADER_BYTES:
        raise ValueError("file of %d bytes has no list header" % len(data))
    header = unpack_header(data[:HEADER_BYTES])
    n = header["NumberOfPicks"] if count is None else count
    if len(data) != HEADER_BYTES + n * size:
        raise ValueError("file of %d bytes is not a header and %d records of %d bytes" % (len(data), n, size))
    picks = [unpack_record(data[HEADER_BYTES + i * size:HEADER_BYTES + (i + 1) * size], size) for i in range(n)]
    return {"size": len(data), "header": header, "picks": picks}


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "write":
            write_fixtures(argv[2])
            return 0
        if len(argv) in (4, 5) and argv[1] == "read":
            count = int(argv[4]) if len(argv) == 5 else None
            print(json.dumps(read_file(argv[2], int(argv[3]), count)))
            return 0
    except (OSError, ValueError, struct.error) as e:
        print(e)
        return 1
    print(__doc__)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
