#!/usr/bin/env python3
"""Writes a tape image: each record a 32-bit little-endian length, the bytes
and the length again; a length of 0 is a file mark, 0xFFFFFFFF the end of the
recorded data.

usage: make_tape_image.py OUT ITEM...
  mark             a file mark
  end              the end-of-data mark
  blocks=PATH[:N]  the bytes of PATH as records of N bytes (1024), the last
                   one as long as what is left
  record=HEX       one record of the given bytes
  badtrailer=N     one record of N zero bytes whose trailing length is wrong
"""
import struct
import sys


def record(data):
    return struct.pack("<I", len(data)) + data + struct.pack("<I", len(data))


def main():
    out = bytearray()
    for item in sys.argv[2:]:
        if item == "mark":
            out += struct.pack("<I", 0)
        elif item == "end":
            out += struct.pack("<I", 0xFFFFFFFF)
        elif item.startswith("blocks="):
            argument = item[len("blocks="):]
            path, _, size = argument.rpartition(":") if ":" in argument else (argument, "", "1024")
            size = int(size)
            with open(path, "rb") as f:
                data = f.read()
            for at in range(0, len(data), size):
                out += record(data[at:at + size])
        elif item.startswith("record="):
            out += record(bytes.fromhex(item[len("record="):]))
        elif item.startswith("badtrailer="):
            n = int(item[len("badtrailer="):])
            out += struct.pack("<I", n) + bytes(n) + struct.pack("<I", n + 1)
        else:
            sys.exit("unknown item " + item)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
