#pragma once
// Shared by the benchmarks of the filter executor's steps: the 10,000 x 1,024
// float profile they run on, the plain read + write of it, the numpy/scipy
// script that times the same operations in memory, and the timed executor
// runs. Every reference lands in References() under its name, so a step's
// benchmark reports its figure beside them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/ProcessRunner.h"
#include "processing/FilterStepExecutor.h"
#include "state/CurrentStep.h"

namespace stepbench {

constexpr int kTraces = 10000;
constexpr int kSamples = 1024;
constexpr int kFormat = 3;  // 158-byte header, float samples
constexpr float kTimeIncrement = 0.1f;

// Seconds per run of the references, filled by the benchmarks registered first.
inline std::map<std::string, double>& References() {
  static std::map<std::string, double> r;
  return r;
}

inline std::string Project() { return bench::Folder().File("project"); }
inline std::string InputName() { return Project() + "/ROHDATA/BENCH.DAT"; }

inline bool EnsureProfile() {
  static int made = -1;
  if (made < 0) {
    std::filesystem::create_directories(Project() + "/ROHDATA");
    std::filesystem::create_directories(Project() + "/PROCDATA");
    made = bench::WriteBenchProfile(InputName(), kTraces, kSamples, kFormat) ? 1 : 0;
  }
  return made == 1;
}

inline size_t InputBytes() { return size_t(kTraces) * size_t(TraceRecordSizeFor(kFormat, kSamples)); }

// The input profile as the current profile, ready for a step (the program
// state is reset once per benchmark, not per run).
inline void MakeCurrent(const std::string& Input = InputName()) {
  GlobalSettings.CheckDiskSpaceSetting = 0;
  Dirs.ProjectDirectory = Project();
  Files.DataFileNames[1] = Input;
  Files.HeaderFileName = HeaderFileNameFromDataName(Input);
  ReadParameterFile(1, 1, 0);
  CurrentStep.ProcessingLabelNumber = 1;
}

// The limit of a step: the whole input in one read, the whole block in one
// write, as "plain_rw".
inline void PlainReadWrite(benchmark::State& state) {
  if (!EnsureProfile()) return state.SkipWithError("cannot write the profile");
  References()["plain_rw"] =
      bench::PlainReadWriteRuns(state, InputName(), InputBytes(), bench::Folder().File("plain.out"));
}

// One run of a reference script beside the benchmark (python3 SCRIPT INPUT
// TRACES SAMPLES HEADERBYTES EXTRA... OUTPUT) measures all its operations; it
// writes a name and seconds a line.
inline bool RunReferenceScript(const std::filesystem::path& Script, const std::vector<std::string>& Extra) {
  static int done = -1;
  if (done >= 0) return done == 1;
  done = 0;
  if (!EnsureProfile()) return false;
  std::vector<std::string> args{InputName(), std::to_string(kTraces), std::to_string(kSamples),
                                std::to_string(kTraceHeaderBytesCode3)};
  args.insert(args.end(), Extra.begin(), Extra.end());
  if (!bench::RunReferenceScript(Script.filename().string(), args, bench::Folder().File("reference.txt"),
                                 References()))
    return false;
  done = 1;
  return true;
}

// A reference operation reported as its own benchmark with the script's time.
inline void ReportReference(benchmark::State& state, bool ScriptRan, const std::string& Operation) {
  if (!ScriptRan || !References().count(Operation)) return state.SkipWithError("numpy/scipy reference script failed");
  for (auto _ : state) state.SetIterationTime(References()[Operation]);
}

// The step executor a benchmark times: the filter executor's, or another's
// with the same contract (returns True when the output was published).
using StepExecutor = std::function<bool()>;
inline bool RunFilterExecutor() {
  bool error = false, handled = false, ownScale = false;
  return ExecuteFilterStep(error, Flags.CancelFlag, handled, TStepImages{}, ownScale, true, true);
}

// Times Execute on Input (by default the profile above) with the step SetStep
// writes into the current step; the mean seconds of a run, 0 when a run failed.
inline double TimeExecutorRuns(benchmark::State& state, const std::function<void()>& SetStep,
                               const StepExecutor& Execute = RunFilterExecutor,
                               const std::string& Input = InputName()) {
  if (!EnsureProfile() || !std::filesystem::exists(Input)) {
    state.SkipWithError("cannot write the profile");
    return 0;
  }
  ResetProgramState();
  double total = 0;
  const std::string stem = std::filesystem::path(Input).stem().string();
  for (auto _ : state) {
    MakeCurrent(Input);
    SetStep();
    std::filesystem::remove(Project() + "/PROCDATA/" + stem + ".01T");
    const auto t0 = std::chrono::steady_clock::now();
    const bool complete = Execute();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
    if (!complete) {
      state.SkipWithError("the step did not complete");
      return 0;
    }
  }
  const double ours = total / double(std::max<int64_t>(state.iterations(), 1));
  const bool main = Input == InputName();
  if (main && References().count("plain_rw")) state.counters["x_plain_rw"] = ours / References()["plain_rw"];
  const int64_t bytes = main ? int64_t(InputBytes()) : int64_t(std::filesystem::file_size(Input));
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes * 2);
  return ours;
}

}  // namespace stepbench
