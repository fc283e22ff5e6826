#!/usr/bin/python3
"""Independent reading of NMEA sentences with pynmea2 (python3-nmea2).

  nmea_oracle.py TABLE.json
      [{"line", "lat", "lon", "seconds", "altitude" (null when none)}]

Each line is parsed with its checksum checked; latitude and longitude (signed
decimal degrees) must agree within 1e-9, the time of day in seconds within
1e-4 (the program keeps the seconds in single precision) and the GGA
altitude exactly. Exit code 0 when all agree, 1 with the differences.
"""
import json
import sys

try:
    import pynmea2
except ImportError:
    print("python3-nmea2 is not installed")
    sys.exit(77)


def main():
    with open(sys.argv[1]) as f:
        rows = json.load(f)
    problems = []
    for row in rows:
        line = row["line"]
        msg = pynmea2.parse(line, check=True)
        if abs(msg.latitude - row["lat"]) > 1e-9:
            problems.append("%s: latitude %r, pynmea2 %r" % (line, row["lat"], msg.latitude))
        if abs(msg.longitude - row["lon"]) > 1e-9:
            problems.append("%s: longitude %r, pynmea2 %r" % (line, row["lon"], msg.longitude))
        t = msg.timestamp
        seconds = t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6
        if abs(seconds - row["seconds"]) > 1e-4:
            problems.append("%s: time %r, pynmea2 %r" % (line, row["seconds"], seconds))
        altitude = getattr(msg, "altitude", None) if msg.sentence_type == "GGA" else None
        if altitude != row["altitude"]:
            problems.append("%s: altitude %r, pynmea2 %r" % (line, row["altitude"], altitude))
    for p in problems[:20]:
        print(p)
    print("%d sentences, %d differences" % (len(rows), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
