#!/usr/bin/python3
"""Independent checks of the pick exports.

  pick_export_check.py loadtxt FILE
      Reads a text export with numpy.loadtxt and prints its rows as JSON
      ({"rows": [[...], ...]}); a file of one line still gives a list of rows.

  pick_export_check.py kml FILE
      Validates the document with xmllint --noout, then lists it with
      ogrinfo -ro -al (GDAL) and prints {"points": [[lon, lat], ...]}, one per
      point feature in file order.

  pick_export_check.py gnmig INPUT OUTPUT
      The borehole reflector search of the GN migration, vectorised with
      numpy, for a class migrated upwards in the rotated frame (the z-rotation
      on). INPUT is little-endian float64: N, K, velocity, angle in degrees,
      then N axis points (x, y, z), then K picks (axis index from 0, offset,
      time). Writes {"points": [[axis index, pick index, x, y, z], ...]} for
      every axis point kept after the refinement.

  pick_export_check.py gnmig-time INPUT
      The same search timed; prints {"seconds": s, "kept": n}.

Exit code 0 when all is well, 1 with a message otherwise.
"""
import json
import re
import subprocess
import sys
import time

import numpy as np


def fail(message):
    print(message)
    sys.exit(1)


def loadtxt(path):
    rows = np.loadtxt(path, ndmin=2)
    print(json.dumps({"rows": rows.tolist()}))


def kml(path):
    lint = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
    if lint.returncode != 0:
        fail("xmllint: " + lint.stderr)
    info = subprocess.run(["ogrinfo", "-ro", "-al", path], capture_output=True, text=True)
    if info.returncode != 0:
        fail("ogrinfo: " + info.stderr)
    points = []
    for match in re.finditer(r"POINT(?: Z)? \(([-0-9.eE+]+) ([-0-9.eE+]+)(?: [-0-9.eE+]+)?\)", info.stdout):
        points.append([float(match.group(1)), float(match.group(2))])
    print(json.dumps({"points": points}))


def read_input(path):
    data = np.fromfile(path, dtype="<f8")
    n, k = int(data[0]), int(data[1])
    velocity, angle = data[2], data[3]
    axis = data[4:4 + 3 * n].reshape(n, 3)
    picks = data[4 + 3 * n:4 + 3 * n + 3 * k].reshape(k, 3)
    return axis, picks, velocity, angle


def migrate(axis, picks, velocity, angle_degrees):
    x, y, z = axis[:, 0].copy(), axis[:, 1].copy(), axis[:, 2].copy()
    dx, dy = x[-1] - x[0], y[-1] - y[0]
    # Plan azimuth from +y towards +x in [0, 2 pi).
    beta = np.arctan2(dx, dy) % (2 * np.pi) if (dx != 0 or dy != 0) else 0.0
    cb, sb = np.cos(beta), np.sin(beta)
    x, y = cb * x - sb * y, sb * x + cb * y
    rotation = np.pi * angle_degrees / 180
    cr, sr = np.cos(rotation), np.sin(rotation)
    x, z = cr * x - sr * z, sr * x + cr * z

    index = picks[:, 0].astype(np.int64)
    offset, t = picks[:, 1], picks[:, 2]
    kx, ky, kz = x[index], y[index], z[index]
    reach = 0.5 * (np.abs(offset) / velocity + t) * velocity
    h2 = reach * reach - 0.25 * offset * offset
    half = np.sqrt(np.where(h2 > 0, h2, 0.0))

    n = len(x)
    best = np.full(n, -1, dtype=np.int64)
    bz = np.zeros(n)
    br = np.zeros(n)
    chunk = max(1, 4_000_000 // max(1, len(t)))
    with np.errstate(divide="ignore", invalid="ignore"):
        for start in range(0, n, chunk):
            stop = min(n, start + chunk)
            d1 = kx[None, :] - x[start:stop, None]
            d2 = ky[None, :] - y[start:stop, None]
            c = np.sqrt(d1 * d1 + d2 * d2) / reach[None, :]
            valid = (reach[None, :] != 0) & (c < 1) & (c >= -1)
            s = np.sqrt(np.where(valid, 1 - c * c, 0.0))
            sh = s * half[None, :]
            candidate = np.where(valid, kz[None, :] + np.abs(sh), -np.inf)
            # argmax takes the first of equal maxima: a later pick wins only
            # when strictly higher.
            j = np.argmax(candidate, axis=1)
            rows = np.arange(stop - start)
            has = valid[rows, j]
            best[start:stop] = np.where(has, j, -1)
            bz[start:stop] = candidate[rows, j]
            cj = c[rows, j]
            br[start:stop] = np.sqrt(sh[rows, j] ** 2 + (cj * reach[j]) ** 2)

    keep = best >= 0
    px = x.copy()
    pz = np.where(keep, bz, 0.0)
    j = np.where(keep, best, 0)

    def distance():
        return np.sqrt((px - kx[j]) ** 2 + (y - ky[j]) ** 2 + (pz - kz[j]) ** 2)

    d = distance()
    for _ in range(10):
        moving = keep & (np.abs(d - br) > 0.1)
        if not moving.any():
            break
        e = d - br
        sign = np.where(pz >= 0, 1.0, -1.0)
        pz = np.where(moving, np.where(e < 0, pz + e * sign, pz - e * sign), pz)
        d = distance()
    keep &= np.abs(d - br) <= 0.5

    cr, sr = np.cos(-rotation), np.sin(-rotation)
    px, pz = cr * px - sr * pz, sr * px + cr * pz
    cb, sb = np.cos(-beta), np.sin(-beta)
    px, py = cb * px - sb * y, sb * px + cb * y
    kept = np.nonzero(keep)[0]
    return [[int(i), int(best[i]), float(px[i]), float(py[i]), float(pz[i])] for i in kept]


def main(argv):
    if len(argv) >= 2 and argv[0] == "loadtxt":
        loadtxt(argv[1])
    elif len(argv) >= 2 and argv[0] == "kml":
        kml(argv[1])
    elif len(argv) >= 3 and argv[0] == "gnmig":
        points = migrate(*read_input(argv[1]))
        with open(argv[2], "w") as out:
            json.dump({"points": points}, out)
    elif len(argv) >= 2 and argv[0] == "gnmig-time":
        axis, picks, velocity, angle = read_input(argv[1])
        begin = time.perf_counter()
        points = migrate(axis, picks, velocity, angle)
        print(json.dumps({"seconds": time.perf_counter() - begin, "kept": len(points)}))
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
