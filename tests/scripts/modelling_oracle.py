#!/usr/bin/env python3
"""Independent check of a model computation.

  modelling_oracle.py strengths TABLE.json
      {"frequency": f, "cells": [[eps0, mu0, sigma0, eps1, mu1, sigma1, strength, phase], ...]}
      The reflection coefficient between two electromagnetic cells, computed
      here with complex arithmetic: r = (Z1 - Z0) / (Z1 + Z0) of the wave
      impedances Z = i omega mu / gamma, gamma = sqrt(i omega mu (sigma + i omega eps)),
      taken as magnitude and phase in [0, 2 pi); the program's strength and
      phase must agree within 1e-4.
Exit code 0 when all agree, 1 with the differences otherwise.
"""
import json
import sys

import numpy as np

EPS0 = 8.854187817e-12
MU0 = 1.2566370614e-6


def strengths(table):
    omega = 2 * np.pi * table["frequency"] * 1e6
    problems = []
    for cell in table["cells"]:
        eps0, mu0, sigma0, eps1, mu1, sigma1, strength, phase = cell
        impedance = []
        for eps, mu, sigma in ((eps0, mu0, sigma0), (eps1, mu1, sigma1)):
            gamma = np.sqrt(1j * omega * mu * MU0 * (sigma + 1j * omega * eps * EPS0))
            impedance.append(1j * omega * mu * MU0 / gamma)
        # The program's coefficient runs from the lower cell to the upper one:
        # Z1 - Z0 over Z1 + Z0 with Z proportional to mu / (beta - i alpha).
        r = (impedance[1] - impedance[0]) / (impedance[1] + impedance[0])
        want_strength = abs(r)
        want_phase = np.angle(r) % (2 * np.pi)
        if abs(want_strength - strength) > 1e-4 or (want_strength > 1e-6 and
                                                     abs(((want_phase - phase + np.pi) % (2 * np.pi)) - np.pi) > 1e-4):
            problems.append("cells %r: strength %r phase %r, complex arithmetic %r %r" %
                            (cell[:6], strength, phase, want_strength, want_phase))
    return problems


def main():
    with open(sys.argv[2]) as f:
        table = json.load(f)
    problems = strengths(table)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
