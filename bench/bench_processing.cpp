// The filter executor over a 10,000 x 1,024 float profile (read, processed
// trace by trace, written with its header) for "multiplication",
// "bandpassfrequency" and "bandpassbutterworth", beside, in the same run:
// the plain read of the whole file plus the write of the whole block, FFTW's
// r2c + c2r of the same traces in memory, and numpy/scipy doing the same
// operations on the samples in memory (bench/processing_reference.py, the
// median of each operation's runs in one process). Goals: the Butterworth
// step at least 8 times as fast as scipy's sosfilt, the frequency band-pass
// at least 3 times as fast as scipy.fft, both reading and writing the file.
//
// Counters of the executor runs: x_plain_rw = our time / plain read+write;
// numpy_over_ours and scipy_over_ours = their time / ours (above 1: we are
// faster); x_fftw = our time / FFTW's transforms alone.
//
// Every run writes a new output file: the one of the run before is removed
// untimed, since removing a file whose pages are still being written back
// waits for the disk, in the reference as in the program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "StepBenchSupport.h"

#ifdef VORLEN_HAVE_FFTW
#include <fftw3.h>

#include "FftwPlanning.h"
#endif

namespace {

using namespace stepbench;

void BM_PlainReadWrite(benchmark::State& state) { PlainReadWrite(state); }
BENCHMARK(BM_PlainReadWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef VORLEN_HAVE_FFTW
void BM_FftwR2cC2r(benchmark::State& state) {
  std::vector<float> x(size_t(kTraces) * kSamples);
  for (size_t i = 0; i < x.size(); ++i) x[i] = float(int(i * 2654435761u % 4001) - 2000);
  std::vector<float> work(x.size());
  fftwf_complex* spectrum = fftwf_alloc_complex(size_t(kTraces) * (kSamples / 2 + 1));
  int n = kSamples;
  fftwf_plan r2c = bench::FftwPlanned(fftwf_plan_many_dft_r2c(1, &n, kTraces, work.data(), nullptr, 1, kSamples,
                                                               spectrum, nullptr, 1, kSamples / 2 + 1,
                                                               bench::FftwPlanning()));
  fftwf_plan c2r = bench::FftwPlanned(fftwf_plan_many_dft_c2r(1, &n, kTraces, spectrum, nullptr, 1, kSamples / 2 + 1,
                                                               work.data(), nullptr, 1, kSamples,
                                                               bench::FftwPlanning()));
  double total = 0;
  for (auto _ : state) {
    std::copy(x.begin(), x.end(), work.begin());
    const auto t0 = std::chrono::steady_clock::now();
    fftwf_execute(r2c);
    fftwf_execute(c2r);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(work.data());
  }
  References()["fftw"] = total / double(state.iterations());
  fftwf_destroy_plan(r2c);
  fftwf_destroy_plan(c2r);
  fftwf_free(spectrum);
}
BENCHMARK(BM_FftwR2cC2r)->Unit(benchmark::kMillisecond);
#endif

// numpy/scipy: one run of the script measures all its operations; each is
// reported as its own benchmark with the script's time.
void BM_NumpyScipy(benchmark::State& state, const std::string& operation) {
  const bool ran = RunReferenceScript(std::filesystem::path(VORLEN_BENCH_DIR) / "processing_reference.py",
                                      {std::to_string(kTimeIncrement)});
  ReportReference(state, ran, operation);
}
BENCHMARK_CAPTURE(BM_NumpyScipy, multiplication, std::string("multiplication"))
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NumpyScipy, bandpassfrequency_numpy, std::string("bandpassfrequency_numpy"))
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NumpyScipy, bandpassfrequency_scipy, std::string("bandpassfrequency_scipy"))
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NumpyScipy, bandpassbutterworth_scipy, std::string("bandpassbutterworth_scipy"))
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ExecuteFilterStep(benchmark::State& state, const std::string& step) {
  const double ours = TimeExecutorRuns(state, [&] {
    CurrentStep.CurStepName = step;
    CurrentStep.CurStepValue1 = step == "multiplication" ? 1.5f : (step == "bandpassbutterworth" ? 200.0f : 100.0f);
    CurrentStep.CurStepValue2 = step == "bandpassbutterworth" ? 1200.0f : 200.0f;
    CurrentStep.CurStepValue3 = step == "multiplication" ? 0.0f : 800.0f;
    CurrentStep.CurStepValue4 = step == "multiplication" ? 1e9f : 1200.0f;
  });
  if (ours <= 0) return;
  auto& r = References();
  if (r.count("fftw") && step != "multiplication") state.counters["x_fftw"] = ours / r["fftw"];
  const std::string numpy = step == "multiplication" ? "multiplication"
                            : step == "bandpassfrequency" ? "bandpassfrequency_numpy"
                                                          : "";
  const std::string scipy = step == "bandpassfrequency"     ? "bandpassfrequency_scipy"
                            : step == "bandpassbutterworth" ? "bandpassbutterworth_scipy"
                                                            : "";
  if (!numpy.empty() && r.count(numpy)) state.counters["numpy_over_ours"] = r[numpy] / ours;
  if (!scipy.empty() && r.count(scipy)) state.counters["scipy_over_ours"] = r[scipy] / ours;
}
BENCHMARK_CAPTURE(BM_ExecuteFilterStep, multiplication, std::string("multiplication"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecuteFilterStep, bandpassfrequency, std::string("bandpassfrequency"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecuteFilterStep, bandpassbutterworth, std::string("bandpassbutterworth"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
