#!/usr/bin/python3
"""Independent check of merged profiles with numpy.

  merge_oracle.py attach|inline|timedir OUT OUTFMT OUTSAMPLES OUTINC INPUT...
      INPUT is PATH:FORMAT:SAMPLES:START:INCREMENT, the primary first.
      inline: the inputs' traces taken in order of their positions (trace
      index * increment + start; ties to the earlier input).
      attach: the grid from the smallest start in steps of OUTINC (the
      primary's increment) to the last position of any input; each grid
      position takes the trace within half a step of it of the input that
      started last (of equal starts the earlier input), a zero trace where
      no input has one.
      timedir: trace i is trace i of every input, one behind the other.
FORMAT is the trace layout: 2 (156-byte header, int16) or 3 (158-byte, float32).
Exit 0 when OUT holds exactly the expected samples, 1 with the differences.
"""
import sys

import numpy as np

HEADER = {2: 156, 3: 158}
SAMPLE = {2: "<i2", 3: "<f4"}


def read(path, fmt, samples):
    dt = np.dtype([("head", "u1", HEADER[fmt]), ("data", SAMPLE[fmt], samples)])
    raw = np.fromfile(path, dtype=np.uint8)
    if raw.size % dt.itemsize:
        sys.exit("%s: %d bytes is not a whole number of %d-byte records" % (path, raw.size, dt.itemsize))
    return raw.view(dt)["data"].astype(np.float64)


def fit(trace, n):
    out = np.zeros(n)
    k = min(n, trace.size)
    out[:k] = trace[:k]
    return out


def main():
    mode, out, fmt, n, inc = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
    inputs = []
    for arg in sys.argv[6:]:
        path, f, s, start, step = arg.rsplit(":", 4)
        inputs.append((read(path, int(f), int(s)), float(start), float(step)))
    expected = []
    if mode == "timedir":
        for t in range(inputs[0][0].shape[0]):
            expected.append(np.concatenate([d[t] for d, _, _ in inputs]))
    elif mode == "attach":
        starts = [s for _, s, _ in inputs]
        steps = [inc] + [st for _, _, st in inputs[1:]]
        counts = [d.shape[0] for d, _, _ in inputs]
        first = min(starts)
        last = max(st + (c - 1) * sp for st, c, sp in zip(starts, counts, steps) if c > 0)
        # The input that started last wins, of equal starts the earlier one.
        order = sorted(range(len(inputs)), key=lambda k: (-starts[k], k))
        for j in range(int(np.rint((last - first) / inc)) + 1):
            p = first + j * inc
            trace = np.zeros(n)
            for k in order:
                m = int(np.rint((p - starts[k]) / steps[k]))
                if 0 <= m < counts[k] and abs(starts[k] + m * steps[k] - p) < 0.5 * inc:
                    trace = fit(inputs[k][0][m], n)
                    break
            expected.append(trace)
    else:
        taken = [0] * len(inputs)
        counts = [d.shape[0] for d, _, _ in inputs]
        steps = [st for _, _, st in inputs]
        pos = lambda k: taken[k] * steps[k] + inputs[k][1]
        for _ in range(sum(counts)):
            left = [k for k in range(len(inputs)) if taken[k] < counts[k]]
            if not left:
                break
            c = min(left, key=lambda k: (pos(k), k))
            expected.append(fit(inputs[c][0][taken[c]], n))
            taken[c] += 1
    expected = np.array(expected).reshape(-1, n)
    got = read(out, fmt, n)
    if got.shape != expected.shape:
        print("shape %s, expected %s" % (got.shape, expected.shape))
        return 1
    bad = np.argwhere(np.abs(got - expected) > 1e-4)
    if bad.size:
        for t, s in bad[:10]:
            print("trace %d sample %d: %g, expected %g" % (t + 1, s + 1, got[t, s], expected[t, s]))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
