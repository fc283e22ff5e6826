// Velocity per sample of a whole profile from a 2D model list beside numpy
// doing the same, and the CMP sort numbering of a million traces beside
// std::sort of their keys.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "state/CmpGeometryState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "velocity/CmpGeometry.h"
#include "velocity/CmpSorting.h"
#include "velocity/VelocityTraces.h"

namespace {

// Compares two velocity computations with outside references and reports the ratios as counters.
// Each reference leaves its seconds in a function-local static, which the program's own benchmark
// reads later, so the order of registration at the end matters. The velocity pair works from the
// same model values, written by EnsureModels in two formats. The CMP pair builds the same line
// geometry through MakeCmpLine, which fills the global arrays.
constexpr int kTraces = 10000, kSamples = 4000, kModels = 20, kModelRows = 12;
constexpr double kDt = 0.25, kSpacing = 0.1;
constexpr int kCmpTraces = 1000000;

std::string Project() { return bench::Folder().File("velocity"); }

// 20 models spread over the profile, their velocities rising with depth.
std::vector<std::string> EnsureModels() {
  // The empty first entry makes the models start at index 1, so entries 1 to 20 match the count of
  // kModels.
  std::vector<std::string> list = {""};
  std::filesystem::create_directories(Project() + "/ROHDATA");
  std::ofstream all(Project() + "/models.txt");
  for (int g = 1; g <= kModels; ++g) {
    const std::string name = "M" + std::to_string(g) + ".VEL";
    // Spreads the models evenly from 0 to 999.9, the positions of the first and last trace; the
    // second one lies at 999.9 / 19, about 52.63.
    const double position = (g - 1) * (kTraces - 1) * kSpacing / (kModels - 1);
    std::ofstream f(Project() + "/ROHDATA/" + name);
    f << "model\r\nlabel\r\n" << position << " 0\r\n";
    all << position;
    for (int r = 0; r < kModelRows; ++r) {
      // Depths run from 0 to 880. Velocities go from 0.061 in the first row of model 1 to 0.06 +
      // 0.055 + 0.02 = 0.135 in the last row of model 20.
      const double depth = r * 80.0, v = 0.06 + 0.005 * r + 0.001 * g;
      f << depth << " " << v << "\r\n";
      all << " " << depth << " " << v;
    }
    all << "\n";
    list.push_back(name);
  }
  return list;
}

// Zero means that the reference has not run, and VelocityPerSample then leaves out its ratio.
double& NumpySeconds() {
  static double s = 0;
  return s;
}

void NumpyVelocityPerSample(benchmark::State& state) {
  EnsureModels();
  const auto number = [](double v) { return QString::number(v).toStdString(); };
  NumpySeconds() = bench::PrintedReferenceSeconds("velocity_reference.py",
                                                  {Project() + "/models.txt", std::to_string(kTraces),
                                                   std::to_string(kSamples), number(kDt), number(kSpacing)});
  bench::ReportReferenceSeconds(state, NumpySeconds(), "velocity_reference.py");
}

void VelocityPerSample(benchmark::State& state) {
  std::vector<std::string> list = EnsureModels();
  ResetProgramState();
  Dirs.ProjectDirectory = Project();
  Profile.DistanceDimension = "METER";
  Profile.TimeDimension = "ns";
  auto out = std::make_unique<FilterArray>();
  int32_t count = kModels;
  double seconds = 0;
  int64_t reads = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // A new cache per iteration makes each one load its models afresh, while the traces within an
    // iteration share it. Moving it out of the loop would let later iterations profit from earlier
    // reads.
    TEnclosingModels cache;
    for (int j = 0; j < kTraces; ++j) {
      LoadEnclosing1DModels(list, count, cache, float(j * kSpacing), false);
      // The starting velocity is the weighted sum of the first entries, counted from 1, of the two
      // models that enclose the trace.
      const float start = cache.LeftWeight * cache.LeftVelocities[1] + cache.RightWeight * cache.RightVelocities[1];
      ComputeAverageVelocityTrace(cache, start, 1, kSamples, 0, kDt, false, false, *out, 0);
      benchmark::DoNotOptimize((*out)[kSamples]);
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Read after the clock has stopped. Like `seconds`, it keeps the value of the last iteration,
    // so the counters below describe that one and not a mean.
    reads = cache.ModelReads;
    state.SetIterationTime(seconds);
  }
  state.counters["model_reads"] = double(reads);
  if (NumpySeconds() > 0) state.counters["x_faster_than_numpy"] = NumpySeconds() / seconds;
}

void MakeCmpLine() {
  ResetProgramState();
  // The trace count and bin sizes are set ahead of the allocation, which is handed only an error
  // flag. The arrays must exist before the loop writes to them by index.
  Profile.NumberOfTraces = kCmpTraces;
  Profile.CMPBinSize = 0.25f;
  Profile.OffsetBinSize = 0.25f;
  bool error = false;
  AllocateCMPGeometryArrays(error);
  // A moving 48-channel line with a little jitter, shots every 0.5.
  std::mt19937 random(3);
  // The generator's fixed seed gives both CMP benchmarks identical positions. The jitter keeps
  // receivers from falling exactly on a regular grid.
  std::uniform_real_distribution<double> jitter(-0.01, 0.01);
  CmpGeometryState& g = CmpGeometry;
  for (size_t i = 0; i < size_t(kCmpTraces); ++i) {
    // i / 48 is an integer division, so 48 traces share a shot. Trace i = 100 has shot 2 * 0.5 = 1
    // and receiver 1 + 4 * 0.5 - 12 = -9 before jitter, hence midpoint -4 and offset 10.
    const double shot = double(i / 48) * 0.5, receiver = shot + double(i % 48) * 0.5 - 12 + jitter(random);
    g.CMPShotX[i] = shot;
    g.CMPReceiverX[i] = receiver;
    g.CMPMidpointX[i] = (shot + receiver) / 2;
    g.CMPOffsets[i] = std::abs(receiver - shot);
  }
}

double& SortSeconds() {
  static double s = 0;
  return s;
}

void StdSortOfTheKeys(benchmark::State& state) {
  MakeCmpLine();
  const CmpGeometryState& g = CmpGeometry;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::vector<double>* keys : {&g.CMPShotX, &g.CMPReceiverX, &g.CMPMidpointX, &g.CMPOffsets}) {
      // Sorting a copy leaves the geometry unsorted for the next iteration. The copying is inside
      // the timed span.
      std::vector<double> copy = *keys;
      std::sort(copy.begin(), copy.end());
      benchmark::DoNotOptimize(copy.data());
    }
    SortSeconds() = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(SortSeconds());
  }
}

void CmpSortNumbers(benchmark::State& state) {
  MakeCmpLine();
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    bool error = false;
    CreateCMPSortingNumbers(error, false, "");
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
  }
  state.counters["cmps"] = CmpGeometry.LastCMP;
  // Here our time is on top, so a value above 1 means slower than the plain sorts, the reverse of
  // x_faster_than_numpy.
  if (SortSeconds() > 0) state.counters["x_std_sort"] = seconds / SortSeconds();
}

}  // namespace

// Benchmarks run in the order of registration, so each reference stands before the benchmark that
// divides by its time. If a filter leaves the reference out, the ratio counter is missing.
// UseManualTime takes the seconds passed to SetIterationTime, which keeps the setup in the loop
// out of the result.
BENCHMARK(NumpyVelocityPerSample)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(VelocityPerSample)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSortOfTheKeys)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(CmpSortNumbers)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
