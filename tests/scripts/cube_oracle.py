#!/usr/bin/env python3
"""Independent checks of the 3D cube code with numpy and scipy.

Subcommands:
  write3d DAT EXPECTED ORIENT  writes a float trace file (layout 3, 158-byte
                               headers, ensemble number at byte 12) of 4 lines
                               x 6 traces x 7 samples and the cube it must
                               give as int16 (index 0 of every level held),
                               ORIENT "x": [trace][line][sample], "y":
                               [line][trace][sample]
  envelope IN OUT N            IN float32 traces of N samples, OUT int16 cube
                               columns of N samples: envelope of each trace
                               zero-padded to the next power of two, within 1
  scattered HD PTS OUT FACTOR  inverse-distance values at the grid nodes,
                               OUT int16 cube (nx+1, ny+1, nz+1), within 1
  filter IN OUT COLS ROWS TYPE KIND
                               int32 grid [col][row] through
                               scipy.ndimage.generic_filter, compare to OUT
  amplitude CUBE S1 S2 S3 BOX CURVE MEAN MODE WINDOW DT
                               mean absolute amplitude curve of a block
  shiftfile FILE               prints the 100 entries read with struct
  makeshift FILE               writes entries k: (k, k+2, k*0.5, k%2)
  normfile FILE                prints mode, records and curve sums
"""
import struct
import sys

import numpy as np


def fail(msg):
    print(msg)
    sys.exit(1)


def write3d(dat, expected, orient):
    rng = np.random.default_rng(7)
    lines, traces, samples = 4, 6, 7
    data = rng.uniform(-3000, 3000, size=(lines, traces, samples)).astype(np.float32)
    data[0, 0, :3] = [2.5, -2.5, 3.5]  # halves go to the even neighbour
    rec = 158 + 4 * samples
    out = bytearray()
    for j in range(lines):
        for i in range(traces):
            h = bytearray(158)
            struct.pack_into("<iii", h, 0, j * traces + i + 1, samples, 0)
            struct.pack_into("<i", h, 12, 40 + 3 * j)  # any change starts a line
            out += h + data[j, i].astype("<f4").tobytes()
    assert len(out) == rec * lines * traces
    open(dat, "wb").write(out)
    vals = np.rint(data.astype(np.float64)).astype(np.int16)
    if orient == "x":
        cube = np.zeros((traces + 1, lines + 1, samples + 1), dtype="<i2")
        cube[1:, 1:, 1:] = np.transpose(vals, (1, 0, 2))
    else:
        cube = np.zeros((lines + 1, traces + 1, samples + 1), dtype="<i2")
        cube[1:, 1:, 1:] = vals
    open(expected, "wb").write(cube.tobytes())


def envelope(inp, out, n):
    from scipy.signal import hilbert
    n = int(n)
    traces = np.fromfile(inp, dtype="<f4").reshape(-1, n).astype(np.float64)
    got = np.fromfile(out, dtype="<i2").reshape(-1, n).astype(np.float64)
    p = 2
    while p < n:
        p *= 2
    for t, tr in enumerate(traces):
        padded = np.zeros(p)
        padded[:n] = tr
        env = np.abs(hilbert(padded))[:n]
        env = np.where((env > 32767) & (env < 34000), 32767, env)
        env = np.clip(env, -32767, 32767)
        want = np.rint(env)
        bad = np.abs(want - got[t]) > 1
        if bad.any():
            k = int(np.argmax(bad))
            fail(f"trace {t + 1} sample {k + 1}: {got[t][k]} != {want[k]}")
    print("envelope ok", len(traces))


def read_hd(hd):
    lines = open(hd).read().splitlines()
    l3 = [float(v) for v in lines[2].split()]
    nx, ny, nz = (int(float(v)) for v in lines[3].split()[:3])
    dx, dy, dz = (float(v) for v in lines[4].split()[:3])
    return l3, nx, ny, nz, dx, dy, dz


def scattered(hd, pts, out, factor):
    l3, nx, ny, nz, dx, dy, dz = read_hd(hd)
    p = np.loadtxt(pts, ndmin=2)
    got = np.fromfile(out, dtype="<i2").reshape(nx + 1, ny + 1, nz + 1)
    x0, y0, ztop = l3[0], l3[2], np.float32(l3[4])
    px, py, pz = (p[:, k].astype(np.float32).astype(np.float64) for k in range(3))
    pv = p[:, 3].astype(np.float32).astype(np.float64)
    dx, dy, dz = (float(np.float32(v)) for v in (dx, dy, dz))
    for i in range(1, nx + 1):
        for j in range(1, ny + 1):
            for k in range(1, nz + 1):
                x = float(x0) + (i - 1) * dx
                y = float(y0) + (j - 1) * dy
                z = float(ztop) + (k - 1) * dz
                d = np.abs(px - x) ** 3 + np.abs(py - y) ** 3 + np.abs(pz - z) ** 3
                if (d == 0).any():
                    v = pv[int(np.argmax(d == 0))]
                else:
                    w = 1.0 / d
                    v = (w * pv).sum() / w.sum()
                want = np.rint(np.clip(np.float32(v) * float(factor), -32767, 32767))
                if abs(want - got[i, j, k]) > 1:
                    fail(f"node {i} {j} {k}: {got[i, j, k]} != {want}")
    print("scattered ok")


