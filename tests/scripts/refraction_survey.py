#!/usr/bin/python3
"""A two-layer refraction survey written as binary pick files, with the
analytic travel times a combination of its layer-2 curves must reproduce.
Written from the layout table with Python's struct module and from the
textbook formulas of a flat refractor, independent of the program.

  refraction_survey.py write DIR
      Writes DIR/survey.PCK (every shot), DIR/survey_a.PCK (the first three
      shots), DIR/survey_b.PCK (the others) and DIR/expected.json. Picks are
      first arrivals: the direct wave (code 1) or the head wave (code 2),
      whichever comes first; the head-wave picks of shot 1 carry code 0 in
      survey_a.PCK so that a test can assign them.

  refraction_survey.py check FILE.json
      Reads {"forward": [[d, t], ...], "reverse": [[d, t], ...]} (a combined
      curve as distances and times) and checks it against the analytic
      head-wave curves within 1e-4 over the whole stretch, the intercept
      times 2 h cos(i) / V1 at both shots and the equal reciprocal times.
      "start" and "end" (default: the outer shots) are the positions of the
      forward and the reverse shot. With "shift" in the file the reciprocal times must be equal after a
      balance: forward end and reverse start both equal the analytic
      reciprocal time plus shift / 2.

Exit code 0 when all is well, 1 with a message otherwise.
"""
import json
import math
import os
import struct
import sys

V1 = 0.5    # m/ms, upper layer
V2 = 2.0    # m/ms, refractor
H = 10.0    # m, refractor depth
SHOTS = [0.0, 60.0, 120.0, 180.0, 240.0]
RECEIVERS = [10.0 * k for k in range(25)]
SPREAD = 130.0
TOLERANCE = 1e-4

SIN_I = V1 / V2
INTERCEPT = 2 * H * math.sqrt(1 - SIN_I * SIN_I) / V1
LENGTH = SHOTS[-1] - SHOTS[0]
RECIPROCAL = LENGTH / V2 + INTERCEPT


def short_string(text, capacity):
    data = text.encode("cp1252")[:capacity]
    return bytes([len(data)]) + data + bytes(capacity - len(data))


def header(count):
    b = bytearray(145)
    b[0:41] = short_string("", 40)
    b[41:62] = short_string("METER", 20)
    b[62:83] = short_string("ms", 20)
    b[83:104] = short_string("SURVEY", 20)
    struct.pack_into("<iii", b, 105, count, 2, 0)
    return bytes(b)


def record(shot, receiver, time, code):
    return struct.pack("<8dffiii", shot, 0.0, 0.0, receiver, 0.0, 0.0, receiver, time, 0.0, 0.0, 0, code, 0)


def picks(shots, uncoded_shot=None):
    out = []
    for s in shots:
        for r in RECEIVERS:
            offset = abs(r - s)
            if offset == 0 or offset > SPREAD:
                continue
            direct = offset / V1
            head = offset / V2 + INTERCEPT
            code = 1 if direct <= head else 2
            if code == 2 and s == uncoded_shot:
                code = 0
            out.append((s, r, min(direct, head), code))
    return out


def write_file(path, rows):
    with open(path, "wb") as f:
        f.write(header(len(rows)))
        for row in rows:
            f.write(record(*row))


def write(folder):
    os.makedirs(folder, exist_ok=True)
    write_file(os.path.join(folder, "survey.PCK"), picks(SHOTS))
    write_file(os.path.join(folder, "survey_a.PCK"), picks(SHOTS[:3], uncoded_shot=SHOTS[0]))
    write_file(os.path.join(folder, "survey_b.PCK"), picks(SHOTS[3:]))
    with open(os.path.join(folder, "expected.json"), "w") as f:
        json.dump({"V2": V2, "intercept": INTERCEPT, "reciprocal": RECIPROCAL, "start": SHOTS[0],
                   "end": SHOTS[-1], "shots": len(SHOTS)}, f)


def check(path):
    with open(path) as f:
        curve = json.load(f)
    shift = curve.get("shift", 0.0)
    start = curve.get("start", SHOTS[0])
    end = curve.get("end", SHOTS[-1])
    reciprocal = (end - start) / V2 + INTERCEPT
    problems = []
    for name, points, analytic in (
            ("forward", curve["forward"], lambda d: (d - start) / V2 + INTERCEPT),
            ("reverse", curve["reverse"], lambda d: (end - d) / V2 + INTERCEPT)):
        if not points:
            problems.append(name + " curve is empty")
            continue
        distances = [d for d, _ in points]
        if min(distances) > start + TOLERANCE or max(distances) < end - TOLERANCE:
            problems.append("%s curve covers %g..%g only" % (name, min(distances), max(distances)))
        # After a balance each curve is moved by half the shift.
        offset = shift / 2
        for d, t in points:
            if abs(t - (analytic(d) + offset)) > TOLERANCE:
                problems.append("%s time %.6f at %g, analytic %.6f" % (name, t, d, analytic(d) + offset))
        at_own_shot = [t for d, t in points if abs(d - (start if name == "forward" else end)) <= TOLERANCE]
        if not at_own_shot or abs(at_own_shot[0] - (INTERCEPT + offset)) > TOLERANCE:
            problems.append("%s intercept time %s, analytic %.6f" % (name, at_own_shot, INTERCEPT + offset))
    forward_end = [t for d, t in curve["forward"] if abs(d - end) <= TOLERANCE]
    reverse_start = [t for d, t in curve["reverse"] if abs(d - start) <= TOLERANCE]
    if not forward_end or not reverse_start or abs(forward_end[0] - reverse_start[0]) > TOLERANCE:
        problems.append("reciprocal times %s and %s differ" % (forward_end, reverse_start))
    elif abs(forward_end[0] - (reciprocal + shift / 2)) > TOLERANCE:
        problems.append("reciprocal time %.6f, analytic %.6f" % (forward_end[0], reciprocal + shift / 2))
    if problems:
        print("\n".join(problems[:20]))
        return 1
    print("ok")
    return 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        write(sys.argv[2])
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "check":
        return check(sys.argv[2])
    print(__doc__)
    return 1


if __name__ == "__main__":
    sys.exit(main())
