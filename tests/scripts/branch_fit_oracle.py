"""Apparent velocities of the forward and reverse branch of every shot by
numpy.polyfit, the oracle of the first-layer start model.

usage: branch_fit_oracle.py PICKS.csv
PICKS.csv: one pick a line, "shot,shot_distance,receiver_distance,time".
Forward picks have receiver >= shot, reverse picks receiver <= shot.
Prints per shot: shot fv fx rv rx, where v is 1/slope of the fit of time over
(receiver - shot) and x the receiver distance of the middle pick
(index n div 2 + 1, counted from 1); "nan" for a branch of fewer than two picks."""
import sys

import numpy as np


def branch(rows):
    if len(rows) < 2:
        return "nan", "nan"
    s = rows[0][1]
    u = np.array([r[2] - s for r in rows])
    t = np.array([r[3] for r in rows])
    slope = np.polyfit(u, t, 1)[0]
    return repr(1.0 / slope), repr(rows[len(rows) // 2][2])


def main():
    shots = {}
    for line in open(sys.argv[1]):
        if not line.strip():
            continue
        shot, sd, rd, t = line.split(",")
        shots.setdefault(int(shot), []).append((int(shot), float(sd), float(rd), float(t)))
    for shot in sorted(shots):
        rows = shots[shot]
        fv, fx = branch([r for r in rows if r[2] >= r[1]])
        rv, rx = branch([r for r in rows if r[2] <= r[1]])
        print(shot, fv, fx, rv, rx)


main()
