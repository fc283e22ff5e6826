#!/usr/bin/python3
"""ImpDAR's vertical band-pass of a GSSI DZT, as that package does it: a
Butterworth band-pass of order 5 designed by scipy.signal.butter on the
corners over the Nyquist frequency (b, a form), run forwards and backwards
along every trace by scipy.signal.filtfilt, the result cast back to the
data type. The samples are held in memory as ImpDAR holds them (samples x
traces); reading the file is not timed.

Usage: impdar_bandpass_reference.py DZT LOW_MHZ HIGH_MHZ REPEATS OUTPUT
Writes "impdar_bandpass SECONDS" (the median of REPEATS runs after an untimed
one, in this process) to OUTPUT.
"""
import struct
import sys

import numpy as np
import scipy.signal

from reference_timing import median_time


def read_dzt(name):
    """One-channel DZT: samples x traces as float32, and the sample interval in s."""
    with open(name, "rb") as f:
        header = f.read(1024)
        data_offset, samples, bits = struct.unpack_from("<3H", header, 2)
        time_range = struct.unpack_from("<f", header, 26)[0]
        f.seek(data_offset if data_offset >= 1024 else 1024)
        kind = {8: "<u1", 16: "<u2", 32: "<i4"}[bits]
        raw = np.frombuffer(f.read(), dtype=kind)
    traces = raw.size // samples
    data = raw[:traces * samples].reshape(traces, samples).T.astype(np.float32)
    if bits == 16:
        data -= 32768
    return data, time_range / samples * 1e-9


def main():
    name, low, high, repeats, out = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
    data, dt = read_dzt(name)
    nyquist = 0.5 / dt
    corners = np.array([low * 1.0e6 / nyquist, high * 1.0e6 / nyquist])

    def bandpass():
        b, a = scipy.signal.butter(5, corners, "bandpass")
        filtered = scipy.signal.filtfilt(b, a, data, axis=0).astype(data.dtype)
        assert filtered.shape == data.shape

    seconds = median_time(bandpass, repeats)
    with open(out, "w") as f:
        f.write("impdar_bandpass %.9f\n" % seconds)


if __name__ == "__main__":
    main()
