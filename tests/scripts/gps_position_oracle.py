#!/usr/bin/python3
"""Independent checks of GPS point lists and of positions interpolated
along tracks and surfaces.

  gps_position_oracle.py points gpx|nmea LOG RESULT.json
      RESULT: [{"time", "x", "y", "z"}], the program's points of LOG.
      gpx: gpxpy must give the same points (latitude x, longitude y, a missing
      elevation taking the one before, the time of day in whole seconds), and
      gpsbabel's unicsv output of the tracks the same to its decimals (six for
      the coordinates, one for the height).
      nmea: gpsbabel (GGA sentences with a fix) the same to its decimals.

  gps_position_oracle.py interp TABLE.json
      {"t": [...], "v": [...], "queries": [...], "got": [...], "tol": number,
       "ends": "extrapolate" | "hold"}
      got[k] must equal numpy.interp(queries[k], t, v) within tol; beyond the
      ends "extrapolate" continues the first and last segment, "hold" keeps the
      end values (numpy.interp's own behaviour).

  gps_position_oracle.py surface TABLE.json
      {"x": [...], "z": [...], "plan": [...], "along": [...],
       "surface": [...], "planx": [...], "planz": [...]}
      A branch from x = 0 outwards (x ascending from 0): the lengths along the
      surface are the cumulative sums of numpy.hypot of the steps; "along"
      must be the length at each horizontal distance "plan" and ("planx",
      "planz") the point at each length "surface", both by numpy.interp and
      continued straight beyond the last point.

Exit code 0 when all agree, 1 with the differences otherwise.
"""
import csv
import io
import json
import subprocess
import sys

import numpy as np


def close(a, b, tol):
    return abs(a - b) <= tol * max(1.0, abs(b))


def clock_seconds(text):
    h, m, s = text.split(":")
    return int(h) * 3600 + int(m) * 60 + float(s)


def gpsbabel_points(kind, log):
    fmt = "gpx" if kind == "gpx" else "nmea,date=20200101"
    out = subprocess.run(["gpsbabel", "-t", "-i", fmt, "-f", log, "-o", "unicsv", "-F", "-"],
                         check=True, capture_output=True, text=True).stdout
    return list(csv.DictReader(io.StringIO(out)))


def check_points(kind, log, result):
    with open(result) as f:
        got = json.load(f)
    problems = []
    if kind == "gpx":
        import gpxpy
        with open(log) as f:
            gpx = gpxpy.parse(f)
        want = []
        z = 0.0
        for p in gpx.walk(only_points=True):
            if p.elevation is not None:
                z = p.elevation
            t = p.time
            want.append((t.hour * 3600 + t.minute * 60 + t.second, p.latitude, p.longitude, z))
        if len(want) != len(got):
            problems.append("gpxpy: %d points, program %d" % (len(want), len(got)))
        for k, (w, g) in enumerate(zip(want, got)):
            if w[0] != g["time"] or not all(close(g[n], w[i], 1e-12) for i, n in ((1, "x"), (2, "y"), (3, "z"))):
                problems.append("gpxpy point %d: %r, program %r" % (k + 1, w, g))
    rows = gpsbabel_points(kind, log)
    if len(rows) != len(got):
        problems.append("gpsbabel: %d points, program %d" % (len(rows), len(got)))
    for k, (r, g) in enumerate(zip(rows, got)):
        t = clock_seconds(r["Time"])
        if kind == "gpx":
            t = float(int(t))
        ok = abs(float(r["Latitude"]) - g["x"]) <= 1e-6 and abs(float(r["Longitude"]) - g["y"]) <= 1e-6
        ok = ok and abs(t - g["time"]) <= 1e-3
        if r.get("Altitude"):  # written with one decimal
            ok = ok and abs(float(r["Altitude"]) - g["z"]) <= 0.05 + 1e-9
        if not ok:
            problems.append("gpsbabel point %d: %r, program %r" % (k + 1, dict(r), g))
    return problems


def check_interp(table):
    t = np.array(table["t"], dtype=float)
    v = np.array(table["v"], dtype=float)
    q = np.array(table["queries"], dtype=float)
    want = np.interp(q, t, v)
    if table.get("ends") == "extrapolate":
        low, high = q < t[0], q > t[-1]
        want[low] = v[0] + (q[low] - t[0]) * (v[1] - v[0]) / (t[1] - t[0])
        want[high] = v[-1] + (q[high] - t[-1]) * (v[-1] - v[-2]) / (t[-1] - t[-2])
    got = np.array(table["got"], dtype=float)
    bad = np.nonzero(np.abs(got - want) > table["tol"] * np.maximum(1.0, np.abs(want)))[0]
    return ["query %r: %r, numpy %r" % (q[i], got[i], want[i]) for i in bad[:20]]


def check_surface(table):
    x = np.array(table["x"], dtype=float)
    z = np.array(table["z"], dtype=float)
    length = np.concatenate(([0.0], np.cumsum(np.hypot(np.diff(x), np.diff(z)))))
    problems = []
    plan = np.array(table["plan"], dtype=float)
    want = np.interp(plan, x, length)
    beyond = plan > x[-1]
    want[beyond] = length[-1] + plan[beyond] - x[-1]
    for p, g, w in zip(plan, table["along"], want):
        if not close(g, w, 1e-9):
            problems.append("along the surface at %r: %r, numpy %r" % (p, g, w))
    s = np.array(table["surface"], dtype=float)
    wx, wz = np.interp(s, length, x), np.interp(s, length, z)
    beyond = s > length[-1]
    wx[beyond] = x[-1] + s[beyond] - length[-1]
    for k in range(len(s)):
        if not close(table["planx"][k], wx[k], 1e-9) or not close(table["planz"][k], wz[k], 1e-9):
            problems.append("plan point at length %r: (%r, %r), numpy (%r, %r)"
                            % (s[k], table["planx"][k], table["planz"][k], wx[k], wz[k]))
    return problems


def main(argv):
    if len(argv) == 5 and argv[1] == "points":
        problems = check_points(argv[2], argv[3], argv[4])
    elif len(argv) == 3 and argv[1] in ("interp", "surface"):
        with open(argv[2]) as f:
            table = json.load(f)
        problems = check_interp(table) if argv[1] == "interp" else check_surface(table)
    else:
        print(__doc__)
        return 2
    for p in problems[:30]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
