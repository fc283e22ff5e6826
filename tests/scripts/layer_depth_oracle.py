"""Depths of a three-layer synthetic by numpy integration of interval
velocities, the oracle of the layer-show run.

usage: layer_depth_oracle.py CHOICE INTERPOLATE
CHOICE: 0 mean single velocity, 1 layer single velocity, 2 velocity file,
3 mean pick velocities. Positions x = 0..9; boundary 1 at 10 + x, boundary 2
at 30 + 2x (not picked at x = 4, 5), boundary 3 at 60 + x (two-way times);
header velocities 0.1, 0.08, 0.06; pick velocities header + 0.001 x; the
velocity file runs linearly from 0.1, 0.08, 0.06 at x = 0 to 0.12, 0.1, 0.07
at x = 9. Prints one line per position: the three depths (0 when absent)."""
import sys

import numpy as np


def main():
    choice, interpolate = int(sys.argv[1]), sys.argv[2] == "1"
    x = np.arange(10.0)
    t = np.stack([10 + x, 30 + 2 * x, 60 + x])
    present = np.ones_like(t, dtype=bool)
    present[1, 4:6] = False
    header = np.array([0.1, 0.08, 0.06])[:, None] * np.ones_like(x)
    if choice == 0:
        depth = t * header * 0.5
    elif choice == 3:
        depth = t * (header + 0.001 * x) * 0.5
    else:
        if choice == 1:
            v = header
        else:
            v = np.stack([np.interp(x, [0, 9], [a, b]) for a, b in ((0.1, 0.12), (0.08, 0.1), (0.06, 0.07))])
        tops = t.copy()
        if interpolate:
            # a missing boundary continues linearly between its picked neighbours
            tops[1] = np.interp(x, x[present[1]], t[1, present[1]])
            use = np.ones_like(present)
        else:
            use = present
        depth = np.zeros_like(t)
        for col in range(10):
            above_t, above_d = 0.0, 0.0
            for i in range(3):
                if use[i, col]:
                    depth[i, col] = above_d + (tops[i, col] - above_t) * v[i, col] * 0.5
                    above_t, above_d = tops[i, col], depth[i, col]
    depth = np.where(present, depth, 0.0)
    for col in range(10):
        print(" ".join("%.9g" % d for d in depth[:, col]))


if __name__ == "__main__":
    main()
