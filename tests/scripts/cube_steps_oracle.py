#!/usr/bin/python3
"""Independent checks of the 3D-file steps with numpy.

  cube_steps_oracle.py expand IN OUT FORMAT SAMPLES R1 R2
      IN is a 3D file (lines by a change of the ensemble number, int32 at
      byte 12); OUT must hold the grid finer by R1 along and R2 across the
      lines, written line by line: the input traces on every R1-th place of
      every R2-th line, shorter lines zero, and every other cell interpolated
      with numpy.interp, first along the lines, then across them.
  cube_steps_oracle.py cut IN DIR FORMAT SAMPLES
      Writes every time slice k of the cube of IN (places x lines, short
      lines zero) as DIR/slice<k>.raw, float32 in place-major order.
  cube_steps_oracle.py assemble IN OUT FORMAT SAMPLES DIR
      OUT must be IN with every cell replaced by DIR/filtered<k>.raw (the
      filtered slices, as cut), each trace taking the cells of its place.
FORMAT is the trace layout: 2 (156-byte header, int16) or 3 (158-byte, float32).
Exit 0 when equal within 1e-4 of the largest amplitude, 1 otherwise.
"""
import sys

import numpy as np

HEADER = {2: 156, 3: 158}
SAMPLE = {2: "<i2", 3: "<f4"}


def read(path, fmt, samples):
    dt = np.dtype([("head", "u1", HEADER[fmt]), ("data", SAMPLE[fmt], samples)])
    raw = np.fromfile(path, dtype=np.uint8)
    if raw.size % dt.itemsize:
        sys.exit("%s: %d bytes is not a whole number of %d-byte records" % (path, raw.size, dt.itemsize))
    rec = raw.view(dt)
    ensembles = rec["head"][:, 12:16].copy().view("<i4").ravel()
    return ensembles, rec["data"].astype(np.float64)


def cube_of(ensembles, data):
    line = np.concatenate([[0], np.cumsum(ensembles[1:] != ensembles[:-1])])
    place = np.zeros(len(line), dtype=int)
    for k in range(1, len(line)):
        place[k] = place[k - 1] + 1 if line[k] == line[k - 1] else 0
    cube = np.zeros((line.max() + 1, place.max() + 1, data.shape[1]))
    cube[line, place] = data
    return cube, line, place


def expand(cube, r1, r2):
    G0, H0, ns = cube.shape
    H, G = r1 * (H0 - 1) + 1, r2 * (G0 - 1) + 1
    along = np.empty((G0, H, ns))
    xs = np.arange(H0) * r1
    for l in range(G0):
        for i in range(ns):
            along[l, :, i] = np.interp(np.arange(H), xs, cube[l, :, i])
    out = np.empty((G, H, ns))
    ls = np.arange(G0) * r2
    for m in range(H):
        for i in range(ns):
            out[:, m, i] = np.interp(np.arange(G), ls, along[:, m, i])
    return out.reshape(G * H, ns)


def compare(got, expected):
    if got.shape != expected.shape:
        print("shape %s, expected %s" % (got.shape, expected.shape))
        return 1
    scale = max(np.abs(expected).max(), 1.0)
    err = np.abs(got - expected).max() / scale
    if err > 1e-4:
        t, s = np.unravel_index(np.argmax(np.abs(got - expected)), got.shape)
        print("largest difference %g at trace %d sample %d: %g, expected %g" % (err, t + 1, s + 1, got[t, s], expected[t, s]))
        return 1
    return 0


def main():
    mode, inp, out, fmt, ns = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
    ensembles, data = read(inp, fmt, ns)
    cube, line, place = cube_of(ensembles, data)
    if mode == "cut":
        for k in range(ns):
            cube[:, :, k].T.astype("<f4").tofile("%s/slice%d.raw" % (out, k + 1))
        return 0
    if mode == "expand":
        expected = expand(cube, int(sys.argv[6]), int(sys.argv[7]))
    else:
        places, lines = cube.shape[1], cube.shape[0]
        for k in range(ns):
            cube[:, :, k] = np.fromfile("%s/filtered%d.raw" % (sys.argv[6], k + 1), dtype="<f4").reshape(places, lines).T
        expected = cube[line, place]
    return compare(read(out, fmt, ns)[1], expected)


if __name__ == "__main__":
    sys.exit(main())
