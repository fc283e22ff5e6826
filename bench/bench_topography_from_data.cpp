// The topography from the receivers of a tomography data file: 1,048,576
// receivers ordered as the exchange sort orders them, one per position, and
// thinned; beside std::sort of the same points. The goal is at most twice the
// reference. Two layouts: 1,024 shots over the same 1,024 receiver positions
// (ties in long regular runs), and positions drawn at random.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "modelling/window/TomographyDataCommands.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

Points Receivers(int layout) {
  Points points;
  points.reserve(kMaxTopographyReceivers);
  std::mt19937 random(17);
  if (layout == 0) {
    for (int shot = 0; shot < 1024; ++shot)
      for (int r = 0; r < 1024; ++r) {
        const int at = shot % 2 ? 1023 - r : r;  // shots walked both ways
        points.emplace_back(at * 0.5, double(random() % 100) * 0.01);
      }
  } else {
    for (int i = 0; i < kMaxTopographyReceivers; ++i)
      points.emplace_back(double(random() % 200000) * 0.25, double(random() % 100) * 0.01);
  }
  return points;
}

void BM_TopographyFromReceivers(benchmark::State& state) {
  const Points receivers = Receivers(int(state.range(0)));
  for (auto _ : state) {
    auto points = TopographyReceiverPoints(receivers);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_TopographyFromReceivers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StdSortReference(benchmark::State& state) {
  const Points receivers = Receivers(int(state.range(0)));
  for (auto _ : state) {
    Points copy = receivers;
    std::sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_StdSortReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
