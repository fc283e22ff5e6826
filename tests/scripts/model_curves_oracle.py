#!/usr/bin/python3
"""Independent check of the model curves of the CMP velocity window with scipy.

  model_curves_oracle.py FILE

FILE lines:
  layers w1 h1 w2 h2 ...          constant-velocity layers (velocity, thickness)
  reflection K X T                a ray-traced reflection point of layer K
  rows z1 v1 z2 v2 ...            a model linear in velocity between its rows
  turning D X T                   a ray turning where the velocity is D
Reflections: for the offset X the ray parameter is found with
scipy.optimize.brentq and the time compared. Turning rays: offset and time of
the ray parameter 1/D integrated with scipy.integrate.quad. The row behind the
last lies twice as deep with the last velocity raised by 0.01 %.
"""
import sys

import numpy as np
from scipy.integrate import quad
from scipy.optimize import brentq


def main():
    layers, reflections, rows, turning = [], [], [], []
    for line in open(sys.argv[1]):
        w = line.split()
        if not w:
            continue
        values = [float(x) for x in w[1:]]
        if w[0] == "layers":
            layers = list(zip(values[0::2], values[1::2]))
        elif w[0] == "reflection":
            reflections.append((int(values[0]), values[1], values[2]))
        elif w[0] == "rows":
            rows = list(zip(values[0::2], values[1::2]))
        elif w[0] == "turning":
            turning.append(tuple(values))
    failures = []

    for k, x, t in reflections:
        part = layers[:k]
        vmax = max(w for w, _ in part)
        offset = lambda p: sum(2 * h * p * w / np.sqrt(1 - (p * w) ** 2) for w, h in part)
        time = lambda p: sum(2 * h / (w * np.sqrt(1 - (p * w) ** 2)) for w, h in part)
        p = 0.0 if x <= 0 else brentq(lambda q: offset(q) - x, 0.0, (1 - 1e-15) / vmax, xtol=1e-16, rtol=1e-14)
        if abs(time(p) - t) > 1e-6 * max(1.0, t):
            failures.append("reflection %d at %g: time %g, scipy %g" % (k, x, t, time(p)))
    if not reflections:
        failures.append("no ray-traced reflection points")

    z = [r[0] for r in rows] + [2 * rows[-1][0]]
    v = [r[1] for r in rows] + [rows[-1][1] * 1.0001]
    for d, x, t in turning:
        p = 1.0 / d
        X = T = 0.0
        for s in range(len(z) - 1):
            za, zb, va, vb = z[s], z[s + 1], v[s], v[s + 1]
            if va >= d:
                break
            g = (vb - va) / (zb - za)
            ze = zb if vb <= d else za + (d - va) / g
            vel = lambda zz: va + g * (zz - za)
            # z = ze - u^2 takes the square-root singularity out of the turning point.
            top = np.sqrt(ze - za)
            fx = lambda u: 2 * u * p * vel(ze - u * u) / np.sqrt(max(1e-300, 1 - (p * vel(ze - u * u)) ** 2))
            ft = lambda u: 2 * u / (vel(ze - u * u) * np.sqrt(max(1e-300, 1 - (p * vel(ze - u * u)) ** 2)))
            X += 2 * quad(fx, 0, top, epsabs=1e-12, epsrel=1e-10, limit=200)[0]
            T += 2 * quad(ft, 0, top, epsabs=1e-12, epsrel=1e-10, limit=200)[0]
            if vb > d:
                break
        if abs(X - x) > 1e-4 * max(1.0, X) or abs(T - t) > 1e-4 * max(1.0, T):
            failures.append("turning ray D=%g: (%g, %g), scipy (%g, %g)" % (d, x, t, X, T))
    if not turning:
        failures.append("no turning rays")
    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
