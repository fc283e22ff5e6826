// The edit executor's amplitude and alignment steps over whole profiles,
// beside their references in the same run:
// - "AGC-Gain" over the 10,000 x 1,024 float profile, beside the plain read +
//   write of the file (goal: at most 1.5x) and numpy's AGC of the same
//   samples in memory (bench/edit_steps_reference.py);
// - "correct max. phase" with a window of 21 traces over that profile,
//   beside a plain read of the file: every trace is read and located once;
// - "timedependent decon." over 1,000 traces of 1,024 samples, its operators
//   built once per run, beside FFTW doing the same number of transforms
//   (three complex transforms of 2,048 points per sample).
//
// Counters: x_plain_rw = our time / plain read+write; numpy_over_ours =
// numpy's time / ours; x_plain_read = our time / plain read; x_fftw = our
// time / FFTW's transforms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "StepBenchSupport.h"
#include "processing/EditStepExecutor.h"

#ifdef VORLEN_HAVE_FFTW
#include <fftw3.h>

#include "FftwPlanning.h"
#endif

namespace {

using namespace stepbench;

constexpr int kDeconTraces = 1000;
constexpr float kAgcWindow = 5.0f;  // ns: 50 samples

std::string DeconInput() { return Project() + "/ROHDATA/BENCH1K.DAT"; }

bool RunEditExecutor() {
  bool error = false, handled = false;
  return ExecuteEditStep(error, Flags.CancelFlag, handled, TStepImages{}, true, true) && !error;
}

void SetStep(const char* name, float v1, float v2, float v3, float v4, int32_t p1) {
  CurrentStep.CurStepName = name;
  CurrentStep.CurStepValue1 = v1;
  CurrentStep.CurStepValue2 = v2;
  CurrentStep.CurStepValue3 = v3;
  CurrentStep.CurStepValue4 = v4;
  CurrentStep.CurStepParam1 = p1;
}

void BM_PlainReadWrite(benchmark::State& state) { PlainReadWrite(state); }
BENCHMARK(BM_PlainReadWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
  if (!EnsureProfile()) return state.SkipWithError("cannot write the profile");
  std::vector<uint8_t> block(InputBytes());
  bench::ReadWholeFile(InputName(), block.data(), block.size());
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!bench::ReadWholeFile(InputName(), block.data(), block.size())) return state.SkipWithError("short read");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  References()["plain_read"] = total / double(std::max<int64_t>(state.iterations(), 1));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
}
BENCHMARK(BM_PlainRead)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NumpyAgc(benchmark::State& state) {
  const bool ran = RunReferenceScript(std::filesystem::path(VORLEN_BENCH_DIR) / "edit_steps_reference.py",
                                      {std::to_string(kTimeIncrement), std::to_string(kAgcWindow)});
  ReportReference(state, ran, "agc_numpy");
}
BENCHMARK(BM_NumpyAgc)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EditAgcGain(benchmark::State& state) {
  const double ours = TimeExecutorRuns(
      state, [] { SetStep("AGC-Gain", kAgcWindow, 1, 1e6f, 0, 0); }, RunEditExecutor);
  if (ours > 0 && References().count("agc_numpy")) state.counters["numpy_over_ours"] = References()["agc_numpy"] / ours;
}
BENCHMARK(BM_EditAgcGain)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EditCorrectMaxPhaseWindow21(benchmark::State& state) {
  const double ours = TimeExecutorRuns(
      state, [] { SetStep("correct max. phase", 0, 100, 0, 21, 1); }, RunEditExecutor);
  if (ours > 0 && References().count("plain_read")) state.counters["x_plain_read"] = ours / References()["plain_read"];
}
BENCHMARK(BM_EditCorrectMaxPhaseWindow21)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef VORLEN_HAVE_FFTW
void BM_FftwDeconTransforms(benchmark::State& state) {
  const int N = 2048, count = 3 * kSamples;
  fftwf_complex* data = fftwf_alloc_complex(size_t(N));
  fftwf_plan plan = bench::FftwPlanned(fftwf_plan_dft_1d(N, data, data, FFTW_BACKWARD, bench::FftwPlanning()));
  for (int i = 0; i < N; ++i) data[i][0] = data[i][1] = float(i % 17);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < count; ++k) fftwf_execute(plan);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(data);
  }
  References()["fftw_decon"] = total / double(std::max<int64_t>(state.iterations(), 1));
  fftwf_destroy_plan(plan);
  fftwf_free(data);
}
BENCHMARK(BM_FftwDeconTransforms)->Unit(benchmark::kMillisecond);
#endif

void BM_EditTimedependentDecon1000(benchmark::State& state) {
  if (!std::filesystem::exists(DeconInput()) && !bench::WriteBenchProfile(DeconInput(), kDeconTraces, kSamples, kFormat))
    return state.SkipWithError("cannot write the profile");
  const double ours = TimeExecutorRuns(
      state, [] { SetStep("timedependent decon.", 1000, 0.1f, 0.001f, 30, 10); }, RunEditExecutor, DeconInput());
  if (ours > 0 && References().count("fftw_decon")) state.counters["x_fftw"] = ours / References()["fftw_decon"];
}
BENCHMARK(BM_EditTimedependentDecon1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
