#!/usr/bin/python3
"""Independent parser of the CMP velocity window's model files.

  model_export_check.py FILE

FILE lines:
  model d1 v1 d2 v2 ...   the rows of a 1D model (metres; factor 1)
  core PATH               .COR: core 1 the model at 12.5, core 2 its first
                          layer alone (three rows) at 20.25
  exports STEM            STEM.DEPTH_VRMS ... STEM.TIME_VEL of the model at
                          position 12.5, second value 3
  list PATH N             .2DM made from N chosen files cmp_1.vel..cmp_N.vel
                          given in descending order
Fixed-width fields are cut at their columns. Exit 0 when every file holds
what the model says, 1 with the differences otherwise.
"""
import math
import sys


def lines_of(path):
    data = open(path, "rb").read().decode("cp1252")
    if not data.endswith("\r\n"):
        raise SystemExit("%s: not ended by CR LF" % path)
    return data[:-2].split("\r\n")


def main():
    request = {}
    for line in open(sys.argv[1]):
        w = line.split()
        request[w[0]] = w[1:]
    rows = [float(x) for x in request["model"]]
    depth, vel = rows[0::2], rows[1::2]
    failures = []

    def layers(count):
        out = []
        s = 1
        while 2 * s < count and s <= 100:
            h = depth[1] if s == 1 else depth[2 * s - 1] - depth[2 * s - 2]
            out.append((h, (vel[2 * s - 2] + vel[2 * s - 1]) / 2, depth[2 * s - 1]))
            s += 1
        return out

    def averages(ls, mean):
        t = wsum = 0.0
        out = []
        for h, w, _ in ls:
            dt = h / w
            t += dt
            wsum += (w if mean else w * w) * dt
            out.append(wsum / t if mean else math.sqrt(wsum / t))
        return out

    def near(a, b, tol):
        return abs(a - b) <= tol

    # Core file.
    text = lines_of(request["core"][0])
    blocks = [(1, 12.5, len(depth)), (2, 20.25, 3)]
    at = 0
    for number, pos, count in blocks:
        head = text[at]
        if head != "CORE %3d - dist.dim: METER" % number:
            failures.append("core head %r" % head)
        if not near(float(text[at + 1]), pos, 0.005) or len(text[at + 1]) != 10:
            failures.append("core position %r" % text[at + 1])
        ls = layers(count)
        means = averages(ls, True)
        for s, ((h, w, _), v) in enumerate(zip(ls, means), 1):
            line = text[at + 1 + s]
            if len(line) != 38:
                failures.append("core line %r is not 38 wide" % line)
                continue
            got = (int(line[0:2]), float(line[3:13]), int(line[14:16]), float(line[17:27]), float(line[28:38]))
            if got[0] != s or not near(got[1], h, 1e-6) or got[2] != 1 or not near(got[3], v, 1e-3) \
                    or not near(got[4], w, 1e-3):
                failures.append("core %d layer %d: %r" % (number, s, line))
        at += 2 + len(ls)
    if at != len(text):
        failures.append("core file has %d lines, expected %d" % (len(text), at))

    # Exports.
    ls = layers(len(depth))
    for ext, caption in ((".DEPTH_VRMS", "depth-vrms"), (".DEPTH_MEAN", "depth-mean"), (".TIME_VRMS", "time-vrms"),
                         (".TIME_MEAN", "time-mean"), (".TIME_VEL", "time-interval")):
        text = lines_of(request["exports"][0] + ext)
        if text[0] != caption or text[1] != " ":
            failures.append("%s head %r" % (ext, text[:2]))
        if [float(x) for x in text[2].split()] != [12.5, 3.0]:
            failures.append("%s position line %r" % (ext, text[2]))
        values = []
        for line in text[3:]:
            if len(line) != 25 or line[12] != " ":
                failures.append("%s row %r is not two fields of 12" % (ext, line))
            values.append((float(line[:12]), float(line[13:])))
        if ext == ".TIME_VEL":
            want, t = [], 0.0
            for h, w, _ in ls:
                want += [(t, w), (t + 2 * h / w, w)]
                t += 2 * h / w
        else:
            avg = averages(ls, "MEAN" in ext)
            if ext.startswith(".DEPTH"):
                want = [(b, v) for (_, _, b), v in zip(ls, avg)]
            else:
                want = [(2 * b / v, v) for (_, _, b), v in zip(ls, avg)]
        if len(values) != len(want) or any(not near(a, c, 1e-4) or not near(b, d, 1e-4)
                                           for (a, b), (c, d) in zip(values, want)):
            failures.append("%s rows %r, expected %r" % (ext, values, want))

    # 2D model list: the first 500 in the order chosen, sorted.
    path, n = request["list"][0], int(request["list"][1])
    text = lines_of(path)
    kept = ["CMP_%d.VEL" % i for i in range(n, 0, -1)][:500]
    if text[0] != "%4d" % len(kept) or text[1:] != sorted(kept):
        failures.append("model list differs: %r ..." % text[:3])

    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
