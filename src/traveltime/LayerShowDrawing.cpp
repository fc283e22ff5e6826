/*
 * Draws a stored layer show into two images: the picked times as lines over an existing time
 * section, and the depths as lines into a freshly cleared depth section. The depth section's view
 * is derived from the source slot's view and one medium velocity, so both share the distance
 * scale. Records are read in sequence, thinned to one per pixel column and joined to the last
 * drawn point of each layer. Fills, axes, legend and markers are added in an order that matters,
 * because the band fill takes any non-white pixel for a boundary. Helpers that borrow the shared
 * slot and plot settings put them back before they return.
 */
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "traveltime/LayerShowDrawing.h"
#include "core/AxisTitles.h"
#include "core/UnitFactors.h"
#include "display/Axes.h"
#include "display/ColorValue.h"
#include "display/Overlays.h"
#include "display/Palettes.h"
#include "display/ProfilePlot.h"
#include "core/TraceFile.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/LayerShowHost.h"

namespace {

// Distances come from the source slot s, depths from the target slot t. The axes stand five pixels
// outside the data area, and the depth axis is drawn even when the distance axis is switched off.
void DrawLayerShowAxes(QPainter& p, int s, int t, int Left, int Top, int Width, int Height,
                       const TLayerShowDrawChoices& C) {
  p.setPen(QPen(ColorValueToQColor(ProgramFonts.NumberFont.Color), 1));
  p.setFont(ProgramFonts.NumberFont.Font);
  const PlotSlotView& vs = Slots.View[size_t(s)];
  const PlotSlotView& vt = Slots.View[size_t(t)];
  float xInc = Slots.XAxisIncrement[size_t(s)];
  if (C.DistAxis)
    DrawTimeDistanceAxes(Left, Top - 5, Width, Height, float(vs.PlotOriginX), float(vs.PlotEndX), vs.XUnitsPerPixel,
                         xInc, -1, kAxisHorizontal, 1, true, C.Grid, Plot.XAxisCaption, p, Left, Top, false);
  float depthInc = Slots.DepthAxisIncrement[size_t(s)];
  // An increment counts only with manual increments switched on and a value above 0; otherwise 0
  // is passed on.
  if (!(Plot.ManualAxisIncrements && depthInc > 0)) depthInc = 0;
  std::string title;
  BuildDepthAxisTitle(title, false, 0);
  DrawTimeDistanceAxes(Left - 5, Top, Width, Height, float(vt.PlotOriginY), float(vt.PlotEndY), vt.YUnitsPerPixel,
                       depthInc, 1, kAxisVertical, 1, true, C.Grid, title, p, Left, Top, false);
}

// The velocity section of line slot 7 behind the depth section, over the
// target slot's distance and depth ranges; what the plot changes of the
// display state and of the profile is put back afterwards.
void PlotVelocityBackground(QImage& Target, int t, int SavedTop) {
  const std::string& file = Files.DataFileNames[7];
  if (file.empty()) return;
  // Whole copies, since the plot below works on these shared states. An early return between here
  // and the restoring lines would leave the display with slot 7's settings.
  const DisplaySettings plot = Plot;
  const ProfileState profile = Profile;
  const ProfileFileNames files = Files;
  const PlotSlotView view7 = Slots.View[7];
  const int top = Slots.PlotMarginTop;
  const float xMin = Slots.PlotXMin[7], xMax = Slots.PlotXMax[7], yMin = Slots.PlotYMin[7], yMax = Slots.PlotYMax[7];
  Slots.PlotXMin[7] = Slots.PlotXMin[size_t(t)];
  Slots.PlotXMax[7] = Slots.PlotXMax[size_t(t)];
  Slots.PlotYMin[7] = Slots.PlotYMin[size_t(t)];
  Slots.PlotYMax[7] = Slots.PlotYMax[size_t(t)];
  // The depth section may have a larger top margin than the slots; without it the background would
  // sit too high.
  Slots.PlotMarginTop = SavedTop;
  Plot.PlotFlipYAxis = false;
  Plot.PlotManualScaling = false;
  Plot.PlotXScale = Plot.PlotYScale = 1;
  Plot.PlotShowAxis = false;
  TDIBSurface work(4, 4), result(4, 4);
  const TLogPalette256 palette = AppPaletteEntries();
  // Bitmap, scroll bars and surfaces are local, so the plot leaves those of the windows alone.
  QImage bitmap;
  TScrollBarState hor, ver;
  TProfilePlotTargets targets;
  targets.Image = &Target;
  targets.Bitmap = &bitmap;
  targets.HorScrollBar = &hor;
  targets.VerScrollBar = &ver;
  targets.WorkSurface = &work;
  targets.ResultSurface = &result;
  targets.Palette = &palette;
  TProfilePlotRequest request;
  request.DataFileName = file;
  request.Slot = 7;
  request.FullXMin = Slots.PlotXMin[7];
  request.FullXMax = Slots.PlotXMax[7];
  request.FullYMin = Slots.PlotYMin[7];
  request.FullYMax = Slots.PlotYMax[7];
  request.DrawAxes = false;
  PlotProfileImage(targets, request);
  Plot = plot;
  Profile = profile;
  Files = files;
  Slots.View[7] = view7;
  Slots.PlotMarginTop = top;
  Slots.PlotXMin[7] = xMin, Slots.PlotXMax[7] = xMax, Slots.PlotYMin[7] = yMin, Slots.PlotYMax[7] = yMax;
}

// The markers of the source line's marker traces over the depth section.
void DrawLayerShowMarkers(QImage& Target, int s, int t, int SavedTop, int DataHeight) {
  // Comes first because the loop below takes its trace and sample counts from Profile, which has
  // to describe the source line.
  CurrentLayerShowHost().MakeLineCurrent(s);
  RecordFile file;
  int32_t size = 0;
  TraceRecordSize(size);
  if (Files.DataFileNames[size_t(s)].empty() || !file.Open(Files.DataFileNames[size_t(s)], size, RecordFileMode::Read))
    return;
  const int top = Slots.PlotMarginTop;
  // Set only after the file is open, so the early return above has nothing to put back.
  Slots.PlotMarginTop = SavedTop;
  const PlotSlotView& vt = Slots.View[size_t(t)];
  auto data = std::make_unique<FilterArray>();
  for (int32_t c = 1; c <= Profile.NumberOfTraces && ReadTraceRecord(file, *data, Profile.NumberOfSamples); ++c)
    if (IsMarkerTrace(CurrentTraceHeader.Marker))
      DrawTraceMarkerInImage(Target, c, t, vt.XUnitsPerPixel, float(vt.PlotEndX), float(vt.PlotOriginX), false,
                             DataHeight);
  Slots.PlotMarginTop = top;
}

struct DrawPen {
  QColor Color;
  int Width = 1;
  bool Dotted = false;
};

void Line(QPainter& p, const DrawPen& pen, int x0, int y0, int x1, int y1) {
  QPen q(pen.Color, pen.Width, pen.Dotted ? Qt::DotLine : Qt::SolidLine);
  p.setPen(q);
  p.drawLine(x0, y0, x1, y1);
}

}  // namespace

