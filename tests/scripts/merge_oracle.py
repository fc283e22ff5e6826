#!/usr/bin/python3
"""Independent check of merged profiles with numpy.

  merge_oracle.py attach|inline|timedir OUT OUTFMT OUTSAMPLES OUTINC INPUT...
      INPUT is PATH:FORMAT:SAMPLES:START:INCREMENT, the primary first.
      attach / inline: the inputs' traces taken in order of their positions
      (trace index * increment + start; the primary's increment is OUTINC
      for attach, its own for inline; ties to the earlier input). attach fills
      gaps wider than half OUTINC with zero traces and drops a trace while
      another input that has begun is behind it and unfinished.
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
    else:
        taken = [0] * len(inputs)
        counts = [d.shape[0] for d, _, _ in inputs]
        min_start = min(s for _, s, _ in inputs)
        steps = [inc if (k == 0 and mode == "attach") else st for k, (_, _, st) in enumerate(inputs)]
        pos = lambda k: taken[k] * steps[k] + inputs[k][1]
        for _ in range(sum(counts)):
            left = [k for k in range(len(inputs)) if taken[k] < counts[k]]
            if not left:
                break
            c = min(left, key=lambda k: (pos(k), k))
            if mode == "attach":
                while pos(c) - 0.5 * inc > len(expected) * inc + min_start:
                    expected.append(np.zeros(n))
            trace = inputs[c][0][taken[c]]
            taken[c] += 1
            if mode == "attach" and any(k != c and 0 < taken[k] < taken[c] and taken[k] < counts[k]
                                        for k in range(len(inputs))):
                continue
            expected.append(fit(trace, n))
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
