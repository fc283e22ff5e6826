#!/usr/bin/env python3
"""SEG-2 files built from the byte tables of the standard, for the reader tests.

  seg2_fixture.py CASE FILE    writes the named case (see CASES) to FILE
  seg2_fixture.py gunzip SOURCE FILE   unpacks a gzipped recording to FILE

File descriptor: block id 0x3A55, revision, trace pointer sub-block size M,
trace count, terminator size and characters, 21 reserved bytes, the pointers,
then strings (a 16-bit length counting itself and the terminator, the text,
the terminator). Trace descriptor: block id 0x4422, block size X, data block
size, sample count, data format code, 19 reserved bytes, strings, padding to
X, then the data block. "big" writes every number big-endian.
"""
import gzip
import struct
import sys

def string(text, big, term):
    body = text.encode("cp1252") + term
    return struct.pack(">H" if big else "<H", 2 + len(body)) + body

def build(file_strings, traces, big=False, term=b"\x00", chars=(0, 0), file_tail=b"\x00\x00",
          extra_after=b""):
    e = ">" if big else "<"
    n = len(traces)
    m = 4 * n
    strings = b"".join(s if isinstance(s, bytes) else string(s, big, term) for s in file_strings) + file_tail
    blocks = []
    for t in traces:
        body = b"".join(s if isinstance(s, bytes) else string(s, big, term) for s in t["strings"])
        x = t.get("x", 32 + len(body) + 2)
        head = struct.pack(e + "HHIIB", 0x4422, x, 4 * t["samples"], t["samples"], t.get("format", 4)) + bytes(19)
        block = head + body
        block += bytes(max(0, x - len(block)))
        blocks.append(block + t.get("data", bytes(4 * t["samples"])))
    start = 32 + m + len(strings)
    pointers, at = [], start
    for b in blocks:
        pointers.append(at)
        at += len(b)
    head = struct.pack(e + "HHHH", 0x3A55, 1, m, n) + bytes([len(term), chars[0], chars[1]]) + bytes(21)
    return head + struct.pack(e + "%dI" % n, *pointers) + strings + b"".join(blocks) + extra_after

RADAR_FILE = ["SPR_SAMPLES_PER_SCAN 512", "SPR_SAMPLING_INTERVAL     100", "SPR_SHAFT_INTERVAL  0.05",
              "NOTE anything"]
RADAR_TRACE = {"samples": 512, "strings": [
    "SAMPLE_INTERVAL 0.000031", "SPR_MARKER 4", "DELAY   0.002", "SOURCE_LOCATION 1.5  2.5 -3",
    "RECEIVER_LOCATION 4.5m", "DESCALING_FACTOR 2", "STACK 4", "LINE_ID L7", "CHANNEL_NUMBER 3",
    "COLOUR 5", "STACK_COUNT 9", "DESCALING_FACTOR 9"]}

def zero_length(text):
    return b"\x00\x00" + b"\x00\x00" + text.encode() + b"\x00"

CASES = {
    "radar": lambda: build(RADAR_FILE, [RADAR_TRACE]),
    "radar-big": lambda: build(RADAR_FILE, [RADAR_TRACE], big=True),
    "two-byte-terminator": lambda: build(["SPR_SAMPLES_PER_SCAN 256"], [{"samples": 256, "strings": [
        "STACK 2"]}], term=b"\r\n", chars=(13, 10)),
    "timer": lambda: build(["SPR_TRIGGER_MODE TIMER", "Y_AXIS DEPTH"], [{"samples": 8, "strings": []}]),
    "ignore-lengths": lambda: build(["NOTE x"], [{"samples": 8, "strings": [
        zero_length("SPR_MARKER 5"), zero_length("STACK 3"), b"\x00\x00"]}]),
    "past-block": lambda: build(["NOTE x"], [{"samples": 8, "x": 48, "strings": [
        "STACK 3", struct.pack("<H", 40) + b"DESCALING_FACTOR 7\x00"]}]),
    "long-block": lambda: build(["NOTE x"], [{"samples": 8, "x": 10002, "strings": ["STACK 3"]}]),
    "past-file": lambda: build([], [], file_tail=struct.pack("<H", 5000) + b"SPR_SAMPLES_PER_SCAN 9"),
    "no-identifier": lambda: build(["NOTE x"], [], file_tail=b"\x00\x00" + bytes(50)),
    "exponent-locations": lambda: build(["NOTE x"], [{"samples": 8, "strings": [
        "RECEIVER_LOCATION 1.00000000000E+03 -2.50000000000E-01 0.00000000000E+00",
        "SOURCE_LOCATION 3e2 4.5m -1.5E+01"]}]),
    "forty-strings": lambda: build(["A %d" % i for i in range(40)], [{"samples": 8, "strings": []}]),
    "cp1252-strings": lambda: build(["NOTE x"], [{"samples": 8, "strings": ["LINE_ID Linie S\u00fcd", "STACK 2"]},
                                                 {"samples": 8, "strings": ["LINE_ID 12\u20ac", "NOTE \u00e9",
                                                                            "CHANNEL_NUMBER 4"]}]),
    # The second trace's data format code is none of 1..5.
    "unknown-format": lambda: build(["NOTE x"], [{"samples": 8, "strings": ["SAMPLE_INTERVAL 0.001"]},
                                                 {"samples": 8, "format": 7, "strings": ["SAMPLE_INTERVAL 0.001"]}]),
}

def main():
    if sys.argv[1] == "gunzip":
        with gzip.open(sys.argv[2], "rb") as source, open(sys.argv[3], "wb") as f:
            f.write(source.read())
        return
    data = CASES[sys.argv[1]]()
    with open(sys.argv[2], "wb") as f:
        f.write(data)

main()
