// Prestack migration of 400 multi-offset traces of 1,000 samples onto 2,000
// output positions, input kept in memory, beside a plain multiply-add of as
// many contributions (every output trace x input trace x sample).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "processing/PrestackMigration.h"
#include "processing/StepFrame.h"
#include "state/CurrentStep.h"
#include "state/GlobalSettings.h"

namespace {

// One pass of either benchmark covers 2,000 x 400 x 1,000 = 800 million contributions, so the two
// times can be divided directly.
constexpr int kInputTraces = 400, kSamples = 1000, kOutputTraces = 2000;

std::string Project() { return bench::Folder().File("prestack"); }

// 40 shots every 50 m, ten receivers each spread over the line: the output
// line runs over 0..1999 m at 1 m.
bool EnsureSurvey() {
  const std::string file = Project() + "/ROHDATA/PRESTACK.DAT";
  // A file already there is returned without a look at its contents, so a change to the survey's
  // constants or sample formula takes effect only once the old file is gone.
  if (std::filesystem::exists(file)) return true;
  std::filesystem::create_directories(Project() + "/ROHDATA");
  std::filesystem::create_directories(Project() + "/PROCDATA");
  ResetProgramState();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  Profile.DataFormatCode = 3;
  Profile.NumberOfSamples = kSamples;
  Profile.NumberOfTraces = kInputTraces;
  Profile.TraceIncrement = 1;
  Profile.TimeIncrement = 0.1f;
  Profile.TimeRange = 0.1f * kSamples;
  Profile.ProfileDataType = 1;
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "m";
  Profile.VelocityUnit = "m/ns";
  int32_t size = 0;
  // TraceRecordSize is handed nothing but the result, so the record size comes from global state:
  // the format code and sample count above must be set first.
  TraceRecordSize(size);
  RecordFile f;
  bool failed = !f.Open(file, size, RecordFileMode::Create);
  for (int t = 1; t <= kInputTraces && !failed; ++t) {
    // Trace 25 belongs to shot 2 and receiver 4, both counted from 0: the shot stands at 100 m,
    // the receiver at (100 + 800) % 2000 = 900 m. The modulo wraps spreads that run past the
    // line's end back to its start.
    const int shot = (t - 1) / 10, receiver = (t - 1) % 10;
    CurrentTraceHeader = {};
    CurrentTraceHeader.TraceNumber = t;
    CurrentTraceHeader.EnsembleNumber = shot + 1;
    CurrentTraceHeader.ShotX = 50.0 * shot;
    CurrentTraceHeader.ReceiverX = (50 * shot + 200 * receiver) % 2000;
    // The formula yields only multiples of 50, at most 1950. Moving the last receiver from 1750 to
    // 1999 stretches the line to 0..1999 m, which at 1 m gives the 2,000 output traces Prestack
    // checks for.
    if (t == kInputTraces) CurrentTraceHeader.ReceiverX = 1999;
    for (int s = 1; s <= kSamples; ++s) TraceData[size_t(s)] = float((t * 31 + s * 17) % 4001 - 2000);
    WriteTraceRecord(f, TraceData, CurrentTraceHeader, kSamples, file, size, failed);
  }
  // A failed close counts as a failed survey too, since buffered records may reach the disk only
  // then.
  if (!f.Close()) failed = true;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
  WriteParameterFile(false);
  return !failed;
}

// Mean seconds per pass of PlainMultiplyAdd, handed on to Prestack. It stays 0 when the plain
// benchmark was filtered out, and Prestack then leaves out its ratio.
double& PlainSeconds() {
  static double s = 0;
  return s;
}

void PlainMultiplyAdd(benchmark::State& state) {
  std::vector<float> x(size_t(kInputTraces) * kSamples, 0.5f), S(kSamples);
  std::vector<int32_t> index(kSamples);
  // 7 and 1000 share no factor, so the indices visit each sample exactly once but out of order:
  // 142 maps to 994, 143 wraps to 1. The inner loop thus pays for indexed loads as well as the
  // arithmetic.
  for (int i = 0; i < kSamples; ++i) index[size_t(i)] = (i * 7) % kSamples;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int o = 0; o < kOutputTraces; ++o) {
      std::fill(S.begin(), S.end(), 0.0f);
      for (int k = 0; k < kInputTraces; ++k) {
        const float* in = &x[size_t(k) * kSamples];
        const float w = 0.5f + 0.001f * float(k - o);
        for (int i = 0; i < kSamples; ++i) S[size_t(i)] += in[index[size_t(i)]] * w;
      }
      benchmark::DoNotOptimize(S.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  PlainSeconds() = total / double(state.iterations());
}

void Prestack(benchmark::State& state) {
  if (!EnsureSurvey()) return state.SkipWithError("no survey");
  auto buffer = std::make_unique<FilterArray>();
  double total = 0;
  for (auto _ : state) {
    // The setup is repeated for each pass because a finished migration leaves the output's trace
    // count, 2,000, in Profile where the input has 400. All of it runs before the clock starts.
    ResetProgramState();
    GlobalSettings.CheckDiskSpaceSetting = 0;
    Dirs.ProjectDirectory = Project();
    Files.DataFileNames[1] = Project() + "/ROHDATA/PRESTACK.DAT";
    // ReadParameterFile gets no file name, so the header name must be in place before the call.
    Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
    ReadParameterFile(1, 1, 0);
    CurrentStep.ProcessingLabelNumber = 1;
    MakeProcessedFileNames();
    SaveCurrentHeaderGlobals();
    CurrentStep.CurStepName = "prestack migration";
    CurrentStep.CurStepParam3 = 1;  // time migration
    CurrentStep.CurStepParam4 = 1;  // shot-receiver offset free
    CurrentStep.CurStepValue2 = 100;
    CurrentStep.CurStepValue3 = 0;
    CurrentStep.CurStepValue4 = 10000;
    const auto t0 = std::chrono::steady_clock::now();
    PrestackMigration(Flags.CancelFlag, "prestack migration", CurrentStepParameters(), *buffer);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
    if (Flags.CancelFlag || Profile.NumberOfTraces != kOutputTraces) state.SkipWithError("the migration did not complete");
  }
  const double ours = total / double(state.iterations());
  if (PlainSeconds() > 0) state.counters["x_plain"] = ours / PlainSeconds();
}

}  // namespace

// Benchmarks run in the order they are registered: the plain one must stay first so that
// PlainSeconds is filled when Prestack computes x_plain.
BENCHMARK(PlainMultiplyAdd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Prestack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
