// Layer shows at their sizes: 100,000 positions made from 10 pick files (one
// boundary each, a pick at every position), beside a plain write of the same
// 2,808-byte records; and the drawing of that show into a 2,000-pixel-wide
// pair of images, beside a plain read of the file. The peak resident memory
// of the process after the run is reported as a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QImage>
#include <filesystem>

#include "BenchSupport.h"
#include "picking/PickFiles.h"
#include "state/DisplaySettings.h"
#include "state/LayerShowState.h"
#include "state/LineSlots.h"
#include "state/PickState.h"
#include "traveltime/LayerShowComputation.h"
#include "traveltime/LayerShowDrawing.h"
#include "traveltime/LayerShowFiles.h"

namespace {

constexpr int kPositions = 100000;
constexpr int kPickFiles = 10;

// Linux gives ru_maxrss in kilobytes, so dividing by 1024 yields megabytes. It is a high-water
// mark for the whole process, so it also covers the making of the pick files and any benchmark
// that ran earlier.
double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

// Does its work once per process: the static flag makes later calls return at once, so the
// benchmarks share the pick files and the LayerShow settings left in the global state. The reset
// comes before the assignments that the runs depend on.
void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  ResetProgramState();
  Dirs.ProjectDirectory = bench::Folder().Root().string();
  std::filesystem::create_directories(bench::Folder().Root() / "LINEDATA");
  Profile.DistanceDimension = "METER";
  Profile.TimeDimension = "ns";
  std::vector<std::string> files;
  for (int f = 1; f <= kPickFiles; ++f) {
    TPickList list;
    list.Header.GlobalCode = "layer " + std::to_string(f);
    list.Header.LayerNumber = f;
    list.Header.MeanVelocity = 0.1f;
    list.Picks.resize(kPositions);
    for (int n = 0; n < kPositions; ++n) {
      TPickRecord& p = list.Picks[size_t(n)];
      p.Distance = n;
      // A sawtooth of 50 positions on a base time per layer: f = 3 and n = 57 give 30 + 7 * 0.1 =
      // 30.7. A layer spans at most 4.9 while bases lie 10 apart, so boundaries never cross, and
      // the latest time, 104.9, stays inside the drawn range of 120.
      p.Time = 10.0 * f + (n % 50) * 0.1;
      p.Amplitude = 1;
      // Trace numbers count from 1 while distances start at 0.
      p.TraceNumber = n + 1;
    }
    bool error = false;
    SavePickFile(kPositions, list, error, "B" + std::to_string(f));
    files.push_back(Dirs.ProjectDirectory + "\\LINEDATA\\B" + std::to_string(f) + ".PCK");
  }
  LayerShow.LayerShowPickFiles = files;
  LayerShow.LayerShowStart = 0;
  // From 0 to 99,999 in steps of 1 makes 100,000 positions, one for each pick.
  LayerShow.LayerShowEnd = kPositions - 1;
  LayerShow.LayerShowIncrement = 1;
  LayerShow.LayerShowOutputName = bench::Folder().File("SHOW.LAY");
}

void BM_CreateLayerShow(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    bool error = false;
    CreateLayerShowFromPicks(error);
    if (error) state.SkipWithError("run failed");
  }
  // One header plus one record per position, the same sum that the plain write uses as its file
  // size, so the two throughputs can be compared.
  state.SetBytesProcessed(int64_t(state.iterations()) * (kLayerShowHeaderSize + int64_t(kPositions) * kLayerRecordSize));
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_CreateLayerShow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainWriteOfTheRecords(benchmark::State& state) {
  bench::PlainWriteWholeFile(state, bench::Folder().File("PLAIN.LAY"),
                             size_t(kLayerShowHeaderSize) + size_t(kPositions) * kLayerRecordSize);
}
BENCHMARK(BM_PlainWriteOfTheRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DrawLayerShow(benchmark::State& state) {
  Prepare();
  // When this benchmark is run alone by a filter, no earlier one has made the show, so it is made
  // here, outside the timed loop.
  if (!std::filesystem::exists(bench::Folder().File("SHOW.LAY"))) {
    bool error = false;
    CreateLayerShowFromPicks(error);
  }
  bench::OffscreenApplication();
  Slots.PlotMarginLeft = Slots.PlotMarginRight = Slots.PlotMarginTop = Slots.PlotMarginBottom = 20;
  Slots.PlotXMin[1] = 0, Slots.PlotXMax[1] = kPositions;
  PlotSlotView& v = Slots.View[1];
  // 100,000 units at 50 per pixel fill 2,000 pixels, and 120 at 0.2 fill 600; with 20 pixels of
  // margin on each side this gives the 2040 x 640 time image.
  v.PlotOriginX = 0, v.PlotEndX = kPositions, v.XUnitsPerPixel = float(kPositions) / 2000;
  v.PlotOriginY = 0, v.PlotEndY = 120, v.YUnitsPerPixel = 0.2f;
  Plot.PlotShowAxis = false;
  QImage time(2040, 640, QImage::Format_RGB32), target(2040, 700, QImage::Format_RGB32), tw, dw;
  for (auto _ : state) {
    // The fill is part of the measured time.
    time.fill(Qt::white);
    TLayerShowImages images{&time, &tw, &target, &dw, 1, 2};
    TLayerShowDrawChoices c;
    c.Fill = true;
    bool error = false;
    DrawLayerShowFile(bench::Folder().File("SHOW.LAY"), images, c, error, LayerShow.LayerShowLayerNames);
    if (error) state.SkipWithError("drawing failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (kLayerShowHeaderSize + int64_t(kPositions) * kLayerRecordSize));
}
BENCHMARK(BM_DrawLayerShow)->Unit(benchmark::kMillisecond)->Iterations(5);

// Prepare writes the pick files but not SHOW.LAY, which must already have been made by the create
// or draw benchmark registered above.
void BM_PlainReadOfTheShow(benchmark::State& state) {
  Prepare();
  bench::PlainReadWholeFile(state, bench::Folder().File("SHOW.LAY"));
}
BENCHMARK(BM_PlainReadOfTheShow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
