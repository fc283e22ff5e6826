#!/usr/bin/python3
"""Independent checks of the program's coordinate conversions with PROJ's
command-line programs (proj-bin: cs2cs, proj) and GeographicLib's GeoConvert.

  coordinate_oracle.py utm TABLE.json
      rows: {"lat", "lon", "zoneText", "northing", "easting", "invLat", "invLon"}
      (invLat/invLon: the program's inverse of its own northing and easting).
      Forward and inverse are compared with cs2cs in the row's zone; zone,
      hemisphere and band with GeoConvert where UTM is standard (-80 <= lat < 84).

  coordinate_oracle.py grids TABLE.json
      rows: {"kind": "RD" | "CH1903" | "LV95" | "LV03", "lat", "lon", "x", "y"}
      (x east, y north) against cs2cs EPSG:4326 to EPSG:28992, 21781, 2056, 21781.

  coordinate_oracle.py proj FOLDER TABLE.json
      rows: {"name", "lon", "lat", "x", "y"}: `proj +init=./zone.txt:NAME` run
      in FOLDER (which holds the program's zone.txt for that row, named
      zone-<row>.txt) must give the program's numbers.

Exit code 0 when all agree, 1 with a list of differences otherwise.
"""
import json
import math
import os
import re
import subprocess
import sys

# The series is a truncated Krueger expansion with a rounded eccentricity:
# millimetres near the central meridian, a few centimetres at 6 degrees off.
UTM_TOLERANCE_M = 0.05
GRID_TOLERANCE_M = {"RD": 1.0, "CH1903": 1.0, "LV95": 1e-3, "LV03": 1e-3}
GRID_EPSG = {"RD": "EPSG:28992", "CH1903": "EPSG:21781", "LV95": "EPSG:2056", "LV03": "EPSG:21781"}


def run(args, text, cwd=None):
    r = subprocess.run(args, input=text, capture_output=True, text=True, cwd=cwd)
    if r.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(args), r.stderr))
    return [line.split() for line in r.stdout.splitlines() if line.strip()]


def utm_definition(zone, south):
    return "+proj=utm +zone=%d%s +ellps=WGS84" % (zone, " +south" if south else "")


def check_utm(rows):
    problems = []
    parsed = []
    for row in rows:
        m = re.match(r"^(\d+)([A-Z])$", row["zoneText"])
        if not m:
            problems.append("bad zone text %r" % row)
            continue
        parsed.append((row, int(m.group(1)), m.group(2), row["lat"] < 0))
    geo = "+proj=longlat +ellps=WGS84"
    # One cs2cs run per zone and hemisphere, each way.
    groups = {}
    for item in parsed:
        groups.setdefault((item[1], item[3]), []).append(item)
    for (zone, south), items in groups.items():
        fwd = run(["cs2cs", "-f", "%.6f", geo, "+to", utm_definition(zone, south)],
                  "".join("%r %r\n" % (r["lon"], r["lat"]) for r, _, _, _ in items))
        inv = run(["cs2cs", "-f", "%.12f", utm_definition(zone, south), "+to", geo],
                  "".join("%r %r\n" % (r["easting"], r["northing"]) for r, _, _, _ in items))
        for (row, _, _, _), f, i in zip(items, fwd, inv):
            e, n = float(f[0]), float(f[1])
            if abs(e - row["easting"]) > UTM_TOLERANCE_M or abs(n - row["northing"]) > UTM_TOLERANCE_M:
                problems.append("forward %r: cs2cs %.4f %.4f" % (row, e, n))
            lon, lat = float(i[0]), float(i[1])
            # Degrees as metres on the ground, so one tolerance serves every latitude.
            north_m = (lat - row["invLat"]) * 111320.0
            east_m = (lon - row["invLon"]) * 111320.0 * math.cos(math.radians(lat))
            if abs(north_m) > UTM_TOLERANCE_M or abs(east_m) > UTM_TOLERANCE_M:
                problems.append("inverse %r: cs2cs %.9f %.9f" % (row, lat, lon))
    standard = [item for item in parsed if -80 <= item[0]["lat"] < 84]
    points = "".join("%r %r\n" % (r["lat"], r["lon"]) for r, _, _, _ in standard)
    zones = run(["GeoConvert", "-u"], points)
    grids = run(["GeoConvert", "-m", "-p", "-5"], points)
    for (row, zone, band, south), z, g in zip(standard, zones, grids):
        hemisphere = "s" if south else "n"
        if z[0] not in ("%02d%s" % (zone, hemisphere), "%d%s" % (zone, hemisphere)):
            problems.append("zone %r: GeoConvert %s" % (row, z[0]))
        mb = re.match(r"^\d+([A-Z])", g[0])
        if not mb or mb.group(1) != band:
            problems.append("band %r: GeoConvert %s" % (row, g[0]))
    return problems


def check_grids(rows):
    problems = []
    kinds = {}
    for row in rows:
        kinds.setdefault(row["kind"], []).append(row)
    for kind, group in kinds.items():
        out = run(["cs2cs", "-f", "%.4f", "EPSG:4326", GRID_EPSG[kind]],
                  "".join("%r %r\n" % (r["lat"], r["lon"]) for r in group))
        for row, o in zip(group, out):
            x, y = float(o[0]), float(o[1])
            tol = GRID_TOLERANCE_M[kind]
            if abs(x - row["x"]) > tol or abs(y - row["y"]) > tol:
                problems.append("%r: cs2cs %.4f %.4f" % (row, x, y))
    return problems


def check_proj(folder, rows):
    problems = []
    for i, row in enumerate(rows):
        # proj reads the entry from the file in the current folder, the way
        # the program names it in its definition string.
        os.replace(os.path.join(folder, "zone-%d.txt" % i), os.path.join(folder, "zone.txt"))
        out = run(["proj", "-f", "%.6f", "+init=./zone.txt:" + row["name"]], "%r %r\n" % (row["lon"], row["lat"]),
                  cwd=folder)[0]
        x, y = float(out[0]), float(out[1])
        if abs(x - row["x"]) > 1e-5 or abs(y - row["y"]) > 1e-5:
            problems.append("%r: proj %.6f %.6f" % (row, x, y))
    return problems


def main():
    kind = sys.argv[1]
    if kind == "proj":
        with open(sys.argv[3]) as f:
            problems = check_proj(sys.argv[2], json.load(f))
    else:
        with open(sys.argv[2]) as f:
            rows = json.load(f)
        problems = check_utm(rows) if kind == "utm" else check_grids(rows)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
