// Plotting a 10,000 x 1,024 profile into a 1,600 x 1,000 picture (colour
// raster, wiggles) and scrolling it by one step, beside the limit: the same
// file read into memory with one large read, in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "display/Palettes.h"
#include "display/ProfilePlot.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

const std::string& ProfileFile() { return bench::LineProfile(); }

// One window's picture and settings.
struct PlotWindow {
  // These members outlive a single Draw, which passes their addresses on, so a partial redraw
  // starts from the picture and scroll bars the draw before it left.
  QImage image{1600, 1000, QImage::Format_RGB32};
  QImage bitmap;
  TScrollBarState hor, ver;
  TDIBSurface work{4, 4}, result{4, 4};
  TLogPalette256 palette;

  // The constructor resets the global program state, so a second window would wipe the settings of
  // the first: use one at a time. The palette is copied only after the defaults have been created,
  // and the plot settings follow the reset because it would discard them.
  PlotWindow(bool wiggles, float xScale) {
    const std::string& name = ProfileFile();
    ResetProgramState();
    GlobalSettings.CheckDiskSpaceSetting = 0;
    CreateDefaultPalettes(false);
    palette = AppPaletteEntries();
    Plot.PlotShowAxis = false;
    Plot.PlotXScale = xScale;
    if (wiggles) {
      Plot.PlotMode = "Wigglemode";
      Plot.PlotShowWiggle = true;
      Plot.WiggleScale = 0.002f;
    }
    Files.DataFileNames[1] = name;
    hor.Max = 100;
  }

  void Draw(bool full) {
    TProfilePlotTargets t;
    t.Image = &image;
    t.Bitmap = &bitmap;
    t.HorScrollBar = &hor;
    t.VerScrollBar = &ver;
    t.WorkSurface = &work;
    t.ResultSurface = &result;
    t.Palette = &palette;
    TProfilePlotRequest r;
    r.DataFileName = ProfileFile();
    r.FullReplot = full;
    PlotProfileImage(t, r);
  }
};

void PlainReadWholeFile(benchmark::State& state) { bench::PlainReadWholeFile(state, ProfileFile()); }

// Messages are collected by the scripted prompter instead of waiting for a user; after the loop
// the first one, if there is one, turns the run into an error.
void FullPlot(benchmark::State& state, bool wiggles, float xScale) {
  ScopedScriptedPrompter quiet;
  PlotWindow w(wiggles, xScale);
  for (auto _ : state) {
    w.Draw(true);
    benchmark::DoNotOptimize(w.image.constBits());
  }
  if (!quiet->shown.empty()) state.SkipWithError(quiet->shown[0].text.c_str());
}

void RasterPlot(benchmark::State& state) { FullPlot(state, false, float(state.range(0))); }
void WigglePlot(benchmark::State& state) { FullPlot(state, true, 1); }

// One scroll-bar step forward, then one back, and so on.
void RasterScrollStep(benchmark::State& state) {
  ScopedScriptedPrompter quiet;
  PlotWindow w(false, 2);
  // The untimed full plot gives the first scroll step a picture to start from.
  w.Draw(true);
  PlotSlotView& view = Slots.View[1];
  int position = 0;
  for (auto _ : state) {
    // The position alternates 1, 0, 1, 0, so each pass moves by exactly one step and the run can't
    // reach the end of the profile, however many iterations are made.
    position = position == 0 ? 1 : 0;
    view.ScrollOffsetX = position * view.ScrollStepX;
    w.Draw(false);
    benchmark::DoNotOptimize(w.image.constBits());
  }
  // The shift's sign depends on the direction of the last step, hence the absolute value.
  state.counters["shift_pixels"] = std::abs(view.ScrollShiftPixels);
}

}  // namespace

BENCHMARK(PlainReadWholeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(RasterPlot)->ArgName("xscale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(WigglePlot)->Unit(benchmark::kMillisecond);
BENCHMARK(RasterScrollStep)->Unit(benchmark::kMillisecond);
