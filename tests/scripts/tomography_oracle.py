#!/usr/bin/env python3
"""Independent checks of the travel-time tomography.

Grid positions are cell coordinates: cell i (1-based) spans i - 0.5 .. i + 0.5.
Slowness files are float32, planes after planes, columns after columns, the
rows of a column together (the raster files' order).

  survey OUT.tom                         crosshole survey: boreholes at x 0 and 10,
                                         21 x 21 rays, 1000 m/s, block 4..6 x 4..6 at 1200 m/s
  raytimes RAYS SLOW TIMES nx nz ny delta  rays are float32 rows (sx sz sy rx rz ry);
                                         compares the C++ times within 1e-5
  lsqr TOM nx nz delta x0 z0 v0          scipy lsqr on the straight-ray system of the
                                         residuals; prints the peak cell "i j sign"
  smooth VALUES MASK RESULT nx nz hx hz  box mean of values inside the mask against
                                         uniform_filter(values*mask)/uniform_filter(mask)
  report INF K                           labels, 23-character fields, 10.5 means
  header PAR                             prints TraceIncrement StartX NumberOfTraces NumberOfSamples
  raster FILE columns rows               prints the number of values and the first one
"""
import math
import re
import sys

import numpy as np


def segments(s, r):
    """Exact cell traversal: list of ((cells...), length in cells)."""
    s = np.asarray(s, dtype=np.float64)
    r = np.asarray(r, dtype=np.float64)
    d = r - s
    total = float(np.linalg.norm(d))
    if total == 0:
        return []
    ts = [0.0, 1.0]
    for a in range(len(s)):
        if d[a] == 0:
            continue
        lo, hi = sorted((s[a], r[a]))
        for f in np.arange(math.floor(lo - 0.5) + 0.5, hi + 1.0, 1.0):
            t = (f - s[a]) / d[a]
            if 0 < t < 1:
                ts.append(t)
    ts = np.unique(np.array(ts))
    out = []
    for t0, t1 in zip(ts[:-1], ts[1:]):
        if t1 - t0 <= 0:
            continue
        mid = s + 0.5 * (t0 + t1) * d
        cell = tuple(int(math.floor(m + 0.5)) for m in mid)
        out.append((cell, (t1 - t0) * total))
    return out


def block_time(sx, sz, rx, rz):
    """Seismic time in ms through 1000 m/s with the 1200 m/s block."""
    length = math.hypot(rx - sx, rz - sz)
    t0, t1 = 0.0, 1.0
    for p, q, lo, hi in ((sx, rx - sx, 4.0, 6.0), (sz, rz - sz, 4.0, 6.0)):
        if q == 0:
            if p < lo or p > hi:
                t0, t1 = 1.0, 0.0
            continue
        a, b = (lo - p) / q, (hi - p) / q
        t0, t1 = max(t0, min(a, b)), min(t1, max(a, b))
    inside = max(0.0, t1 - t0) * length
    return 1000.0 * ((length - inside) / 1000.0 + inside / 1200.0)


def survey(out):
    depths = [0.5 * k for k in range(21)]
    with open(out, "w", newline="") as f:
        for zs in depths:
            for zr in depths:
                t = block_time(0.0, zs, 10.0, zr)
                f.write(f"{t:.9f} 1 0 0 {zs} 10 0 {zr}\r\n")
    return 0


def raytimes(rays, slow, times, nx, nz, ny, delta):
    nx, nz, ny, delta = int(nx), int(nz), int(ny), float(delta)
    r = np.fromfile(rays, dtype="<f4").reshape(-1, 6).astype(np.float64)
    s = np.fromfile(slow, dtype="<f4").reshape(ny, nx, nz).astype(np.float64)
    got = np.fromfile(times, dtype="<f8")
    worst = 0.0
    for k, row in enumerate(r):
        three = ny > 1
        src = row[[0, 1, 2]] if three else row[[0, 1]]
        rec = row[[3, 4, 5]] if three else row[[3, 4]]
        t = 0.0
        for cell, length in segments(src, rec):
            i, j = cell[0], cell[1]
            p = cell[2] if three else 1
            t += delta * length * s[p - 1, i - 1, j - 1]
        err = abs(t - got[k]) / max(1.0, abs(t))
        worst = max(worst, err)
        if err > 1e-5:
            print(f"ray {k}: numpy {t!r} program {got[k]!r}")
            return 1
    print(f"{len(r)} rays, largest relative difference {worst:.3g}")
    return 0


