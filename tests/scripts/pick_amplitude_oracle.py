"""Amplitude corrections of a pick with numpy: the gain curve (dB points over
time, interpolated, held before the first and after the last point), the
transmission loss through the boundaries above (product of 1 - R^2 over
boundaries 2..j-1, squared) and the geometrical spreading (times the time).

usage: pick_amplitude_oracle.py AMPLITUDE TIME LAYER T1,T2,.. DB1,DB2,.. R1,R2,..
Prints the three single corrections and all three together."""
import sys

import numpy as np


def main():
    a, t, layer = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
    times = np.array([float(v) for v in sys.argv[4].split(",")])
    dbs = np.array([float(v) for v in sys.argv[5].split(",")])
    r = np.array([float(v) for v in sys.argv[6].split(",")])
    gain = 10 ** (np.interp(t, times, dbs) / 20)
    trans = np.prod(1 - r[1:layer - 1] ** 2) ** 2 if layer > 2 else 1.0
    spread = t
    print("%.7g %.7g %.7g %.7g" % (a / gain, a / trans, a * spread, a / gain / trans * spread))


if __name__ == "__main__":
    main()
