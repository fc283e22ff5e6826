/*
 * Draws number pairs from a text file as a curve, either over an existing plot image or in a white
 * strip of its own. The file named in TwoColumnData is read anew on each call for the range or the
 * drawing; no points are kept in between. The drawing takes its horizontal scale from the extent
 * in Slots.View[1] and the plot margins, so these must be current before it runs. Its vertical
 * scale comes from the manual range or from the points themselves.
 */
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "display/AdditionalDataCurve.h"
#include "core/TextRoutines.h"
#include "display/Axes.h"
#include "display/ColorValue.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProgramFontState.h"
#include "state/TwoColumnDataState.h"

namespace {

constexpr int kMaxDataLines = 64999;
constexpr int kMaxDataPoints = 65000;

struct DataPoint {
  double x, value;
};

// Read line by line: a short line adds no point instead of borrowing numbers
// from the next one.
bool ReadAdditionalData(std::vector<DataPoint>& points, bool MultiColumn, int XColumn, int ValueColumn) {
  const std::string& name = TwoColumnData.TwoColumnDataFileName;
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(name)), std::ios::binary);
  if (name.empty() || !in) {
    ShowErrorAbort("error during assignment of file " + name);
    return false;
  }
  // Columns count from 1 and the value column is forced to the right of the x column: XColumn 3
  // with ValueColumn 2 reads columns 3 and 4. The single length test against vc below therefore
  // covers both accesses.
  const int xc = MultiColumn ? std::max(1, XColumn) : 1;
  const int vc = MultiColumn ? std::max(xc + 1, ValueColumn) : 2;
  std::string line;
  // The limit counts lines read, including headings and others that add no point.
  for (int n = 0; n < kMaxDataLines && std::getline(in, line); ++n) {
    const auto fields = LineFields(line);
    if (int(fields.size()) < vc) continue;
    double x = 0, v = 0;
    if (!ParseFileNumber(fields[size_t(xc - 1)], x) || !ParseFileNumber(fields[size_t(vc - 1)], v)) continue;
    points.push_back({x, v});
  }
  return true;
}

}  // namespace

// One line with two numbers is enough, and fields that are not numbers are passed over, so the two
// may stand in any columns.
bool CheckAdditionalDataFile(const std::string& FileName) {
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(FileName)), std::ios::binary);
  if (FileName.empty() || !in) {
    ShowErrorAbort("error during assignment of file " + FileName);
    return false;
  }
  std::string line;
  for (int n = 0; n < kMaxDataLines && std::getline(in, line); ++n) {
    int numbers = 0;
    double v = 0;
    for (const auto field : LineFields(line))
      if (ParseFileNumber(field, v) && ++numbers == 2) return true;
  }
  ShowErrorAbort("no data found within file " + FileName);
  return false;
}

// The first point replaces whatever Min and Max held. A readable file without points still gives
// true and leaves both unchanged.
bool GetAdditionalDataRange(float& Min, float& Max, bool MultiColumn, int ValueColumn) {
  std::vector<DataPoint> points;
  if (!ReadAdditionalData(points, MultiColumn, 1, ValueColumn)) return false;
  for (size_t k = 0; k < points.size(); ++k) {
    const float v = float(points[k].value);
    if (k == 0 || v < Min) Min = v;
    if (k == 0 || v > Max) Max = v;
  }
  return true;
}

