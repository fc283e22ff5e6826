#!/usr/bin/python3
"""Independent check of the per-sample velocity routines with numpy.

  velocity_oracle.py CASES

CASES is a text file of lines:
  model NAME d1 v1 d2 v2 ...        rows of a model (depth-or-time, velocity)
  case ROUTINE DEPTH MEAN START DT N LW RW LEFT RIGHT
  out o1 ... oN                     what the program computed for the case
ROUTINE is avg (running mean/RMS of two weighted models, rows held),
int (weighted interval velocity) or one (running velocity of the LEFT model,
linear between rows). Time rows (DEPTH 0): closed form by cumulative sums of
the layer times. Depth rows (DEPTH 1, START 0, one model weighted 1): each
sample takes the layer at the depth half the running velocity reaches by its
time, the first sample of each layer solved in closed form. Exit 0 when all
match, 1 with the differences otherwise.
"""
import sys

import numpy as np


def step_velocity(rows, z, linear):
    d, v = rows[:, 0], rows[:, 1]
    if linear:
        out = np.interp(z, d, v)
        out[z < d[0]] = 0
        return out
    k = np.searchsorted(d, z, side="right") - 1
    return np.where(k >= 0, v[np.maximum(k, 0)], 0.0)


def running(v, layer_time, mean):
    st = np.cumsum(layer_time)
    sw = np.cumsum((v if mean else v * v) * layer_time)
    with np.errstate(divide="ignore", invalid="ignore"):
        w = np.where(st > 0, sw / st, v)
    if not mean:
        w = np.where(st > 0, np.sqrt(np.maximum(w, 0)), v)
    return w


def time_case(models, routine, mean, t0, dt, n, lw, rw, left, right):
    t = t0 + np.arange(n) * dt
    thick = np.diff(np.concatenate(([t0], t)))
    result = {}
    for name, weight in ((left, lw), (right, rw)):
        v = step_velocity(models[name], t, routine == "one")
        with np.errstate(divide="ignore", invalid="ignore"):
            lt = np.where(v > 0, thick / v, 0.0)
        result[name] = (v, running(v, lt, mean), weight)
    if routine == "one":
        return result[left][1], None
    (vl, wl, _), (vr, wr, _) = result[left], result[right]
    return (lw * vl + rw * vr) if routine == "int" else (lw * wl + rw * wr), None


def layers_of(rows):
    """(top depth, velocity) of each constant-velocity layer of a step model."""
    out = []
    for d, v in rows:
        if out and out[-1][1] == v:
            continue
        if out and out[-1][0] == d:
            out[-1] = (d, v)
        else:
            out.append((d, v))
    return out


def depth_case(models, routine, mean, t0, dt, n, lw, rw, left, right):
    if t0 != 0 or {lw, rw} != {0.0, 1.0}:
        sys.exit("depth cases need START 0 and weights 1 and 0")
    name = left if lw == 1 else right
    layers = layers_of(models[name])
    # Sample i looks its layer up at the depth 0.5 * dt * (sum of v_k, k < i)
    # (mean) or 0.5 * dt * sqrt((i - 1) * sum of v_k^2, k < i) (RMS): the
    # first sample of each layer solves a linear or quadratic equation.
    first, k0, a, b = [], 1, 0.0, 0.0
    for (_, v), (d, _) in zip(layers, layers[1:]):
        target = 2 * d / dt
        if mean:
            x = k0 + (target - a) / v
        else:
            c1 = b + (1 - k0) * v * v
            m = (-c1 + np.sqrt(c1 * c1 + 4 * v * v * target * target)) / (2 * v * v)
            x = m + 1
        if abs(x - round(x)) < 1e-4:
            sys.exit("a boundary falls on a sample; move it")
        i = int(np.ceil(x))
        first.append(i)
        a += (i - k0) * v
        b += (i - k0) * v * v
        k0 = i
    idx = np.arange(1, n + 1)
    k = np.searchsorted(np.array(first), idx, side="right")
    v = np.array([layers[j][1] for j in k])
    if routine == "int":
        return v, None
    return running(v, np.full(n, 0.5 * dt), mean), None


def main():
    models, cases = {}, []
    for line in open(sys.argv[1]):
        f = line.split()
        if not f:
            continue
        if f[0] == "model":
            models[f[1]] = np.array(f[2:], float).reshape(-1, 2)
        elif f[0] == "case":
            cases.append([f[1], int(f[2]), int(f[3]), float(f[4]), float(f[5]), int(f[6]), float(f[7]),
                          float(f[8]), f[9], f[10]])
        elif f[0] == "out":
            cases[-1].append(np.array(f[1:], float))
    bad = 0
    for c in cases:
        routine, depth, mean, t0, dt, n, lw, rw, left, right, got = c
        if depth:
            want, tol = depth_case(models, routine, mean, t0, dt, n, lw, rw, left, right)
        else:
            want, tol = time_case(models, routine, mean, t0, dt, n, lw, rw, left, right)
        if tol is None:
            tol = np.zeros(n)
        tol = tol + 1e-4 * np.abs(want) + 1e-6
        diff = np.abs(got - want)
        wrong = np.nonzero(diff > tol)[0]
        if wrong.size:
            bad += 1
            j = wrong[0]
            print("%s depth=%d mean=%d weights %g/%g: sample %d got %.7g want %.7g (%d samples off)"
                  % (routine, depth, mean, lw, rw, j + 1, got[j], want[j], wrong.size))
    print("%d cases, %d differ" % (len(cases), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
