#!/usr/bin/env python3
"""Straight-line fit of x, t pairs with scipy.stats.linregress.

  fit FILE X0   (FILE: one "x t" pair a line)

Prints the intercept at x = X0 and the inverse slope (a velocity).
"""
import sys

import numpy as np
from scipy.stats import linregress


def main():
    pairs = np.loadtxt(sys.argv[2], ndmin=2)
    x0 = float(sys.argv[3])
    fit = linregress(pairs[:, 0] - x0, pairs[:, 1])
    print(f"{fit.intercept:.6f} {1.0 / fit.slope:.6f}")


if __name__ == "__main__":
    main()
