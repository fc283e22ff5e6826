// The filter executor's correlation steps over a 10,000 x 1,024 float
// profile: "autocorrelation" of whole traces, "deconvolution" with a filter
// of 21 samples, "crosscorrelation" with a reference of 100 samples and
// "shaping" with a filter of 51 samples; beside, in the same run, the plain
// read of the whole file plus the write of the whole block, and numpy/scipy
// doing the same operations on the samples in memory
// (bench/correlation_reference.py).
//
// Counters: x_plain_rw = our time / plain read+write; numpy_over_ours =
// their time / ours (above 1: we are faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/ProcessRunner.h"
#include "processing/FilterStepExecutor.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int kTraces = 10000;
constexpr int kSamples = 1024;
constexpr int kFormat = 3;
constexpr float kTimeIncrement = 0.1f;

using bench::Folder;

std::map<std::string, double>& References() {
  static std::map<std::string, double> r;
  return r;
}

std::string Project() { return Folder().File("project"); }
std::string InputName() { return Project() + "/ROHDATA/BENCH.DAT"; }

bool EnsureProfile() {
  static int made = -1;
  if (made < 0) {
    std::filesystem::create_directories(Project() + "/ROHDATA");
    std::filesystem::create_directories(Project() + "/PROCDATA");
    made = bench::WriteBenchProfile(InputName(), kTraces, kSamples, kFormat) ? 1 : 0;
  }
  return made == 1;
}

size_t InputBytes() { return size_t(kTraces) * size_t(TraceRecordSizeFor(kFormat, kSamples)); }

void BM_PlainReadWrite(benchmark::State& state) {
  if (!EnsureProfile()) return state.SkipWithError("cannot write the profile");
  const size_t bytes = InputBytes();
  std::vector<uint8_t> block(bytes);
  const std::string out = Folder().File("plain.out");
  double total = 0;
  for (auto _ : state) {
    std::filesystem::remove(out);
    const auto t0 = std::chrono::steady_clock::now();
    if (!bench::ReadWholeFile(InputName(), block.data(), bytes) || !bench::WriteWholeBlock(out, block.data(), bytes)) {
      state.SkipWithError("short read or write");
      break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  References()["plain_rw"] = total / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_PlainReadWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

bool RunReferenceScript() {
  static int done = -1;
  if (done >= 0) return done == 1;
  done = 0;
  if (!EnsureProfile()) return false;
  const std::filesystem::path script = std::filesystem::path(__FILE__).parent_path() / "correlation_reference.py";
  const std::string out = Folder().File("reference.txt");
  const ProcessOutcome r = CurrentProcessRunner().runAndWait(
      "/usr/bin/python3",
      {script.string(), InputName(), std::to_string(kTraces), std::to_string(kSamples),
       std::to_string(kTraceHeaderBytesCode3), out},
      {});
  if (r.Failed()) return false;
  std::ifstream f(out);
  std::string name;
  double seconds = 0;
  while (f >> name >> seconds) References()[name] = seconds;
  done = 1;
  return true;
}

void BM_Numpy(benchmark::State& state, const std::string& operation) {
  if (!RunReferenceScript() || !References().count(operation))
    return state.SkipWithError("numpy/scipy reference script failed");
  for (auto _ : state) state.SetIterationTime(References()[operation]);
}
BENCHMARK_CAPTURE(BM_Numpy, autocorrelation, std::string("autocorrelation"))
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Numpy, deconvolution, std::string("deconvolution"))
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Numpy, crosscorrelation, std::string("crosscorrelation"))
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Numpy, shaping, std::string("shaping"))
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The step's values in the profile's units (0.1 ns samples).
void SetStep(const std::string& step) {
  CurrentStepState& st = CurrentStep;
  st.CurStepName = step;
  const float end = float(kSamples - 1) * kTimeIncrement;
  if (step == "autocorrelation") {
    st.CurStepValue1 = 0, st.CurStepValue2 = end, st.CurStepValue3 = 1;
  } else if (step == "deconvolution") {
    st.CurStepValue1 = 0, st.CurStepValue2 = end, st.CurStepValue3 = 2.0f, st.CurStepValue4 = 1;
  } else if (step == "crosscorrelation") {
    st.CurStepValue1 = 0, st.CurStepValue2 = 99 * kTimeIncrement, st.CurStepValue3 = 1;
    st.CurStepParam1 = 1;  // keep the reference trace
  } else if (step == "shaping") {
    // A 51-sample filter between two wavelets of 51 samples.
    OneDProcessingState& d = OneDDialog;
    for (int e = 1; e <= 2; ++e) {
      d.ExternalTrace[size_t(e)].assign(kExternalTraceLength, 0.0);
      for (int i = 1; i <= 51; ++i) d.ExternalTrace[size_t(e)][size_t(i)] = std::sin(0.3 * i * e) * (52 - i);
      d.ExternalTraceLength[size_t(e)] = 51;
    }
    st.CurStepValue1 = 50 * kTimeIncrement, st.CurStepValue2 = 0, st.CurStepValue3 = 1;
  }
}

void BM_ExecuteFilterStep(benchmark::State& state, const std::string& step) {
  if (!EnsureProfile()) return state.SkipWithError("cannot write the profile");
  ResetProgramState();
  double total = 0;
  for (auto _ : state) {
    GlobalSettings.CheckDiskSpaceSetting = 0;
    Dirs.ProjectDirectory = Project();
    Files.DataFileNames[1] = InputName();
    Files.HeaderFileName = HeaderFileNameFromDataName(InputName());
    ReadParameterFile(1, 1, 0);
    Profile.TimeIncrement = kTimeIncrement;
    CurrentStep.ProcessingLabelNumber = 1;
    SetStep(step);
    bool error = false, handled = false, ownScale = false;
    std::filesystem::remove(Project() + "/PROCDATA/BENCH.01T");
    const auto t0 = std::chrono::steady_clock::now();
    const bool complete = ExecuteFilterStep(error, Flags.CancelFlag, handled, TStepImages{}, ownScale, true, true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
    if (!complete) {
      state.SkipWithError("the step did not complete");
      break;
    }
  }
  const double ours = total / double(std::max<int64_t>(state.iterations(), 1));
  auto& r = References();
  if (r.count("plain_rw")) state.counters["x_plain_rw"] = ours / r["plain_rw"];
  if (r.count(step)) state.counters["numpy_over_ours"] = r[step] / ours;
}
BENCHMARK_CAPTURE(BM_ExecuteFilterStep, autocorrelation, std::string("autocorrelation"))
    ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecuteFilterStep, deconvolution, std::string("deconvolution"))
    ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecuteFilterStep, crosscorrelation, std::string("crosscorrelation"))
    ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecuteFilterStep, shaping, std::string("shaping"))
    ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
