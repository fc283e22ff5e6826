#!/usr/bin/env python3
"""Prints the goal table of the benchmarks: one row per line of bench/goals.tsv.

Usage: bench_table.py GOALS RESULTS_DIR

GOALS lines (tab-separated, '#' starts a comment line):
    kernel  executable  our benchmark  reference benchmark  goal
The benchmark names are Google Benchmark's run names ("BM_Fft/256",
"BM_X/real_time", ...); goal is "time<=X" (median real time ours / reference
at most X) or "speed>=X" (median real time reference / ours at least X).
RESULTS_DIR holds EXECUTABLE.json, the JSON output of each executable's run.
Medians of repeated runs are used, the mean of the iterations otherwise.
A row whose two benchmarks did not both run shows "not run".
"""
import json
import os
import re
import sys

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def parse_goal(text):
    m = re.fullmatch(r"(time<=|speed>=)([0-9]*\.?[0-9]+)", text.strip())
    if not m:
        raise ValueError("goal must be time<=X or speed>=X: %r" % text)
    return m.group(1), float(m.group(2))


def read_goals(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 5:
                raise ValueError("%s:%d: five tab-separated fields expected" % (path, number))
            kernel, executable, ours, reference, goal = (x.strip() for x in fields)
            try:
                kind, limit = parse_goal(goal)
            except ValueError as e:
                raise ValueError("%s:%d: %s" % (path, number, e))
            rows.append((kernel, executable, ours, reference, goal, kind, limit))
    return rows


def seconds_by_name(path):
    """Median real time of every run name in a JSON result, in seconds."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    medians, means = {}, {}
    for b in data.get("benchmarks", []):
        # Errors, and the fitted growth of a Complexity() run, carry no time.
        if b.get("error_occurred") or "real_time" not in b:
            continue
        name = b.get("run_name", b.get("name"))
        t = float(b["real_time"]) * UNITS.get(b.get("time_unit", "ns"), 1e-9)
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = t
        else:
            means.setdefault(name, []).append(t)
    result = {n: sum(v) / len(v) for n, v in means.items()}
    result.update(medians)
    return result


def main():
    goals, results = sys.argv[1], sys.argv[2]
    try:
        rows = read_goals(goals)
    except (OSError, ValueError) as e:
        print(e, file=sys.stderr)
        return 2
    cache = {}
    table = []
    for kernel, executable, ours, reference, goal, kind, limit in rows:
        if executable not in cache:
            path = os.path.join(results, executable + ".json")
            try:
                cache[executable] = seconds_by_name(path)
            except (OSError, ValueError):
                cache[executable] = None
        times = cache[executable]
        ratio_text, met = "-", "not run"
        if times is not None and ours in times and reference in times and times[ours] > 0 and times[reference] > 0:
            ratio = times[ours] / times[reference] if kind == "time<=" else times[reference] / times[ours]
            ok = ratio <= limit if kind == "time<=" else ratio >= limit
            ratio_text, met = "%.2f" % ratio, "yes" if ok else "no"
        table.append((kernel, reference, ratio_text, goal, met))
    header = ("kernel", "reference", "ratio", "goal", "met")
    widths = [max(len(r[i]) for r in table + [header]) for i in range(5)]
    for r in [header] + table:
        print("  ".join(r[i].ljust(widths[i]) if i < 4 else r[i] for i in range(5)).rstrip())
    return 0


if __name__ == "__main__":
    sys.exit(main())
