/*
 * Draws contour lines of a profile grid over its raster picture. PlotIsolines takes increment,
 * start and end from the plot options, fills Transform.IsolineGrid from the data file if a name is
 * given, and builds coordinates and levels. TraceContours then walks the grid cells level by level
 * and hands each line piece to a callback, which turns data units into pixels, draws, and labels
 * some of the pieces. The grid is shared state that PlotIsolines shrinks at the end, so it has to
 * be filled before each plot. The plot reaches this code through a service object that passes on
 * the scales of a plot slot.
 */
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "processing/Isolines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/WholeProfile.h"
#include "display/ColorValue.h"
#include "display/PlotInForm.h"
#include "platform/Numbers.h"
#include "platform/WholeCounts.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {

// Corner offsets of a cell, corners 1..4.
constexpr int kCornerI[5] = {0, 0, 1, 1, 0};
// Index 0 is a filler. Corners 1 (i, j), 2 (i+1, j), 3 (i+1, j+1) and 4 (i, j+1) run round the
// cell, so consecutive numbers share a cell edge.
constexpr int kCornerJ[5] = {0, 0, 0, 1, 1};
// Case of a triangle by the signs (+1) of its three vertices.
constexpr int kCase[3][3][3] = {{{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
                                {{0, 3, 4}, {1, 3, 1}, {4, 3, 0}},
                                {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}}};

// Interpolates linearly where h passes 0 between vertices p and q. With h -1 at c = 10 and 3 at c
// = 14 it gives (3*10 + 1*14) / 4 = 11. The two heights must differ; the cases that use it have
// opposite signs there.
double Section(const double* h, const double* c, int p, int q) { return (h[q] * c[p] - h[p] * c[q]) / (h[q] - h[p]); }

// An edit's number, or the default when it is empty or not a number.
double EditValue(const std::string& text, double fallback) {
  double v = 0;
  return TryParseReal(text, v) ? v : fallback;
}

// Both ends count as inside because QRect's right() and bottom() are the last column and row of
// the rectangle: left 10 and width 5 give right 14.
bool InsideClip(const QRect& clip, long x, long y) {
  return x >= clip.left() && x <= clip.right() && y >= clip.top() && y <= clip.bottom();
}

// The header names go into Files before ReadParameterFile runs, and the data follow after it. The
// grid is indexed (trace, sample) from 0 and is filled a whole trace at a time, which needs the
// samples of a trace to lie side by side. On failure the grid keeps its old content.
bool ReadIsolineGrid(const std::string& DataFileName) {
  Files.HeaderFileName = HeaderFileNameFromDataName(DataFileName);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
  ProfileSampleArray values;
  if (!ReadProfileIntoVariant(DataFileName, values)) return false;
  TTransformGrid<float>& grid = Transform.IsolineGrid;
  grid.Resize(values.TraceCount(), values.SampleCount());
  for (int32_t i = 0; i < values.TraceCount(); ++i) std::copy_n(values.Trace(i), values.SampleCount(), &grid.At(i, 0));
  return true;
}

class IsolinePlotServices : public PlotInFormServices {
 public:
  // Area serves both as the clip rectangle and, by its top left corner, as the pixel origin. Slots
  // count from 1; a number outside 1..kLineSlots draws nothing.
  void PlotIsolines(QPainter& Canvas, const std::string& DataFileName, const QRect& Area, int Slot) override {
    if (Slot < 1 || Slot > kLineSlots) return;
    const PlotSlotView& v = Slots.View[size_t(Slot)];
    ::PlotIsolines(Canvas, DataFileName, Area.left(), Area, Area.top(), v.YUnitsPerPixel, v.XUnitsPerPixel,
                   float(v.PlotEndY), float(v.PlotOriginY), float(v.PlotEndX), float(v.PlotOriginX));
  }
};

}  // namespace

