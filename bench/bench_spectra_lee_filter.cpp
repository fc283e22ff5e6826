// The Lee speckle filter (9 x 9 on 2,000 x 2,000) beside numpy's uniform
// filter Lee (bench/lee_filter_reference.py), and the moving-window spectrum of
// 1,000 traces x 8,000 samples (window 256, every 16th sample) beside FFTW's
// real-to-complex transform of the same tapered windows. Both in memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "processing/MovingWindowSpectrum.h"
#include "processing/AdaptiveNoiseFilters.h"

#ifdef VORLEN_HAVE_FFTW
#include <fftw3.h>

#include "FftwPlanning.h"
#endif

namespace {

// Times the speckle filter and the moving-window spectrum on seeded random data, each against an
// outside reference. The reference benchmarks put their seconds into one shared map, and the
// benchmarks of the program's own code set their mean time beside them as a ratio. A reference
// therefore has to run earlier in the same process; when its key is absent, the ratio is left out.
// Both spectrum benchmarks draw on the same traces and the same window layout.
constexpr int32_t kImage = 2000;
constexpr int32_t kTraces = 1000, kSamples = 8000, kWindow = 256, kStep = 16;

std::map<std::string, double>& References() {
  static std::map<std::string, double> r;
  return r;
}

bench::BenchFolder& Folder() {
  static bench::BenchFolder folder;
  return folder;
}

void BM_NumpyLee(benchmark::State& state) {
  // The script runs once per process: a later call finds the key in the map and goes straight to
  // replaying the stored seconds.
  if (!References().count("lee_9x9") &&
      !bench::RunReferenceScript("lee_filter_reference.py", {}, Folder().File("lee.txt"), References()))
    return state.SkipWithError("numpy reference script failed");
  for (auto _ : state) state.SetIterationTime(References()["lee_9x9"]);
}

void Lee(benchmark::State& state) {
  SpeckleImage a, b;
  a.Resize(kImage, kImage);
  b.Resize(kImage, kImage);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> u(100, 140);
  // Pixels count from 1. A 9-wide window centred on pixel 1 spans -3 to 5, so the margin is filled
  // as soon as the image values are in place.
  for (int32_t t = 1; t <= kImage; ++t)
    for (int32_t s = 1; s <= kImage; ++s) a.At(t, s) = u(random);
  a.FillMargin();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    FilterSpeckleImage(a, b, kSpeckleLee, 9, 3, 1, kImage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  // Mean seconds per iteration, with max keeping the divisor above zero. If 3 iterations take 0.6
  // s and numpy takes 1.0 s, ours is 0.2 and the counter shows 5, so higher is better.
  const double ours = total / double(std::max<int64_t>(state.iterations(), 1));
  if (References().count("lee_9x9")) state.counters["numpy_over_ours"] = References()["lee_9x9"] / ours;
}

std::vector<float>& Traces() {
  static std::vector<float> x;
  if (x.empty()) {
    // Each trace takes 8,001 floats so that sample s sits at index s; slot 0 holds a random value
    // that the FFTW loop skips.
    x.assign(size_t(kTraces) * size_t(kSamples + 1), 0.0f);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> u(-1000, 1000);
    for (float& v : x) v = u(random);
  }
  return x;
}

MovingWindowLayout Layout() {
  int32_t p1 = 0, p2 = 0, p3 = 1, p4 = kTraces;
  float v1 = float(kWindow), v2 = float(kStep), v3 = 0, v4 = float(kSamples - 1);
  return MovingWindowLayoutOf({p1, p2, p3, p4, v1, v2, v3, v4}, 0, 1.0f, 0, kSamples, kTraces);
}

#ifdef VORLEN_HAVE_FFTW
void BM_FftwWindows(benchmark::State& state) {
  const MovingWindowLayout lay = Layout();
  const std::vector<float> taper = MovingWindowTaper(lay);
  float* in = fftwf_alloc_real(size_t(lay.L));
  fftwf_complex* out = fftwf_alloc_complex(size_t(lay.L / 2 + 1));
  // The plan is tied to these two buffers, so each window is copied into in, and both must outlive
  // the plan. It is made before in holds data, because FFTW may overwrite the arrays while
  // planning.
  fftwf_plan plan = bench::FftwPlanned(fftwf_plan_dft_r2c_1d(lay.L, in, out, bench::FftwPlanning()));
  std::vector<float> spectra(size_t(lay.F) * size_t(lay.Count));
  const std::vector<float>& x = Traces();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int32_t t = 0; t < kTraces; ++t) {
      const float* trace = x.data() + size_t(t) * size_t(kSamples + 1);
      for (int32_t m = 0; m < lay.Count; ++m) {
        const int32_t c = lay.First + m * lay.Step;
        for (int32_t p = 0; p < lay.L; ++p) {
          const int32_t j = c - lay.h + p;
          // Window positions outside the trace become zero. With c = 1 and h = 128, p = 0 gives j
          // = -127 and a zero, while p = 128 gives j = 1, the first sample.
          in[p] = j >= 1 && j <= kSamples ? trace[j] * taper[size_t(p)] : 0.0f;
        }
        fftwf_execute(plan);
        // Bin 0 is skipped, so its row stays zero. Without a taper, a cosine of amplitude A lying
        // on a bin has magnitude A * L / 2, which the factor 2 / L turns back into A.
        for (int32_t f = 1; f < lay.F; ++f)
          spectra[size_t(f) * size_t(lay.Count) + size_t(m)] =
              2.0f / float(lay.L) * std::sqrt(out[f][0] * out[f][0] + out[f][1] * out[f][1]);
      }
      benchmark::DoNotOptimize(spectra.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  References()["fftw_windows"] = total / double(std::max<int64_t>(state.iterations(), 1));
  fftwf_destroy_plan(plan);
  fftwf_free(in);
  fftwf_free(out);
}
// Registered here, ahead of the list at the end, so that fftw_windows is stored by the time
// MovingWindow looks for it.
BENCHMARK(BM_FftwWindows)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

void MovingWindow(benchmark::State& state) {
  const MovingWindowLayout lay = Layout();
  const std::vector<float> taper = MovingWindowTaper(lay);
  auto window = std::make_unique<FilterArray>();
  auto spectrum = std::make_unique<FilterArray>();
  std::vector<float> spectra(size_t(lay.F) * size_t(lay.Count));
  const std::vector<float>& x = Traces();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int32_t t = 0; t < kTraces; ++t) {
      MovingWindowTraceSpectra(lay, taper, x.data() + size_t(t) * size_t(kSamples + 1), kSamples, *window, *spectrum,
                               spectra.data());
      benchmark::DoNotOptimize(spectra.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double ours = total / double(std::max<int64_t>(state.iterations(), 1));
  // This ratio is the other way up from the Lee counter: 2 means twice the time of FFTW, so lower
  // is better.
  if (References().count("fftw_windows")) state.counters["x_fftw"] = ours / References()["fftw_windows"];
}

}  // namespace

BENCHMARK(BM_NumpyLee)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Lee)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MovingWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
