#!/usr/bin/python3
"""Independent check of the interpolation of trace positions with
scipy.interpolate.interp1d (linear, extrapolated beyond the references).

  interpolation_oracle.py TABLE.json
      {"references": [trace numbers], "known": {field: [value per reference]},
       "result": {field: [value per trace]}}

Every field of every trace must equal interp1d over the references within
1e-9 (relative). Exit code 0 when all agree, 1 with the differences otherwise.
"""
import json
import sys

import numpy as np
from scipy.interpolate import interp1d


def main():
    with open(sys.argv[1]) as f:
        table = json.load(f)
    refs = np.array(table["references"], dtype=float)
    problems = []
    for field, known in table["known"].items():
        got = np.array(table["result"][field], dtype=float)
        traces = np.arange(1, len(got) + 1, dtype=float)
        if len(refs) == 1:
            want = np.full_like(traces, known[0])
        else:
            want = interp1d(refs, np.array(known, dtype=float), kind="linear", fill_value="extrapolate")(traces)
        bad = np.nonzero(~np.isclose(got, want, rtol=1e-9, atol=1e-9))[0]
        for i in bad[:10]:
            problems.append("%s trace %d: %r, interp1d %r" % (field, i + 1, got[i], want[i]))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
