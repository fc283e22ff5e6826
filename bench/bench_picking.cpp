// Pick lists at their capacity: the three sorts of 1,048,576 picks beside
// std::stable_sort of the same records; a full redraw of 1,048,576 picks into
// a 2,000 x 1,000 line image and the redraw of only the cursor bands, beside a
// loop that sets one pixel per pick; and the matching of 10,000 picks to the
// traces of a 10,000-trace profile by coordinates ("load perpendicular
// picks"), beside one plain read of that profile.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/TraceFile.h"
#include "picking/PhaseSearch.h"
#include "picking/PickDrawing.h"
#include "picking/PickList.h"
#include "picking/PickingServices.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/PickState.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"

namespace {

// Measures pick sorting, pick drawing and the matching of picks to traces, each beside a simple
// reference. The sorts share one unsorted list that RunSort copies afresh for each iteration. The
// drawing benchmarks fill the global slot and pick state through SetUpDrawing, and the matching
// works on a profile file written at first use. As the groups share global state, a benchmark that
// depends on it resets it and sets what it needs before its loop.
constexpr int kTraces = 10000;
constexpr int kSamples = 1024;
constexpr int kImageWidth = 2000, kImageHeight = 1000;

// Picks in random order with repeated keys, as a merged or hand-edited list is.
const TPickList& UnsortedPicks() {
  // Built once from a fixed seed, so the four sorts get the same records in the same order.
  static const TPickList list = [] {
    TPickList l;
    std::mt19937 random(5);
    l.Picks.resize(size_t(kMaxPicks));
    for (TPickRecord& p : l.Picks) {
      // About ten picks fall on each trace number and some 50,000 on each code, so the sorts meet
      // many equal keys.
      p.TraceNumber = std::uniform_int_distribution<int>(1, 100000)(random);
      // The extra is at most 0.03, less than the trace step of 0.05, so distances of different
      // traces never overlap: trace 10 covers 0.50 to 0.53 and trace 11 starts at 0.55.
      p.Distance = p.TraceNumber * 0.05 + std::uniform_int_distribution<int>(0, 3)(random) * 0.01;
      p.Code = std::uniform_int_distribution<int>(0, 20)(random);
      p.Time = std::uniform_real_distribution<double>(0, 100)(random);
    }
    return l;
  }();
  return list;
}

template <typename Sort>
void RunSort(benchmark::State& state, Sort sort) {
  TPickList list;
  for (auto _ : state) {
    state.PauseTiming();
    // The sort works in place, so without a fresh copy later iterations would time an already
    // sorted list. The pause also hides the building of the list on the first call.
    list = UnsortedPicks();
    state.ResumeTiming();
    sort(list);
    benchmark::DoNotOptimize(list.Picks.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMaxPicks);
}

void BM_SortPicks(benchmark::State& state) {
  ResetProgramState();
  RunSort(state, [](TPickList& l) { SortPicks(true, kMaxPicks, l); });
}
void BM_SortPicksByDistance(benchmark::State& state) {
  ResetProgramState();
  RunSort(state, [](TPickList& l) { SortPicksByDistance(kMaxPicks, l); });
}
void BM_SortPicksByCode(benchmark::State& state) {
  ResetProgramState();
  RunSort(state, [](TPickList& l) { SortPicksByCode(true, kMaxPicks, l); });
}
// The reference: the records themselves through std::stable_sort by trace.
void BM_StableSortReference(benchmark::State& state) {
  RunSort(state, [](TPickList& l) {
    // Moves whole records and keeps picks of the same trace in their old order.
    std::stable_sort(l.Picks.begin(), l.Picks.end(),
                     [](const TPickRecord& a, const TPickRecord& b) { return a.TraceNumber < b.TraceNumber; });
  });
}
BENCHMARK(BM_SortPicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortPicksByDistance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortPicksByCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortReference)->Unit(benchmark::kMillisecond);

// --- Drawing ---------------------------------------------------------------

void EnsureGuiApplication() {
  // QGuiApplication keeps referring to argc and argv as long as it lives, so they have to be
  // static.
  static int argc = 1;
  static char name[] = "bench_picking";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) {
    // Has to be set before the constructor, which picks the platform plugin; offscreen lets the
    // benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
  }
}

// 1,048,576 picks scattered over the data area of slot 1; the cursor stands in
// the middle.
void SetUpDrawing() {
  EnsureGuiApplication();
  ResetProgramState();
  // With these scales and margins the picks span x 50 to 1970 and y 30 to 980, inside the image. A
  // pick at distance 48 and time 47.5 lands on x = 960 + 50 = 1010, y = 475 + 30 = 505.
  PlotSlotView& v = Slots.View[1];
  v.PlotOriginX = 0;
  v.PlotOriginY = 0;
  v.XUnitsPerPixel = 0.05f;
  v.YUnitsPerPixel = 0.1f;
  Slots.PlotMarginLeft = 50;
  Slots.PlotMarginTop = 30;
  Slots.PlotMarginRight = 20;
  GlobalSettings.PickSymbolSetting = 0;
  // The bands a cross-hair moved by two pixels leaves: 2 x 2 x 2 pixels wide.
  PickUi.CursorColumnBand = {996, 0, 1004, kImageHeight};
  PickUi.CursorRowBand = {0, 496, kImageWidth, 504};
  std::mt19937 random(9);
  // Filled after the reset above, which would otherwise be free to clear the list; PickCount below
  // has to match its size.
  Picks.PickList.Picks.resize(size_t(kMaxPicks));
  for (TPickRecord& p : Picks.PickList.Picks) {
    p.Distance = std::uniform_real_distribution<double>(0, 96)(random);
    p.Time = std::uniform_real_distribution<double>(0, 95)(random);
  }
  Picks.PickCount = kMaxPicks;
}

void BM_DrawPicksFull(benchmark::State& state) {
  SetUpDrawing();
  QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32), work = image;
  work.fill(Qt::white);
  for (auto _ : state) DrawPicks(image, work, 1, Picks.PickCount, Picks.PickList, 1, kMaxPicks, true, false, false, false);
  state.SetItemsProcessed(int64_t(state.iterations()) * kMaxPicks);
}
void BM_DrawPicksCursorBands(benchmark::State& state) {
  SetUpDrawing();
  QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32), work = image;
  work.fill(Qt::white);
  // A new QImage holds uninitialised pixels, and here only the bands are redrawn, so the rest
  // needs a defined colour first.
  image.fill(Qt::white);
  for (auto _ : state) DrawPicks(image, work, 1, Picks.PickCount, Picks.PickList, 1, kMaxPicks, false, false, false, true);
  // Counts the whole list, not just the picks inside the bands, so the rate compares directly with
  // the full redraw.
  state.SetItemsProcessed(int64_t(state.iterations()) * kMaxPicks);
}
// The reference: the pixel of every pick, one store each.
void BM_SetPixelPerPickReference(benchmark::State& state) {
  SetUpDrawing();
  QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32);
  image.fill(Qt::white);
  const PlotSlotView& v = Slots.View[1];
  for (auto _ : state) {
    for (const TPickRecord& p : Picks.PickList.Picks) {
      const int x = RoundToPixel((p.Distance - v.PlotOriginX) / v.XUnitsPerPixel) + Slots.PlotMarginLeft;
      const int y = RoundToPixel((p.Time - v.PlotOriginY) / v.YUnitsPerPixel) + Slots.PlotMarginTop;
      // setPixel warns on coordinates outside the image, so the range is tested first. The colour
      // is opaque red in ARGB32.
      if (x >= 0 && x < kImageWidth && y >= 0 && y < kImageHeight) image.setPixel(x, y, 0xFFFF0000u);
    }
    benchmark::DoNotOptimize(image.bits());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMaxPicks);
}
BENCHMARK(BM_DrawPicksFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPicksCursorBands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetPixelPerPickReference)->Unit(benchmark::kMillisecond);

