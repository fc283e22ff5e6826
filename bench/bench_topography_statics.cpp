// The elevation of trace points from a topography table of 65,000 points:
// the k-d tree of the statics step beside the scan of every point for every
// point asked (the same quadrant rule, the same results).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "processing/TopographyStatics.h"

namespace {

// 10,000 traces, each asking for its shot and its receiver point.
constexpr int kPoints = 65000, kQueries = 20000;

const TopographyPointTable& Table() {
  static TopographyPointTable t;
  if (t.X.empty()) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(0, 2000), z(100, 300);
    for (int k = 0; k < kPoints; ++k) {
      t.X.push_back(u(random));
      t.Y.push_back(u(random));
      t.E.push_back(z(random));
    }
  }
  return t;
}

const std::vector<std::pair<double, double>>& Queries() {
  static std::vector<std::pair<double, double>> q;
  if (q.empty()) {
    // Shots and receivers of a line across the area, 1 m apart.
    for (int k = 0; k < kQueries; ++k) q.emplace_back(k / 10.0, k % 2 == 0 ? 999.5 : 1000.5);
  }
  return q;
}

void BM_StaticsLiteralScan(benchmark::State& state) {
  const TopographyPointTable& t = Table();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& [x, y] : Queries()) sum += TopographyElevationAt(t, x, y, false);
    benchmark::DoNotOptimize(sum);
  }
}

void BM_StaticsIndexed(benchmark::State& state) {
  const TopographyPointTable& t = Table();
  const auto s0 = std::chrono::steady_clock::now();
  {
    double sum = 0;
    for (const auto& [x, y] : Queries()) sum += TopographyElevationAt(t, x, y, false);
    benchmark::DoNotOptimize(sum);
  }
  const double scan = std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const TopographyIndex index(t);
    double sum = 0;
    for (const auto& [x, y] : Queries()) sum += index.ElevationAt(x, y, false);
    benchmark::DoNotOptimize(sum);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  // Index built in every iteration: the step builds it once per run.
  state.counters["scan_over_indexed"] = scan / (total / double(std::max<int64_t>(state.iterations(), 1)));
}

}  // namespace

BENCHMARK(BM_StaticsLiteralScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticsIndexed)->Unit(benchmark::kMillisecond);
