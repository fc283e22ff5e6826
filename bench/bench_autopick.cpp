// First-arrival picking of the automatic picking on 10,000 traces x 2,048
// samples (both passes, read from the file) beside scipy's hilbert and
// median_filter on the same traces in memory (bench/autopick_reference.py).
#include <benchmark/benchmark.h>

#include <QImage>
#include <chrono>
#include <map>

#include "BenchSupport.h"
#include "picking/AutoPick.h"
#include "processing/AutoPickKernel.h"
#include "state/PickState.h"
#include "state/ProfileState.h"

namespace {

// Holds seconds by name. The scipy benchmark fills it and the picking benchmark reads it, so the
// two share one map for the whole run.
std::map<std::string, double>& References() {
  static std::map<std::string, double> r;
  return r;
}

bench::BenchFolder& Folder() {
  static bench::BenchFolder folder;
  return folder;
}

// The lambda initialises a static, so the 10,000-trace file is written on the first call only and
// later calls just return its name.
const std::string& Profile2048() {
  static const std::string name = [] {
    const std::string file = Folder().File("FIRST.DAT");
    bench::WriteBenchProfile(file, 10000, 2048, 3);
    return file;
  }();
  return name;
}

void BM_ScipyHilbertMedian(benchmark::State& state) {
  // The script runs only while its result is absent from the map; a failed run skips this
  // benchmark.
  if (!References().count("hilbert_median") &&
      !bench::RunReferenceScript("autopick_reference.py", {}, Folder().File("autopick.txt"), References()))
    return state.SkipWithError("scipy reference script failed");
  // Nothing is computed here: the loop reports the seconds measured by the script as its manual
  // time.
  for (auto _ : state) state.SetIterationTime(References()["hilbert_median"]);
}
BENCHMARK(BM_ScipyHilbertMedian)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FirstArrivalPicking(benchmark::State& state) {
  const std::string file = Profile2048();
  InstallAutoPickKernel(true);
  TAutoPickParameters p;
  ClearAutoPickParameters(p);
  p.ObjectType = 1;
  p.TotalRange = true;
  // 2,048 samples span 2,047 intervals, so the area ends on the last sample.
  p.AreaEndTime = 2047 * Profile.TimeIncrement;
  p.AmpScale = 0.2f;
  p.ContrastScale = 1;
  p.XSize = 2;
  p.YSize = 5;
  QImage image, work;
  double total = 0;
  int32_t picks = 0;
  for (auto _ : state) {
    // Emptied before the clock starts, so each run picks into an empty list and the clearing is
    // not timed.
    Picks.PickCount = 0;
    Picks.PickList.Picks.clear();
    const auto t0 = std::chrono::steady_clock::now();
    AutoPickPhase(0, file, p, image, work, 1, Picks.PickCount, Picks.PickList);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
    picks = Picks.PickCount;
  }
  InstallAutoPickKernel(false);
  const double ours = total / double(std::max<int64_t>(state.iterations(), 1));
  state.counters["picks"] = picks;
  // Both values are seconds, so 30 ms against 10 ms gives 3, and above 1 the picking is faster.
  // Without a scipy result the counter is left out.
  if (References().count("hilbert_median")) state.counters["scipy_over_ours"] = References()["hilbert_median"] / ours;
}
BENCHMARK(BM_FirstArrivalPicking)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
