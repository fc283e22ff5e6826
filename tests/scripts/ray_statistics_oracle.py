#!/usr/bin/env python3
"""Statistics of data minus calculated travel times from two pick files.

  stats DATA.PCK CALC.PCK TOLERANCE

For each data pick (source and receiver apart) the first calculated pick whose
six coordinates all lie within the tolerance is taken. Prints the number of
pairs, the mean, the mean absolute and the rms difference, and the smallest
and largest absolute difference.
"""
import sys

import numpy as np

RECORD = np.dtype([("c", "<f8", 6), ("dist", "<f8"), ("t", "<f8"), ("amp", "<f4"), ("vel", "<f4"),
                   ("trace", "<i4"), ("code", "<i4"), ("tag", "<i4")])


def load(name):
    raw = open(name, "rb").read()
    count = int(np.frombuffer(raw, "<i4", 1, 105)[0])
    return np.frombuffer(raw, RECORD, count, 145)


def main():
    data, calc, tol = load(sys.argv[2]), load(sys.argv[3]), float(sys.argv[4])
    dc = data["c"]
    apart = np.abs(dc[:, :3] - dc[:, 3:]).sum(axis=1) != 0
    within = np.all(np.abs(dc[:, None, :] - calc["c"][None, :, :]) <= tol, axis=2)
    has = within.any(axis=1) & apart
    first = within.argmax(axis=1)
    delta = data["t"][has] - calc["t"][first[has]]
    if delta.size == 0:
        print("0 0 0 0")
        return
    print(f"{delta.size} {delta.mean():.6f} {np.abs(delta).mean():.6f} {np.sqrt((delta ** 2).mean()):.6f} "
          f"{np.abs(delta).min():.6f} {np.abs(delta).max():.6f}")


if __name__ == "__main__":
    main()
