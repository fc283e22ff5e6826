// The companion programs' inner loops beside their references in the same
// run: the wave simulator on 500 x 500 nodes for 1,000 steps beside a numpy
// leapfrog of the same stencil (goal: at least 5x faster), and the network
// raytracer's shortest paths on 300 x 300 nodes at star size 5 beside
// scipy's dijkstra on the same star graph (goal: not slower).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchSupport.h"
#include "NetworkRaytracer.h"
#include "WaveSimulator.h"
#include "platform/ProcessRunner.h"

namespace {

using bench::Folder;

double PythonSeconds(const std::string& kind, int n, int m) {
  if (Folder().Root().empty()) return 0;
  const std::filesystem::path script = std::filesystem::path(VORLEN_BENCH_DIR) / "companion_reference.py";
  const std::string out = Folder().File(kind + ".txt");
  const ProcessOutcome r = CurrentProcessRunner().runAndWait(
      "/usr/bin/python3", {script.string(), kind, std::to_string(n), std::to_string(m), out}, {});
  std::ifstream f(out);
  std::string name;
  double seconds = 0;
  if (r.Failed() || !(f >> name >> seconds)) return 0;
  return seconds;
}

void BM_WaveSimulator500(benchmark::State& state) {
  const int n = 500;
  WaveModel m;
  m.Columns = m.Rows = n;
  m.Spacing = 1;
  m.Velocity.assign(size_t(n) * n, 0.5f);  // Courant number 0.5: (v dt / h)^2 = 0.25 as in numpy
  for (auto _ : state) {
    WaveSimulator sim(m, WaveBorders{}, 1.0);
    sim.AddPointSource(n / 2, n / 2, 1.0f);
    for (int k = 0; k < 1000; ++k) sim.Step(float(std::sin(0.05 * k)));
    benchmark::DoNotOptimize(sim.At(n / 3, n / 3));
  }
}
BENCHMARK(BM_WaveSimulator500)->Unit(benchmark::kMillisecond);

void BM_NumpyLeapfrog500(benchmark::State& state) {
  static const double seconds = PythonSeconds("leapfrog", 500, 1000);
  if (seconds <= 0) return state.SkipWithError("numpy reference failed");
  for (auto _ : state) state.SetIterationTime(seconds);
}
BENCHMARK(BM_NumpyLeapfrog500)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NetworkPaths300Star5(benchmark::State& state) {
  const int n = 300;
  NetworkGrid g;
  g.NX = g.NZ = n;
  g.Spacing = 1;
  g.Slowness.resize(size_t(n) * n);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) g.Slowness[g.Index(i, k, 0)] = 1000.0 / double(float(1500.0 + 2000.0 * k / n));
  for (auto _ : state) {
    const NetworkPaths p = ShortestNetworkPaths(g, 5, g.Index(n / 2, 0, 0));
    benchmark::DoNotOptimize(p.Time.back());
  }
}
BENCHMARK(BM_NetworkPaths300Star5)->Unit(benchmark::kMillisecond);

void BM_ScipyDijkstra300Star5(benchmark::State& state) {
  static const double seconds = PythonSeconds("dijkstra", 300, 5);
  if (seconds <= 0) return state.SkipWithError("scipy reference failed");
  for (auto _ : state) state.SetIterationTime(seconds);
}
BENCHMARK(BM_ScipyDijkstra300Star5)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
