// The 2D window over a 10,000 x 1,024 profile: 1,000 cursor moves with the
// amplitude read-out beside 1,000 plain reads of the same samples, and one
// scroll-bar step beside a full replot of the same zoomed picture.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QScrollBar>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "analysis2d/CursorSampleReader.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/LineSlotLoading.h"
#include "display/Palettes.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"

namespace {

constexpr int kMoves = 1000;
constexpr int kWidth = 1600, kHeight = 1000;  // data area of the read-out's picture

const std::string& ProfileFile() { return bench::LineProfile(); }

// Pixels of the moves, the same in both runs.
const std::vector<std::pair<int, int>>& MovePixels() {
  static const std::vector<std::pair<int, int>> pixels = [] {
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> p;
    for (int i = 0; i < kMoves; ++i) p.emplace_back(int(random() % kWidth), int(random() % kHeight));
    return p;
  }();
  return pixels;
}

// Slot 1 current with a picture of kWidth x kHeight over the whole profile.
void PrepareReadout() {
  ResetProgramState();
  Files.DataFileNames[1] = ProfileFile();
  MakeLineCurrent(1);
  Analysis.CurrentReadoutSlot = 1;
  PlotSlotView& v = Slots.View[1];
  v.PlotOriginX = Profile.ProfileStart;
  v.PlotEndX = Profile.ProfileEnd;
  v.PlotOriginY = Profile.StartTime;
  v.PlotEndY = Profile.StartTime + Profile.TimeRange;
  v.XUnitsPerPixel = float((v.PlotEndX - v.PlotOriginX) / kWidth);
  v.YUnitsPerPixel = float((v.PlotEndY - v.PlotOriginY) / kHeight);
}

void CursorMovesWithAmplitudes(benchmark::State& state) {
  PrepareReadout();
  TReadoutSwitches readout;
  readout.ShowAmplitudes = true;
  float sum = 0;
  for (auto _ : state) {
    for (const auto& [x, y] : MovePixels()) {
      double h = 0, v = 0, d = 0, t = 0, depth = 0, second = 0;
      float amplitude = 0;
      ImagePixelToData(x, y, 1, readout, h, v, d, t, depth, amplitude, second);
      sum += amplitude;
    }
  }
  benchmark::DoNotOptimize(sum);
  ForgetCursorSampleFile(0);
  state.SetItemsProcessed(int64_t(state.iterations()) * kMoves);
}

// The limit: the same samples, each with one pread on a file kept open.
void PlainSampleReads(benchmark::State& state) {
  PrepareReadout();
  const PlotSlotView& v = Slots.View[1];
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  const int header = TraceHeaderBytesFor(Profile.DataFormatCode);
  std::vector<off_t> offsets;
  for (const auto& [x, y] : MovePixels()) {
    const int trace = NearestGridNumber(v.PlotOriginX + x * double(v.XUnitsPerPixel), Profile.ProfileStart,
                                        Profile.TraceIncrement);
    const int sample = NearestGridNumber(v.PlotOriginY + y * double(v.YUnitsPerPixel), Profile.StartTime,
                                         Profile.TimeIncrement);
    offsets.push_back(off_t(int64_t(trace - 1) * recordSize + header + int64_t(sample - 1) * 2));
  }
  const int fd = ::open(ProfileFile().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    state.SkipWithError("cannot open the profile");
    return;
  }
  int sum = 0;
  for (auto _ : state) {
    for (off_t offset : offsets) {
      int16_t value = 0;
      if (::pread(fd, &value, 2, offset) != 2) state.SkipWithError("short read");
      sum += value;
    }
  }
  ::close(fd);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * kMoves);
}

// The window, offscreen, with the profile open and zoomed XScale times in x.
struct OpenWindow {
  ScopedScriptedPrompter quiet;
  ScopedScriptedFileChooser chooser;
  std::unique_ptr<TDataAnalysis> window;

  explicit OpenWindow(double XScale) {
    bench::OffscreenApplication();
    ResetProgramState();
    CreateDefaultPalettes(false);
    const auto& p = Palettes.PaletteList[3];
    SetDisplayColorTable(p.Red, p.Green, p.Blue);
    Dirs.ProjectDirectory = bench::Folder().Root().string();
    window = std::make_unique<TDataAnalysis>();
    window->resize(kWidth + 120, kHeight + 200);
    window->show();
    chooser->answers.push_back({ProfileFile()});
    window->LoadDataClick(TAnalysisSender::rohdata1);
    window->GenerateNewPlotScaleAndPlotData(XScale, 1, 0, 0, true, 1);
  }
};

void BarStep(benchmark::State& state) {
  OpenWindow w(double(state.range(0)));
  int position = 0;
  for (auto _ : state) {
    position = position == 0 ? 1 : 0;
    w.window->HorScrollBarScroll(1, TScrollCode::Step, position);
    benchmark::DoNotOptimize(w.window->Image[1]->Picture.constBits());
  }
  if (!w.quiet->shown.empty()) state.SkipWithError(w.quiet->shown[0].text.c_str());
  state.counters["image_width"] = w.window->Image[1]->Picture.width();
}

// The same picture made anew: geometry, every trace of the window read and drawn.
void FullReplot(benchmark::State& state) {
  OpenWindow w(double(state.range(0)));
  for (auto _ : state) {
    Plot.PlotScaleChanged = true;
    w.window->LoadDataClick(TAnalysisSender::Plot1);
    benchmark::DoNotOptimize(w.window->Image[1]->Picture.constBits());
  }
  if (!w.quiet->shown.empty()) state.SkipWithError(w.quiet->shown[0].text.c_str());
}

}  // namespace

BENCHMARK(CursorMovesWithAmplitudes)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSampleReads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BarStep)->ArgName("xscale")->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(FullReplot)->ArgName("xscale")->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);
