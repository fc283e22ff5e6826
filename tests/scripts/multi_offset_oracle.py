#!/usr/bin/python3
"""Independent numpy version of the multi-offset velocity search.

  multi_offset_oracle.py CASE.json

CASE: {"files": [{"path", "samples", "traces", "start", "dt", "profile_start",
"increment", "x"}], "picks": [{"distance", "time", "amplitude"}], "min",
"max", "shift", "average", "median", "f", "trials", "second" (index of the
profile shown as line 2, or -1)}. The trace files have record layout 3 (a
158-byte header, then float32 samples). For each pick and profile every trial
velocity v = min + l dv (l = 0..trials, dv = (max - min) / trials, singles)
predicts t = 2 sqrt((T0/2)^2 + (f x / (2 v))^2) + shift with T0 = time -
shift; the sample trunc((t - start) / dt) + 1 of the pick's trace (trunc((d -
profile_start) / increment) + 1) must have the pick's sign; of the largest
magnitudes the smallest velocity wins, none gives the default (max + min) / 2.
Prints JSON {"velocities": [...], "secondary": [...]} (secondary: the arrival
times in the second profile, moved to the averaged velocity)."""
import json
import math
import sys

import numpy as np

HEADER = 158


def read_traces(path, traces, samples):
    raw = np.fromfile(path, dtype=np.uint8)
    size = HEADER + 4 * samples
    raw = raw[:traces * size].reshape(traces, size)
    return raw[:, HEADER:].copy().view("<f4").reshape(traces, samples)


def main():
    case = json.load(open(sys.argv[1]))
    f32 = np.float32
    vmin, vmax = f32(case["min"]), f32(case["max"])
    trials = case["trials"]
    dv = f32(vmax - vmin) / f32(trials)
    default = f32(vmax + vmin) / f32(2)
    v = (vmin + np.arange(trials + 1, dtype=np.float32) * dv).astype(np.float32)
    shift = float(f32(case["shift"]))
    f = float(f32(case["f"]))
    picks = case["picks"]
    sums = np.zeros(len(picks), dtype=np.float32)
    secondary = []
    for k, prof in enumerate(case["files"]):
        data = read_traces(prof["path"], prof["traces"], prof["samples"])
        x = float(f32(prof["x"]))
        dt = float(f32(prof["dt"]))
        for p, pick in enumerate(picks):
            T0 = pick["time"] - shift
            s = 1.0 if f32(pick["amplitude"]) >= 0 else -1.0
            n = int((pick["distance"] - prof["profile_start"]) / float(f32(prof["increment"]))) + 1
            found, arrival = f32(0), 0.0
            if 1 <= n <= prof["traces"]:
                ok = v > 0
                vv = v.astype(np.float64)
                with np.errstate(divide="ignore", invalid="ignore"):
                    b = f * x / (2.0 * vv)
                    t = 2.0 * np.sqrt((T0 / 2) ** 2 + b * b) + shift
                    js = (t - prof["start"]) / dt
                ok &= (js > -1) & (js < prof["samples"])
                j = np.where(ok, np.trunc(np.where(ok, js, 0)).astype(np.int64) + 1, 0)
                ok &= (j >= 1) & (j < prof["samples"])
                a = np.where(ok, data[n - 1][np.clip(j - 1, 0, prof["samples"] - 1)], 0).astype(np.float32)
                sign = np.where(a >= 0, 1.0, -1.0)
                mag = np.where(ok & (sign == s), np.abs(a), 0)
                best = int(np.argmax(mag))
                if mag[best] > 0:
                    found, arrival = v[best], float(t[best])
            if found == 0:
                found = default
            sums[p] = f32(sums[p] + found)
            if k == case["second"]:
                secondary.append([arrival, x])
    used = len(case["files"])
    inc = f32(case["files"][-1]["increment"])
    h = int(np.rint(f32(case["average"]) / inc))
    half = abs(h) // 2
    out = []
    for p in range(len(picks)):
        window = sums[max(0, p - half):min(len(picks), p + half + 1)]
        if case["median"]:
            value = np.sort(window)[len(window) // 2]
        else:
            value = np.mean(window.astype(np.float64))
        out.append(float(f32(f32(value) / f32(used))))
    moved = []
    if len(secondary) == len(picks):
        for p, (arrival, x) in enumerate(secondary):
            vel = out[p]
            b = f * x / (2.0 * vel)
            moved.append(2.0 * math.sqrt((picks[p]["time"] / 2) ** 2 + b * b) if vel > 0 else arrival)
    print(json.dumps({"velocities": out, "secondary": moved}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
