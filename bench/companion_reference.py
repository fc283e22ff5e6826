#!/usr/bin/python3
"""References of the companion programs' benchmarks, timed in this process:

  companion_reference.py leapfrog N STEPS OUTPUT
      numpy leapfrog of the 5-point stencil on N x N nodes (the C++
      simulator's stencil with reflecting walls), STEPS steps
  companion_reference.py dijkstra N STAR OUTPUT
      scipy's dijkstra on the star graph of an N x N raster of the C++
      benchmark's velocities (graph building not timed)
Writes "<name> SECONDS" to OUTPUT: the median of the runs in this process.
"""
import os
import sys

import numpy as np

from reference_timing import median_time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "scripts"))
from companion_oracle import star_graph  # noqa: E402


def leapfrog(n, steps):
    c = np.float32(0.25)
    src = n // 2

    def run():
        u = np.zeros((n, n), np.float32)
        prev = np.zeros((n, n), np.float32)
        for k in range(steps):
            lap = u[:-2, 1:-1] + u[2:, 1:-1] + u[1:-1, :-2] + u[1:-1, 2:] - 4 * u[1:-1, 1:-1]
            nxt = np.zeros_like(u)
            nxt[1:-1, 1:-1] = 2 * u[1:-1, 1:-1] - prev[1:-1, 1:-1] + c * lap
            nxt[src, src] += c * np.float32(np.sin(0.05 * k))
            prev, u = u, nxt

    return median_time(run, 3)


def velocity(n):
    i = np.arange(n)[:, None].astype(np.float64)
    k = np.arange(n)[None, :].astype(np.float64)
    return (1500.0 + 2000.0 * k / n + 0 * i).astype(np.float32).astype(np.float64)


def dijkstra_time(n, star):
    from scipy.sparse.csgraph import dijkstra
    s = 1000.0 / velocity(n)
    graph = star_graph(s, n, n, star, 1.0)
    return median_time(lambda: dijkstra(graph, indices=(n // 2) * n))


def main():
    kind, n, m, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    seconds = leapfrog(n, m) if kind == "leapfrog" else dijkstra_time(n, m)
    with open(out, "w") as f:
        f.write(f"{kind} {seconds}\n")


if __name__ == "__main__":
    main()
