#!/usr/bin/env python3
"""Independent checks of the rotatable cube view with numpy and scipy.

Subcommands:
  rotate IN           IN: float32 records (x, y, z, ax, ay, az, rx, ry, rz):
                      a point, the three angles in degrees and the rotated
                      point the program gave. The rotation about z, then y,
                      then x in float32 must give rx, ry, rz exactly; the
                      composed rotation of scipy.spatial.transform must agree
                      within 1e-4 relative.
  maxproj CUBE MAP ARGS
                      CUBE int16 values [nx][ny][nz] (no unused level); MAP
                      float64 |value| per map cell [column][row] as the
                      program painted it (0 where nothing); ARGS
                      "ax,ay,az": scale 1, magnification 100, hide off. Each
                      pixel must hold the largest |v| projected onto it.
  blockproj NX NY NZ ARGS X0 X1 Y0 Y1 Z0 Z1 MAP OUT
                      the cells of the unmagnified projection (scale 1,
                      magnification 100) that samples of the block X0..X1,
                      Y0..Y1, Z0..Z1 of an NX x NY x NZ cube fall on; MAP the
                      program's painted cells (uint8 [column][row]) must be
                      the same; OUT gets the cells as uint8
"""
import sys

import numpy as np

DEG = np.float64(0.017453292)


def trig(ax, ay, az):
    def cs(a):
        return np.float32(np.cos(np.float64(a) * DEG)), np.float32(np.sin(np.float64(a) * DEG))
    return cs(ax), cs(ay), cs(az)


def rotate32(x, y, z, ax, ay, az):
    (cx, sx), (cy, sy), (cz, sz) = trig(ax, ay, az)
    x = np.asarray(x, dtype=np.float32)
    y = np.asarray(y, dtype=np.float32)
    z = np.asarray(z, dtype=np.float32)
    x1 = (x * cz + y * sz).astype(np.float32)
    y1 = (-x * sz + y * cz).astype(np.float32)
    x2 = (x1 * cy - z * sy).astype(np.float32)
    z2 = (x1 * sy + z * cy).astype(np.float32)
    y3 = (y1 * cx + z2 * sx).astype(np.float32)
    z3 = (-y1 * sx + z2 * cx).astype(np.float32)
    return x2, y3, z3


def cmd_rotate(path):
    from scipy.spatial.transform import Rotation
    rec = np.fromfile(path, dtype=np.float32).reshape(-1, 9)
    bad = 0
    for r in rec:
        x2, y3, z3 = rotate32(r[0], r[1], r[2], r[3], r[4], r[5])
        if not (x2 == r[6] and y3 == r[7] and z3 == r[8]):
            print("float32 mismatch", r.tolist(), float(x2), float(y3), float(z3))
            bad += 1
        # The steps turn the point by minus each angle, z first.
        rot = Rotation.from_euler("zyx", [-r[5], -r[4], -r[3]], degrees=True)
        want = rot.apply(np.array(r[:3], dtype=np.float64))
        got = np.array(r[6:9], dtype=np.float64)
        scale = max(1.0, float(np.abs(want).max()))
        if np.abs(want - got).max() > 1e-4 * scale:
            print("scipy mismatch", r.tolist(), want.tolist())
            bad += 1
    print("checked", len(rec), "bad", bad)
    return 1 if bad else 0


def corners_and_points(nx, ny, nz, ax, ay, az):
    ix, iy, iz = np.meshgrid(np.arange(1, nx + 1), np.arange(1, ny + 1), np.arange(1, nz + 1), indexing="ij")
    px, py, pz = rotate32(ix.astype(np.float32), iy.astype(np.float32), iz.astype(np.float32), ax, ay, az)
    cx = np.array([1, nx], dtype=np.float32)
    cy = np.array([1, ny], dtype=np.float32)
    cz = np.array([1, nz], dtype=np.float32)
    gx, gy, gz = np.meshgrid(cx, cy, cz, indexing="ij")
    kx, ky, kz = rotate32(gx, gy, gz, ax, ay, az)
    return px, py, pz, kx, kz


def projection(nx, ny, nz, ax, ay, az):
    px, py, pz, kx, kz = corners_and_points(nx, ny, nz, ax, ay, az)
    xmin, xmax = np.float64(kx.min()), np.float64(kx.max())
    zmin, zmax = np.float64(kz.min()), np.float64(kz.max())
    w = int(np.rint(xmax - xmin)) + 1
    h = int(np.rint(zmax - zmin)) + 1
    col = np.rint(px.astype(np.float64) - xmin).astype(int)
    row = np.rint(pz.astype(np.float64) - zmin).astype(int)
    return col, row, w, h


def cmd_maxproj(cube_path, map_path, args):
    ax, ay, az = [float(a) for a in args.split(",")]
    nx, ny, nz = [int(a) for a in cube_path.split("_")[-1].split(".")[0].split("x")]
    cube = np.fromfile(cube_path, dtype=np.int16).reshape(nx, ny, nz)
    col, row, w, h = projection(nx, ny, nz, ax, ay, az)
    want = np.zeros((w + 1, h + 1))
    ok = (col >= 0) & (col < w) & (row >= 0) & (row < h)
    np.maximum.at(want, (col[ok], row[ok]), np.abs(cube[ok]).astype(np.float64))
    got = np.fromfile(map_path, dtype=np.float64)
    if got.size != want.size:
        print("map size", got.size, "want", want.size, (w + 1, h + 1))
        return 1
    got = got.reshape(w + 1, h + 1)
    bad = int(np.count_nonzero(got != want))
    print("pixels", int(np.count_nonzero(want)), "bad", bad)
    return 1 if bad else 0


def cmd_blockproj(nx, ny, nz, args, x0, x1, y0, y1, z0, z1, map_path, out_path):
    ax, ay, az = [float(a) for a in args.split(",")]
    col, row, w, h = projection(int(nx), int(ny), int(nz), ax, ay, az)
    sel = (slice(int(x0) - 1, int(x1)), slice(int(y0) - 1, int(y1)), slice(int(z0) - 1, int(z1)))
    want = np.zeros((w + 1, h + 1), dtype=np.uint8)
    want[col[sel].ravel(), row[sel].ravel()] = 1
    want.tofile(out_path)
    got = np.fromfile(map_path, dtype=np.uint8)
    if got.size != want.size:
        print("map size", got.size, "want", want.size)
        return 1
    bad = int(np.count_nonzero(got.reshape(w + 1, h + 1) != want))
    print("cells", int(want.sum()), "bad", bad)
    return 1 if bad else 0


def main(argv):
    if argv[1] == "rotate":
        return cmd_rotate(argv[2])
    if argv[1] == "maxproj":
        return cmd_maxproj(argv[2], argv[3], argv[4])
    if argv[1] == "blockproj":
        return cmd_blockproj(*argv[2:14])
    print("unknown command", argv[1])
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
