#!/usr/bin/python3
"""Independent check of the CMP velocity window's analyses with numpy.

  velocity_analysis_oracle.py CASE

CASE is a text file of "key values..." lines beside float32 files in its folder:
  samples N, traces T, start S, dt DT, dx DX      the gather (gather.f32,
                                                  trace by trace); CMP at 0
  velocities MIN MAX STEP                         trial velocities
  raster NAME MODE W                              NAME.f32: mode 1 semblance,
                                                  2 correlation, 3 CV panels
  model d1 v1 d2 v2 ...                           rows of the 1D model;
                                                  nmo.f32 and stack.f32 hold
                                                  the NMO view and stack trace
  events t0 v t0 v                                the hyperbolas of the gather
Times follow t(i) = S + (i - 1) DT, sample round((t - S) / DT) + 1 inside
1..N, halves to even. Rasters must agree within 1e-5 and peak at every event;
the NMO view must be flat at every event. Peaks lie at the event's velocity,
and at its sample (within half the window for W > 1). Exit 0 when all holds.
"""
import os
import sys

import numpy as np

F32 = np.float32


def read_case(path):
    case = {"raster": []}
    for line in open(path):
        w = line.split()
        if not w:
            continue
        if w[0] == "raster":
            case["raster"].append((w[1], int(w[2]), int(w[3])))
        else:
            case[w[0]] = [float(x) for x in w[1:]]
    return case


def main():
    path = sys.argv[1]
    folder = os.path.dirname(path)
    c = read_case(path)
    ns, nt = int(c["samples"][0]), int(c["traces"][0])
    start, dt, dx = c["start"][0], float(F32(c["dt"][0])), c["dx"][0]
    gather = np.fromfile(os.path.join(folder, "gather.f32"), dtype="<f4").reshape(nt, ns).astype(np.float64)
    vmin, vmax, vstep = (float(F32(x)) for x in c["velocities"])
    nv = int(np.rint((vmax - vmin) / vstep)) + 1
    velocities = np.arange(nv) * vstep + vmin
    offsets2 = ((np.arange(nt)) * float(F32(dx))) ** 2
    failures = []

    def read_at(t):
        """Values of every trace at times t (traces x times)."""
        r = np.rint((t - start) / dt)
        ok = (r >= 0) & (r < ns) & (np.abs(t / dt) < 1e6)
        idx = np.where(ok, r, 0).astype(int)
        return np.where(ok, np.take_along_axis(gather, idx, axis=1), 0.0)

    def element_times(a):
        return np.maximum(start + (a - 1) * dt, 0.0)

    def raster(mode, w):
        out = []
        if mode == 3:
            t0 = element_times(np.arange(1, ns + 1))
            for v in velocities:
                t = np.sqrt(t0[None, :] ** 2 + offsets2[:, None] / v ** 2)
                out.extend(read_at(t))
            return np.array(out)
        first = -(w // 2) if mode == 1 else 0
        a = np.arange(1 + first, ns + first + w)
        t0 = element_times(a)
        for v in velocities:
            vals = read_at(np.sqrt(t0[None, :] ** 2 + offsets2[:, None] / v ** 2))
            s, q = vals.sum(0), (vals ** 2).sum(0)
            # Each window summed on its own: differences of sums over the
            # whole trace lose a quiet window after a loud one.
            windows = np.lib.stride_tricks.sliding_window_view
            num = windows(s * s, w).sum(axis=1)[:ns]
            den = windows(q, w).sum(axis=1)[:ns]
            if mode == 1:
                out.append(np.where(den > 0, num / np.where(den > 0, den, 1), 0.0) / nt)
            else:
                out.append(np.maximum(windows(s * s - q, w).sum(axis=1)[:ns], 0.0))
        out = np.array(out)
        if mode == 2:
            largest = np.abs(out).max()
            if largest != 0:
                out = 2 * out / largest
        return out

    events = c["events"]
    for name, mode, w in c["raster"]:
        got = np.fromfile(os.path.join(folder, name + ".f32"), dtype="<f4").astype(np.float64)
        ref = raster(mode, w)
        got = got.reshape(ref.shape)
        err = np.abs(got - ref).max()
        if err > 1e-5 * max(1.0, np.abs(ref).max()):
            failures.append("%s: largest difference %g" % (name, err))
        if mode == 3 or (mode == 2 and w > 1):
            continue
        for t0, v in zip(events[0::2], events[1::2]):
            kv = int(np.rint((float(F32(v)) - vmin) / vstep))
            i0 = int(np.rint((t0 - start) / dt))
            lo_v, lo_i = max(kv - 3, 0), max(i0 - 8, 0)
            part = ref[lo_v:kv + 4, lo_i:i0 + 9]
            pv, pi = np.unravel_index(np.argmax(part), part.shape)
            # A window of W samples flattens the peak over W // 2 samples each way.
            if pv + lo_v != kv or abs(pi + lo_i - i0) > w // 2:
                failures.append("%s: peak of event t0=%g at velocity %d sample %d, expected %d %d"
                                % (name, t0, pv + lo_v, pi + lo_i + 1, kv, i0 + 1))

    rows = np.array(c["model"]).reshape(-1, 2)
    count = len(rows)
    nl = max(1, count // 2)
    w_layer = [(rows[2 * k, 1] + rows[2 * k + 1, 1]) * 0.5 for k in range(nl)]
    h_layer = [max(0.0, rows[2 * k + 1, 0] - rows[2 * k, 0]) for k in range(nl)]
    bounds = np.cumsum([2 * h / w for h, w in zip(h_layer, w_layer)])

    def vrms(t0):
        if t0 <= 0:
            return 0.0
        total, top = 0.0, 0.0
        for k in range(nl):
            if bounds[k] >= t0 or k == nl - 1:
                total += w_layer[k] ** 2 * (t0 - top)
                break
            total += w_layer[k] ** 2 * (bounds[k] - top)
            top = bounds[k]
        return np.sqrt(total / t0) if total > 0 else 0.0

    t0 = start + np.arange(ns) * dt
    V = np.array([vrms(t) for t in t0])
    slow2 = np.where(V > 0, 1 / np.where(V > 0, V, 1) ** 2, 0.0)
    t = np.where((t0 > 0) & (slow2 > 0), np.sqrt(t0[None, :] ** 2 + offsets2[:, None] * slow2[None, :]), t0[None, :])
    nmo = read_at(t)
    stack = nmo.sum(0) / (nt * 0.5) if nt > 1 else nmo[0]
    got_nmo = np.fromfile(os.path.join(folder, "nmo.f32"), dtype="<f4").reshape(nt, ns)
    got_stack = np.fromfile(os.path.join(folder, "stack.f32"), dtype="<f4")
    if np.abs(got_nmo - nmo).max() > 1e-6:
        failures.append("NMO view differs by %g" % np.abs(got_nmo - nmo).max())
    if np.abs(got_stack - stack).max() > 1e-5:
        failures.append("stack trace differs by %g" % np.abs(got_stack - stack).max())
    for t0e in events[0::2]:
        i0 = int(np.rint((t0e - start) / dt))
        peaks = np.argmax(nmo[:, i0 - 6:i0 + 7], axis=1) + i0 - 6
        if np.abs(peaks - i0).max() > 1:
            failures.append("NMO view not flat at t0=%g: peaks %s" % (t0e, peaks.tolist()))
        if np.argmax(stack[i0 - 6:i0 + 7]) + i0 - 6 != i0:
            failures.append("stack peak of t0=%g not at its sample" % t0e)

    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
