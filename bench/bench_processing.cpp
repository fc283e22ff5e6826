// The filter executor over a 10,000 x 1,024 float profile (read, processed
// trace by trace, written with its header) for "multiplication",
// "bandpassfrequency" and "bandpassbutterworth", beside, in the same run:
// the plain read of the whole file plus the write of the whole block, FFTW's
// r2c + c2r of the same traces in memory, and numpy/scipy doing the same
// operations on the samples in memory (bench/processing_reference.py).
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

#include "BenchSupport.h"
#include "core/TraceFile.h"
#include "platform/ProcessRunner.h"
#include "processing/FilterStepExecutor.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"

#ifdef VORLEN_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

constexpr int kTraces = 10000;
constexpr int kSamples = 1024;
constexpr int kFormat = 3;  // 158-byte header, float samples
constexpr float kTimeIncrement = 0.1f;

using bench::Folder;

// Seconds per run of the references, filled by the benchmarks registered first.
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

// The input profile as the current profile, ready for a step (the program
// state is reset once per benchmark, not per run).
void MakeCurrent() {
  GlobalSettings.CheckDiskSpaceSetting = 0;
  Dirs.ProjectDirectory = Project();
  Files.DataFileNames[1] = InputName();
  Files.HeaderFileName = HeaderFileNameFromDataName(InputName());
  ReadParameterFile(1, 1, 0);
  CurrentStep.ProcessingLabelNumber = 1;
}

void BM_PlainReadWrite(benchmark::State& state) {
  if (!EnsureProfile()) return state.SkipWithError("cannot write the profile");
  const size_t bytes = InputBytes();
  std::vector<uint8_t> block(bytes);
  const std::string out = Folder().File("plain.out");
  bench::ReadWholeFile(InputName(), block.data(), bytes);
  bench::WriteWholeBlock(out, block.data(), bytes);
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
  References()["plain_rw"] = total / double(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes) * 2);
}
BENCHMARK(BM_PlainReadWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef VORLEN_HAVE_FFTW
void BM_FftwR2cC2r(benchmark::State& state) {
  std::vector<float> x(size_t(kTraces) * kSamples);
  for (size_t i = 0; i < x.size(); ++i) x[i] = float(int(i * 2654435761u % 4001) - 2000);
  std::vector<float> work(x.size());
  fftwf_complex* spectrum = fftwf_alloc_complex(size_t(kTraces) * (kSamples / 2 + 1));
  int n = kSamples;
  fftwf_plan r2c = fftwf_plan_many_dft_r2c(1, &n, kTraces, work.data(), nullptr, 1, kSamples, spectrum, nullptr, 1,
                                           kSamples / 2 + 1, FFTW_MEASURE);
  fftwf_plan c2r = fftwf_plan_many_dft_c2r(1, &n, kTraces, spectrum, nullptr, 1, kSamples / 2 + 1, work.data(),
                                           nullptr, 1, kSamples, FFTW_MEASURE);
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
bool RunReferenceScript() {
  static int done = -1;
  if (done >= 0) return done == 1;
  done = 0;
  if (!EnsureProfile()) return false;
  const std::filesystem::path script = std::filesystem::path(__FILE__).parent_path() / "processing_reference.py";
  const std::string out = Folder().File("reference.txt");
  const ProcessOutcome r =
      CurrentProcessRunner().runAndWait("/usr/bin/python3",
                                        {script.string(), InputName(), std::to_string(kTraces),
                                         std::to_string(kSamples), std::to_string(kTraceHeaderBytesCode3),
                                         std::to_string(kTimeIncrement), out},
                                        {});
  if (r.Failed()) return false;
  std::ifstream f(out);
  std::string name;
  double seconds = 0;
  while (f >> name >> seconds) References()[name] = seconds;
  done = 1;
  return true;
}

void BM_NumpyScipy(benchmark::State& state, const std::string& operation) {
  if (!RunReferenceScript() || !References().count(operation))
    return state.SkipWithError("numpy/scipy reference script failed");
  for (auto _ : state) state.SetIterationTime(References()[operation]);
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
  if (!EnsureProfile()) return state.SkipWithError("cannot write the profile");
  ResetProgramState();
  double total = 0;
  for (auto _ : state) {
    MakeCurrent();
    CurrentStep.CurStepName = step;
    CurrentStep.CurStepValue1 = step == "multiplication" ? 1.5f : (step == "bandpassbutterworth" ? 200.0f : 100.0f);
    CurrentStep.CurStepValue2 = step == "bandpassbutterworth" ? 1200.0f : 200.0f;
    CurrentStep.CurStepValue3 = step == "multiplication" ? 0.0f : 800.0f;
    CurrentStep.CurStepValue4 = step == "multiplication" ? 1e9f : 1200.0f;
    bool error = false, handled = false, ownScale = false;
    const TStepImages images{};
    std::filesystem::remove(Project() + "/PROCDATA/BENCH.01T");
    const auto t0 = std::chrono::steady_clock::now();
    const bool complete = ExecuteFilterStep(error, Flags.CancelFlag, handled, images, ownScale, true, true);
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
  if (r.count("fftw") && step != "multiplication") state.counters["x_fftw"] = ours / r["fftw"];
  const std::string numpy = step == "multiplication" ? "multiplication"
                            : step == "bandpassfrequency" ? "bandpassfrequency_numpy"
                                                          : "";
  const std::string scipy = step == "bandpassfrequency"     ? "bandpassfrequency_scipy"
                            : step == "bandpassbutterworth" ? "bandpassbutterworth_scipy"
                                                            : "";
  if (!numpy.empty() && r.count(numpy)) state.counters["numpy_over_ours"] = r[numpy] / ours;
  if (!scipy.empty() && r.count(scipy)) state.counters["scipy_over_ours"] = r[scipy] / ours;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(InputBytes()) * 2);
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
