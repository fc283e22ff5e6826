// Whole-file routines over realistic profiles, each beside the plain read of
// its input file plus the write of the same number of bytes, in the same run:
//   running average over 101 traces of 10,000 x 1,024 (16-bit samples),
//   resort by trace-header distance of 1,048,576 traces of 64 samples,
//   equidistant traces from 200,000 traces of 256 samples at irregular positions,
// and the 11 x 11 median of a 2,000 x 2,000 float profile beside
// scipy.ndimage.median_filter on the same samples in memory
// (bench/wholefile_reference.py).
//
// Counters: x_plain_rw = our time / plain read+write of that profile;
// scipy_over_ours = scipy's time / ours (above 1: we are faster).
//
// Every run writes a new output file: the one of the run before is removed
// untimed, since removing a file whose pages are still being written back
// waits for the disk, in the reference as in the program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/LongOperation.h"
#include "processing/EquidistantTraces.h"
#include "processing/SmoothingFilters.h"
#include "processing/TraceReordering.h"
#include "state/CurrentStep.h"

namespace {

using bench::Folder;

struct BenchProfile {
  const char* name;
  int traces, samples, format;
  std::function<double(int)> distance;
};

// Trace t near 0.05 (t - 1), shifted by up to half an increment either way.
double Irregular(int t) { return 0.05 * (t - 1) + 0.025 * std::sin(double(t) * 12.9898); }
// Distances in no order, many of them shared.
double Shuffled(int t) { return double((uint64_t(t) * 2654435761u) % 100003u) * 0.01; }

const BenchProfile& ProfileOf(const std::string& which) {
  static const std::map<std::string, BenchProfile> profiles = {
      {"line", {"LINE.DAT", 10000, 1024, 2, nullptr}},
      {"resort", {"RESORT.DAT", 1048576, 64, 2, Shuffled}},
      {"equidistant", {"IRREGULAR.DAT", 200000, 256, 2, Irregular}},
      {"median", {"SQUARE.DAT", 2000, 2000, 3, nullptr}},
  };
  return profiles.at(which);
}

std::string InputName(const std::string& which) { return Folder().File(ProfileOf(which).name); }
std::string OutputName() { return Folder().File("OUT.01T"); }

bool EnsureProfile(const std::string& which) {
  static std::map<std::string, bool> made;
  if (!made.count(which)) {
    const BenchProfile& p = ProfileOf(which);
    made[which] = bench::WriteBenchProfile(InputName(which), p.traces, p.samples, p.format, p.distance);
  }
  return made[which];
}

size_t InputBytes(const std::string& which) {
  const BenchProfile& p = ProfileOf(which);
  return size_t(p.traces) * size_t(TraceRecordSizeFor(p.format, p.samples));
}

std::map<std::string, double>& References() {
  static std::map<std::string, double> r;
  return r;
}

// The profile as the current input, its header variables saved as the step
// executor saves them, the output beside it.
void MakeCurrent(const std::string& which) {
  ResetProgramState();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  Dirs.ProjectDirectory = Folder().Root().string();
  Files.DataFileNames[1] = InputName(which);
  Files.HeaderFileName = HeaderFileNameFromDataName(InputName(which));
  ReadParameterFile(1, 1, 0);
  SaveCurrentHeaderGlobals();
  Files.OutputDataFileName = OutputName();
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(OutputName());
  StartStatusReport();
}

void BM_PlainReadWrite(benchmark::State& state, const std::string& which) {
  if (!EnsureProfile(which)) return state.SkipWithError("cannot write the profile");
  const std::string out = Folder().File("plain.out");
  References()["plain_rw_" + which] = bench::PlainReadWriteRuns(state, InputName(which), InputBytes(which), out);
  std::filesystem::remove(out);
}

// The scipy median of the square profile, timed by the script.
bool RunReferenceScript() {
  static int done = -1;
  if (done >= 0) return done == 1;
  done = 0;
  if (!EnsureProfile("median")) return false;
  const BenchProfile& p = ProfileOf("median");
  if (!bench::RunReferenceScript("wholefile_reference.py",
                                 {InputName("median"), std::to_string(p.traces), std::to_string(p.samples),
                                  std::to_string(kTraceHeaderBytesCode3)},
                                 Folder().File("reference.txt"), References()))
    return false;
  done = 1;
  return true;
}

void BM_ScipyMedian(benchmark::State& state) {
  if (!RunReferenceScript() || !References().count("median_filter_11x11"))
    return state.SkipWithError("scipy reference script failed");
  for (auto _ : state) state.SetIterationTime(References()["median_filter_11x11"]);
}

// One routine on one profile; `Set` fills the step.
void BM_Routine(benchmark::State& state, const std::string& which, const std::string& step,
                const std::function<void(bool&)>& Run, const std::function<void()>& Set) {
  if (!EnsureProfile(which)) return state.SkipWithError("cannot write the profile");
  double total = 0;
  for (auto _ : state) {
    MakeCurrent(which);
    CurrentStep.CurStepName = step;
    Set();
    std::filesystem::remove(OutputName());
    Flags.CancelFlag = false;
    const auto t0 = std::chrono::steady_clock::now();
    Run(Flags.CancelFlag);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
    if (Flags.CancelFlag || !std::filesystem::exists(OutputName())) {
      state.SkipWithError("the step did not complete");
      break;
    }
  }
  std::filesystem::remove(OutputName());
  const double ours = total / double(std::max<int64_t>(state.iterations(), 1));
  auto& r = References();
  if (r.count("plain_rw_" + which)) state.counters["x_plain_rw"] = ours / r["plain_rw_" + which];
  if (which == "median" && r.count("median_filter_11x11")) state.counters["scipy_over_ours"] = r["median_filter_11x11"] / ours;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(InputBytes(which)) * 2);
}

void RunningAverage(benchmark::State& state) {
  BM_Routine(
      state, "line", "running average",
      [](bool& stop) { RunningAverageFilter(stop, "running average", CurrentStepParameters()); },
      [] {
        CurrentStep.CurStepValue1 = 101;
        CurrentStep.CurStepValue2 = 0;
        CurrentStep.CurStepValue3 = 1e9f;
      });
}

void Resort(benchmark::State& state) {
  BM_Routine(
      state, "resort", "resort-traceheader",
      [](bool& stop) { ReorderTraces(stop, "resort-traceheader", CurrentStepParameters(), true); }, [] {});
}

void Equidistant(benchmark::State& state) {
  BM_Routine(
      state, "equidistant", "make equidist.traces",
      [](bool& stop) { MakeEquidistantTraces(stop, "make equidist.traces", CurrentStepParameters()); },
      [] {
        CurrentStep.CurStepValue1 = 0.05f;
        CurrentStep.CurStepValue2 = 0;
        CurrentStep.CurStepValue3 = 0.05f * 199999;
      });
}

void Median(benchmark::State& state) {
  BM_Routine(
      state, "median", "median xy-filter",
      [](bool& stop) { XYFilter(stop, "median xy-filter", CurrentStepParameters()); },
      [] {
        CurrentStep.CurStepValue1 = 11;
        CurrentStep.CurStepValue2 = 11;
        CurrentStep.CurStepValue3 = 0;
        CurrentStep.CurStepValue4 = 1e9f;
      });
}

BENCHMARK_CAPTURE(BM_PlainReadWrite, line, std::string("line"))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RunningAverage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainReadWrite, resort, std::string("resort"))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Resort)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainReadWrite, equidistant, std::string("equidistant"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Equidistant)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScipyMedian)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Median)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