// Right and Bottom are exclusive, and the image needs 32-bit pixels. A column of white, red,
// white, blue, white from the top becomes red, black, blue, black, white: below the lowest
// boundary nothing is filled.
void FillLayerBands(QImage& Image, int Left, int Top, int Right, int Bottom) {
  // Bottom-up and row by row: each white pixel takes the colour of the first
  // boundary pixel below it in its column, and every boundary pixel turns black.
  constexpr QRgb kWhite = 0xFFFFFF, kBlack = 0xFF000000, kNone = 0;
  Left = std::max(Left, 0);
  Top = std::max(Top, 0);
  Right = std::min(Right, Image.width());
  Bottom = std::min(Bottom, Image.height());
  // Also keeps the size of the vector below from going negative.
  if (Right <= Left) return;
  std::vector<QRgb> below(size_t(Right - Left), kNone);
  for (int y = Bottom - 1; y >= Top; --y) {
    QRgb* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = Left; x < Right; ++x) {
      QRgb& p = line[x];
      QRgb& next = below[size_t(x - Left)];
      if ((p & 0xFFFFFF) != kWhite) {
        // The set alpha bits keep a black boundary apart from kNone, which is 0.
        next = p | 0xFF000000;
        p = kBlack;
      } else if (next != kNone) {
        p = next;
      }
    }
  }
}

