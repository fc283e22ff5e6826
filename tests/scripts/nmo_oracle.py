#!/usr/bin/python3
"""Independent check of the NMO correction and stack of one CMP gather with numpy.

  nmo_oracle.py CASE

CASE is a text file of "key values..." lines:
  input PATH / output PATH   trace files (record layout 3: 158-byte header,
                             float32 samples); the input holds one CMP
                             ensemble in receiver order
  samples N, start S, dt DT, mode M
  velocity v1 .. vN          the velocity of every sample
  offsets o1 .. oT           offset number of every input trace
  lindecr MAX FACTOR M       optional: offset limit round((MAX - MAX div
                             FACTOR) * j / M + MAX div FACTOR) at sample j
  window W                   samples of the pilot alignment (modes 4, 5)
  residuals PATH             residuals.txt of mode 3, with
  shots s1 .. sT / receivers r1 .. rT   the numbers of every input trace
Times follow the moveout rule t(j) = S + (j - 1) dt, sample round((t - S) /
dt) + 1 inside 1..N. The header fields are read at their byte offsets. Exit
0 when the output matches, 1 with the differences otherwise.
"""
import sys

import numpy as np

HEADER = 158


def read_traces(path, n):
    raw = np.fromfile(path, dtype=np.uint8)
    size = HEADER + 4 * n
    if raw.size % size:
        sys.exit("%s: %d bytes is no whole number of records" % (path, raw.size))
    rec = raw.reshape(-1, size)
    f8 = lambda off: rec[:, off:off + 8].copy().view("<f8")[:, 0]
    head = {k: f8(o) for k, o in (("sx", 54), ("sy", 62), ("rx", 70), ("ry", 78), ("cx", 86), ("cy", 94))}
    samples = rec[:, HEADER:].copy().view("<f4")
    return head, samples


def moveout_index(t, start, dt, n):
    r = np.rint((t - start) / dt)
    ok = (r >= 0) & (r < n)
    return np.where(ok, r, 0).astype(int), ok


def lag_of(pilot, corr, window, norm):
    n = pilot.size
    c = n // 2 - 1  # the 0-based centre sample
    full = np.correlate(pilot.astype(np.float64), corr.astype(np.float64), "full")
    best_lag, best = 0, None
    centre = None
    for lag in range(-window, window + 1):
        if not 0 <= c + lag < n:
            continue
        terms = n - abs(lag)
        value = np.float32(full[lag + n - 1] / (np.sqrt(terms) * norm)) if norm > 0 else np.float32(0)
        if lag == 0:
            centre = value
        elif best is None or value > best:
            best, best_lag = value, lag
    return best_lag if best is not None and best > centre else 0


def main():
    case = {}
    for line in open(sys.argv[1]):
        parts = line.split()
        if parts:
            case[parts[0]] = parts[1:]
    n = int(case["samples"][0])
    start, dt = float(case["start"][0]), float(case["dt"][0])
    mode = int(case["mode"][0])
    v = np.array(case["velocity"], dtype=np.float32).astype(np.float64)
    head, gather = read_traces(case["input"][0], n)
    _, out = read_traces(case["output"][0], n)
    offsets = np.array(case.get("offsets", ["1"] * len(gather)), dtype=int)
    t0 = start + np.arange(n) * dt
    x = 2 * np.where(head["rx"] - head["cx"] >= 0, 1.0, -1.0) * np.hypot(head["rx"] - head["cx"], head["ry"] - head["cy"])

    limit = np.full(n, offsets.max())
    per_sample = "lindecr" in case
    if per_sample:
        top, factor, m = (int(a) for a in case["lindecr"])
        base = top // factor
        limit = np.rint((top - base) * np.arange(1, n + 1) / m + base).astype(int)

    corrected = []
    for k in range(len(gather)):
        with np.errstate(divide="ignore"):
            t = np.where(v > 0, np.sqrt(t0 * t0 + x[k] * x[k] / np.where(v > 0, v * v, 1)), t0)
        idx, ok = moveout_index(t, start, dt, n)
        corrected.append((idx, ok))

    if mode == 2:
        want = np.array([np.where(ok, g[idx], 0) for g, (idx, ok) in zip(gather, corrected)], dtype=np.float32)
    elif mode == 7:
        want = np.zeros_like(gather)
        for k, (idx, ok) in enumerate(corrected):
            for j in range(n):
                if ok[j] and abs(gather[k, j]) > abs(want[k, idx[j]]):
                    want[k, idx[j]] = gather[k, j]
    elif mode == 0:
        stack = np.zeros(n, dtype=np.float32)
        counts = np.zeros(n, dtype=np.float32)
        for k, (idx, ok) in enumerate(corrected):
            use = limit >= offsets[k]
            counts += use
            stack += np.where(use & ok, gather[k][idx], 0).astype(np.float32)
        div = counts if per_sample else np.float32(len(gather))
        want = np.where(div >= 1, stack / np.maximum(div, 1), 0).astype(np.float32)[None, :]
    elif mode in (4, 5):
        traces = [np.where(ok, g[idx], 0).astype(np.float32) for g, (idx, ok) in zip(gather, corrected)]
        pilot = (np.sum(traces, axis=0, dtype=np.float32) / np.float32(len(traces))).astype(np.float32)
        norm = np.float32(np.mean(np.abs(pilot.astype(np.float64))))
        window = int(case["window"][0])
        aligned = []
        for tr in traces:
            lag = lag_of(pilot, tr, window, norm)
            j = np.arange(n) - lag
            aligned.append(np.where((j >= 0) & (j < n), tr[np.clip(j, 0, n - 1)], 0).astype(np.float32))
        want = np.array(aligned)
        if mode == 4:
            want = (np.sum(want, axis=0, dtype=np.float32) / np.float32(len(traces)))[None, :]
    elif mode == 3:
        lines = [l.strip() for l in open(case["residuals"][0])]
        shots = int(lines[0].split(":")[1])
        shot_res = np.array([0] + [int(a) for a in lines[1:1 + shots]])
        receivers = int(lines[1 + shots].split(":")[1])
        rec_res = np.array([0] + [int(a) for a in lines[2 + shots:2 + shots + receivers]])
        if not (set(shot_res[1:]) | set(rec_res[1:])) <= {-1, 0, 1, 2}:
            sys.exit("residuals outside -1..2")
        want = []
        for k, g in enumerate(gather):
            s = shot_res[int(case["shots"][k])] + rec_res[int(case["receivers"][k])]
            j = np.arange(n) + s
            want.append(np.where((j >= 0) & (j < n), g[np.clip(j, 0, n - 1)], g))
        want = np.array(want, dtype=np.float32)
    else:
        sys.exit("mode %d not checked here" % mode)

    if want.shape != out.shape:
        sys.exit("shape: want %s, got %s" % (want.shape, out.shape))
    bad = ~np.isclose(out, want, rtol=1e-5, atol=1e-6)
    if bad.any():
        k, j = np.argwhere(bad)[0]
        sys.exit("%d samples differ; first trace %d sample %d: want %g got %g" % (bad.sum(), k + 1, j + 1, want[k, j], out[k, j]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
