#!/usr/bin/python3
"""Independent checks of the companion programs' results.

Profiles are read with a numpy record layout written out here (158-byte
header, float samples); the network check builds the star graph in numpy and
runs scipy.sparse.csgraph.dijkstra on it.

  delay DATA TRACE1 TRACE2 EXPECTED_SAMPLES
      cross-correlation lag of TRACE2 against TRACE1 equals EXPECTED within one sample
  reflection DATA TRACE DIRECT_SAMPLE DELAY_SAMPLES RATIO TOLERANCE
      the arrival DELAY samples after the direct one is RATIO times it (relative TOLERANCE)
  late-energy ABSORBING REFLECTING FROM_SAMPLE LIMIT
      energy after FROM_SAMPLE of the first is below LIMIT times that of the second
  snapshots DATA PER_LINE SNAPSHOTS SPACING VELOCITY LINE_TIME SOURCE_TRACE SOURCE_SAMPLE
      ensembles and trace counts; the front of snapshot k lies at VELOCITY * time
  network RASTER NX NZ D X0 Z0 STAR SOURCE_Z SOURCE_X LISTING TOLERANCE [HOMOGENEOUS_V HOMOGENEOUS_TOL]
      first line of every ray against scipy's dijkstra on the same star graph
Exit code 0 when all holds, 1 with the differences otherwise.
"""
import math
import sys

import numpy as np


def read_profile(name):
    raw = np.fromfile(name, dtype=np.uint8)
    if raw.size < 158:
        sys.exit(f"{name}: shorter than one record")
    samples = int(raw[4:8].view("<i4")[0])
    record = 158 + 4 * samples
    if raw.size % record:
        sys.exit(f"{name}: {raw.size} bytes are not whole records of {record}")
    dtype = np.dtype({
        "names": ["TraceNumber", "SampleCount", "EnsembleNumber", "Distance", "ShotX", "ReceiverX", "ReceiverZ", "data"],
        "formats": ["<i4", "<i4", "<i4", "<f8", "<f8", "<f8", "<f8", ("<f4", samples)],
        "offsets": [0, 4, 12, 46, 54, 70, 102, 158],
        "itemsize": record,
    })
    rec = np.frombuffer(raw.tobytes(), dtype=dtype)
    if not np.array_equal(rec["TraceNumber"], np.arange(1, rec.size + 1)):
        sys.exit(f"{name}: trace numbers do not run 1..{rec.size}")
    if np.any(rec["SampleCount"] != samples):
        sys.exit(f"{name}: sample counts differ")
    return rec


def lag(a, b):
    """Lag of b against a in samples, refined by a parabola; b may be a's
    negative (a reflection off a faster medium)."""
    c = np.correlate(b, a, mode="full")
    k = int(np.argmax(np.abs(c)))
    c = c * np.sign(c[k])
    shift = 0.0
    if 0 < k < c.size - 1:
        den = c[k - 1] - 2 * c[k] + c[k + 1]
        if den != 0:
            shift = 0.5 * (c[k - 1] - c[k + 1]) / den
    return k - (a.size - 1) + shift


def delay(args):
    rec = read_profile(args[0])
    t1, t2, expected = int(args[1]), int(args[2]), float(args[3])
    got = lag(rec["data"][t1 - 1].astype(float), rec["data"][t2 - 1].astype(float))
    print(f"lag {got:.3f} samples, expected {expected:.3f}")
    return abs(got - expected) <= 1.0


def reflection(args):
    rec = read_profile(args[0])
    trace = rec["data"][int(args[1]) - 1].astype(float)
    direct, delay_samples = float(args[2]), float(args[3])
    ratio, tolerance = float(args[4]), float(args[5])
    half = min(int(0.45 * delay_samples), 100)
    a0 = max(int(round(direct)) - half, 0)
    d = trace[a0:a0 + 2 * half]
    b0 = a0 + int(round(delay_samples))
    r = trace[b0:b0 + 2 * half]
    got_lag = lag(d, r) + round(delay_samples)
    shift = int(round(got_lag - round(delay_samples)))
    r = trace[b0 + shift:b0 + shift + 2 * half]
    d = d[:r.size]
    got_ratio = float(np.dot(d, r) / np.dot(d, d))
    print(f"reflection after {got_lag:.3f} samples (expected {delay_samples}), ratio {got_ratio:.4f} (expected {ratio})")
    ok = abs(got_lag - delay_samples) <= 1.0
    return ok and abs(got_ratio - ratio) <= tolerance * abs(ratio)


def late_energy(args):
    a, b = read_profile(args[0])["data"], read_profile(args[1])["data"]
    start, limit = int(args[2]), float(args[3])
    ea = float(np.sum(a[:, start:].astype(float) ** 2))
    eb = float(np.sum(b[:, start:].astype(float) ** 2))
    print(f"late energy absorbing {ea:.4g}, reflecting {eb:.4g}, ratio {ea / eb:.4f}")
    return eb > 0 and ea < limit * eb