// Sets up the target slot's view, then reads and draws the records in view. A missing name or
// image returns without touching Error. Later stops set it, but by then the target slot's ranges
// are changed and, from the opening of the file on, the target is already cleared.
void DrawLayerShowFile(const std::string& FileName, const TLayerShowImages& I, const TLayerShowDrawChoices& C,
                       bool& Error, TLayerCodeTable& Codes) {
  if (FileName.empty() || !I.Time || !I.Target) return;
  // A target slot of 1 is drawn with the view of slot 2.
  const int s = I.SourceSlot, t = I.TargetSlot == 1 ? 2 : I.TargetSlot;
  QImage& timeImage = *I.Time;
  QImage& target = *I.Target;
  // The band fill addresses the pixels as 32-bit values.
  if (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_ARGB32)
    target = target.convertToFormat(QImage::Format_RGB32);
  const QFontMetrics fm(ProgramFonts.NumberFont.Font, &target);
  const int h = fm.height();
  const int legendRows = LayerCodes.LayerLegendRows < 1 ? 3 : LayerCodes.LayerLegendRows;
  const int columnWidth = fm.horizontalAdvance("X") * LayerCodes.LayerLegendSize;

  PlotSlotView& vs = Slots.View[size_t(s)];
  PlotSlotView& vt = Slots.View[size_t(t)];
  Slots.PlotXMin[size_t(t)] = Slots.PlotXMin[size_t(s)];
  Slots.PlotXMax[size_t(t)] = Slots.PlotXMax[size_t(s)];
  vt.XUnitsPerPixel = vs.XUnitsPerPixel;

  float f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, true);
  // A readable number replaces the shared medium velocity for good; an unreadable text keeps the
  // old one.
  if (!C.VelocityText.empty() && C.VelocityText != "-") {
    double v;
    if (TryParseReal(C.VelocityText, v)) Plot.MediumVelocity = float(v);
  }
  if (Plot.MediumVelocity <= 0) {
    ShowErrorAbort(
        "velocity <= 0 - please enter a correct value for the calculation of the total depth range of the layershow");
    Error = true;
    return;
  }
  // Depth per unit of time, halved for the way down and back: velocity 0.1 with f = 1 gives 0.05,
  // so times 0 to 200 become depths 0 to 10.
  const float w = Plot.MediumVelocity * f * 0.5f;
  Slots.PlotYMin[size_t(t)] = Slots.PlotYMin[size_t(s)] * w;
  Slots.PlotYMax[size_t(t)] = Slots.PlotYMax[size_t(s)] * w;
  vt.PlotOriginY = vs.PlotOriginY * w;
  vt.PlotEndY = vs.PlotEndY * w;
  vt.PlotOriginX = vs.PlotOriginX;
  vt.PlotEndX = vs.PlotEndX;

  const int left = Slots.PlotMarginLeft, right = Slots.PlotMarginRight, bottom = Slots.PlotMarginBottom;
  // At least three and a half text heights, which leaves room for the three default legend rows:
  // height 12 gives 42 pixels.
  const int savedTop = std::max(Slots.PlotMarginTop, RoundToInt(3.5 * h));
  LayerShow.SavedPlotMarginTop = savedTop;
  const int dataWidth = target.width() - left - right, dataHeight = target.height() - savedTop - bottom;
  // With no height left the old scale stays, which avoids a division by zero.
  if (dataHeight > 0) vt.YUnitsPerPixel = float((vt.PlotEndY - vt.PlotOriginY) / dataHeight);
  target.fill(Qt::white);
  Error = false;
  if (C.Fill && C.FillWithVelocities) PlotVelocityBackground(target, t, savedTop);

  std::array<std::string, kLayerShowLayers + 1> legend{};
  LayerShow.LayerPresent.fill(false);
  LayerShowReader in;
  if (!in.Open(FileName, Codes)) {
    Error = true;
    return;
  }
  const TLayerShowHeader& H = in.Header();
  if (H.Increment <= 0) {
    ShowErrorAbort("traceincrement <= 0 - please change increment of layer-show");
    Error = true;
    return;
  }
  // Index from 0 of the first record in view, rounded down: distance 12.3 with start 0 and
  // increment 0.5 gives 24, so reading begins at record 25.
  const int64_t first = std::max<int64_t>(0, int64_t((Slots.PlotXMin[size_t(s)] - H.StartPosition) / H.Increment));
  // Number from 1 of the last record, itself included: distance 20 gives 40 + 1 = 41, the record
  // at position 20.
  const int64_t last = std::min<int64_t>(
      RoundToInt64((Slots.PlotXMax[size_t(s)] - H.StartPosition) / H.Increment) + 1, in.RecordCount());
  // When the view begins behind the last record there is nothing to seek, and the loop below does
  // not run.
  if (first < in.RecordCount() && !in.Seek(first + 1)) {
    ShowErrorAbort("error during reading from file " + FileName);
    Error = true;
    return;
  }

  QPainter tp(&timeImage), dp(&target);
  // Blended edge pixels would count as boundaries in the band fill and tint the bands.
  tp.setRenderHint(QPainter::Antialiasing, false);
  dp.setRenderHint(QPainter::Antialiasing, false);
  // With a band fill the axes wait until after it, or their pixels would be filled from as well.
  if (Plot.PlotShowAxis && (!C.Fill || C.FillWithVelocities))
    DrawLayerShowAxes(dp, s, t, left, savedTop, dataWidth, dataHeight, C);

  const QColor symbol = ColorValueToQColor(ProgramFonts.SymbolFont.Color);
  const int thick = LayerCodes.ThickLineWidth;
  // Row 0 means no previous point, so a gap in a layer breaks its line instead of being bridged.
  std::array<int, kLayerShowLayers + 1> prevTimeRow{}, prevDepthRow{};
  int prevX = 0;
  // Pixels covered so far, which carries the dash pattern across short line pieces.
  int64_t travel = 0;
  TLayerShowRecord r;
  const uint8_t* bytes = nullptr;
  for (int64_t n = first + 1; n <= last && (bytes = in.NextRaw()); ++n) {
    const float x = H.StartPosition + LayerRecordPosition(bytes);
    const int X = RoundToInt((x - vs.PlotOriginX) / vs.XUnitsPerPixel) + left;
    // Records on the column already drawn are not decoded: many records share a pixel.
    if (left <= X && X <= timeImage.width() - right && X != prevX) {
      r = DecodeLayerRecord(bytes, in.OldLayout());
      travel += std::abs(X - prevX);
      for (int i = 1; i <= kLayerShowLayers; ++i) {
        const TLayerEntry& e = r.Entry[size_t(i)];
        if (C.ShowPicks) {
          if (e.Time != 0) {
            LayerShow.LayerPresent[size_t(i)] = true;
            // The time section keeps the slots' own top margin, while the depth rows use savedTop.
            const int row = RoundToInt((e.Time - vs.PlotOriginY) / vs.YUnitsPerPixel) + Slots.PlotMarginTop;
            if (prevX > 0 && prevTimeRow[size_t(i)] > 0)
              Line(tp, {C.UseColors ? ColorValueToQColor(LayerCodes.LayerColors[size_t(i)]) : symbol, thick, false},
                   prevX, prevTimeRow[size_t(i)], X, row);
            prevTimeRow[size_t(i)] = row;
          } else {
            prevTimeRow[size_t(i)] = 0;
          }
        }
        if (e.Depth != 0) {
          const bool dotted = LayerCodes.LayerDashedLines[size_t(i)];
          const int row = RoundToInt((e.Depth - vt.PlotOriginY) / vt.YUnitsPerPixel) + savedTop;
          // A dot pattern starts anew with every piece, so pieces under 7 pixels would look solid.
          // They are drawn or left out whole by the distance covered: in steps of one pixel,
          // remainders 0 to 3 are drawn, 4 and 5 left out.
          if (prevX > 0 && prevDepthRow[size_t(i)] > 0 &&
              (!dotted || std::abs(X - prevX) >= 7 || travel % 6 <= 3))
            Line(dp, {ColorValueToQColor(LayerCodes.LayerColors[size_t(i)]),
                      LayerCodes.LayerThickLines[size_t(i)] ? thick : 1, dotted},
                 prevX, prevDepthRow[size_t(i)], X, row);
          prevDepthRow[size_t(i)] = row;
        } else {
          prevDepthRow[size_t(i)] = 0;
        }
        // Layers without a time or depth in a drawn record keep an empty name and so stay out of
        // the legend.
        if (e.Time != 0 || e.Depth != 0) FindLayerCodeName(i, legend[size_t(i)], Codes, x);
      }
    }
    // Also set for columns outside the section. Their rows are not taken, so the first visible
    // record starts the lines.
    prevX = X;
  }
  in.Close();

  if (C.Fill && !C.FillWithVelocities) {
    // The fill writes the pixels directly, so the painter is ended first; beginning again resets
    // it, which is why the font is set only afterwards.
    dp.end();
    FillLayerBands(target, left, savedTop, left + dataWidth, savedTop + dataHeight);
    dp.begin(&target);
    if (Plot.PlotShowAxis) DrawLayerShowAxes(dp, s, t, left, savedTop, dataWidth, dataHeight, C);
  }

  dp.setFont(ProgramFonts.NumberFont.Font);
  int k = 0;
  for (int i = 1; i <= kLayerShowLayers && !C.LegendName.empty(); ++i) {
    if (legend[size_t(i)].empty()) continue;
    k = std::min(k + 1, 100);
    // Filled column by column: with 3 rows the fifth entry stands in column 1, row 1, both counted
    // from 0.
    const int column = (k - 1) / legendRows, row = (k - 1) % legendRows;
    int lx = column * columnWidth + left + 10, ly;
    if (C.LegendPosition == 0) {
      lx = column * columnWidth + left + 5;
      ly = row * h;
    } else if (C.LegendPosition == 1) {
      ly = row * h + savedTop + 2;
    } else {
      // The rows end at the lower image edge: height 12 and 3 rows put row 0 at 36 pixels above it
      // and row 2 at 12.
      ly = target.height() - h * (legendRows - row);
    }
    const QString label = QString::fromStdString(C.LegendName + std::to_string(i));
    dp.setPen(ColorValueToQColor(LayerCodes.LayerColors[size_t(i)]));
    // ly is the top of the text while drawText expects the baseline, hence the ascent.
    dp.drawText(lx, ly + fm.ascent(), label);
    dp.setPen(Qt::black);
    dp.drawText(lx + fm.horizontalAdvance(label) + 10, ly + fm.ascent(), QString::fromStdString(legend[size_t(i)]));
  }
  tp.end();
  dp.end();
  CurrentLayerShowHost().ShowFileInfo(I.TargetSlot == 4 ? 4 : 2, FileName);
  // Shared until either side is drawn on again.
  if (I.TimeWork) *I.TimeWork = timeImage;
  if (I.TargetWork) *I.TargetWork = target;
  // Drawn after the work copy is taken, so that copy stays without markers.
  if (Plot.PlotShowMarker) DrawLayerShowMarkers(target, s, t, savedTop, dataHeight);
}
