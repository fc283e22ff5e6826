// Kirchhoff migration beside a plain multiply-add pass over the same number
// of samples, and the deconvolution beside scipy's solve_toeplitz + lfilter
// per trace, timed in Python in the same run.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "processing/Deconvolution.h"
#include "processing/KirchhoffMigration.h"
#include "processing/StepFrame.h"
#include "state/CurrentStep.h"
#include "state/GlobalSettings.h"
#include "state/VelocityModelState.h"
#include "velocity/VelocityModelFiles.h"

namespace {

constexpr int kMigrationTraces = 2048, kMigrationSamples = 512, kWidth = 101;
constexpr int kDeconTraces = 10000, kDeconSamples = 2048, kFilterLength = 101;

std::string Project() { return bench::Folder().File("migration"); }

// An existing file is accepted by name alone, without a look at its size. A changed trace or
// sample count therefore takes effect only under a new name or in an empty folder.
bool EnsureProfile(const std::string& name, int traces, int samples) {
  const std::string file = Project() + "/ROHDATA/" + name;
  if (std::filesystem::exists(file)) return true;
  std::filesystem::create_directories(Project() + "/ROHDATA");
  std::filesystem::create_directories(Project() + "/PROCDATA");
  return bench::WriteBenchProfile(file, traces, samples, 3);
}

// Puts the program into the state of a freshly opened profile. The reset comes first, then the
// folder and file names, then the parameter file is read, and the resulting globals are saved
// last. The benchmarks call it before each timed run, so no run starts from settings changed by
// the one before.
void MakeCurrent(const std::string& name) {
  ResetProgramState();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  Dirs.ProjectDirectory = Project();
  Files.DataFileNames[1] = Project() + "/ROHDATA/" + name;
  Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
  ReadParameterFile(1, 1, 0);
  CurrentStep.ProcessingLabelNumber = 1;
  MakeProcessedFileNames();
  SaveCurrentHeaderGlobals();
}

// The 2D-velocity migration reads the program's model list: one ".2DM" of a
// single 1D model of 0.1 everywhere, loaded as the 1D dialog's Start loads it.
void LoadConstantModelList() {
  const std::string folder = Project() + "/ROHDATA";
  // Both streams are temporaries that close at the end of their statement, so the files are
  // complete before Read2DModelFile opens them.
  std::ofstream(folder + "/CONSTANT.VEL", std::ios::binary)
      << "constant\r\nMETER\r\n0 0\r\n0 0.1\r\n1000000 0.1\r\n1000000 0.1\r\n";
  std::ofstream(folder + "/CONSTANT.2DM", std::ios::binary) << "1\r\nCONSTANT.VEL\r\n";
  bool error = false;
  Read2DModelFile(VelocityModels.VelocityModelFileList, VelocityModels.VelocityModelFileCount,
                  folder + "/CONSTANT.2DM", error);
  // A count of zero makes the caller's check for exactly one model fail, so the benchmark is
  // skipped.
  if (error) VelocityModels.VelocityModelFileCount = 0;
}

// Window contributions of one migration run: traces in every output
// trace's window times the samples.
double Contributions() {
  // The window reaches 50 traces to each side and is cut at the profile's ends: output trace 1
  // takes 51 traces, a middle one 101. Over 2,048 traces that makes 204,298, times 512 samples
  // 104,600,576 contributions.
  const int h = kWidth / 2;
  double sum = 0;
  for (int j = 1; j <= kMigrationTraces; ++j)
    sum += double(std::min(j + h, kMigrationTraces) - std::max(j - h, 1) + 1) * kMigrationSamples;
  return sum;
}

// Mean seconds of one plain pass, kept for the Kirchhoff benchmarks. It stays 0 until
// PlainMultiplyAdd has run, and they then leave out the ratio.
double& PlainSeconds() {
  static double s = 0;
  return s;
}

// The same count of S[i] += x[i] * w over contiguous samples.
void PlainMultiplyAdd(benchmark::State& state) {
  const int h = kWidth / 2;
  std::vector<float> x(size_t(kMigrationTraces) * kMigrationSamples, 0.5f), S(kMigrationSamples);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int j = 1; j <= kMigrationTraces; ++j) {
      std::fill(S.begin(), S.end(), 0.0f);
      for (int k = std::max(j - h, 1); k <= std::min(j + h, kMigrationTraces); ++k) {
        const float* in = &x[size_t(k - 1) * kMigrationSamples];
        // The weight changes with the offset from the output trace, from 0.45 at -50 to 0.55 at
        // +50.
        const float w = 0.5f + 0.001f * float(k - j);
        for (int i = 0; i < kMigrationSamples; ++i) S[size_t(i)] += in[i] * w;
      }
      // Marks the sums as used; without it the compiler could drop the loops whose results nobody
      // reads.
      benchmark::DoNotOptimize(S.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  PlainSeconds() = total / double(state.iterations());
  state.counters["ns_per_sample"] = PlainSeconds() / Contributions() * 1e9;
}

// Times only the KirchhoffMigration2D call. Restoring the state and loading the model happen in
// every iteration but before the clock starts, and the time is handed over by SetIterationTime.
void Kirchhoff(benchmark::State& state, const char* step) {
  if (!EnsureProfile("MIG.DAT", kMigrationTraces, kMigrationSamples)) return state.SkipWithError("no profile");
  auto buffer = std::make_unique<FilterArray>();
  double total = 0;
  for (auto _ : state) {
    MakeCurrent("MIG.DAT");
    LoadConstantModelList();
    if (VelocityModels.VelocityModelFileCount != 1) return state.SkipWithError("no velocity model");
    CurrentStep.CurStepName = step;
    CurrentStep.CurStepValue1 = kWidth;
    // "Kirchhoff migration" gets its velocity here, the same 0.1 that CONSTANT.VEL holds; the
    // 2D-velocity step gets 0 and relies on the loaded model list.
    CurrentStep.CurStepValue2 = std::string(step) == "Kirchhoff migration" ? 0.1f : 0;
    CurrentStep.CurStepValue3 = float(Profile.StartTime);
    // The time of the last sample: 511 increments after the start for 512 samples.
    CurrentStep.CurStepValue4 = float((kMigrationSamples - 1) * Profile.TimeIncrement + Profile.StartTime);
    CurrentStep.CurStepParam2 = std::string(step) == "Kirchhoff migration" ? 90 : 0;
    const auto t0 = std::chrono::steady_clock::now();
    KirchhoffMigration2D(Flags.CancelFlag, step, CurrentStepParameters(), *buffer, false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
    // The flag is the sign of an unfinished run, whose time would not be comparable.
    if (Flags.CancelFlag) state.SkipWithError("the migration did not complete");
  }
  const double ours = total / double(state.iterations());
  state.counters["ns_per_contribution"] = ours / Contributions() * 1e9;
  if (PlainSeconds() > 0) state.counters["x_plain_sample"] = ours / PlainSeconds();
}

void KirchhoffWithTables(benchmark::State& state) { Kirchhoff(state, "Kirchhoff migration"); }
void KirchhoffWithoutTables(benchmark::State& state) { Kirchhoff(state, "Kirchhoff 2D-veloc"); }

double& ScipySeconds() {
  static double s = 0;
  return s;
}

// Runs the Python script on the same profile file that Deconvolution uses and keeps its seconds
// for the ratio reported there.
void ScipyToeplitzLfilter(benchmark::State& state) {
  if (!EnsureProfile("DECON.DAT", kDeconTraces, kDeconSamples)) return state.SkipWithError("no profile");
  ScipySeconds() =
      bench::PrintedReferenceSeconds("deconvolution_reference.py", {Project() + "/ROHDATA/DECON.DAT", "3"});
  bench::ReportReferenceSeconds(state, ScipySeconds(), "deconvolution_reference.py");
}

void Deconvolution(benchmark::State& state) {
  if (!EnsureProfile("DECON.DAT", kDeconTraces, kDeconSamples)) return state.SkipWithError("no profile");
  auto buffer = std::make_unique<FilterArray>();
  double total = 0;
  for (auto _ : state) {
    MakeCurrent("DECON.DAT");
    const float dt = Profile.TimeIncrement;
    CurrentStep.CurStepName = "deconvolution/shap.";
    CurrentStep.CurStepParam1 = 1;
    CurrentStep.CurStepParam4 = 1;
    CurrentStep.CurStepValue1 = float(Profile.StartTime);
    CurrentStep.CurStepValue2 = float(Profile.StartTime + (kDeconSamples - 1) * dt);
    // 100.5 increments for a filter of 101 points. The extra half keeps float rounding from
    // pushing the value below 100 whole increments.
    CurrentStep.CurStepValue3 = (kFilterLength - 1 + 0.5f) * dt;
    CurrentStep.CurStepValue4 = 0;
    const auto t0 = std::chrono::steady_clock::now();
    DeconvolutionShaping(Flags.CancelFlag, "deconvolution/shap.", CurrentStepParameters(), *buffer);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
    if (Flags.CancelFlag) state.SkipWithError("the deconvolution did not complete");
  }
  const double ours = total / double(state.iterations());
  // Reference over ours, so larger is better: 12 s against 3 s would give 4. The x_plain_sample
  // ratio of the migration runs the other way, where larger means slower.
  if (ScipySeconds() > 0) state.counters["x_faster_than_scipy"] = ScipySeconds() / ours;
}

}  // namespace

// Benchmarks run in the order of registration, so each reference stands before those that divide
// by its stored time. UseManualTime goes with the SetIterationTime calls in the loops.
BENCHMARK(PlainMultiplyAdd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(KirchhoffWithTables)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(KirchhoffWithoutTables)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ScipyToeplitzLfilter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Deconvolution)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