std::vector<double> IsolineLevels(double Start, double End, double Increment) {
  std::vector<double> z;
  // Written as a negated comparison so that a NaN increment is refused along with 0 and negative
  // ones.
  if (!(Increment > 0)) return z;
  // An end less than one increment below the start still gives the start;
  // an end a whole number of increments from it is a level, whatever the
  // typed decimals leave in the last places (0 .. 0.7 by 0.1).
  const double steps = (End - Start) / Increment;
  // Levels 10 to 25 by 5 give 3 steps and so 4 levels. An end half an increment below the start
  // truncates to 0 steps and gives 1 level; one and a half below gives -1 + 1 = 0 levels.
  const double count =
      (steps < 0 ? std::trunc(steps) : FloorNearWhole(steps, SingleSlack((std::fabs(End) + std::fabs(Start)) / Increment))) + 1;
  // Each level is computed from the start instead of by repeated adding, so rounding errors don't
  // pile up.
  for (int64_t k = 0; k < int64_t(count); ++k) z.push_back(Start + double(k) * Increment);
  return z;
}

void TraceContours(const TTransformGrid<float>& Grid, int32_t FirstTrace, int32_t LastTrace,
                   const std::vector<double>& Levels, const std::vector<double>& X, const std::vector<double>& Y,
                   int32_t LastSample, int32_t FirstSample, const IsolineSegmentSink& Sink) {
  const int32_t n = int32_t(Levels.size());
  // Both last indices are inclusive and a cell reads its neighbours at i + 1 and j + 1, so they
  // must lie inside the grid. X and Y must reach just as far; that is not checked here.
  if (n == 0 || LastTrace >= Grid.Size1 || LastSample >= Grid.Size2 || FirstTrace < 0 || FirstSample < 0) return;
  for (int32_t k = 0; k < n; ++k) {
    const double level = Levels[size_t(k)];
    // The order of samples, last to first, and of traces within them fixes the order of the
    // segments, and with it which ones PlotIsolines labels.
    for (int32_t j = LastSample - 1; j >= FirstSample; --j) {
      for (int32_t i = FirstTrace; i < LastTrace; ++i) {
        const double c00 = Grid.At(i, j), c10 = Grid.At(i + 1, j), c01 = Grid.At(i, j + 1), c11 = Grid.At(i + 1, j + 1);
        const double dmin = std::min(std::min(c00, c10), std::min(c01, c11));
        const double dmax = std::max(std::max(c00, c10), std::max(c01, c11));
        // A quick way out that relies on Levels ascending, so that front and back are the
        // extremes.
        if (dmax < Levels.front() || dmin > Levels.back()) continue;
        // A flat cell has dmin equal to dmax, so no level passes and nothing is drawn in it.
        // Corners 1, 1, 1, 2 pass level 2 but not level 1.
        if (level <= dmin || level > dmax) continue;
        double h[5], xh[5], yh[5];
        int sh[5];
        for (int m = 4; m >= 1; --m) {
          h[m] = double(Grid.At(i + kCornerI[m], j + kCornerJ[m])) - level;
          xh[m] = X[size_t(i + kCornerI[m])];
          yh[m] = Y[size_t(j + kCornerJ[m])];
        }
        // Entry 0 is the cell's centre with the mean of the corner heights; it is the vertex that
        // all four triangles share.
        h[0] = (h[1] + h[2] + h[3] + h[4]) / 4;
        xh[0] = (X[size_t(i)] + X[size_t(i + 1)]) / 2;
        yh[0] = (Y[size_t(j)] + Y[size_t(j + 1)]) / 2;
        for (int m = 0; m <= 4; ++m) sh[m] = h[m] > 0 ? 1 : (h[m] < 0 ? -1 : 0);
        for (int m = 1; m <= 4; ++m) {
          // Each triangle is corner m, the centre and the next corner, with corner 4 wrapping
          // round to 1.
          const int v1 = m, v2 = 0, v3 = m == 4 ? 1 : m + 1;
          double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
          // Heights -1, -1, 3, 3 at corners 1 to 4 put the centre at 1. Triangle 1 then has signs
          // -, +, -, which is case 7, and its segment runs from (0.25, 0.25) to (0.75, 0.25) of
          // the cell.
          switch (kCase[sh[v1] + 1][sh[v2] + 1][sh[v3] + 1]) {
            case 0:
              // This continues the triangle loop, so Sink is not called for a triangle the level
              // misses or only touches at one vertex.
              continue;
            case 1:
              x1 = xh[v1], y1 = yh[v1], x2 = xh[v2], y2 = yh[v2];
              break;
            case 2:
              x1 = xh[v2], y1 = yh[v2], x2 = xh[v3], y2 = yh[v3];
              break;
            case 3:
              x1 = xh[v3], y1 = yh[v3], x2 = xh[v1], y2 = yh[v1];
              break;
            case 4:
              x1 = xh[v1], y1 = yh[v1], x2 = Section(h, xh, v2, v3), y2 = Section(h, yh, v2, v3);
              break;
            case 5:
              x1 = xh[v2], y1 = yh[v2], x2 = Section(h, xh, v3, v1), y2 = Section(h, yh, v3, v1);
              break;
            case 6:
              x1 = xh[v3], y1 = yh[v3], x2 = Section(h, xh, v1, v2), y2 = Section(h, yh, v1, v2);
              break;
            case 7:
              x1 = Section(h, xh, v1, v2), y1 = Section(h, yh, v1, v2);
              x2 = Section(h, xh, v2, v3), y2 = Section(h, yh, v2, v3);
              break;
            case 8:
              x1 = Section(h, xh, v2, v3), y1 = Section(h, yh, v2, v3);
              x2 = Section(h, xh, v3, v1), y2 = Section(h, yh, v3, v1);
              break;
            case 9:
              x1 = Section(h, xh, v3, v1), y1 = Section(h, yh, v3, v1);
              x2 = Section(h, xh, v1, v2), y2 = Section(h, yh, v1, v2);
              break;
          }
          Sink(k, x1, y1, x2, y2);
        }
      }
    }
  }
}

