#!/usr/bin/python3
"""Arrivals of a simulated two-layer profile against ray theory.

  arrivals DATA DT SOURCE_X SOURCE_Z INTERFACE_Z VELOCITY SAMPLES
      each trace (receiver x and z from its header) holds the direct wave at
      offset / VELOCITY and the reflection off the interface at the image-source
      distance / VELOCITY, both after one common wavelet delay (the median over
      the direct arrivals), within SAMPLES samples of DT
Exit code 0 when all holds, 1 with the differences otherwise.
"""
import sys

import numpy as np
from scipy.signal import hilbert

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from companion_oracle import read_profile  # noqa: E402


def peak(envelope, centre, half):
    a = max(int(centre - half), 0)
    b = min(int(centre + half) + 1, envelope.size)
    if a >= b:
        return None
    k = a + int(np.argmax(envelope[a:b]))
    if 0 < k < envelope.size - 1:
        den = envelope[k - 1] - 2 * envelope[k] + envelope[k + 1]
        if den != 0:
            return k + 0.5 * (envelope[k - 1] - envelope[k + 1]) / den
    return float(k)


def arrivals(args):
    rec = read_profile(args[0])
    dt, sx, sz, h, v, tol = (float(a) for a in args[1:7])
    data = rec["data"].astype(float)
    env = np.abs(hilbert(data, axis=1))
    offsets = np.hypot(rec["ReceiverX"] - sx, rec["ReceiverZ"] - sz)
    direct = offsets / v / dt
    image = np.hypot(rec["ReceiverX"] - sx, (2 * h - sz) - rec["ReceiverZ"])
    reflected = image / v / dt
    half = 0.3 * float(np.min(reflected - direct))
    # The wavelet's own delay: the direct wave is the strongest event before the
    # reflection; the median over all traces.
    rough = []
    for i in range(data.shape[0]):
        a, b = int(direct[i]), int(direct[i] + 0.9 * (reflected[i] - direct[i]))
        rough.append(a + int(np.argmax(env[i][a:b + 1])) - direct[i])
    delay = float(np.median(rough))
    ok = True
    for i in range(data.shape[0]):
        for name, t in (("direct", direct[i]), ("reflected", reflected[i])):
            got = peak(env[i], t + delay, half)
            diff = got - (t + delay)
            print(f"trace {i + 1} {name}: {got:.2f} samples, theory {t + delay:.2f} ({diff:+.2f})")
            ok = ok and abs(diff) <= tol
    print(f"wavelet delay {delay:.2f} samples")
    return ok


def main():
    commands = {"arrivals": arrivals}
    if len(sys.argv) < 2 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    sys.exit(0 if commands[sys.argv[1]](sys.argv[2:]) else 1)


if __name__ == "__main__":
    main()
