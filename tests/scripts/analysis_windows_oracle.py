#!/usr/bin/python3
"""Reference results and file checks for the 2D window's analysis windows.

Usage: analysis_windows_oracle.py MODE INPUT OUTPUT
Each input line is one case; each output line the result of that case.

Modes:
  sumspectrum dt db mindb T S s1 s2 t1 t2 x(T*S)   -> sum spectrum h values
        traces t1..t2 (1-based) of a T x S profile; each trace's samples
        s1..s2 at the start of a zero buffer of m = next power of two of S
        (at least 2); 2 |rfft| / m with DC set to 0, values 0..h-1 (h = m/2);
        summed, divided by the largest sum; with db 20 log10(v), mindb for 0
  hist N T S s1 s2 t1 t2 x(T*S)  -> counts of numpy.histogram of samples
        s1..s2 of traces t1..t2 in N classes between the least and the
        greatest sample of all samples of those traces (the greatest value
        counts in the last class)
  mean T S s1 s2 t1 t2 x(T*S)    -> numpy.mean over the traces, samples s1..s2
  pfl HEADER FLOWFILE            -> "ok" when the flow file is exactly the
        header's 2,440 bytes 1128..3567
  csv FILE h width decimals df v(h) -> "ok" when FILE has h lines ended by CR
        LF, each two fields of `width` characters with `decimals` decimals and
        a point, equal to (i - 1) df and v(i) within half a unit of the last place
  flowtxt FILE sections          -> "ok" when FILE is sections of 41 CR LF
        lines, each starting with "file: ", step lines of a name and 4 values,
        an empty field and 4 integers
  sums DATA code T S start inc FILE -> "ok" when FILE holds for each trace
        its position and the mean absolute sample in 23-character scientific
        notation (sign or blank, d.dddddddddddddd, E, sign, 4 digits)
"""
import re
import sys

import numpy as np

LAYOUTS = {0: (62, "<i2"), 1: (64, "<f4"), 2: (156, "<i2"), 3: (158, "<f4")}


def fmt(values):
    return " ".join(repr(float(v)) for v in np.ravel(values))


def profile(tok, T, S):
    return np.array(tok[:T * S], dtype=np.float32).astype(np.float64).reshape(T, S)


def sumspectrum(tok):
    dt, db, mindb = float(tok[0]), int(tok[1]), float(tok[2])
    T, S, s1, s2, t1, t2 = (int(v) for v in tok[3:9])
    x = profile(tok[9:], T, S)
    m = 2
    while m < S:
        m *= 2
    h = m // 2
    total = np.zeros(h)
    for t in range(t1, t2 + 1):
        buf = np.zeros(m)
        buf[:s2 - s1 + 1] = x[t - 1, s1 - 1:s2]
        a = 2 * np.abs(np.fft.rfft(buf)) / m
        a[0] = 0
        total += a[:h]
    total /= total.max()
    if db:
        with np.errstate(divide="ignore"):
            total = np.where(total != 0, 20 * np.log10(np.where(total != 0, total, 1)), mindb)
    return fmt(total)


def hist(tok):
    N, T, S, s1, s2, t1, t2 = (int(v) for v in tok[:7])
    x = profile(tok[7:], T, S).astype(np.float32)
    block = x[t1 - 1:t2]
    counts, _ = np.histogram(block[:, s1 - 1:s2], bins=N, range=(block.min(), block.max()))
    return fmt(counts)


def mean(tok):
    T, S, s1, s2, t1, t2 = (int(v) for v in tok[:6])
    x = profile(tok[6:], T, S)
    return fmt(np.mean(x[t1 - 1:t2, s1 - 1:s2], axis=0))


def pfl(tok):
    header = open(tok[0], "rb").read()
    flow = open(tok[1], "rb").read()
    if len(flow) != 2440:
        return "flow file has %d bytes" % len(flow)
    return "ok" if header[1128:3568] == flow else "bytes differ"


def csv(tok):
    path, h, width, decimals, df = tok[0], int(tok[1]), int(tok[2]), int(tok[3]), float(tok[4])
    v = [float(a) for a in tok[5:5 + h]]
    data = open(path, "rb").read()
    if not data.endswith(b"\r\n"):
        return "no CR LF at the end"
    lines = data[:-2].split(b"\r\n")
    if len(lines) != h:
        return "%d lines for %d frequencies" % (len(lines), h)
    pattern = re.compile(r"^ *-?\d+\.\d{%d}$" % decimals)
    for i, line in enumerate(lines):
        fields = line.decode("ascii").split(",")
        if len(fields) != 2 or any(len(f) != width or not pattern.match(f) for f in fields):
            return "line %d malformed: %r" % (i + 1, line)
        tol = 0.5 * 10 ** -decimals + 1e-9
        if abs(float(fields[0]) - i * df) > tol + 1e-6 * abs(i * df) or abs(float(fields[1]) - v[i]) > tol + 1e-6:
            return "line %d values %r" % (i + 1, line)
    return "ok"


def flowtxt(tok):
    path, sections = tok[0], int(tok[1])
    data = open(path, "rb").read()
    lines = data.split(b"\r\n")
    if lines[-1] != b"":
        return "last line without CR LF"
    lines = lines[:-1]
    if len(lines) != 41 * sections:
        return "%d lines for %d sections" % (len(lines), sections)
    step = re.compile(r"^[^/]+( / [^/ ]+){4} /( / -?\d+){4}$")
    for s in range(sections):
        block = lines[41 * s:41 * (s + 1)]
        if not block[0].startswith(b"file: "):
            return "section %d without file line" % (s + 1)
        for line in block[1:]:
            text = line.decode("cp1252")
            if text and not step.match(text):
                return "step line %r" % text
    return "ok"


def sums(tok):
    path, code, T, S = tok[0], int(tok[1]), int(tok[2]), int(tok[3])
    start, inc, out = float(tok[4]), float(tok[5]), tok[6]
    header, stype = LAYOUTS[code]
    dt = np.dtype({"names": ["s"], "formats": [(stype, (S,))], "offsets": [header],
                   "itemsize": header + np.dtype(stype).itemsize * S})
    x = np.fromfile(path, dtype=dt, count=T)["s"].astype(np.float32).astype(np.float64)
    expected = np.abs(x).sum(axis=1) / S
    data = open(out, "rb").read()
    lines = data.split(b"\r\n")
    if lines[-1] != b"" or len(lines) - 1 != T:
        return "%d lines for %d traces" % (len(lines) - 1, T)
    num = re.compile(r"^[ -]\d\.\d{14}E[+-]\d{4}$")
    for i, line in enumerate(lines[:-1]):
        text = line.decode("ascii")
        a, b = text[:23], text[24:]
        if len(text) != 47 or text[23] != " " or not num.match(a) or not num.match(b):
            return "line %d malformed: %r" % (i + 1, text)
        if abs(float(a) - (start + i * inc)) > 1e-6 * max(1, abs(start + i * inc)):
            return "line %d position %s" % (i + 1, a)
        if abs(float(b) - expected[i]) > 1e-6 * max(1, expected[i]):
            return "line %d mean %s, numpy %r" % (i + 1, b, expected[i])
    return "ok"


def main():
    mode, src, dst = sys.argv[1:4]
    funcs = {"sumspectrum": sumspectrum, "hist": hist, "mean": mean, "pfl": pfl, "csv": csv, "flowtxt": flowtxt,
             "sums": sums}
    with open(src) as f, open(dst, "w") as out:
        for line in f:
            out.write(funcs[mode](line.split()) + "\n")


if __name__ == "__main__":
    main()
