"""How the Python references of the benchmarks are timed: one untimed call
that warms the process (imports, caches, first-touch pages, lazily built
plans), then the median of several timed calls in the same process, so a
reference is one warm process's typical time rather than a single sample or
its luckiest one.
"""
import statistics
import time

RUNS = 7


def median_time(f, runs=RUNS):
    """Median seconds of `runs` timed calls of f after one untimed call."""
    f()
    times = []
    for _ in range(max(1, runs)):
        t0 = time.perf_counter()
        f()
        times.append(time.perf_counter() - t0)
    return statistics.median(times)