def footprint(kind):
    r = 2 if kind == 3 else 1
    d = 2 if kind >= 2 else 1
    f = np.zeros((2 * r + 1, 2 * r + 1), dtype=bool)
    for dx in range(-r, r + 1):
        for dy in range(-r, r + 1):
            f[dx + r, dy + r] = abs(dx) + abs(dy) <= d
    return f


def pick(values, typ):
    v = values[~np.isnan(values)]  # scan order: dx outer, dy inner
    if typ == 0:
        return np.sort(v)[len(v) // 2]
    a = np.abs(v)
    return v[int(np.argmax(a))] if typ == 1 else v[int(np.argmin(a))]


def filt(inp, out, cols, rows, typ, kind):
    from scipy.ndimage import generic_filter
    cols, rows, typ, kind = int(cols), int(rows), int(typ), int(kind)
    grid = np.fromfile(inp, dtype="<i4").reshape(cols, rows).astype(np.float64)
    got = np.fromfile(out, dtype="<i4").reshape(cols, rows)
    want = generic_filter(grid, lambda v: pick(v, typ), footprint=footprint(kind), mode="constant", cval=np.nan)
    if not np.array_equal(want.astype(np.int64), got.astype(np.int64)):
        c, r = np.argwhere(want != got)[0]
        fail(f"point {c + 1} {r + 1}: {got[c, r]} != {want[c, r]}")
    print("filter ok")


def amplitude(cube, s1, s2, s3, box, curve, mean, mode, window, dt):
    from scipy.ndimage import median_filter
    s1, s2, s3 = int(s1), int(s2), int(s3)
    c = np.fromfile(cube, dtype="<i2").reshape(s1, s2, s3).astype(np.float64)
    x0, x1, y0, y1, z0, z1 = (int(v) for v in box.split(","))
    blk = np.abs(c[x0:x1 + 1, y0:y1 + 1, z0:z1 + 1])
    want = blk.reshape(-1, blk.shape[2]).mean(axis=0).astype(np.float32).astype(np.float64)
    want_mean = want.mean()
    if int(mode) == 1:
        g = int(np.rint(float(window) / float(dt))) + 1
        g = min(max(g, 1), 2048)
        h = g // 2
        want = median_filter(want, size=2 * h + 1, mode="nearest")
    got = np.fromfile(curve, dtype="<f4").astype(np.float64)
    got_mean = float(open(mean).read())
    if got.shape != want.shape or not np.allclose(got, want, rtol=1e-5, atol=1e-4):
        fail(f"curve {got[:8]} != {want[:8]}")
    if abs(got_mean - want_mean) > 1e-4 * max(1.0, abs(want_mean)):
        fail(f"mean {got_mean} != {want_mean}")
    print("amplitude ok")


def shiftfile(path):
    b = open(path, "rb").read()
    if len(b) != 2000:
        fail(f"size {len(b)}")
    for k in range(100):
        s, e, r, m = struct.unpack_from("<iidi", b, 20 * k)
        print(s, e, repr(r), m)


def makeshift(path):
    b = bytearray(2000)
    for k in range(1, 101):
        struct.pack_into("<iidi", b, 20 * (k - 1), k, k + 2, k * 0.5, k % 2)
    open(path, "wb").write(b)


def normfile(path):
    b = open(path, "rb").read()
    (mode,) = struct.unpack_from("<i", b, 0)
    print("size", len(b), "mode", mode)
    o = 4
    for a in range(11):
        xs, xe, ys, ye, zs, ze, f, sr, marker = struct.unpack_from("<6iffi", b, o)
        o += 36
        line = f"{a} {xs} {xe} {ys} {ye} {zs} {ze} {f!r} {sr!r} {marker}"
        if marker:
            curve = np.frombuffer(b, dtype="<f4", count=65537, offset=o)
            o += 65537 * 4
            line += f" {float(curve.astype(np.float64).sum())!r} {float(curve[3])!r}"
        print(line)
    if o != len(b):
        fail(f"trailing bytes {len(b) - o}")


if __name__ == "__main__":
    cmd, args = sys.argv[1], sys.argv[2:]
    {"write3d": write3d, "envelope": envelope, "scattered": scattered, "filter": filt, "amplitude": amplitude,
     "shiftfile": shiftfile, "makeshift": makeshift, "normfile": normfile}[cmd](*args)
