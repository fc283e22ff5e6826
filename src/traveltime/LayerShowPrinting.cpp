/*
 * Draws the current layer show file onto a printed page: lines along the layers' times and depths,
 * optional fills between the depths, and a legend. Draw works out which records fall into the
 * page's distance range, turns each into a pixel column and joins it to the column drawn before.
 * The previous column and its rows carry over from record to record, so records have to come in
 * ascending order. Layer names met on the way are collected and written as the legend at the end.
 */
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>

#include "traveltime/LayerShowPrinting.h"
#include "core/UnitFactors.h"
#include "display/ColorValue.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/LayerShowHost.h"

void LayerShowPrintOverlay::Draw(QPainter& p, const TPrintOverlayFrame& F) {
  // Having no layer show to print leaves this false; a file that does not open, an increment of 0
  // or less or a failed seek sets it.
  LastError = false;
  LayerShowHost& host = CurrentLayerShowHost();
  const std::string& name = LayerShow.LayerShowFileName;
  if (name.empty() || !host.LayerShowShown()) return;
  const TLayerShowDrawChoices C = host.DrawChoices();
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(ProgramFonts.NumberFont.Font);
  const QFontMetrics fm(ProgramFonts.NumberFont.Font, p.device());
  const int h = fm.height();
  const int columnWidth = fm.horizontalAdvance("X") * LayerCodes.LayerLegendSize;
  std::array<std::string, kLayerShowLayers + 1> legend{};
  TLayerCodeTable codes;
  // Without a readable code file the table is emptied, and printing goes on.
  if (!ReadLayerCodeFile(LayerCodeFileName(name), codes, true)) ClearLayerCodeTable(codes);
  LayerShowReader in;
  if (!in.OpenQuiet(name)) {
    LastError = true;
    p.restore();
    return;
  }
  const TLayerShowHeader& H = in.Header();
  if (H.Increment <= 0) {
    LastError = true;
    p.restore();
    return;
  }
  float f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, true);
  // Depth data: its y values are depths already, as on the print's depth axis.
  const float depthFactor = Profile.TimeAxisIsTime ? Plot.MediumVelocity * f * 0.5f : 1;
  // Depth per pixel, from half the two-way time. With f = 1, a time per pixel of 0.2 and a
  // velocity of 0.1 give 0.2 * 0.1 * 0.5 = 0.01.
  const float dppDepth = F.TimePerPixel * depthFactor;
  const QRect& A = F.DataArea;
  const int left = A.left(), top = A.top(), right = A.left() + A.width(), bottom = A.top() + A.height();
  // Counts from 0, while records are numbered from 1. With a start of 0, an increment of 0.5 and
  // XStart = 10 this is 20, and record 21 lies at 20 * 0.5 = 10.
  const int64_t first = std::max<int64_t>(0, int64_t((F.XStart - H.StartPosition) / H.Increment));
  // A roll printer's banner goes on across its page edges: a continuation
  // page reads one record more, so that its lines reach the edge.
  const bool banner = PrintSettings.PrinterWithoutCurveCaps;
  const int64_t count = std::min<int64_t>(RoundToInt64((F.XEnd - H.StartPosition) / H.Increment) + 1 +
                                              (PrintSettings.PrintingWithoutPrinterOffsets ? 1 : 0),
                                          in.RecordCount());
  if (first < in.RecordCount() && !in.Seek(first + 1)) {
    LastError = true;
    p.restore();
    return;
  }
  const int thick = LayerCodes.ThickLineWidth;
  const int legendRows = LayerCodes.LayerLegendRows < 1 ? 3 : LayerCodes.LayerLegendRows;
  const QColor symbol = ColorValueToQColor(ProgramFonts.SymbolFont.Color);
  // A 0 means that the layer has no previous point, so its line starts afresh behind a gap instead
  // of crossing it.
  std::array<int, kLayerShowLayers + 1> prevTime{}, prevDepth{};
  int prevX = 0;

  // Runs twice per record when filling. The fill pass leaves the previous rows untouched, so that
  // the second pass still finds them and draws the lines again over the fills.
  const auto record = [&](const TLayerShowRecord& r, int X, float x, bool fillPass) {
    std::array<int, kLayerShowLayers + 1> rows{};
    for (int i = 1; i <= kLayerShowLayers; ++i) {
      const TLayerEntry& e = r.Entry[size_t(i)];
      if (!fillPass && e.Time != 0 && C.ShowPicks && F.LayerShowTimes) {
        const int row = RoundToInt((e.Time - F.YMin) / F.TimePerPixel) + top;
        if (row < bottom && prevTime[size_t(i)] < bottom) {
          p.setPen(QPen(C.UseColors ? ColorValueToQColor(LayerCodes.LayerColors[size_t(i)]) : symbol, thick));
          if (X != prevX && prevX > 0 && prevTime[size_t(i)] > 0) p.drawLine(prevX, prevTime[size_t(i)], X, row);
        }
        prevTime[size_t(i)] = row;
      } else if (!fillPass && e.Time == 0) {
        prevTime[size_t(i)] = 0;
      }
      if (e.Depth != 0 && F.LayerShowDepths) {
        // The fill reaches up to the nearest upper layer with a depth in this record, or to the
        // top of the data area if there is none. This needs the layers in ascending order.
        int u = top;
        for (int k = i - 1; k >= 1; --k)
          if (rows[size_t(k)] != 0) {
            u = rows[size_t(k)];
            break;
          }
        const int row = RoundToInt((e.Depth - F.YMin * depthFactor) / dppDepth) + top;
        rows[size_t(i)] = row;
        const QColor layerColor = ColorValueToQColor(LayerCodes.LayerColors[size_t(i)]);
        const int width = (LayerCodes.LayerThickLines[size_t(i)] ? thick : 1) * PrintSettings.PrintLineWidth;
        QPen pen(C.Fill ? QColor(Qt::black) : layerColor, width,
                 LayerCodes.LayerDashedLines[size_t(i)] ? Qt::DashLine : Qt::SolidLine);
        if (X != prevX && prevX > 0 && prevDepth[size_t(i)] > 0 && row < bottom && prevDepth[size_t(i)] < bottom) {
          if (fillPass) {
            p.setPen(QPen(layerColor, 1));
            p.setBrush(layerColor);
            p.drawPolygon(QPolygon({QPoint(prevX, prevDepth[size_t(i)]), QPoint(X, row), QPoint(X, u),
                                    QPoint(prevX, u)}));
            p.setBrush(Qt::NoBrush);
          }
          p.setPen(pen);
          p.drawLine(prevX, prevDepth[size_t(i)], X, row);
        }
        if (!fillPass) prevDepth[size_t(i)] = row;
      } else if (!fillPass && e.Depth == 0) {
        prevDepth[size_t(i)] = 0;
      }
      if (!fillPass && (e.Time != 0 || (e.Depth != 0 && F.LayerShowDepths)))
        FindLayerCodeName(i, legend[size_t(i)], codes, x);
    }
  };

  TLayerShowRecord r;
  for (int64_t n = first + 1; n <= count && in.ReadNext(r); ++n) {
    const float x = float(n - 1) * H.Increment + H.StartPosition;
    int X = RoundToInt((x - F.XStart) / F.DistancePerPixel) + left;
    // Using left + 1 keeps prevX above 0 even where left is 0; otherwise the next segment would
    // count as having no predecessor.
    if (banner) {
      // A segment crossing the page edge is drawn up to the edge.
      if (X > right && prevX <= right) X = right;
      else if (X < left && float(left - X) < H.Increment / F.DistancePerPixel) X = left + 1;
    }
    // Of several records falling on one pixel column just the first is drawn.
    if (X >= left && X <= right && X != prevX) {
      if (C.Fill) record(r, X, x, true);
      record(r, X, x, false);
      prevX = X;
    }
  }
  in.Close();

  // The print clips to the panel, but "above image" puts the legend over it.
  p.setClipping(false);
  int k = 0;
  for (int i = 1; i <= kLayerShowLayers && !C.LegendName.empty(); ++i) {
    if (legend[size_t(i)].empty()) continue;
    // Numbers the named layers without gaps and fills the legend column by column. With 3 rows the
    // fifth name gets column 1, row 1, both counted from 0.
    k = std::min(k + 1, 100);
    const int c = (k - 1) / legendRows, q = (k - 1) % legendRows;
    int lx = c * columnWidth + left + 10, ly;
    if (C.LegendPosition == 0) {
      lx = c * columnWidth + left + 5;
      // The last row starts two text heights above the data area, which leaves one height free in
      // between.
      ly = top - h * (legendRows - q + 1);
    } else if (C.LegendPosition == 1) {
      ly = q * h + top + 2;
    } else {
      ly = bottom - h * (legendRows - q);
    }
    const QString label = QString::fromStdString(C.LegendName + std::to_string(i) + "  ");
    p.setPen(ColorValueToQColor(LayerCodes.LayerColors[size_t(i)]));
    p.drawText(lx, ly + fm.ascent(), label);
    p.setPen(Qt::black);
    p.drawText(lx + fm.horizontalAdvance(label) + 10, ly + fm.ascent(), QString::fromStdString(legend[size_t(i)]));
  }
  p.restore();
}

LayerShowPrintOverlay& InstallLayerShowPrintOverlay() {
  // Static, because the print keeps a pointer to it; repeated calls register the same object.
  static LayerShowPrintOverlay overlay;
  SetPrintLayerShowOverlay(&overlay);
  return overlay;
}
