#!/usr/bin/python3
"""numpy/scipy doing the benchmark's processing steps on the samples of the
benchmark profile, held in memory (reading the file is not timed).

Usage: processing_reference.py TRACEFILE TRACES SAMPLES HEADERBYTES DT OUTPUT
Writes one line per operation to OUTPUT: name and the median seconds of its
runs in this process (bench/reference_timing.py). The steps are those of the C++ benchmark:
  multiplication        every sample times 1.5
  bandpassfrequency     cosine-flank band-pass 100/200/800/1200 MHz by a real FFT of
                        1024 points (numpy.fft in double; scipy.fft in single precision)
  bandpassbutterworth   scipy.signal.butter(10, 200..1200 MHz, 'bandpass', output='sos'),
                        sosfilt over each trace and 50 zeros, then backwards
"""
import math
import sys

import numpy as np
import scipy.fft
import scipy.signal

from reference_timing import median_time


def cosine_band_mask(N, dt_ns, f1, f2, f3, f4):
    s = N * 1e-6 * dt_ns * 1000
    half = N // 2
    k1, k2, k3, k4 = (min(math.trunc(s * f) + 1, half) for f in (f1, f2, f3, f4))
    w = np.ones(half + 1)
    w[1:k1 + 1] = 0
    for k in range(k1, k2):
        w[k] *= 0.5 - 0.5 * math.cos((k - k1) * math.pi / (k2 - k1))
    for k in range(k3, k4):
        w[k] *= 0.5 - 0.5 * math.cos((k4 - k) * math.pi / (k4 - k3))
    w[k4:] = 0
    # pair k is rfft bin k - 1; the zero frequency and Nyquist are cleared
    bins = np.zeros(half + 1)
    bins[1:half] = w[2:half + 1]
    return bins


def main():
    name, traces, samples, header, dt, out = (sys.argv[1], int(sys.argv[2]), int(sys.argv[3]),
                                              int(sys.argv[4]), float(sys.argv[5]), sys.argv[6])
    record = np.dtype([("h", "u1", header), ("x", "<f4", samples)])
    x = np.ascontiguousarray(np.fromfile(name, dtype=record, count=traces)["x"])
    N = 1024
    mask = cosine_band_mask(N, dt, 100, 200, 800, 1200)
    mask32 = mask.astype(np.float32)
    dts = dt * 0.001
    sos = scipy.signal.butter(10, [2 * 200 * dts, 2 * 1200 * dts], "bandpass", output="sos")
    padded = np.concatenate([x, np.zeros((traces, 50), np.float32)], axis=1)

    def multiplication():
        return x * np.float32(1.5)

    def numpy_band():
        return np.fft.irfft(np.fft.rfft(x, N, axis=1) * mask, N, axis=1)

    def scipy_band():
        return scipy.fft.irfft(scipy.fft.rfft(x, N, axis=1) * mask32, N, axis=1)

    def butterworth():
        forward = scipy.signal.sosfilt(sos, padded, axis=1)
        return scipy.signal.sosfilt(sos, forward[:, ::-1], axis=1)[:, ::-1]

    results = [("multiplication", median_time(multiplication)),
               ("bandpassfrequency_numpy", median_time(numpy_band)),
               ("bandpassfrequency_scipy", median_time(scipy_band)),
               ("bandpassbutterworth_scipy", median_time(butterworth))]
    with open(out, "w") as f:
        for n, t in results:
            f.write("%s %.9f\n" % (n, t))


if __name__ == "__main__":
    main()