void PlotIsolines(QPainter& Canvas, const std::string& DataFileName, int32_t LeftOffset, const QRect& Clip,
                  int32_t TopOffset, float TimePerPixel, float DistancePerPixel, float MaxTime, float MinTime,
                  float MaxDistance, float MinDistance) {
  const double increment = EditValue(Plot.IsolinesIncrementText, 0);
  if (!(increment > 0)) return;
  // Without an entry of its own, the label spacing follows the line increment.
  const double labelIncrement = EditValue(Plot.IsolineValuesIncrementText, increment);
  const double start = EditValue(Plot.IsolinesStartText, Plot.PointMinValue);
  const double end = EditValue(Plot.IsolinesEndText, Plot.PointMaxValue);
  // toPixel divides by both scales. Leaving here, before the cursor and painter are changed, means
  // nothing has to be undone.
  if (!(TimePerPixel != 0) || !(DistancePerPixel != 0)) return;
  // An override cursor needs a running Qt application. The flag is kept so that the cursor set
  // here is taken off again at the end, exactly once.
  const bool cursor = QGuiApplication::instance() != nullptr;
  if (cursor) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  Canvas.save();
  const TProgramFont& font = ProgramFonts.SymbolFont;
  const QFont& f = font.Font;
  const bool exactlyBold = f.bold() && !f.italic() && !f.underline() && !f.strikeOut();
  Canvas.setPen(QPen(ColorValueToQColor(font.Color), exactlyBold ? 2 : 1));
  Canvas.setFont(f);
  if (Plot.ShowIsolineValues) Canvas.setBrush(Qt::NoBrush);
  bool haveGrid = true;
  if (!DataFileName.empty()) haveGrid = ReadIsolineGrid(DataFileName);
  TTransformGrid<float>& grid = Transform.IsolineGrid;
  // The smaller of the header's count and the grid's size keeps both the coordinate vectors and
  // the grid within bounds.
  const int32_t traces = std::min(Profile.NumberOfTraces, grid.Size1);
  const int32_t samples = std::min<int32_t>(Profile.NumberOfSamples, grid.Size2);
  if (haveGrid && traces >= 2 && samples >= 2) {
    std::vector<double> x(static_cast<size_t>(traces)), y(static_cast<size_t>(samples));
    for (int32_t i = 0; i < traces; ++i) x[size_t(i)] = Profile.ProfileStart + double(i) * Profile.TraceIncrement;
    for (int32_t j = 0; j < samples; ++j) y[size_t(j)] = Profile.StartTime + double(j) * Profile.TimeIncrement;
    const std::vector<double> z = IsolineLevels(start, end, increment);
    std::vector<int64_t> counter(z.size(), 0);
    // Labels need both spacings; a spacing of 0 leaves the labels out.
    const int64_t labelEvery = traces - 1;
    // Rounding to a whole number turns a label spacing of 0.4 into 0, so the lines appear without
    // labels.
    const int64_t labelStep = std::llrint(labelIncrement);
    // In a rotated plot time runs along the columns and distance down the rows, and the flip
    // options have no effect.
    auto toPixel = [&](double px, double py, long& column, long& row) {
      if (Plot.PlotRotated90) {
        column = std::lrint((py - MinTime) / TimePerPixel + LeftOffset);
        row = std::lrint((px - MinDistance) / DistancePerPixel + TopOffset);
        return;
      }
      // Flipping measures from the far end. For distances 0 to 100, 0.5 per pixel and offset 10,
      // distance 20 falls on column 50, or on 170 when flipped.
      column = Plot.FlipXAxis ? std::lrint((MaxDistance - px) / DistancePerPixel + LeftOffset)
                              : std::lrint((px - MinDistance) / DistancePerPixel + LeftOffset);
      row = Plot.PlotFlipYAxis ? std::lrint((MaxTime - py) / TimePerPixel + TopOffset)
                               : std::lrint((py - MinTime) / TimePerPixel + TopOffset);
    };
    TraceContours(grid, 0, traces - 1, z, x, y, samples - 1, 0,
                  [&](int32_t k, double x1, double y1, double x2, double y2) {
                    long c1, r1, c2, r2;
                    toPixel(x1, y1, c1, r1);
                    toPixel(x2, y2, c2, r2);
                    if (InsideClip(Clip, c1, r1) && InsideClip(Clip, c2, r2)) Canvas.drawLine(int(c1), int(r1), int(c2), int(r2));
                    // Segments are counted whether or not they were drawn, so the label spacing
                    // does not depend on the clip rectangle.
                    const int64_t count = ++counter[size_t(k)];
                    if (!Plot.ShowIsolineValues || labelEvery == 0 || labelStep == 0) return;
                    // With 21 traces every 20th segment of a level is a candidate. With a label
                    // step of 50, level 150 gets its number and level 125 does not.
                    if (count % labelEvery != 0 || std::llrint(z[size_t(k)]) % labelStep != 0) return;
                    const QString text = QString::fromStdString(FormatFixed(z[size_t(k)], 0, 0));
                    const QFontMetrics metrics(Canvas.font());
                    Canvas.drawText(int(c2) - metrics.horizontalAdvance(text) / 2, int(r2) + metrics.ascent() / 2, text);
                  });
  }
  // Gives up the large grid. A later call with an empty file name draws nothing unless the caller
  // has refilled it, since a 1 by 1 grid has no cell.
  grid.Resize(1, 1);
  Canvas.restore();
  if (cursor) QGuiApplication::restoreOverrideCursor();
}

void InstallIsolinePlotting() {
  static IsolinePlotServices services;
  SetPlotInFormServices(&services);
}
