"""Least-squares time terms by numpy.linalg.lstsq, the oracle of the
time-term solver.

usage: time_term_oracle.py PAIRS.csv
PAIRS.csv: one present shot-receiver pair a line, "shot,receiver,time,offset".
Solves time = a[shot] + b[receiver] + s * offset in the least-squares sense
(the split between a and b is not determined; a + b is). Prints the velocity
1/s on the first line, then "shot receiver a+b" for every pair."""
import sys

import numpy as np


def main():
    rows = [line.split(",") for line in open(sys.argv[1]) if line.strip()]
    shots = sorted({int(r[0]) for r in rows})
    recs = sorted({int(r[1]) for r in rows})
    si = {s: k for k, s in enumerate(shots)}
    ri = {r: k for k, r in enumerate(recs)}
    a = np.zeros((len(rows), len(shots) + len(recs) + 1))
    t = np.zeros(len(rows))
    for k, r in enumerate(rows):
        a[k, si[int(r[0])]] = 1
        a[k, len(shots) + ri[int(r[1])]] = 1
        a[k, -1] = float(r[3])
        t[k] = float(r[2])
    x = np.linalg.lstsq(a, t, rcond=None)[0]
    print(repr(1.0 / x[-1]))
    for r in rows:
        i, j = int(r[0]), int(r[1])
        print(i, j, repr(x[si[i]] + x[len(shots) + ri[j]]))


main()
