// Picks on the cuts of a cube at the list's capacity: the nearest pick to the
// mouse among 1,000,000 picks beside a plain loop over their coordinates that
// finds the smallest pixel distance, and "control all" on them beside a
// std::sort of the records by trace.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "state/PickState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "volume3d/window/CutPicking.h"

namespace {

constexpr int kPicks = 1000000;

// An x-cut at x = 10 of a 1000 x 1000 trace cube; every pick lies in the cut,
// two picks on most traces, some within a tenth of a sample of each other.
void SetUpCutAndPicks() {
  ResetProgramState();
  Volume3DState& v = Volume3D;
  Cut3DState& c = Cut3D;
  v.Data3DLoaded = true;
  v.Display3DScroll = true;
  v.Show3DXCuts = true;
  v.CubeNX = v.CubeNY = 1000;
  v.CubeNZ = 512;
  v.CubeXIncrement = v.CubeYIncrement = v.CubeZIncrement = 1;
  c.CutSmoothing = 1;
  c.CurrentCutWindow = 1;
  c.WindowCutPosition[1] = 10;
  c.WindowXPerPixel[1] = 0.5f;
  c.WindowYPerPixel[1] = 0.5f;
  Profile.TimeIncrement = 1;
  std::mt19937 random(3);
  std::uniform_int_distribution<int> trace(1, kPicks / 2);
  std::uniform_int_distribution<int> time(0, 5000);
  TPickList& list = Picks.PickList;
  list.Picks.resize(size_t(kPicks));
  for (TPickRecord& p : list.Picks) {
    p.ShotX = p.ReceiverX = 10;
    p.TraceNumber = trace(random);
    p.ShotY = p.ReceiverY = p.TraceNumber % 1000;
    p.Time = time(random) * 0.05;
  }
  Picks.PickCount = kPicks;
}

void BM_FindNearestPick3D(benchmark::State& state) {
  SetUpCutAndPicks();
  const TCutPickOptions options;
  for (auto _ : state) benchmark::DoNotOptimize(FindNearestPick3D(700, 300, 1, 0, false, false, options).Index);
  state.SetItemsProcessed(state.iterations() * kPicks);
}
BENCHMARK(BM_FindNearestPick3D)->Unit(benchmark::kMillisecond);

// The reference: the same pixel distances without the cut test.
void BM_NearestByPlainLoop(benchmark::State& state) {
  SetUpCutAndPicks();
  const std::vector<TPickRecord>& picks = Picks.PickList.Picks;
  for (auto _ : state) {
    double best = 1e20;
    int index = 0;
    for (int i = 0; i < kPicks; ++i) {
      const double dx = 700 - std::lrint(picks[size_t(i)].ShotY / 0.5), dy = 300 - std::lrint(picks[size_t(i)].Time / 0.5);
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < best) {
        best = d;
        index = i + 1;
      }
    }
    benchmark::DoNotOptimize(index);
  }
  state.SetItemsProcessed(state.iterations() * kPicks);
}
BENCHMARK(BM_NearestByPlainLoop)->Unit(benchmark::kMillisecond);

void BM_ControlAll(benchmark::State& state) {
  SetUpCutAndPicks();
  const TPickList original = Picks.PickList;
  for (auto _ : state) {
    state.PauseTiming();
    Picks.PickList = original;
    Picks.PickCount = kPicks;
    state.ResumeTiming();
    RemoveDoublePicks3D(true, TCutPickOptions{});
    benchmark::DoNotOptimize(Picks.PickCount);
  }
  state.SetItemsProcessed(state.iterations() * kPicks);
}
BENCHMARK(BM_ControlAll)->Unit(benchmark::kMillisecond);

// The reference: the records sorted by trace.
void BM_StdSortByTrace(benchmark::State& state) {
  SetUpCutAndPicks();
  const std::vector<TPickRecord> original = Picks.PickList.Picks;
  std::vector<TPickRecord> picks;
  for (auto _ : state) {
    state.PauseTiming();
    picks = original;
    state.ResumeTiming();
    std::sort(picks.begin(), picks.end(),
              [](const TPickRecord& a, const TPickRecord& b) { return a.TraceNumber < b.TraceNumber; });
    benchmark::DoNotOptimize(picks.data());
  }
  state.SetItemsProcessed(state.iterations() * kPicks);
}
BENCHMARK(BM_StdSortByTrace)->Unit(benchmark::kMillisecond);

}  // namespace
