// Complex and real FFT and the Walsh transform at 256 .. 65,536 points, each
// beside FFTW (single precision, one thread, FFTW_PATIENT plan made outside
// the timed loop, bench/FftwPlanning.h). The counter max_rel_err is our largest element error
// against FFTW's double-precision transform of the same input, relative to
// the largest magnitude of that transform.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/NumericFft.h"

#ifdef VORLEN_HAVE_FFTW
#include <fftw3.h>

#include "FftwPlanning.h"
#endif

namespace {

std::vector<float> RandomSamples(size_t count, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> v(count);
  for (auto& x : v) x = dist(gen);
  return v;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n = 256; n <= 65536; n *= 2) b->Arg(n);
}

#ifdef VORLEN_HAVE_FFTW
// Largest |ours - reference| / largest |reference|, our element i against reference element i.
double MaxRelErr(const float* ours, const double* ref, size_t count) {
  double e = 0, m = 0;
  for (size_t i = 0; i < count; ++i) {
    e = std::max(e, std::fabs(double(ours[i]) - ref[i]));
    m = std::max(m, std::fabs(ref[i]));
  }
  return m > 0 ? e / m : e;
}

// X_k = sum x_j e^(+2 pi i jk/n) in double, interleaved.
std::vector<double> ReferenceComplex(const std::vector<float>& x, int n) {
  std::vector<double> in(x.begin(), x.end()), out(2 * size_t(n));
  fftw_plan p = fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(in.data()),
                                 reinterpret_cast<fftw_complex*>(out.data()), FFTW_BACKWARD, FFTW_ESTIMATE);
  fftw_execute(p);
  fftw_destroy_plan(p);
  return out;
}

// The packed real spectrum in the + convention, in double.
std::vector<double> ReferenceReal(const std::vector<float>& x, int n) {
  std::vector<double> in(x.begin(), x.end()), out(2 * (size_t(n) / 2 + 1));
  fftw_plan p = fftw_plan_dft_r2c_1d(n, in.data(), reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
  fftw_execute(p);
  fftw_destroy_plan(p);
  std::vector<double> packed(static_cast<size_t>(n));
  packed[0] = out[0];
  packed[1] = out[size_t(n)];
  for (int k = 1; k < n / 2; ++k) {
    packed[2 * k] = out[2 * k];
    packed[2 * k + 1] = -out[2 * k + 1];
  }
  return packed;
}
#endif

void BM_Fft(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<float> x = RandomSamples(2 * size_t(n), 1);
  std::vector<float> data(2 * size_t(n) + 1);
  for (auto _ : state) {
    std::copy(x.begin(), x.end(), data.begin() + 1);
    Fft(data, n, 1);
    benchmark::DoNotOptimize(data.data());
  }
#ifdef VORLEN_HAVE_FFTW
  std::copy(x.begin(), x.end(), data.begin() + 1);
  Fft(data, n, 1);
  state.counters["max_rel_err"] = MaxRelErr(data.data() + 1, ReferenceComplex(x, n).data(), 2 * size_t(n));
#endif
}
BENCHMARK(BM_Fft)->Apply(Sizes);

void BM_RealFft(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<float> x = RandomSamples(size_t(n), 2);
  std::vector<float> data(size_t(n) + 1);
  for (auto _ : state) {
    std::copy(x.begin(), x.end(), data.begin() + 1);
    RealFft(data, n, 1);
    benchmark::DoNotOptimize(data.data());
  }
#ifdef VORLEN_HAVE_FFTW
  std::copy(x.begin(), x.end(), data.begin() + 1);
  RealFft(data, n, 1);
  state.counters["max_rel_err"] = MaxRelErr(data.data() + 1, ReferenceReal(x, n).data(), size_t(n));
#endif
}
BENCHMARK(BM_RealFft)->Apply(Sizes);

void BM_Walsh(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<float> x = RandomSamples(size_t(n), 3);
  std::vector<float> data(static_cast<size_t>(n));
  for (auto _ : state) {
    std::copy(x.begin(), x.end(), data.begin());
    FastWalshTransform(data, n, 0);
    benchmark::DoNotOptimize(data.data());
  }
}
BENCHMARK(BM_Walsh)->Apply(Sizes);

#ifdef VORLEN_HAVE_FFTW
// The same copy-in and transform as ours, with FFTW's out-of-place plan
// (in-place costs FFTW a little more; this favours the reference).
void BM_FftwComplex(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<float> x = RandomSamples(2 * size_t(n), 1);
  fftwf_complex* in = fftwf_alloc_complex(size_t(n));
  fftwf_complex* out = fftwf_alloc_complex(size_t(n));
  fftwf_plan p = bench::FftwPlanned(fftwf_plan_dft_1d(n, in, out, FFTW_BACKWARD, bench::FftwPlanning()));
  for (auto _ : state) {
    std::copy(x.begin(), x.end(), reinterpret_cast<float*>(in));
    fftwf_execute(p);
    benchmark::DoNotOptimize(out);
  }
  std::copy(x.begin(), x.end(), reinterpret_cast<float*>(in));
  fftwf_execute(p);
  state.counters["max_rel_err"] =
      MaxRelErr(reinterpret_cast<float*>(out), ReferenceComplex(x, n).data(), 2 * size_t(n));
  fftwf_destroy_plan(p);
  fftwf_free(in);
  fftwf_free(out);
}
BENCHMARK(BM_FftwComplex)->Apply(Sizes);

void BM_FftwReal(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<float> x = RandomSamples(size_t(n), 2);
  float* in = fftwf_alloc_real(size_t(n));
  fftwf_complex* out = fftwf_alloc_complex(size_t(n) / 2 + 1);
  fftwf_plan p = bench::FftwPlanned(fftwf_plan_dft_r2c_1d(n, in, out, bench::FftwPlanning()));
  for (auto _ : state) {
    std::copy(x.begin(), x.end(), in);
    fftwf_execute(p);
    benchmark::DoNotOptimize(out);
  }
  std::copy(x.begin(), x.end(), in);
  fftwf_execute(p);
  std::vector<float> packed(static_cast<size_t>(n));  // its output in our packing
  const float* o = reinterpret_cast<const float*>(out);
  packed[0] = o[0];
  packed[1] = o[n];
  for (int k = 1; k < n / 2; ++k) {
    packed[2 * k] = o[2 * k];
    packed[2 * k + 1] = -o[2 * k + 1];
  }
  state.counters["max_rel_err"] = MaxRelErr(packed.data(), ReferenceReal(x, n).data(), size_t(n));
  fftwf_destroy_plan(p);
  fftwf_free(in);
  fftwf_free(out);
}
BENCHMARK(BM_FftwReal)->Apply(Sizes);
#endif

}  // namespace
