#pragma once
// The reference of the f-k benchmarks: FFTW's single-precision real-to-complex
// 2D transform of a window of `traces` x `samples` and its complex-to-real
// inverse, out of place, plans measured beforehand, with the 1/N scaling our
// transforms do inside their passes. Bytes: the memory of both arrays.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstddef>

#include "FftwPlanning.h"

namespace bench {

inline size_t FftwRealPairRuns(benchmark::State& state, int traces, int samples) {
  const size_t n = size_t(traces) * size_t(samples), half = size_t(samples) * size_t(traces / 2 + 1);
  float* data = fftwf_alloc_real(n);
  fftwf_complex* spectrum = fftwf_alloc_complex(half);
  fftwf_plan forward =
      FftwPlanned(fftwf_plan_dft_r2c_2d(samples, traces, data, spectrum, FftwPlanning()));
  fftwf_plan inverse =
      FftwPlanned(fftwf_plan_dft_c2r_2d(samples, traces, spectrum, data, FftwPlanning()));
  const float scale = 1.0f / float(n);
  for (size_t i = 0; i < n; ++i) data[i] = float((i * 31) % 4001) - 2000;
  for (auto _ : state) {
    fftwf_execute(forward);
    fftwf_execute(inverse);
    for (size_t i = 0; i < n; ++i) data[i] *= scale;
    benchmark::DoNotOptimize(data);
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  fftwf_free(data);
  fftwf_free(spectrum);
  return n * sizeof(float) + half * sizeof(fftwf_complex);
}

}  // namespace bench
