#!/usr/bin/python3
"""scipy's Dijkstra on the 8-neighbour graph of an N x N node grid of the
benchmark's slowness (the same field as the C++ benchmark), from the node of
the C++ source. Building the graph is not timed.

Usage: grid_traveltime_reference.py N OUTPUT
Writes "dijkstra SECONDS" (the median of the runs in this process) to OUTPUT.
"""
import math
import sys

import numpy as np
from scipy.sparse import coo_matrix
from scipy.sparse.csgraph import dijkstra

from reference_timing import median_time


def slowness(n):
    i = np.arange(n)[:, None].astype(np.float64)
    j = np.arange(n)[None, :].astype(np.float64)
    v = 1500.0 + 1.5 * j * (2000.0 / n) + 0 * i
    block = (i >= 0.4 * n) & (i < 0.6 * n) & (j >= 0.5 * n) & (j < 0.7 * n)
    v = np.where(block, v * 1.2, v)
    return 1.0 / (v * 0.001)


def main():
    n, out = int(sys.argv[1]), sys.argv[2]
    s = slowness(n)
    ii, jj = np.meshgrid(np.arange(n), np.arange(n), indexing="ij")
    rows, cols, w = [], [], []
    for a in (-1, 0, 1):
        for b in (-1, 0, 1):
            if a == 0 and b == 0:
                continue
            ok = (ii + a >= 0) & (ii + a < n) & (jj + b >= 0) & (jj + b < n)
            i0, j0 = ii[ok], jj[ok]
            rows.append(i0 * n + j0)
            cols.append((i0 + a) * n + j0 + b)
            w.append(0.5 * (s[i0, j0] + s[i0 + a, j0 + b]) * math.hypot(a, b))
    graph = coo_matrix((np.concatenate(w), (np.concatenate(rows), np.concatenate(cols))), shape=(n * n,) * 2).tocsr()
    source = (n // 2 - 1) * n
    seconds = median_time(lambda: dijkstra(graph, indices=source), 5)
    with open(out, "w") as f:
        f.write(f"dijkstra {seconds}\n")


if __name__ == "__main__":
    main()
