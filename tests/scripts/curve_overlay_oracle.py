#!/usr/bin/env python3
"""Independent oracle of the geometry check marks: reads the shot and receiver
coordinates of every trace of a profile data file with numpy and prints the
pixel of each direct-wave time, one "column,row" a trace."""
import sys

import numpy as np

HEADER_BYTES = {0: 62, 1: 64, 2: 156, 3: 158}
SAMPLE_BYTES = {0: 2, 1: 4, 2: 2, 3: 4}


def marks(path, fmt, samples, start, inc, velocity, factor, geo, flip):
    fmt, samples = int(fmt), int(samples)
    size = HEADER_BYTES[fmt] + SAMPLE_BYTES[fmt] * samples
    raw = np.fromfile(path, dtype=np.uint8)
    n = raw.size // size
    rec = raw[:n * size].reshape(n, size)

    def field(offset):
        return rec[:, offset:offset + 8].copy().view('<f8').ravel()

    sx, sy, rx, ry = field(54), field(62), field(70), field(78)
    ox, oy, ey, ux, uy, ml, mt = (float(v) for v in geo.split(','))
    # The program keeps the velocity, its factor, units per pixel and
    # distances as singles and computes with them in double precision.
    f32 = lambda v: float(np.float32(v))
    v = f32(velocity) * f32(factor)
    x = f32(start) + np.arange(n) * f32(inc)
    t = np.hypot(sx - rx, sy - ry) / v
    col = np.rint((x - ox) / f32(ux)) + ml
    row = np.rint(((ey - t) if flip == '1' else (t - oy)) / f32(uy)) + mt
    print(' '.join('%d,%d' % (c, r) for c, r in zip(col, row)))


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == 'marks':
        marks(*args)
    else:
        sys.exit('unknown command ' + cmd)


if __name__ == '__main__':
    main()