// --- Perpendicular picks ---------------------------------------------------

// The profile with shot and receiver coordinates along a line; the picks lie
// on its traces, a little off, and one in ten on none.
const std::string& CoordinateProfile() {
  static const std::string name = [] {
    const std::string file = bench::Folder().File("XY.DAT");
    ResetProgramState();
    GlobalSettings.CheckDiskSpaceSetting = 0;
    Profile.DataFormatCode = 2;
    Profile.NumberOfSamples = kSamples;
    Profile.NumberOfTraces = kTraces;
    int32_t size = 0;
    TraceRecordSize(size);
    RecordFile f;
    bool failed = !f.Open(file, size, RecordFileMode::Create);
    // Stops at the first failed write, or at once if the file could not be opened.
    for (int t = 1; t <= kTraces && !failed; ++t) {
      CurrentTraceHeader.TraceNumber = t;
      CurrentTraceHeader.ShotX = 500000 + 0.05 * t;
      CurrentTraceHeader.ShotY = 5200000 + 0.02 * t;
      CurrentTraceHeader.ReceiverX = CurrentTraceHeader.ShotX + 1;
      CurrentTraceHeader.ReceiverY = CurrentTraceHeader.ShotY;
      // Samples are filled from index 1, with whole numbers from -2000 to 2000; sample 1 of trace
      // 1 gets 48 - 2000 = -1952.
      for (int s = 1; s <= kSamples; ++s) TraceData[size_t(s)] = float((t * 31 + s * 17) % 4001 - 2000);
      WriteTraceRecord(f, TraceData, CurrentTraceHeader, kSamples, file, size, failed);
    }
    f.Close();
    return file;
  }();
  return name;
}

