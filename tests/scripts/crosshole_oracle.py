#!/usr/bin/python3
"""Crosshole recordings written with segyio and depth files checked with numpy.

  crosshole_oracle.py shots FOLDER SAMPLES C1 C2 ...
      writes FOLDER/SHOT<i>.SGY, shot i with Ci channels of SAMPLES IEEE
      floats (big-endian, 1 ms interval)
  crosshole_oracle.py check INPUT OUTPUT
      each input line: OUTFOLDER BASE SUFFIX SIGN OFFSET DEWOW SHOTFOLDER
      POSITIONS(comma list) -> "ok" or what differs. Depth file k holds the
      k-th trace of every shot that has one, in shot order, read back from the
      SEG-Y files with segyio; with DEWOW > 0 each trace minus its running
      mean over round(DEWOW / dt) samples (window i - L//2 .. i + L//2, cut
      to the trace). Headers: traces written, data type 7, format 3, StartZ
      and EndZ of the first and last position, the trace increment between
      them (its magnitude: header records store no sign);
      trace headers: field record SIGN k, shot z = distance = receiver z =
      the shot's position, shot x 0, receiver x OFFSET.
"""
import glob
import os
import sys

import numpy as np
import segyio
import types

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import header_layout  # noqa: E402
import trace_layout  # noqa: E402


def value(shot, channel, sample):
    return np.float32(100 * np.sin(0.3 * sample + shot) + 10 * channel + 5 * ((sample * 7 + shot * 3) % 5))


def shots(args):
    folder, samples = args[0], int(args[1])
    for i, channels in enumerate(int(c) for c in args[2:]):
        # An unstructured file: the inline/crossline header bytes are segyio's defaults.
        layout = types.SimpleNamespace(iline=189, xline=193, format=5, samples=list(range(samples)),
                                       tracecount=channels)
        with segyio.create(os.path.join(folder, "SHOT%d.SGY" % (i + 1)), layout) as f:
            for k in range(channels):
                f.header[k] = {segyio.TraceField.TRACE_SEQUENCE_FILE: k + 1,
                               segyio.TraceField.TRACE_SAMPLE_INTERVAL: 1000,
                               segyio.TraceField.TRACE_SAMPLE_COUNT: samples}
                f.trace[k] = np.array([value(i + 1, k + 1, s + 1) for s in range(samples)], dtype=np.float32)
            f.bin.update({segyio.BinField.Interval: 1000, segyio.BinField.Samples: samples})


def dewow(x, L):
    n = len(x)
    y = np.empty(n)
    for i in range(n):
        lo, hi = max(0, i - L // 2), min(n - 1, i + L // 2)
        y[i] = x[i] - np.mean(x[lo:hi + 1])
    return y


def check(tok):
    out, base, suffix, sign, offset, dw, shotfolder = tok[:7]
    sign, offset, dw = int(sign), float(offset), float(dw)
    positions = [float(p) for p in tok[7].split(",")]
    recordings = []
    for i in range(1, len(positions) + 1):
        with segyio.open(os.path.join(shotfolder, "SHOT%d.SGY" % i), ignore_geometry=True) as f:
            recordings.append([np.array(t, dtype=np.float64) for t in f.trace])
    channels = max(len(r) for r in recordings)
    hdr_dtype = header_layout.new_layout()
    for k in range(1, channels + 1):
        data = os.path.join(out, "%s%s_C%02d.DAT" % (base, suffix, k))
        par = data[:-3] + "PAR"
        if not os.path.exists(par):
            return "no header " + par
        h = np.fromfile(par, dtype=hdr_dtype, count=1)[0]
        expect = [(i, r[k - 1]) for i, r in enumerate(recordings) if len(r) >= k]
        n, ns = int(h["NumberOfTraces"]), int(h["NumberOfSamples"])
        if n != len(expect):
            return "C%02d header tells %d traces, %d written" % (k, n, len(expect))
        if int(h["ProfileDataType"]) != 7 or int(h["DataFormatCode"]) != 3:
            return "C%02d type %d format %d" % (k, h["ProfileDataType"], h["DataFormatCode"])
        inc = (positions[-1] - positions[0]) / (len(positions) - 1) if len(positions) > 1 else 1.0
        if abs(h["StartZ"] - positions[0]) > 1e-5 or abs(h["EndZ"] - positions[-1]) > 1e-5 or \
                abs(h["TraceIncrement"] - abs(inc)) > 1e-5:
            return "C%02d geometry %r %r %r" % (k, h["StartZ"], h["EndZ"], h["TraceIncrement"])
        dt = float(h["TimeIncrement"])
        L = max(1, min(2048, int(np.rint(dw / dt)))) if dw > 0 else 0
        recs = np.fromfile(data, dtype=trace_layout.record_dtype(3, ns))
        if len(recs) != n:
            return "C%02d holds %d records" % (k, len(recs))
        for r, (shot, trace) in zip(recs, expect):
            want = dewow(trace, L) if L else trace
            if np.max(np.abs(r["samples"] - want[:ns])) > 1e-3 * max(1.0, np.max(np.abs(want))):
                return "C%02d shot %d samples differ" % (k, shot + 1)
            pos = positions[shot]
            if r["FieldRecordNumber"] != sign * k:
                return "C%02d field record %d" % (k, r["FieldRecordNumber"])
            if any(abs(r[f] - pos) > 1e-5 for f in ("ShotZ", "Distance", "ReceiverZ")) or r["ShotX"] != 0 or \
                    abs(r["ReceiverX"] - offset) > 1e-5:
                return "C%02d shot %d trace header geometry" % (k, shot + 1)
    extra = glob.glob(os.path.join(out, "%s%s_C%02d.DAT" % (base, suffix, channels + 1)))
    return "ok" if not extra else "a depth file too many"


def main():
    if sys.argv[1] == "shots":
        shots(sys.argv[2:])
        return
    with open(sys.argv[2]) as f, open(sys.argv[3], "w") as out:
        for line in f:
            out.write(check(line.split()) + "\n")


if __name__ == "__main__":
    main()
