// The CMP velocity window on a gather of 120 traces x 2,000 samples: the
// semblance of 200 trial velocities with a window of 5 samples beside numpy
// doing the same vectorised (bench/velocity_analysis_reference.py, the
// median of its runs in one process; goal: at least 30 times faster), and one
// step of a model drag (curves, NMO-corrected gather written, stack trace)
// beside the plain read of the gather file.
//
// Counters: numpy_over_ours = numpy's time / ours (above 1: we are faster);
// the drag step's parts in milliseconds (compare the step with BM_PlainRead).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>

#include "BenchSupport.h"
#include "velocity/ModelCurves.h"
#include "velocity/MoveoutTime.h"
#include "velocity/VelocityAnalysis.h"

namespace {

constexpr int kTraces = 120, kSamples = 2000, kVelocities = 200, kWindow = 5;
constexpr double kStart = 4, kDt = 0.5, kDx = 0.05, kVmin = 0.05, kVstep = 0.0005;

const TNmoGather& Gather() {
  static TNmoGather g = [] {
    TNmoGather r;
    r.Samples = kSamples;
    r.Traces = kTraces;
    r.StartTime = kStart;
    r.TimeIncrement = kDt;
    r.TraceIncrement = kDx;
    r.Values.resize(size_t(kTraces) * kSamples);
    for (int k = 1; k <= kTraces; ++k)
      for (int i = 1; i <= kSamples; ++i) {
        double value = 0;
        for (double t0 : {100.0, 300.0, 600.0}) {
          const double d = MoveoutSampleTime(i, kStart, kDt) - NmoTravelTime(t0, (k - 1) * kDx, 0.1 + t0 / 1e4);
          value += std::exp(-d * d);
        }
        r.Values[size_t(k - 1) * kSamples + size_t(i - 1)] = float(value + 0.01 * std::sin(i * 0.37 + k));
      }
    std::ofstream(bench::Folder().File("gather.f32"), std::ios::binary)
        .write(reinterpret_cast<const char*>(r.Values.data()), std::streamsize(r.Values.size() * sizeof(float)));
    return r;
  }();
  return g;
}

std::map<std::string, double>& References() {
  static std::map<std::string, double> r;
  return r;
}

TAnalysisSettings Settings() {
  TAnalysisSettings s;
  s.MinVelocity = float(kVmin);
  s.VelocityStep = float(kVstep);
  s.MaxVelocity = float(kVmin + kVstep * (kVelocities - 1));
  s.FirstTrace = 1;
  s.LastTrace = kTraces;
  s.TimeWindow = float(kWindow * kDt);
  return s;
}

void BM_NumpySemblance(benchmark::State& state) {
  Gather();
  const bool ran = bench::RunReferenceScript(
      "velocity_analysis_reference.py",
      {bench::Folder().File("gather.f32"), std::to_string(kTraces), std::to_string(kSamples), std::to_string(kStart),
       std::to_string(kDt), std::to_string(kDx), std::to_string(kVmin), std::to_string(kVstep),
       std::to_string(kVelocities), std::to_string(kWindow)},
      bench::Folder().File("reference.txt"), References());
  if (!ran || !References().count("semblance")) return state.SkipWithError("numpy reference failed");
  for (auto _ : state) state.SetIterationTime(References()["semblance"]);
}
BENCHMARK(BM_NumpySemblance)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Semblance(benchmark::State& state) {
  const TNmoGather& g = Gather();
  const TAnalysisSettings s = Settings();
  double best = 1e30;
  for (auto _ : state) {
    TAnalysisRaster raster;
    const auto t0 = std::chrono::steady_clock::now();
    ComputeAnalysisRaster(kSemblance, g, s, raster);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    best = std::min(best, seconds);
    benchmark::DoNotOptimize(raster.Values.data());
  }
  if (References().count("semblance")) state.counters["numpy_over_ours"] = References()["semblance"] / best;
}
BENCHMARK(BM_Semblance)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
  Gather();
  bench::PlainReadWholeFile(state, bench::Folder().File("gather.f32"));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// One drag step: the row moves, the curves follow, the gather is corrected
// (only the samples whose RMS velocity changed, as the window keeps its NMO
// view from step to step) and written as the window's NMO view, the stack
// trace formed. Counters: the parts of a step in milliseconds.
void BM_DragStep(benchmark::State& state) {
  const TNmoGather& g = Gather();
  TNmoModel m;
  const float depth[] = {0, 5, 5, 15, 15, 30, 30};
  const float vel[] = {0.1f, 0.1f, 0.12f, 0.12f, 0.15f, 0.15f, 0.15f};
  for (int r = 1; r <= 7; ++r) m.Depths[size_t(r)] = depth[r - 1], m.Velocities[size_t(r)] = vel[r - 1];
  m.Count = 7;
  TCurveGeometry geometry;
  geometry.PlotEnd = (kTraces - 1) * kDx;
  TNmoCorrectionSettings ns;
  ns.LastTrace = kTraces;
  TNmoView view;
  view.Update(g, m, ns);
  const std::string name = bench::Folder().File("DUMMY.DAT");
  double curvesTime = 0, nmoTime = 0, writeTime = 0;
  int step = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    DragModelRow(m, 2, 0, 5 + 0.01 * (++step % 50), DragTarget::Boundary, VelocitySide::InLayer);
    const TModelCurves curves = ReflectionCurves(m, geometry, TReflectionCurveOptions{});
    const auto t1 = Clock::now();
    view.Update(g, m, ns);
    const auto t2 = Clock::now();
    {
      // The window overwrites its scratch file in place once it exists.
      std::fstream out(name, std::ios::binary | std::ios::in | std::ios::out);
      if (!out) out.open(name, std::ios::binary | std::ios::out);
      out.write(reinterpret_cast<const char*>(view.Corrected.data()),
                std::streamsize(view.Corrected.size() * sizeof(float)));
    }
    const auto t3 = Clock::now();
    curvesTime += std::chrono::duration<double>(t1 - t0).count();
    nmoTime += std::chrono::duration<double>(t2 - t1).count();
    writeTime += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
    benchmark::DoNotOptimize(curves.Reflections.data());
    benchmark::DoNotOptimize(view.Stack.data());
  }
  const double n = double(std::max<int64_t>(1, state.iterations()));
  state.counters["curves_ms"] = curvesTime / n * 1e3;
  state.counters["nmo_ms"] = nmoTime / n * 1e3;
  state.counters["write_ms"] = writeTime / n * 1e3;
}
BENCHMARK(BM_DragStep)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
