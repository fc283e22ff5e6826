#!/usr/bin/python3
"""numpy computing the semblance raster of the benchmark gather, vectorised
over traces and times for each trial velocity (reading the file is not timed).

Usage: velocity_analysis_reference.py GATHER TRACES SAMPLES START DT DX VMIN VSTEP NV W OUTPUT
GATHER holds float32 samples trace by trace. Writes "semblance SECONDS" (the
median of the runs in this process, bench/reference_timing.py) to OUTPUT.
"""
import sys

import numpy as np

from reference_timing import median_time


def main():
    name = sys.argv[1]
    traces, samples = int(sys.argv[2]), int(sys.argv[3])
    start, dt, dx, vmin, vstep = (float(x) for x in sys.argv[4:9])
    nv, w = int(sys.argv[9]), int(sys.argv[10])
    out = sys.argv[11]
    g = np.fromfile(name, dtype="<f4").reshape(traces, samples).astype(np.float64)
    off2 = (np.arange(traces) * dx) ** 2
    first = -(w // 2)
    a = np.arange(1 + first, samples + first + w)
    t0 = np.maximum(start + (a - 1) * dt, 0.0)
    rows = np.arange(traces)[:, None]

    def semblance():
        raster = np.empty((nv, samples))
        for k in range(nv):
            v = vmin + k * vstep
            t = np.sqrt(t0[None, :] ** 2 + off2[:, None] / (v * v))
            r = np.rint((t - start) / dt)
            ok = (r >= 0) & (r < samples)
            vals = np.where(ok, g[rows, np.where(ok, r, 0).astype(np.intp)], 0.0)
            s, q = vals.sum(0), (vals * vals).sum(0)
            cs = np.concatenate(([0.0], np.cumsum(s * s)))
            cq = np.concatenate(([0.0], np.cumsum(q)))
            num, den = cs[w:w + samples] - cs[:samples], cq[w:w + samples] - cq[:samples]
            raster[k] = np.where(den > 0, num / np.where(den > 0, den, 1), 0.0) / traces
        return raster

    with open(out, "w") as f:
        f.write("semblance %.9f\n" % median_time(semblance))


if __name__ == "__main__":
    sys.exit(main())