def snapshots(args):
    rec = read_profile(args[0])
    per_line, count = int(args[1]), int(args[2])
    spacing, velocity, line_time = float(args[3]), float(args[4]), float(args[5])
    source_trace, source_sample = int(args[6]), int(args[7])
    if rec.size != per_line * count:
        print(f"{rec.size} traces, expected {per_line} x {count}")
        return False
    if not np.array_equal(rec["EnsembleNumber"], np.repeat(np.arange(1, count + 1), per_line)):
        print("ensemble numbers are not one per snapshot")
        return False
    ok = True
    for k in range(2, count):
        row = np.abs(rec["data"][k * per_line:(k + 1) * per_line, source_sample - 1].astype(float))
        right = row[source_trace - 1:]
        if right.max() == 0:
            continue
        front = np.nonzero(right > 0.2 * right.max())[0].max() * spacing
        expect = velocity * k * line_time
        print(f"snapshot {k + 1}: front at {front:.3f}, wave travelled {expect:.3f}")
        ok = ok and front <= expect + 6 * spacing + 0.2 * expect
    return ok


def star_graph(s, nx, nz, star, d):
    from scipy.sparse import coo_matrix
    ii, kk = np.meshgrid(np.arange(nx), np.arange(nz), indexing="ij")
    rows, cols, weights = [], [], []
    for a in range(-star, star + 1):
        for b in range(-star, star + 1):
            if math.gcd(abs(a), abs(b)) != 1:
                continue
            m = max(abs(a), abs(b))
            ok = (ii + a >= 0) & (ii + a < nx) & (kk + b >= 0) & (kk + b < nz)
            i0, k0 = ii[ok], kk[ok]
            mean = np.zeros(i0.size)
            for step in range(m + 1):
                w = (0.5 if step in (0, m) else 1.0) / m
                pi, pk = (step * a) / m, (step * b) / m
                fi, fk = math.floor(pi), math.floor(pk)
                ri, rk = pi - fi, pk - fk
                for ci, wi in ((fi, 1 - ri), (fi + 1, ri)):
                    for ck, wk in ((fk, 1 - rk), (fk + 1, rk)):
                        if wi * wk == 0:
                            continue
                        mean = mean + w * wi * wk * s[i0 + ci, k0 + ck]
            finite = np.isfinite(mean)
            rows.append((i0 * nz + k0)[finite])
            cols.append(((i0 + a) * nz + k0 + b)[finite])
            weights.append((math.hypot(a, b) * d * mean)[finite])
    n = nx * nz
    return coo_matrix((np.concatenate(weights), (np.concatenate(rows), np.concatenate(cols))), shape=(n, n)).tocsr()


def read_raster(name, nx, nz):
    values = []
    with open(name) as f:
        for line in f:
            values.extend(float(v) for v in line.split())
    v = np.array(values, dtype=np.float64)
    if v.size != nx * nz:
        sys.exit(f"{name}: {v.size} values, expected {nx * nz}")
    return v.reshape(nx, nz)


def network(args):
    from scipy.sparse.csgraph import dijkstra
    raster, nx, nz, d = args[0], int(args[1]), int(args[2]), float(args[3])
    x0, z0, star = float(args[4]), float(args[5]), int(args[6])
    sz, sx, listing, tol = float(args[7]), float(args[8]), args[9], float(args[10])
    v = read_raster(raster, nx, nz).astype(np.float32).astype(np.float64)
    s = np.where(v > 0, 1000.0 / np.where(v > 0, v, 1), np.inf)
    times = dijkstra(star_graph(s, nx, nz, star, d), indices=int(round((sx - x0) / d)) * nz + int(round((sz - z0) / d)))
    rays, first = [], True
    with open(listing) as f:
        lines = f.read().splitlines()
    in_ray = False
    for line in lines[1:]:
        items = line.replace("/", " ").split()
        if len(items) >= 4:
            if not in_ray:
                rays.append([float(x) for x in items[:4]])
            in_ray = True
        else:
            in_ray = False
    if not rays:
        print("no rays in the listing")
        return False
    ok = True
    worst = 0.0
    for depth, x, _, t in rays:
        node = int(round((x - x0) / d)) * nz + int(round((depth - z0) / d))
        ref = times[node]
        rel = abs(t - ref) / max(ref, 1e-12)
        worst = max(worst, rel)
        if rel > tol:
            print(f"receiver ({x}, {depth}): {t} against dijkstra {ref}")
            ok = False
    print(f"{len(rays)} rays, worst relative difference to dijkstra {worst:.2e}")
    if len(args) > 11:
        vh, htol = float(args[11]), float(args[12])
        worst_h = 0.0
        for depth, x, _, t in rays:
            r = math.hypot(x - sx, depth - sz)
            if r > 0:
                worst_h = max(worst_h, abs(t - 1000 * r / vh) / (1000 * r / vh))
        print(f"worst relative difference to r / v: {worst_h:.2e}")
        ok = ok and worst_h <= htol
    return ok


def main():
    checks = {"delay": delay, "reflection": reflection, "late-energy": late_energy, "snapshots": snapshots,
              "network": network}
    ok = checks[sys.argv[1]](sys.argv[2:])
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
