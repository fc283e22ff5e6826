// The "bandpassbutterworth" step of the filter executor on a real recording,
// the 1,040 x 512 GSSI DZT of the samples folder (imported once, untimed),
// read to write, beside ImpDAR's band-pass of the same file in memory
// (bench/impdar_bandpass_reference.py: scipy's butter and filtfilt, as
// that package runs them). Goal: at least ten times faster; the step's
// fixed cost per run counts on a file this small.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "ConversionBenchSupport.h"
#include "StepBenchSupport.h"

namespace {

constexpr float kLowMHz = 100, kHighMHz = 800;

// In the samples folder beside the repository, as the tests find it, or in
// $VORLEN_SAMPLES_DIR.
std::filesystem::path Recording() {
  const char* folder = std::getenv("VORLEN_SAMPLES_DIR");
  const std::filesystem::path samples =
      folder ? std::filesystem::path(folder) : std::filesystem::path(VORLEN_BENCH_DIR) / ".." / ".." / "shared" / "samples";
  return samples / "gssi" / "FILE____032.DZT";
}

// The recording as a profile of the bench project, converted once.
const std::string& Profile() {
  static std::string name;
  if (!name.empty() || !std::filesystem::exists(Recording())) return name;
  const std::string input = convbench::InputFolder() + "/FILE____032.DZT";
  std::filesystem::copy_file(Recording(), input, std::filesystem::copy_options::overwrite_existing);
  convbench::SetUpConversion("RADAN", input, 2, nullptr);
  bool error = false;
  ConvertImportFiles(true, kMaxTracesPerConversion, error, 1);
  const std::string converted = stepbench::Project() + "/ROHDATA/FILE____032.DAT";
  if (!error && std::filesystem::exists(converted)) name = converted;
  return name;
}

void BM_ImpdarBandpass(benchmark::State& state) {
  std::map<std::string, double> times;
  if (Profile().empty() ||
      !bench::RunReferenceScript("impdar_bandpass_reference.py",
                                 {Recording().string(), std::to_string(kLowMHz), std::to_string(kHighMHz), "10"},
                                 bench::Folder().File("impdar.txt"), times) ||
      !times.count("impdar_bandpass"))
    return state.SkipWithError(("no " + Recording().string() + " or the reference script failed").c_str());
  for (auto _ : state) state.SetIterationTime(times["impdar_bandpass"]);
}
BENCHMARK(BM_ImpdarBandpass)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ButterworthStepDzt(benchmark::State& state) {
  if (Profile().empty()) return state.SkipWithError(("no " + Recording().string()).c_str());
  stepbench::TimeExecutorRuns(
      state,
      [] {
        CurrentStep.CurStepName = "bandpassbutterworth";
        CurrentStep.CurStepValue1 = kLowMHz;
        CurrentStep.CurStepValue2 = kHighMHz;
        CurrentStep.CurStepValue3 = 0;
        CurrentStep.CurStepValue4 = 0;
      },
      stepbench::RunFilterExecutor, Profile());
}
BENCHMARK(BM_ButterworthStepDzt)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
