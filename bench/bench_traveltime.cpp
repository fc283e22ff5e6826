// The travel-time analysis at its largest sets: the sort by shot position
// beside a plain stable sort of the same keys, and the replot of a million
// picks beside one drawLines call with the same crosses.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "state/TravelTimeState.h"
#include "traveltime/TravelTimeCore.h"
#include "traveltime/TravelTimePlot.h"

namespace {

// Measures sorting and drawing of synthetic travel-time picks, each beside a reference that does
// only the core work. Survey supplies the picks for all four benchmarks, in an order that repeats
// from call to call. The sort benchmarks build their own sets, while the two drawing benchmarks
// share one PlotFixture and the global TravelTime.View that its constructor prepares.
constexpr int kWidth = 2000, kHeight = 1000;

// Shots every 10 m along a line, each heard at receivers every 1 m up to
// 500 m either side, in random order.
std::vector<TPickRecord> Survey(int64_t n) {
  const int64_t perShot = 1000;
  std::vector<TPickRecord> picks(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    TPickRecord& p = picks[size_t(i)];
    const int64_t shot = i / perShot, receiver = i % perShot;
    p.ShotX = 1000 + 10.0 * double(shot);
    // The extra half metre keeps every receiver off its shot. Pick i = 1500 belongs to shot 1 at
    // 1010 and receiver 500, so it lies at 1010.5 and gets the time 0.5 / 2 + 5 = 5.25. The
    // largest distance is 499.5.
    p.ReceiverX = p.ShotX - 500 + double(receiver) + 0.5;
    p.Time = std::abs(p.ReceiverX - p.ShotX) / 2.0 + 5;
    p.Code = int32_t(receiver % 3);
  }
  // The fixed seed gives both sort benchmarks the same shuffled input for the same size.
  std::shuffle(picks.begin(), picks.end(), std::mt19937(11));
  return picks;
}

void BM_SortPicksByShotPosition(benchmark::State& state) {
  const std::vector<TPickRecord> picks = Survey(state.range(0));
  TPickList set;
  for (auto _ : state) {
    state.PauseTiming();
    // Puts the shuffled order back with the clock stopped, so the copy isn't timed and no
    // iteration starts from picks that are already sorted.
    set.Picks = picks;
    int32_t count = int32_t(picks.size());
    state.ResumeTiming();
    SortPicksByShotPosition(set, count, true, false, false);
    benchmark::DoNotOptimize(set.Picks.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SortPicksByShotPosition)->Arg(100000)->Arg(1048576)->Unit(benchmark::kMillisecond);

// Reference: std::stable_sort of the (y, x) keys alone.
void BM_StableSortOfKeys(benchmark::State& state) {
  const std::vector<TPickRecord> picks = Survey(state.range(0));
  struct Key {
    double s, x;
  };
  std::vector<Key> source(picks.size()), keys;
  // Survey doesn't set ShotY, so s is equal in all keys and x decides. Up to 1000 picks share one
  // ShotX, which gives long runs of ties: 100,000 picks have just 100 different keys.
  for (size_t i = 0; i < picks.size(); ++i) source[i] = {picks[i].ShotY, picks[i].ShotX};
  for (auto _ : state) {
    state.PauseTiming();
    keys = source;
    state.ResumeTiming();
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.s < b.s || (a.s == b.s && a.x < b.x); });
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_StableSortOfKeys)->Arg(100000)->Arg(1048576)->Unit(benchmark::kMillisecond);

// The order of the constructor matters. The application comes before any drawing or font work, and
// the reset comes before the axis is switched off, so that it can't undo that. The scales are
// computed last, from the view that the picks have set up, as that call receives no picks.
struct PlotFixture {
  TPickList set;
  int32_t count = 0;
  PlotFixture() {
    bench::OffscreenApplication();
    ResetProgramState();
    Plot.PlotShowAxis = false;
    set.Picks = Survey(1000000);
    count = int32_t(set.Picks.size());
    ComputeTravelTimeView(set, count, true);
    ComputeTravelTimeScales(kWidth, kHeight, 0, 0);
  }
};

// Built on the first call, before the caller's timed loop starts. Later calls don't prepare the
// global view again, so it must not be reset between the drawing benchmarks.
PlotFixture& Fixture() {
  static PlotFixture f;
  return f;
}

void BM_ReplotTravelTimes(benchmark::State& state) {
  PlotFixture& f = Fixture();
  TTravelTimePlotControls c;
  c.ShowLines = state.range(0) != 0;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  TravelTimeViewState& v = TravelTime.View;
  for (auto _ : state) {
    // Clearing the image is timed here and in the reference alike, so it doesn't favour either.
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawTravelTimePlot(painter, f.set, f.count, v.PlotWidth, v.PlotHeight, v.MarginLeft, v.MarginRight, v.MarginTop,
                       v.MarginBottom, kWidth, kHeight, c);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * f.count);
}
BENCHMARK(BM_ReplotTravelTimes)->Arg(1)->Arg(0)->ArgName("lines")->Unit(benchmark::kMillisecond);

// Reference: the same crosses drawn with one drawLines call.
void BM_DrawLinesOfTheCrosses(benchmark::State& state) {
  PlotFixture& f = Fixture();
  const TravelTimeViewState& v = TravelTime.View;
  // Integer division: a font height of 18 gives s = 3, and the first stroke runs from (x - 3, y -
  // 3) to (x + 4, y + 4), with e lengthening the far end by one pixel.
  const int s = QFontMetrics(ProgramFonts.SymbolFont.Font).height() / 6, e = 1;
  std::vector<QLine> lines;
  // Picks are counted from 1. Each adds two strokes, so a million picks give two million lines,
  // all prepared before timing starts.
  for (int32_t i = 1; i <= f.count; ++i) {
    int32_t x = 0, y = 0;
    TravelTimePickPixel(f.set.Pick(i), v, 0, 0, x, y);
    lines.emplace_back(x - s, y - s, x + s + e, y + s + e);
    lines.emplace_back(x - s, y + s, x + s + e, y - s - e);
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawLines(lines.data(), int(lines.size()));
  }
  // Counts picks rather than strokes, so the rate compares directly with the replot.
  state.SetItemsProcessed(int64_t(state.iterations()) * f.count);
}
BENCHMARK(BM_DrawLinesOfTheCrosses)->Unit(benchmark::kMillisecond);

}  // namespace
