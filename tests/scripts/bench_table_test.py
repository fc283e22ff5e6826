#!/usr/bin/env python3
"""Tests of scripts/bench_table.py on goal files and benchmark results written
in a temporary folder."""
import contextlib
import io
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import bench_table  # noqa: E402


def run(name, real_time, unit="ms", aggregate=None, error=False):
    entry = {"name": name + ("_" + aggregate if aggregate else ""), "run_name": name,
             "run_type": "aggregate" if aggregate else "iteration", "real_time": real_time,
             "cpu_time": real_time, "time_unit": unit}
    if aggregate:
        entry["aggregate_name"] = aggregate
    if error:
        entry["error_occurred"] = True
    return entry


class BenchTableTest(unittest.TestCase):
    def table(self, goals, results):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "goals.tsv"), "w") as f:
                f.write(goals)
            for executable, runs in results.items():
                with open(os.path.join(folder, executable + ".json"), "w") as f:
                    json.dump({"benchmarks": runs}, f)
            out = io.StringIO()
            with contextlib.redirect_stdout(out), mock_argv(os.path.join(folder, "goals.tsv"), folder):
                status = bench_table.main()
        lines = out.getvalue().splitlines() or [""]
        return status, [line.split() for line in lines[1:]], lines[0]

    def test_rows_take_medians_of_the_same_executable_and_apply_each_goal_kind(self):
        goals = ("# comment line\n"
                 "fft\tbench_a\tours/256\ttheirs/256\ttime<=1.5\n"
                 "\n"
                 "slow\tbench_a\tslow/real_time\ttheirs/256\ttime<=1.5\n"
                 "scipy\tbench_b\tours\tscipy/iterations:1/manual_time\tspeed>=10\n"
                 "missing\tbench_b\tours\tabsent\tspeed>=1\n"
                 "no file\tbench_c\tx\ty\ttime<=2\n")
        results = {
            "bench_a": [
                # repetitions: the medians count, not the single runs or the mean
                run("ours/256", 900, "ns"), run("ours/256", 1.0, "us", "median"), run("ours/256", 5.0, "us", "mean"),
                run("theirs/256", 2.0, "us", "median"),
                run("slow/real_time", 0.004, "ms", "median"),
            ],
            "bench_b": [
                # without repetitions: the mean of the runs; an errored run is left out
                run("ours", 10, "ms"), run("ours", 30, "ms"), run("ours", 1000, "ms", error=True),
                run("scipy/iterations:1/manual_time", 0.5, "s"),
            ],
        }
        status, rows, header = self.table(goals, results)
        self.assertEqual(status, 0)
        self.assertEqual(header.split(), ["kernel", "reference", "ratio", "goal", "met"])
        self.assertEqual(rows, [
            ["fft", "theirs/256", "0.50", "time<=1.5", "yes"],
            ["slow", "theirs/256", "2.00", "time<=1.5", "no"],
            ["scipy", "scipy/iterations:1/manual_time", "25.00", "speed>=10", "yes"],
            ["missing", "absent", "-", "speed>=1", "not", "run"],
            ["no", "file", "y", "-", "time<=2", "not", "run"],
        ])

    def test_a_malformed_goal_file_is_refused_with_its_line(self):
        for goals in ("k\tbench\tours\tref\ttime<1.5\n", "k\tbench\tours\ttime<=1.5\n"):
            err = io.StringIO()
            with contextlib.redirect_stderr(err):
                status, rows, _ = self.table(goals, {})
            self.assertEqual(status, 2)
            self.assertIn("goals.tsv:1", err.getvalue())


@contextlib.contextmanager
def mock_argv(*args):
    saved = sys.argv
    sys.argv = ["bench_table.py", *args]
    try:
        yield
    finally:
        sys.argv = saved


if __name__ == "__main__":
    unittest.main()
