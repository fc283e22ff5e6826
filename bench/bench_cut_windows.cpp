// Drawing cuts of the 3D window: one 2048 x 2048 cut into a 1600 x 1200
// window with automatic interpolation, and the windows mode with 25 windows,
// beside QImage::scaled of an Indexed8 image of the same size in the same run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>

#include "display/Palettes.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGrid.h"
#include "volume3d/display/CutPlotter.h"
#include "volume3d/window/CutWindowLayout.h"

namespace {

// Times the drawing of a synthetic 2048 x 2048 cut, once as a single picture and once as 25 small
// windows, beside Qt scaling an 8-bit image of equal size. FillGrid prepares the global plot
// settings and cut grid, WholeCut describes the request, and Plot3DCutWindows draws into an image
// and surface that are reused across iterations. Since FillGrid resets the program state, any
// further global settings must follow it.
constexpr int kCut = 2048;
constexpr int kWindowWidth = 1600, kWindowHeight = 1200;

void FillGrid() {
  ResetProgramState();
  CreateDefaultPalettes(false);
  Plot.PlotShowAxis = false;
  Plot.PlotAutoInterpolation = true;
  Plot.PlotScale = 4;
  EnsureCutGrids();
  Cut3D.CutColumns = Cut3D.CutRows = kCut;
  // The grid is addressed from 1. Column 100, row 50 gives 1000 * sin(2), stored as 909.
  for (int c = 1; c <= kCut; ++c)
    for (int r = 1; r <= kCut; ++r) CutGridAt(c, r) = int32_t(1000 * std::sin(0.01 * c + 0.02 * r));
}

TCutPlotRequest WholeCut(int boxWidth, int boxHeight) {
  TCutPlotRequest rq;
  rq.FileName = "CUBE.DAT";
  rq.Columns = rq.Rows = kCut;
  rq.HIncrement = rq.VIncrement = 1;
  // The limits lie half a cell outside the first and last centres, 0 and 2047, so the span from
  // -0.5 to 2047.5 is exactly 2048 cells.
  rq.XStart = rq.YStart = -0.5;
  rq.XEnd = rq.YEnd = kCut - 0.5;
  rq.BoxWidth = boxWidth;
  rq.BoxHeight = boxHeight;
  return rq;
}

void BM_CutIntoWindow(benchmark::State& state) {
  FillGrid();
  ScopedScriptedPrompter prompter;
  QImage image;
  TDIBSurface surface(1, 1);
  const TCutPlotRequest rq = WholeCut(kWindowWidth + 4, kWindowHeight + 4);
  for (auto _ : state) {
    TCutPlotTarget target{image, surface};
    benchmark::DoNotOptimize(Plot3DCutWindows(target, rq).Drawn);
  }
  // Read after the loop from the last picture, so it reports the size really drawn rather than the
  // requested box.
  state.counters["pixels"] = double(image.width()) * image.height();
}
BENCHMARK(BM_CutIntoWindow)->Unit(benchmark::kMillisecond);

void BM_CutWindowsMode25(benchmark::State& state) {
  FillGrid();
  ScopedScriptedPrompter prompter;
  // Set after FillGrid, whose reset comes first.
  Volume3D.Display3DWindows = true;
  Volume3D.Display3DScroll = false;
  QImage image;
  TDIBSurface surface(1, 1);
  TWindowsModeInput in;
  in.Columns = in.Rows = 5;
  in.BoxWidth = kWindowWidth + 4;
  in.BoxHeight = kWindowHeight + 4;
  in.SortByRows = true;
  // The layout is computed once and stays outside the timing.
  const TWindowsModeLayout layout = LayOutWindowsMode(in);
  TCutPlotRequest rq = WholeCut(in.BoxWidth, in.BoxHeight);
  for (auto _ : state) {
    Plot.PlotXScale = layout.PlotXScale;
    Plot.PlotYScale = layout.PlotYScale;
    // Only the first window of each pass starts a new picture; the other 24 are added to it.
    rq.KeepPicture = false;
    for (const TWindowsModeWindow& w : layout.Windows) {
      // The window position travels through the global Cut3D, not the request, so it must be set
      // before each draw.
      Cut3D.WindowOffsetX = w.OffsetX;
      Cut3D.WindowOffsetY = w.OffsetY;
      rq.WindowIndex = w.Number;
      TCutPlotTarget target{image, surface};
      benchmark::DoNotOptimize(Plot3DCutWindows(target, rq).Drawn);
      rq.KeepPicture = true;
    }
  }
}
BENCHMARK(BM_CutWindowsMode25)->Unit(benchmark::kMillisecond);

// The reference: Qt's own nearest-neighbour scaling of an equal 8-bit image.
QImage IndexedCut() {
  QImage image(kCut, kCut, QImage::Format_Indexed8);
  QVector<QRgb> colors(256);
  for (int i = 0; i < 256; ++i) colors[i] = qRgb(i, 255 - i, i / 2);
  image.setColorTable(colors);
  for (int r = 0; r < kCut; ++r) {
    uchar* line = image.scanLine(r);
    // The sine term is cut to -63 to 63, giving indices 11 to 137, which fit a byte and the
    // 256-entry colour table.
    for (int c = 0; c < kCut; ++c) line[c] = uchar(74 + int(63 * std::sin(0.01 * c + 0.02 * r)));
  }
  return image;
}

void BM_ReferenceQImageScaled(benchmark::State& state) {
  const QImage image = IndexedCut();
  for (auto _ : state) benchmark::DoNotOptimize(image.scaled(kWindowWidth, kWindowHeight).width());
}
BENCHMARK(BM_ReferenceQImageScaled)->Unit(benchmark::kMillisecond);

// Each of the 25 results is 320 x 240, together the same 1,920,000 pixels as one 1600 x 1200
// picture, but every call scales the whole source.
void BM_ReferenceQImageScaled25(benchmark::State& state) {
  const QImage image = IndexedCut();
  for (auto _ : state)
    for (int k = 0; k < 25; ++k) benchmark::DoNotOptimize(image.scaled(kWindowWidth / 5, kWindowHeight / 5).width());
}
BENCHMARK(BM_ReferenceQImageScaled25)->Unit(benchmark::kMillisecond);

}  // namespace
