#!/usr/bin/env python3
"""Checks travel-time grids of the grid engine against independent references.

Grids are float32 files of nx * nz node values, column after column (node
(i, j) of the engine, 1-based, at x = (i - 1) * h, depth (j - 1) * h). The
source is node (x0, z0); nodes more than `near` increments from it are
checked. Prints the largest relative error of the checked nodes and exits 1
when it exceeds the tolerance.

  homogeneous TIMES nx nz h x0 z0 tol near slowness
  gradient    TIMES nx nz h x0 z0 tol near v0 g          (source at depth 0)
  headwave    TIMES nx nz h x0 z0 tol near v1 v2 thick   (surface receivers)
  dijkstra    TIMES nx nz h x0 z0 tol near SLOWNESS      (star-5 graph)
  rays        RAYFILE
  pickfile    PCKFILE   (prints count, units and one line per pick)
"""
import math
import sys

import numpy as np


def load(name, nx, nz):
    return np.fromfile(name, dtype="<f4").reshape(nx, nz).astype(np.float64)


def distances(nx, nz, h, x0, z0):
    i = np.arange(nx)[:, None]
    j = np.arange(nz)[None, :]
    return h * np.hypot(i - (x0 - 1), j - (z0 - 1))


def report(err, tol, what, where=None):
    worst = float(np.max(err)) if err.size else 0.0
    at = ""
    if where is not None and err.size:
        i, j = np.argwhere(where)[int(np.argmax(err))]
        at = f" at node ({i + 1}, {j + 1})"
    print(f"{what}: {err.size} nodes, largest relative error {worst:.5f}{at} (tolerance {tol})")
    return 0 if err.size and worst <= tol else 1


def dijkstra_times(slow, h, x0, z0):
    from scipy.sparse import coo_matrix
    from scipy.sparse.csgraph import dijkstra

    nx, nz = slow.shape
    offsets = [(a, b) for a in range(-2, 3) for b in range(-2, 3) if (a, b) != (0, 0) and math.gcd(abs(a), abs(b)) == 1]
    ii, jj = np.meshgrid(np.arange(nx), np.arange(nz), indexing="ij")
    rows, cols, weights = [], [], []
    samples = np.linspace(0.0, 1.0, 9)
    for a, b in offsets:
        ok = (ii + a >= 0) & (ii + a < nx) & (jj + b >= 0) & (jj + b < nz)
        i0, j0 = ii[ok], jj[ok]
        acc = np.zeros(i0.shape)
        for f in samples:
            # Bilinear slowness at the sample point along the edge.
            x, z = i0 + f * a, j0 + f * b
            xl, zl = np.floor(x).astype(int), np.floor(z).astype(int)
            xh, zh = np.minimum(xl + 1, nx - 1), np.minimum(zl + 1, nz - 1)
            fx, fz = x - xl, z - zl
            acc += ((1 - fx) * (1 - fz) * slow[xl, zl] + fx * (1 - fz) * slow[xh, zl] + (1 - fx) * fz * slow[xl, zh]
                    + fx * fz * slow[xh, zh])
        rows.append(i0 * nz + j0)
        cols.append((i0 + a) * nz + (j0 + b))
        weights.append(acc / len(samples) * h * math.hypot(a, b))
    graph = coo_matrix((np.concatenate(weights), (np.concatenate(rows), np.concatenate(cols))), shape=(nx * nz,) * 2)
    t = dijkstra(graph.tocsr(), indices=(x0 - 1) * nz + (z0 - 1))
    return t.reshape(nx, nz)


def main(argv):
    mode = argv[1]
    if mode == "rays":
        return check_ray_file(argv[2])
    if mode == "pickfile":
        return print_pick_file(argv[2])
    times_name, nx, nz, h, x0, z0, tol = argv[2], int(argv[3]), int(argv[4]), float(argv[5]), int(argv[6]), int(argv[7]), float(argv[8])
    near = float(argv[9])
    argv = argv[:9] + argv[10:]
    t = load(times_name, nx, nz)
    r = distances(nx, nz, h, x0, z0)
    far = r > near * h
    if mode == "homogeneous":
        s = float(argv[9])
        ref = s * r
        return report(np.abs(t[far] - ref[far]) / ref[far], tol, mode, far)
    if mode == "gradient":
        v0, g = float(argv[9]), float(argv[10])
        depth = h * np.arange(nz)[None, :] * np.ones((nx, 1))
        v = v0 + g * depth
        ref = np.arccosh(1 + g * g * r * r / (2 * v0 * v)) / g
        return report(np.abs(t[far] - ref[far]) / ref[far], tol, mode, far)
    if mode == "headwave":
        v1, v2, thick = float(argv[9]), float(argv[10]), float(argv[11])
        ic = math.asin(v1 / v2)
        x = h * np.abs(np.arange(nx) - (x0 - 1))
        head = x / v2 + 2 * thick * math.cos(ic) / v1
        crossover = 2 * thick * math.sqrt((v2 + v1) / (v2 - v1))
        beyond = x > max(1.1 * crossover, near * h)
        surface = t[:, z0 - 1]
        return report(np.abs(surface[beyond] - head[beyond]) / head[beyond], tol, mode)
    if mode == "dijkstra":
        slow = load(argv[9], nx, nz)
        ref = dijkstra_times(slow, h, x0, z0)
        return report(np.abs(t[far] - ref[far]) / ref[far], tol, mode, far)
    print("unknown mode", mode)
    return 2


def check_ray_file(name):
    """A ray file: '/' lines around rays of node lines of 14/14/12/14 character
    fields and ' /'; prints the rays as 'count first-depth first-x last-time'."""
    with open(name, "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    if lines[-1] == "":
        lines.pop()
    if lines[0] != "/" or lines[-1] != "/" or lines[-2] != "/":
        print("bad frame")
        return 1
    rays, current = [], []
    for line in lines[1:-2]:
        if line == "/":
            rays.append(current)
            current = []
            continue
        if len(line) != 56 or not line.endswith(" /") or line[28:40] != "    0.000000":
            print("bad node line", repr(line))
            return 1
        depth, x, t = float(line[0:14]), float(line[14:28]), float(line[40:54])
        current.append((depth, x, t))
    for ray in rays:
        times = [n[2] for n in ray]
        if any(b >= a for a, b in zip(times, times[1:])):
            print("times do not fall")
            return 1
        print(len(ray), f"{ray[0][0]:.6f} {ray[0][1]:.6f} {ray[-1][2]:.6f}" if ray else "")
    return 0


PICK = np.dtype([("shot", "<f8", 3), ("receiver", "<f8", 3), ("distance", "<f8"), ("time", "<f8"),
                 ("amplitude", "<f4"), ("velocity", "<f4"), ("trace", "<i4"), ("code", "<i4"), ("tag", "<i4")])


def short_string(raw):
    return raw[1:1 + raw[0]].decode("latin-1")


def print_pick_file(name):
    data = open(name, "rb").read()
    count = int(np.frombuffer(data, "<i4", 1, 105)[0])
    if len(data) != 145 + PICK.itemsize * count or PICK.itemsize != 84:
        print("size", len(data), "does not hold", count, "picks")
        return 1
    print(count, short_string(data[41:62]), short_string(data[62:83]))
    for p in np.frombuffer(data, PICK, count, 145):
        print(int(p["trace"]), int(p["code"]), int(p["tag"]), " ".join(f"{v:.4f}" for v in p["shot"]),
              " ".join(f"{v:.4f}" for v in p["receiver"]), f"{p['distance']:.4f} {p['time']:.4f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