void BM_PerpendicularPicks(benchmark::State& state) {
  // Comes before the reset because the first call writes the file and changes Profile; the fields
  // below then describe it whether or not it was just written.
  const std::string& file = CoordinateProfile();
  ResetProgramState();
  Profile.DataFormatCode = 2;
  Profile.NumberOfSamples = kSamples;
  Profile.NumberOfTraces = kTraces;
  Profile.TraceIncrement = 0.05f;
  GlobalSettings.PickCorrXYCoordBin = 20;
  // Stands in for the window the matching reports to, with a MakeLineCurrent that does nothing.
  struct Window : PickingWindowServices {
    void MakeLineCurrent(int) override {}
  } window;
  SetPickingWindowServices(&window);
  std::vector<TPickRecord> picks(kTraces);
  for (int i = 0; i < kTraces; ++i) {
    // 7919 shares no factor with 10,000, so each trace is hit exactly once in scattered order: i =
    // 0, 1, 2 give traces 1, 7920, 5839.
    const int t = (i * 7919) % kTraces + 1;
    TPickRecord& p = picks[size_t(i)];
    // Each tenth pick is moved 1.0 along x, the others 0.001. The pick of trace 1 then has the x
    // of trace 21, but its y is 0.4 lower, so it lies on neither.
    p.ShotX = 500000 + 0.05 * t + (i % 10 == 0 ? 1.0 : 0.001);
    p.ShotY = 5200000 + 0.02 * t;
    p.ReceiverX = p.ShotX + 1;
    p.ReceiverY = p.ShotY;
  }
  QImage image, work;
  int64_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The matching changes the list and its count, so both are restored outside the timed part.
    Picks.PickList.Picks = picks;
    Picks.PickCount = kTraces;
    state.ResumeTiming();
    CorrectPicksOnData(file, image, work, 1, 1, kTraces, Picks.PickCount, Picks.PickList, false, false, false, 0,
                       kPerpendicularPicks, 5, true, 0, 0, 0);
    kept = Picks.PickCount;
  }
  // The registered object is a local of this function, so it has to be unregistered before it goes
  // out of scope.
  SetPickingWindowServices(nullptr);
  state.counters["kept"] = double(kept);
  state.SetItemsProcessed(int64_t(state.iterations()) * kTraces);
}
void BM_PerpendicularPicksReadReference(benchmark::State& state) {
  bench::PlainReadWholeFile(state, CoordinateProfile());
}
BENCHMARK(BM_PerpendicularPicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerpendicularPicksReadReference)->Unit(benchmark::kMillisecond);

}  // namespace