void DrawAdditionalDataCurve(QImage& Image, int Data1Width, bool OwnStrip, bool DrawAxes, bool Flip,
                             bool MultiColumn, int XColumn, int ValueColumn) {
  if (Plot.PlotRotated90 || Plot.PlotFlipYAxis || Image.isNull()) return;
  std::vector<DataPoint> points;
  if (!ReadAdditionalData(points, MultiColumn, XColumn, ValueColumn)) return;
  // The conversion must come before the painter is opened, because it replaces the image the
  // painter would be working on.
  if (Image.format() != QImage::Format_RGB32 && Image.format() != QImage::Format_ARGB32)
    Image = Image.convertToFormat(QImage::Format_RGB32);
  QPainter p(&Image);
  const TProgramFont& font = ProgramFonts.NumberFont;
  const bool boldOnly = font.Font.bold() && !font.Font.italic() && !font.Font.underline();
  if (OwnStrip) {
    Image.fill(Qt::white);
    p.setPen(ColorValueToQColor(Plot.WiggleColor));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, Image.width() - 1, Image.height() - 1);
  }
  p.setPen(QPen(ColorValueToQColor(font.Color), boldOnly ? 2 : 1));
  const int o = OwnStrip ? 4 : Slots.PlotMarginTop + 4;
  double lo = 0, hi = 0;
  if (TwoColumnData.Add2ColumManualRange) {
    lo = TwoColumnData.Add2ColumMinValue;
    hi = TwoColumnData.Add2ColumMaxValue;
  } else {
    // All points count, also those outside the x range on view.
    for (size_t k = 0; k < points.size(); ++k) {
      if (k == 0 || points[k].value < lo) lo = points[k].value;
      if (k == 0 || points[k].value > hi) hi = points[k].value;
    }
  }
  const int w = Data1Width - Slots.PlotMarginLeft - Slots.PlotMarginRight;
  // A strip 100 pixels high has o = 4 and h = 92, so values run over rows 4 to 96.
  const int h = OwnStrip ? Image.height() - 2 * o : Image.height() - o - 4;
  // With an empty or reversed range the factor is 0: no axes are drawn and the curve becomes a
  // level line at the edge where lo lies.
  const double sv = hi > lo ? h / (hi - lo) : 0.0;
  const PlotSlotView& v = Slots.View[1];
  const double range = v.PlotEndX - v.PlotOriginX;
  const double sx = range > 0 ? w / range : 0.0;
  if (DrawAxes && sv > 0) {
    // Values grow upward with Flip: the axis runs from the bottom.
    const int direction = Flip ? -1 : 1;
    const float unitsPerPixel = float((hi - lo) / h);
    float increment = 0;
    const std::string caption;
    DrawTimeDistanceAxes(Slots.PlotMarginLeft - 5, o, w, h, float(lo), float(hi), unitsPerPixel, increment, 1,
                         kAxisVertical, direction, Plot.PlotShowAxis, Plot.PlotShowGrid, caption, p,
                         Slots.PlotMarginLeft, o, false);
    if (Plot.PlotShowDepthAxis) {
      increment = 0;
      DrawTimeDistanceAxes(Slots.PlotMarginLeft + w + 5, o, w, h, float(lo), float(hi), unitsPerPixel, increment,
                           -1, kAxisVertical, direction, Plot.PlotShowAxis, false, caption, p,
                           Slots.PlotMarginLeft, o, false);
    }
    // The axis routine drew with the same painter, so the curve's pen is set again.
    p.setPen(QPen(ColorValueToQColor(font.Color), boldOnly ? 2 : 1));
  }
  std::vector<QPoint> line;
  for (const DataPoint& d : points) {
    if (int(line.size()) >= kMaxDataPoints) break;
    // With an origin of 10, an end of 30 and w = 400, sx is 20 and x = 15 lands 100 pixels right
    // of the left margin.
    const int col = int(RoundHalfEven((d.x - v.PlotOriginX) * sx)) + Slots.PlotMarginLeft;
    int row = int(RoundHalfEven((d.value - lo) * sv)) + o;
    // Mirrors the row within the plot height: with o = 4 and h = 92, row 4 becomes 96.
    if (Flip) row = 2 * o + h - row;
    // Points beyond the sides are dropped, not clipped, so the line joins the remaining neighbours
    // directly.
    if (col < Slots.PlotMarginLeft || col > Slots.PlotMarginLeft + w) continue;
    line.emplace_back(col, row);
  }
  if (line.size() > 1) p.drawPolyline(line.data(), int(line.size()));
}
