// The analysis windows' whole-profile loops. The histogram and sum spectrum
// of 10,000 x 2,048 float traces (both passes) beside a plain read of the
// whole file plus FFTW's real-to-complex transform of the same traces (goal:
// at most 2x). The three-component "save" of 3,000 groups x 1,024 samples,
// window 64, beside numpy's sliding windows of the same groups
// (bench/three_component_reference.py; goal: at least 10x faster).
//
// Counters: x_read_fftw = our time / plain read + FFTW; numpy_over_ours =
// numpy's time / ours (above 1: we are faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "analysis2d/ProfileSpectrumHistogram.h"
#include "processing/ThreeComponentValues.h"
#include "state/AnalysisToolsState.h"

#ifdef VORLEN_HAVE_FFTW
#include <fftw3.h>

#include "FftwPlanning.h"
#endif

namespace {

// The Python script and the record offsets below take these sizes as the shape of the files, so
// the profiles must be written with the same constants. Three traces make a group, so 3,000 groups
// are 9,000 traces.
constexpr int kTraces = 10000, kSamples = 2048;
constexpr int kGroups = 3000, kGroupSamples = 1024, kWindow = 64;

// Mean seconds per run of the references, by name. The reference benchmarks are registered ahead
// of ours and so run first; when one is filtered out or skipped its name stays absent, and ours
// leaves out the ratio.
std::map<std::string, double>& References() {
  static std::map<std::string, double> r;
  return r;
}

// A float profile; three-component groups carry components 1, 2, 3.
void WriteProfile(const std::string& name, int traces, int samples) {
  // Format code 3 stores float samples. Traces count from 1, so traces 1 to 3 are components 1 to
  // 3 of ensemble 1, and trace 4 starts ensemble 2 with component 1.
  bench::WriteBenchProfile(name, traces, samples, 3, nullptr, [](int t, TTraceRecordWithSamples& h) {
    h.FieldRecordNumber = (t - 1) % 3 + 1;
    h.EnsembleNumber = (t - 1) / 3 + 1;
  });
}

const std::string& SpectrumProfile() {
  // The static runs the writer on the first call alone; later calls return the name and leave the
  // program state as it is.
  static const std::string name = [] {
    const std::string file = bench::Folder().File("SPECTRUM.DAT");
    WriteProfile(file, kTraces, kSamples);
    return file;
  }();
  return name;
}

const std::string& GroupProfile() {
  static const std::string name = [] {
    // The folder has to exist before the writer opens its file. It lies in the project folder that
    // the save benchmark sets as project directory.
    std::filesystem::create_directories(bench::Folder().File("project") + "/ROHDATA");
    const std::string file = bench::Folder().File("project") + "/ROHDATA/GROUPS.DAT";
    WriteProfile(file, 3 * kGroups, kGroupSamples);
    return file;
  }();
  return name;
}

void BM_PlainReadPlusFftw(benchmark::State& state) {
#ifdef VORLEN_HAVE_FFTW
  const std::string& file = SpectrumProfile();
  const size_t bytes = std::filesystem::file_size(file);
  // Filling the vector with zeros touches its pages here, outside the timing.
  std::vector<uint8_t> block(bytes);
  float* in = fftwf_alloc_real(kSamples);
  fftwf_complex* out = fftwf_alloc_complex(kSamples / 2 + 1);
  // The plan is bound to these two arrays, and a patient search may overwrite them, so it is made
  // before any samples are copied in. 2,048 real samples give 1,025 complex values.
  fftwf_plan plan = bench::FftwPlanned(fftwf_plan_dft_r2c_1d(kSamples, in, out, bench::FftwPlanning()));
  // Header plus samples of one trace: with a 158-byte header, 158 + 2,048 * 4 = 8,350 bytes.
  const size_t record = bytes / kTraces;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    bench::ReadWholeFile(file, block.data(), bytes);
    for (int t = 0; t < kTraces; ++t) {
      // The samples end the record, so record - 8,192 skips the header without naming its size.
      std::memcpy(in, block.data() + size_t(t) * record + (record - kSamples * 4), kSamples * 4);
      fftwf_execute(plan);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  References()["read_fftw"] = total / double(std::max<int64_t>(state.iterations(), 1));
  fftwf_destroy_plan(plan);
  fftwf_free(in);
  fftwf_free(out);
#else
  state.SkipWithError("built without FFTW");
#endif
}
BENCHMARK(BM_PlainReadPlusFftw)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SpectrumAndHistogram(benchmark::State& state) {
  // This comes before any other set-up, because writing the profile resets the program state.
  const std::string& file = SpectrumProfile();
  Files.HeaderFileName = HeaderFileNameFromDataName(file);
  ReadParameterFile(1, 1, 0);
  TSpectrumHistogramOptions o;
  o.Histogram = true;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const TSpectrumHistogramResult r = ComputeSpectrumHistogram(file, o, {});
    // Keeps the result in use so the work can't be optimised away. The result is freed after the
    // clock has been read.
    benchmark::DoNotOptimize(r.Classes.data());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double ours = total / double(std::max<int64_t>(state.iterations(), 1));
  // The lookup with [] would insert a 0 for a missing name and the division would give infinity,
  // hence the count first. 0.3 s against 0.2 s gives 1.5.
  if (References().count("read_fftw")) state.counters["x_read_fftw"] = ours / References()["read_fftw"];
}
BENCHMARK(BM_SpectrumAndHistogram)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_NumpySlidingWindows(benchmark::State& state) {
  const std::string& file = GroupProfile();
  // A figure already stored is used again, so repetitions don't start the script anew.
  if (!References().count("numpy_sliding_windows") &&
      !bench::RunReferenceScript("three_component_reference.py",
                                 {file, std::to_string(3 * kGroups), std::to_string(kGroupSamples),
                                  std::to_string(kTraceHeaderBytesCode3), std::to_string(kWindow)},
                                 bench::Folder().File("three_component.txt"), References()))
    return state.SkipWithError("numpy reference script failed");
  for (auto _ : state) state.SetIterationTime(References()["numpy_sliding_windows"]);
}
// One iteration is enough, as the time reported is the script's and not that of the loop.
BENCHMARK(BM_NumpySlidingWindows)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ThreeComponentSave(benchmark::State& state) {
  // The file is made before the directory and file name are set: writing it resets the program
  // state and would wipe them.
  const std::string& file = GroupProfile();
  Dirs.ProjectDirectory = bench::Folder().File("project");
  Files.DataFileNames[1] = file;
  ReadHeaderOfLineSlot(1);
  AnalysisTools.ThreeCompPlane = 0;
  AnalysisTools.ThreeCompAnalysisStart = 2;
  // The window is given as a time, so the header must have been read first: 64 samples at 0.1 ns
  // are 6.4 ns.
  AnalysisTools.ThreeCompWindowTime = float(kWindow) * Profile.TimeIncrement;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!SaveThreeComponentProfiles().Written) return state.SkipWithError("save failed");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double ours = total / double(std::max<int64_t>(state.iterations(), 1));
  // Ours is the divisor here, so a zero mean is kept out. 2 s for numpy and 0.2 s for ours give
  // 10.
  if (References().count("numpy_sliding_windows") && ours > 0)
    state.counters["numpy_over_ours"] = References()["numpy_sliding_windows"] / ours;
}
BENCHMARK(BM_ThreeComponentSave)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