def lsqr(tom, nx, nz, delta, x0, z0, v0):
    from scipy.sparse import csr_matrix
    from scipy.sparse.linalg import lsqr as solve
    nx, nz, delta, x0, z0, v0 = int(nx), int(nz), float(delta), float(x0), float(z0), float(v0)
    rows, cols, vals, res = [], [], [], []
    s0 = 1.0 / (v0 * 0.001)  # ms per unit
    for n, line in enumerate(l for l in open(tom) if l.strip()):
        v = [float(x) for x in line.split()]
        src = ((v[2] - x0 + delta) / delta, (v[4] - z0 + delta) / delta)
        rec = ((v[5] - x0 + delta) / delta, (v[7] - z0 + delta) / delta)
        total = 0.0
        for (i, j), length in segments(src, rec):
            i, j = min(max(i, 1), nx), min(max(j, 1), nz)
            rows.append(n)
            cols.append((i - 1) * nz + (j - 1))
            vals.append(delta * length)
            total += delta * length
        res.append(v[0] - total * s0)
    g = csr_matrix((vals, (rows, cols)), shape=(len(res), nx * nz))
    ds = solve(g, np.array(res), damp=0.2)[0].reshape(nx, nz)
    i, j = np.unravel_index(int(np.argmax(np.abs(ds))), ds.shape)
    sign = 1 if ds[i, j] < 0 else -1  # lower slowness: higher velocity
    print(f"{i + 1} {j + 1} {sign}")
    return 0


def smooth(values, mask, result, nx, nz, hx, hz):
    from scipy.ndimage import uniform_filter
    nx, nz, hx, hz = int(nx), int(nz), int(hx), int(hz)
    v = np.fromfile(values, dtype="<f4").reshape(nx, nz).astype(np.float64)
    m = np.fromfile(mask, dtype="<f4").reshape(nx, nz).astype(np.float64)
    got = np.fromfile(result, dtype="<f4").reshape(nx, nz).astype(np.float64)
    size = (2 * hx + 1, 2 * hz + 1)
    num = uniform_filter(v * m, size=size, mode="constant")
    den = uniform_filter(m, size=size, mode="constant")
    want = np.where(m > 0, num / np.where(den > 0, den, 1), v)
    err = float(np.max(np.abs(want - got) / np.maximum(1.0, np.abs(want))))
    print(f"largest relative difference {err:.3g}")
    return 0 if err < 1e-5 else 1


SCI = r"[ -]\d\.\d{14}E[+-]\d{4}"
FIX = r" *-?\d+\.\d{5}"


def report(inf, k):
    k = int(k)
    data = open(inf, "rb").read().decode("cp1252")
    if "\n" in data.replace("\r\n", ""):
        print("line ends other than CR LF")
        return 1
    lines = data.split("\r\n")
    heads = ["StopOfIteration       : (TRUE|FALSE)$", r"Number Of Iterations  : \d+$",
             r"Duration Of Iterations: \d+$", r"Number of Rays        : \d+$", r"Best Model in Step    : \d+$",
             "$", "Desired Statistical Range of Data Residuals: $", "Minimum   : " + SCI + "$",
             "Maximum   : " + SCI + "$", "$"]
    for n, h in enumerate(heads):
        if not re.match(h, lines[n]):
            print(f"line {n + 1}: {lines[n]!r}")
            return 1
    if int(lines[1].split(":")[1]) != k:
        print("iterations", lines[1])
        return 1
    rays = int(lines[3].split(":")[1])
    lo = float(lines[7].split(":")[1])
    if abs(lo - (rays - math.sqrt(2 * rays))) > 1e-9 * max(1, rays):
        print("minimum", lines[7])
        return 1
    for i in range(1, k + 1):
        line = lines[9 + i]
        m = re.match(r"Iteration : (.{4}) Data Residuals: (" + SCI + r")( absolute diff\.: (.{10}) total diff\.: (.{10}) rms diff\.: (.{10}))?$", line)
        if not m or int(m.group(1)) != i or len(m.group(2)) != 23:
            print(f"iteration line {i}: {line!r}")
            return 1
        for g in (4, 5, 6):
            if m.group(3) and not re.fullmatch(FIX, m.group(g)):
                print(f"mean field {m.group(g)!r}")
                return 1
    print("report ok")
    return 0


def header(par):
    sys.path.insert(0, __file__.rsplit("/", 1)[0])
    import header_layout
    rec = np.fromfile(par, dtype=header_layout.new_layout(), count=1)[0]
    print(f"{rec['TraceIncrement']!r} {rec['StartX']!r} {rec['NumberOfTraces']} {rec['NumberOfSamples']}")
    return 0


def raster(name, columns, rows):
    columns, rows = int(columns), int(rows)
    text = open(name, "rb").read().decode("ascii")
    lines = text.split("\r\n")[:-1]
    per = (rows + 9) // 10
    if len(lines) != columns * per:
        print(f"{len(lines)} lines, expected {columns * per}")
        return 1
    values = []
    for n, line in enumerate(lines):
        count = 10 if n % per < per - 1 else rows - 10 * (per - 1)
        if len(line) != 12 * count:
            print(f"line {n + 1} has {len(line)} characters")
            return 1
        values += [float(line[12 * c:12 * c + 12]) for c in range(count)]
    print(f"{len(values)} {values[0]!r}")
    return 0


def main(argv):
    table = {"survey": survey, "raytimes": raytimes, "lsqr": lsqr, "smooth": smooth, "report": report,
             "header": header, "raster": raster}
    return table[argv[1]](*argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
