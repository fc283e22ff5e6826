#!/usr/bin/env python3
"""The packed DOS time and date words that Python's zipfile writes.

  dos_datetime.py YEAR MONTH DAY HOUR MINUTE SECOND
prints the four bytes of the local file header at offsets 10..13 (the time
word, then the date word, each little-endian) in hexadecimal.
"""
import io
import sys
import zipfile

def main():
    stamp = tuple(int(v) for v in sys.argv[1:7])
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        archive.writestr(zipfile.ZipInfo("x", date_time=stamp), b"")
    data = buffer.getvalue()
    if data[:4] != b"PK\x03\x04":
        sys.exit("no local file header")
    print(data[10:14].hex())

main()
