#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "output/ProfilePrinting.h"
#include "core/AxisTitles.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProjectFolders.h"
#include "core/TraceFile.h"
#include "core/UnitFactors.h"
#include "display/Axes.h"
#include "display/ColorIndex.h"
#include "display/ColorValue.h"
#include "display/DisplayTrace.h"
#include "display/PlotGeometry.h"
#include "display/PlotInForm.h"
#include "display/ProfileImageFrame.h"
#include "display/Palettes.h"
#include "display/PointModeRaster.h"
#include "display/TempBitmapFiles.h"
#include "display/TraceDrawing.h"
#include "output/HeaderBoxes.h"
#include "output/PrintLayout.h"
#include "output/PrintOverlays.h"
#include "picking/PickList.h"
#include "processing/Isolines.h"
#include "processing/ThreeComponentValues.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/AnalysisToolsState.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/GlobalSettings.h"
#include "state/HeaderBoxState.h"
#include "state/LineSlots.h"
#include "state/PaletteState.h"
#include "state/PickState.h"
#include "state/PickUiState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int64_t kMaxStripBytes = 4000000;
constexpr int kEmptyIndex = 64;
constexpr int64_t kMaxRectangleRasterBytes = 100000000;

int RoundPx(double v) { return int(std::lrint(v)); }

// Depth per time unit of the current profile; 1 when its time axis is not one of time.
float DepthPerTimeUnit() {
  if (!Profile.TimeAxisIsTime) return 1;
  float velocityFactor = 1, timeFactor = 1;
  std::string unit;
  DimensionFactors(velocityFactor, timeFactor, unit, true);
  return Plot.MediumVelocity * 0.5f * velocityFactor;
}

std::string NameOfPath(const std::string& Path) {
  const size_t p = Path.find_last_of("\\/");
  return p == std::string::npos ? Path : Path.substr(p + 1);
}

// The name of a file without its folder and extension.
std::string StemOfPath(const std::string& Path) {
  const std::string name = NameOfPath(Path);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A font measured as the printer measures it.
QFontMetricsF PrinterMetrics(const QFont& Font, int Dpi) {
  static QImage probe(1, 1, QImage::Format_RGB32);
  const int dpm = RoundPx(std::max(Dpi, 1) / 0.0254);
  probe.setDotsPerMeterX(dpm);
  probe.setDotsPerMeterY(dpm);
  return QFontMetricsF(Font, &probe);
}

// What a profile's header stores of how it is drawn. With "always each file"
// every printed line is drawn with its own, as the window draws it.
struct LinePlotSettings {
  Str20 PlotMode, WiggleLineStyle, AmplitudeUnit;
  int32_t PlotNthTrace = 1, PlotFirstTrace = 1, WiggleFillMode = 0, WiggleScaleNorm = 0, WiggleClip = 100;
  bool PlotShowWiggle = false;
  float PlotScale = 1, WiggleScale = 0, AmplitudeZeroLevel = 0;

  static LinePlotSettings Of(const DisplaySettings& P) {
    LinePlotSettings s;
    s.PlotMode = P.PlotMode, s.WiggleLineStyle = P.WiggleLineStyle, s.AmplitudeUnit = P.AmplitudeUnit;
    s.PlotNthTrace = P.PlotNthTrace, s.PlotFirstTrace = P.PlotFirstTrace, s.WiggleFillMode = P.WiggleFillMode;
    s.WiggleScaleNorm = P.WiggleScaleNorm, s.WiggleClip = P.WiggleClip, s.PlotShowWiggle = P.PlotShowWiggle;
    s.PlotScale = P.PlotScale, s.WiggleScale = P.WiggleScale, s.AmplitudeZeroLevel = P.AmplitudeZeroLevel;
    return s;
  }
  void ApplyTo(DisplaySettings& P) const {
    P.PlotMode = PlotMode, P.WiggleLineStyle = WiggleLineStyle, P.AmplitudeUnit = AmplitudeUnit;
    P.PlotNthTrace = PlotNthTrace, P.PlotFirstTrace = PlotFirstTrace, P.WiggleFillMode = WiggleFillMode;
    P.WiggleScaleNorm = WiggleScaleNorm, P.WiggleClip = WiggleClip, P.PlotShowWiggle = PlotShowWiggle;
    P.PlotScale = PlotScale, P.WiggleScale = WiggleScale, P.AmplitudeZeroLevel = AmplitudeZeroLevel;
  }
};

// The plot settings the header of line slot n's file stores; the current
// profile, the display settings and the slot's ranges stay as they were. In
// an overlay line 1 keeps the scales and fill it is shown with, as the
// window keeps them.
LinePlotSettings StoredPlotSettings(int n, const LinePlotSettings& Shown) {
  const DisplaySettings keptPlot = Plot;
  const ProfileState keptProfile = Profile;
  const std::string keptHeader = Files.HeaderFileName;
  const float ranges[] = {Slots.PlotXMin[n], Slots.PlotXMax[n], Slots.PlotYMin[n], Slots.PlotYMax[n],
                          Slots.PlotXRange[n], Slots.PlotYRange[n]};
  const bool keptShowErrors = Flags.ShowParameterFileErrors;
  // A header that cannot be read is told of once, where the line itself is read.
  Flags.ShowParameterFileErrors = false;
  Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[size_t(n)]);
  ReadParameterFile(n, 0, 0);
  Flags.ShowParameterFileErrors = keptShowErrors;
  LinePlotSettings s = Flags.ParameterFileReadError ? Shown : LinePlotSettings::Of(Plot);
  Plot = keptPlot;
  Profile = keptProfile;
  Files.HeaderFileName = keptHeader;
  Slots.PlotXMin[n] = ranges[0], Slots.PlotXMax[n] = ranges[1], Slots.PlotYMin[n] = ranges[2];
  Slots.PlotYMax[n] = ranges[3], Slots.PlotXRange[n] = ranges[4], Slots.PlotYRange[n] = ranges[5];
  if (n == 1 && Plot.SplitOverlay) {
    s.PlotScale = Shown.PlotScale;
    s.WiggleScale = Shown.WiggleScale;
    s.WiggleFillMode = Shown.WiggleFillMode;
  }
  return s;
}

struct PageRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

// The traces of the current profile between XStart and XEnd as a palette
// raster, one row per sample and one column per trace, or, with Columns
// between 1 and the number of traces, Columns columns each showing the trace
// nearest to its centre: a print narrower than the profile then prepares only
// the traces it shows. Consecutive records are read in runs; sparse ones one
// by one. Each prepared trace is mapped to its colours in one call.
QImage TraceRaster(float XStart, float XEnd, float YMin, float YMax, int Slot, RecordFile& F, int Columns = 0) {
  const int first = int(std::trunc((XStart - Profile.ProfileStart) / Profile.TraceIncrement));
  const int last = int(std::trunc((XEnd - Profile.ProfileStart) / Profile.TraceIncrement));
  const int s0 = int(std::trunc((YMin - Profile.StartTime) / Profile.TimeIncrement)) + 1;
  const int s1 = int(std::trunc((YMax - Profile.StartTime) / Profile.TimeIncrement)) + 1;
  const int traces = last - first + 1, samples = s1 - s0 + 1;
  if (traces < 1 || samples < 1) return {};
  const int width = Columns >= 1 && Columns < traces ? Columns : traces;
  QImage raster(width, samples, QImage::Format_Indexed8);
  if (raster.isNull()) return {};
  QList<QRgb> table(256);
  for (int c = 0; c < 256; ++c) table[c] = ColorOfIndex(std::min(c, 127)).rgb();
  raster.setColorTable(table);
  raster.fill(kEmptyIndex);
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  if (recordSize <= 0) return raster;
  // Trace number (1-based) shown in each column; 0 outside the file.
  std::vector<int> shown(size_t(width), 0);
  for (int c = 0; c < width; ++c) {
    const int t = width == traces ? c : int((int64_t(2 * c + 1) * traces) / (2 * int64_t(width)));
    const int i = first + 1 + t;
    if (i >= 1 && i <= Profile.NumberOfTraces) shown[size_t(c)] = i;
  }
  const bool sparse = traces >= 4 * width;
  const TRasterColorMapper mapper(false, 0, 0);
  // Columns are collected in tiles of kTile and written row by row, so that
  // the raster is walked along its rows, not down its columns.
  constexpr int kTile = 64;
  std::vector<uint8_t> tile(size_t(kTile) * size_t(samples));
  const int perRun = std::max(kTile, int(std::min<int64_t>(1024, (int64_t(4) << 20) / recordSize)) / kTile * kTile);
  std::vector<uint8_t> block(size_t(sparse ? 1 : perRun) * size_t(recordSize));
  int blockFirst = 0, blockCount = 0;  // traces now in the block
  const qsizetype stride = raster.bytesPerLine();
  uchar* bits = raster.bits();
  const auto record = [&](int i) -> const uint8_t* {
    if (i < blockFirst || i >= blockFirst + blockCount) {
      const int n = sparse ? 1 : std::min(perRun, Profile.NumberOfTraces - i + 1);
      // Read at its place, past the file's buffer: a sparse record read
      // through it would bring a megabyte around it each time.
      if (!F.ReadAt((int64_t(i) - 1) * recordSize, block.data(), int64_t(n) * recordSize)) return nullptr;
      blockFirst = i, blockCount = n;
    }
    return block.data() + size_t(i - blockFirst) * size_t(recordSize);
  };
  bool readFailed = false;
  for (int c0 = 0; c0 < width && !readFailed; c0 += kTile) {
    const int count = std::min(kTile, width - c0);
    std::fill(tile.begin(), tile.begin() + ptrdiff_t(count) * samples, uint8_t(kEmptyIndex + kRasterIndexBase));
    for (int k = 0; k < count; ++k) {
      const int i = shown[size_t(c0 + k)];
      if (i == 0) continue;
      uint8_t* colours = tile.data() + size_t(k) * size_t(samples);
      if (k > 0 && shown[size_t(c0 + k - 1)] == i) {
        std::copy_n(colours - samples, samples, colours);
        continue;
      }
      const uint8_t* data = record(i);
      if (!data) {
        readFailed = true;
        break;
      }
      UnpackTraceRecord(data, TraceData, Profile.NumberOfSamples);
      const float x = float(Profile.ProfileStart + (i - 1) * double(Profile.TraceIncrement));
      PrepareTraceForDisplay(s0, s1, 1, Slot, x, i);
      mapper.Map(&DisplayTrace.DisplayTraceData[1], samples, colours);
    }
    for (int r = 0; r < samples; ++r) {
      uchar* row = bits + r * stride + c0;
      for (int k = 0; k < count; ++k) row[k] = uchar(tile[size_t(k) * size_t(samples) + size_t(r)] - kRasterIndexBase);
    }
  }
  return raster;
}

// A raster of traces down its columns turned so that they run along its rows
// (one row per trace, one column per sample), as a turned display shows them.
QImage TurnedRaster(const QImage& Raster) {
  if (Raster.isNull() || !Plot.PlotRotated90) return Raster;
  QImage turned(Raster.height(), Raster.width(), QImage::Format_Indexed8);
  if (turned.isNull()) return {};
  turned.setColorTable(Raster.colorTable());
  for (int r = 0; r < Raster.height(); ++r) {
    const uchar* from = Raster.constScanLine(r);
    for (int c = 0; c < Raster.width(); ++c) turned.scanLine(c)[r] = from[c];
  }
  return turned;
}

// Pastes a raster stretched over a rectangle of the page. The page under the
// data area is white, so the AND transfer of a printer equals a copy here,
// which every page engine (PDF included) can draw. The strip goes in as
// true colour: a palette image is stretched by the painter many times
// slower, and the colours are the same.
void PasteRaster(QPainter& Canvas, const QImage& Raster, const QRect& Target) {
  if (Raster.isNull()) return;
  PasteStretched(Canvas, Raster.mirrored(Plot.FlipXAxis, Plot.PlotFlipYAxis).convertToFormat(QImage::Format_RGB32),
                 Target);
}

// The polarisation of trace i's group into the display buffer that colours
// its wiggle; the file position and the trace's header stay as they were.
void PrintThreeComponentValues(RecordFile& F, int i, int s0, int s1, int Slot, float x) {
  const TTraceHeaderRecord kept = CurrentTraceHeader;
  std::string name = F.FileName();
  float window = AnalysisTools.ThreeCompWindowTime;
  ReadThreeComponentValues(name, F, true, window, i, kept.FieldRecordNumber, AnalysisTools.ThreeCompColorTransfer, 1,
                           1, TraceData3, TraceData4);
  static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = kept;
  ReduceAndCutDisplayTrace(s0, s1, 1, Slot, x, 1);
}

void DrawWiggles(QPainter& Canvas, const PageRect& R, float XStart, float XEnd, float YMin, float YMax,
                 float DistancePerPixel, float TimePerPixel, int Slot, RecordFile& F) {
  const int s0 = std::max(int(std::trunc((YMin - Profile.StartTime) / Profile.TimeIncrement)) + 1, 1);
  const int s1 = std::min(int(std::trunc((YMax - Profile.StartTime) / Profile.TimeIncrement)) + 1,
                          int(Profile.NumberOfSamples));
  TraceDrawParams P;
  P.SampleOffset = 1;
  P.Count = s1 - s0 + 1;
  P.OriginX = XStart;
  P.OriginTime = YMin;
  P.StartTime = float(Profile.StartTime + (s0 - 1) * double(Profile.TimeIncrement));
  P.ProfileStart = float(Profile.ProfileStart);
  P.TraceIncrement = Profile.TraceIncrement;
  P.TimeIncrement = Profile.TimeIncrement;
  P.XUnitsPerPixel = DistancePerPixel;
  P.YUnitsPerPixel = TimePerPixel;
  // Turned, the traces run across the page: distance down, time to the right.
  const bool rotated = Plot.PlotRotated90;
  P.Top = rotated ? R.Left : R.Top;
  P.Left = rotated ? R.Top : R.Left;
  P.ExtentAcross = rotated ? R.Height() : R.Width();
  P.ExtentAlong = rotated ? R.Width() : R.Height();
  const bool threeComp = Plot.ThreeComponentMode && Plot.ThreeCompColored && Plot.ThreeCompColoredEnabled;
  const int nth = std::max(Plot.PlotNthTrace, 1);
  const int firstWiggle = Plot.PlotFirstTrace >= 1 && Plot.PlotFirstTrace <= nth ? Plot.PlotFirstTrace : 1;
  const int first = std::max(int(std::trunc((XStart - Profile.ProfileStart) / Profile.TraceIncrement)) + 1, 1);
  const int last = std::min(int(std::trunc((XEnd - Profile.ProfileStart) / Profile.TraceIncrement)) + 1,
                            Profile.NumberOfTraces);
  for (int i = first; i <= last; ++i) {
    if ((i - firstWiggle) % nth != 0) continue;
    const float x = float(Profile.ProfileStart + (i - 1) * double(Profile.TraceIncrement));
    const int column = RoundPx((x - XStart) / DistancePerPixel) + P.Left;
    if (column < P.Left || column > P.Left + P.ExtentAcross) continue;
    LargeSeek(F, int64_t(i) - 1);
    if (!ReadTraceRecord(F, TraceData, Profile.NumberOfSamples)) continue;
    if (threeComp) PrintThreeComponentValues(F, i, s0, s1, Slot, x);
    PrepareTraceForDisplay(s0, s1, 1, Slot, x, i);
    P.TraceNumber = i;
    int colorIndex = 0;
    if (std::abs(Plot.WiggleFillMode) < 100) DrawWiggleFill(Canvas, colorIndex, P);
    if (Plot.PlotShowWiggle || Plot.PlotMode != "Pointmode") DrawWiggleTrace(Canvas, P);
  }
}


// The samples of a raster as rectangles, one per run of equal colour down a
// trace. The runs are found in one pass and drawn colour by colour, so the
// pen and brush change at most 256 times. Returns the rectangles drawn; with
// StopOnCancel a Cancel ends the drawing and sets Cancelled.
int64_t PrintRasterRectangles(QPainter& Canvas, const QImage& Raster, const PageRect& R, float XStart, float YMin,
                              float YMax, float DistancePerPixel, float TimePerPixel, int FirstTrace,
                              int FirstSample, bool StopOnCancel, bool& Cancelled) {
  int w = int(std::trunc(Profile.TraceIncrement / DistancePerPixel));
  int h = int(std::trunc(Profile.TimeIncrement / TimePerPixel));
  if (w % 2) ++w;
  if (h % 2) ++h;
  std::array<std::vector<QRect>, 256> runs;
  const auto rowOf = [&](int sample) {
    const double t = Profile.StartTime + double(sample - 1) * Profile.TimeIncrement;
    return RoundPx((Plot.PlotFlipYAxis ? YMax - t : t - YMin) / TimePerPixel) + R.Top;
  };
  for (int c = 0; c < Raster.width(); ++c) {
    const int trace = FirstTrace + c;
    if (trace < 1 || trace > Profile.NumberOfTraces) continue;
    const int x = RoundPx((Profile.ProfileStart - XStart + (trace - 1) * double(Profile.TraceIncrement)) /
                          DistancePerPixel) + R.Left;
    for (int r = 0; r < Raster.height();) {
      const uchar index = Raster.constScanLine(r)[c];
      int end = r + 1;
      while (end < Raster.height() && Raster.constScanLine(end)[c] == index) ++end;
      int y0 = rowOf(FirstSample + r), y1 = rowOf(FirstSample + end - 1);
      if (y0 > y1) std::swap(y0, y1);
      const int top = std::max(y0 - h / 2 - 1, R.Top);
      runs[index].push_back(QRect(QPoint(x - w / 2 - 1, top), QPoint(x + w / 2 + 1, y1 + h / 2 + 1)));
      r = end;
    }
  }
  int64_t drawn = 0;
  SetProgressBar(256, 16);
  for (int c = 0; c < 256; ++c) {
    if (c % 16 == 0) {
      // The bar shows how far through the colours the print is.
      CurrentProgress().stepIt();
      if (!ProcessProgressEvents() && StopOnCancel) {
        Cancelled = true;
        break;
      }
    }
    if (runs[size_t(c)].empty()) continue;
    const QColor color = ColorOfIndex(std::min(c, 127));
    Canvas.setPen(color);
    Canvas.setBrush(color);
    for (const QRect& q : runs[size_t(c)]) Canvas.drawRect(q.adjusted(0, 0, -1, -1));
    drawn += int64_t(runs[size_t(c)].size());
  }
  Canvas.setBrush(Qt::NoBrush);
  return drawn;
}

// The picks of the current list over the page's data rectangle.
void PrintPicks(QPainter& Canvas, const PageRect& R, float XStart, float YMin, float YMax, float DistancePerPixel,
                float TimePerPixel) {
  const QFont& font = ProgramFonts.SymbolFont.Font;
  const QFontMetricsF symbol = PrinterMetrics(font, PrintSettings.PrinterDotsPerInchY);
  const int s = int(symbol.boundingRect("x").height() / 6);
  const int width = font.bold() ? 2 : 1, e = font.bold() ? 0 : 1;
  float velocityFactor = 1, timeFactor = 1;
  std::string unit;
  DimensionFactors(velocityFactor, timeFactor, unit, true);
  const double v = double(Plot.MediumVelocity) * velocityFactor;
  Canvas.save();
  Canvas.setFont(font);
  Canvas.setBackground(Qt::white);
  Canvas.setBackgroundMode(PickUi.PickCodeTransparent ? Qt::TransparentMode : Qt::OpaqueMode);
  const bool codeColors = GlobalSettings.PickUseCode && PickUi.PickUseLayerShowColorsBox;
  for (int32_t n = 1; n <= PicksHeld(Picks.PickCount, Picks.PickList); ++n) {
    const TPickRecord& p = Picks.PickList.Pick(n);
    double t = p.Time;
    if (Plot.PlotUseReductionVelocity && v != 0) t -= std::fabs(p.Distance - p.ShotX) / v;
    const int along = RoundPx((p.Distance - XStart) / DistancePerPixel);
    const int down = RoundPx((Plot.PlotFlipYAxis ? YMax - t : t - YMin) / TimePerPixel);
    const bool rotated = Plot.PlotRotated90;
    const int column = (rotated ? down : along) + R.Left;
    const int row = (rotated ? along : down) + R.Top;
    if (column < R.Left || column > R.Right || row < R.Top || row > R.Bottom) continue;
    Canvas.setPen(QPen(ColorValueToQColor(codeColors ? LayerColorOfCode(p.Code) : PickUi.PickColorPanelColor), width));
    if (GlobalSettings.PickSymbolSetting == 0) {
      // The end point of a stroke is not part of it.
      Canvas.drawLine(column - s, row - s, column + s + e - 1, row + s + e - 1);
      Canvas.drawLine(column - s, row + s, column + s + e - 1, row - s - e + 1);
    } else if (rotated) {
      Canvas.drawLine(column, row - s, column, row + s);
    } else {
      Canvas.drawLine(column - s, row, column + s, row);
    }
    if (PickUi.ShowPickCode)
      Canvas.drawText(QPointF(column + s + 2, row - symbol.height() / 2 + symbol.ascent()), QString::number(p.Code));
    // Pairs of difference picking: the second of each pair carries the time,
    // depth and (kept distance) distance difference to the first above it.
    if (PickUi.DifferencePick && n % 2 == 0 && GlobalSettings.ShowPickDifferences) {
      const TPickRecord& before = Picks.PickList.Pick(n - 1);
      const double dt = std::fabs(p.Time - before.Time);
      const std::pair<double, double> texts[] = {
          {dt, 2.5}, {dt * 0.5 * v, 1.5}, {std::fabs(p.Distance - before.Distance), 3.5}};
      Canvas.save();
      Canvas.setFont(ProgramFonts.NumberFont.Font);
      Canvas.setPen(ColorValueToQColor(ProgramFonts.NumberFont.Color));
      const QFontMetrics numbers = Canvas.fontMetrics();
      for (size_t k = 0; k < (GlobalSettings.UsePickDiffDistance ? 3u : 2u); ++k) {
        const QString text = QString::fromStdString(FormatFixed(texts[k].first, 0, GlobalSettings.PickDecimalPlaces));
        Canvas.drawText(QPoint(column - numbers.horizontalAdvance(text) / 2,
                               row - RoundPx(numbers.height() * texts[k].second) + numbers.ascent()),
                        text);
      }
      Canvas.restore();
    }
  }
  Canvas.restore();
}

// Header markers as squares and comment markers as their texts at the top of
// the data rectangle, for the traces of the page.
void PrintTraceMarkers(QPainter& Canvas, const PageRect& R, float XStart, float XEnd, float DistancePerPixel,
                       RecordFile& F) {
  const QFontMetricsF numbers = PrinterMetrics(ProgramFonts.NumberFont.Font, PrintSettings.PrinterDotsPerInchY);
  const int side = std::max(int(numbers.horizontalAdvance("H")), 1);
  const int first = std::max(int(std::trunc((XStart - Profile.ProfileStart) / Profile.TraceIncrement)) + 1, 1);
  const int last = std::min(int(std::trunc((XEnd - Profile.ProfileStart) / Profile.TraceIncrement)) + 1,
                            Profile.NumberOfTraces);
  const bool rotated = Plot.PlotRotated90;
  Canvas.save();
  Canvas.setFont(ProgramFonts.NumberFont.Font);
  for (int i = first; i <= last; ++i) {
    const double x = Profile.ProfileStart + (i - 1) * double(Profile.TraceIncrement);
    if (x < XStart || x > XEnd) continue;
    LargeSeek(F, int64_t(i) - 1);
    if (!ReadTraceRecord(F, TraceData, Profile.NumberOfSamples)) continue;
    const int32_t marker = CurrentTraceHeader.Marker;
    const bool header = Profile.MarkerMode == 1 && marker != 0 && Plot.ShowHeadermarker;
    const bool comment = marker > 100 && Plot.ShowCommentMarker;
    if (!header && !comment) continue;
    // Turned, the distance runs down the page and the markers stand at its left edge.
    const int at = RoundPx((x - XStart) / DistancePerPixel) + (rotated ? R.Top : R.Left);
    std::string text;
    if (comment) ReadCommentText(text, marker);
    if (comment && !text.empty()) {
      Canvas.setPen(Qt::black);
      Canvas.setBackground(Qt::white);
      Canvas.setBackgroundMode(GlobalSettings.CommentMarkerTransparent ? Qt::TransparentMode : Qt::OpaqueMode);
      const QString q = QString::fromStdString(text);
      if (rotated)
        Canvas.drawText(QPointF(R.Left, at - numbers.height() / 2 + numbers.ascent()), q);
      else
        Canvas.drawText(QPointF(at - numbers.horizontalAdvance(q) / 2, R.Top + numbers.ascent()), q);
      Canvas.setBackgroundMode(Qt::TransparentMode);
      if (!GlobalSettings.ConstructionChangeMarker.empty() && text.rfind(GlobalSettings.ConstructionChangeMarker, 0) == 0) {
        if (rotated) Canvas.drawLine(R.Left, at, R.Right, at);
        else Canvas.drawLine(at, R.Top, at, R.Bottom);
      }
    } else if (Plot.ShowHeadermarker) {
      Canvas.setPen(QPen(ColorValueToQColor(Plot.WiggleColor), PrintSettings.PrintLineWidth));
      Canvas.setBrush(Qt::white);
      if (rotated) Canvas.drawRect(R.Left, at - side / 2, side, side);
      else Canvas.drawRect(at - side / 2, R.Top, side, side);
    }
  }
  Canvas.restore();
}

}  // namespace

std::string ProfilePrintName(const std::string& FileName1) { return StemOfPath(FileName1); }

void PasteStretched(QPainter& Canvas, const QImage& Picture, const QRect& Target) {
  auto* page = dynamic_cast<QImage*>(Canvas.device());
  const QTransform& t = Canvas.deviceTransform();
  const QPoint shift(int(t.dx()), int(t.dy()));
  const QRect onPage = Target.translated(shift);
  const bool moved = t.type() <= QTransform::TxTranslate && t.dx() == shift.x() && t.dy() == shift.y();
  const bool clipped = Canvas.hasClipping() && (Canvas.clipRegion().rectCount() != 1 ||
                                                !Canvas.clipRegion().boundingRect().translated(shift).contains(onPage));
  const bool rowsOnly = page && page->format() == QImage::Format_RGB32 && Picture.format() == QImage::Format_RGB32 &&
                        moved && !clipped && Canvas.compositionMode() == QPainter::CompositionMode_SourceOver &&
                        Canvas.opacity() == 1 && !Canvas.renderHints().testFlag(QPainter::SmoothPixmapTransform) &&
                        Picture.width() == Target.width() && Picture.height() > 0 && page->rect().contains(onPage);
  if (!rowsOnly) {
    Canvas.drawImage(Target, Picture);
    return;
  }
  // The painter stretches an opaque picture of the target's width by
  // repeating its rows, resampling every pixel on the way. The same rows are
  // copied here; which row lands where is the painter's own choice, read off
  // a one-column picture of row numbers stretched the same way.
  QImage rowNumbers(1, Picture.height(), QImage::Format_RGB32);
  for (int r = 0; r < Picture.height(); ++r) rowNumbers.setPixel(0, r, 0xff000000u | uint(r));
  QImage rowMap(1, Target.height(), QImage::Format_RGB32);
  rowMap.fill(0xff000000u | uint(Picture.height()));
  {
    QPainter map(&rowMap);
    map.drawImage(QRect(0, 0, 1, Target.height()), rowNumbers);
  }
  const size_t rowBytes = size_t(Target.width()) * sizeof(QRgb);
  for (int y = 0; y < Target.height(); ++y) {
    const int r = int(rowMap.pixel(0, y) & 0xffffffu);
    if (r >= Picture.height()) continue;
    std::memcpy(page->scanLine(onPage.top() + y) + size_t(onPage.left()) * sizeof(QRgb), Picture.constScanLine(r),
                rowBytes);
  }
}

int FastPrintStripCount(int TraceCount, int SampleCount, int MaxScansPerPartition) {
  const int64_t rowBytes = (int64_t(TraceCount) + 3) / 4 * 4;
  const int64_t bytes = rowBytes * SampleCount;
  if (MaxScansPerPartition > 0 && MaxScansPerPartition < TraceCount) {
    int n = TraceCount / MaxScansPerPartition + (TraceCount % MaxScansPerPartition ? 1 : 0);
    return std::max<int64_t>(n, bytes / kMaxStripBytes + 1);
  }
  if (bytes > kMaxStripBytes) return int(bytes / kMaxStripBytes + 1);
  return 0;
}

TFastPrintResult FastPrintProfile(const std::string& DataFileName, int Slot, float XStart, float XEnd, float YMin,
                                  float YMax, int Columns, bool FastPrint) {
  TFastPrintResult r;
  if (DataFileName.empty()) return r;
  const ProfileState profile = Profile;
  const ProfileFileNames files = Files;
  const LineSlotState slotsBefore = Slots;
  const auto done = [&]() -> TFastPrintResult& {
    Profile = profile;
    Files = files;
    Slots = slotsBefore;
    return r;
  };
  Files.HeaderFileName = HeaderFileNameFromDataName(DataFileName);
  ReadParameterFile(Slot, 1, 0);
  bool notLoaded = Flags.ParameterFileReadError;
  if (!notLoaded) CheckProfileLoaded(notLoaded, DataFileName);
  if (notLoaded) {
    r.Error = true;
    return done();
  }
  const int traces = int(std::trunc((XEnd - Profile.ProfileStart) / Profile.TraceIncrement)) -
                     int(std::trunc((XStart - Profile.ProfileStart) / Profile.TraceIncrement)) + 1;
  const int samples = int(std::trunc((YMax - Profile.StartTime) / Profile.TimeIncrement)) -
                      int(std::trunc((YMin - Profile.StartTime) / Profile.TimeIncrement)) + 1;
  if (traces < 1 || samples < 1) {
    ShowErrorOk("plot range <= 0");
    r.Error = true;
    return done();
  }
  if (FastPrint) {
    const int strips = FastPrintStripCount(traces, samples, PrintSettings.MaxScansPerPartition);
    if (strips > 0) {
      r.NeedsStrips = true;
      r.StripCount = strips;
      return done();
    }
  } else if ((int64_t(traces) + 3) / 4 * 4 * samples > kMaxRectangleRasterBytes) {
    ShowErrorOk("bitmap too big - decrease plot size");
    r.Error = true;
    return done();
  }
  RecordFile F;
  if (!OpenTraceFileForReading(F, DataFileName)) {
    ShowErrorOk("error during opening file " + ShownName(DataFileName));
    r.Error = true;
    return done();
  }
  r.Raster = TraceRaster(XStart, XEnd, YMin, YMax, Slot, F, Columns);
  return done();
}

std::string PrinterTitleOfFile(const std::string& FileName1) {
  std::string t = NameOfPath(FileName1);
  for (char& c : t) {
    if (c == ',' || c == '.' || c == '/' || c == ':') c = '_';
    c = char(std::toupper(static_cast<unsigned char>(c)));
  }
  return t;
}

bool PrintProfile(const TPrintProfileRequest& Request, PrintDevice& Device) {
  PrintSettingsState& s = PrintSettings;
  // A flag left from before (Esc in the 2D window, a Cancel while nothing
  // ran, a step that failed) would stop the traces before the first colour.
  if (!Request.SizeOnly && !Request.OneOfSeveral) Flags.CancelFlag = false;
  const int slot = 1;
  const bool severalLines = Plot.PlotShowSecondLine;
  // With the layer show the interpretation is line 2, over line 1's ranges.
  const bool layerShow = Request.LayerShowDown;
  // With the current zoom the lines are printed over their shown window
  // edges; the plot ranges are theirs again however the print ends.
  struct KeptPlotRanges {
    bool Kept = false;
    LineSlotState Ranges;
    ~KeptPlotRanges() {
      if (!Kept) return;
      for (int n = 1; n <= 4; ++n) {
        Slots.PlotXMin[n] = Ranges.PlotXMin[n], Slots.PlotXMax[n] = Ranges.PlotXMax[n];
        Slots.PlotYMin[n] = Ranges.PlotYMin[n], Slots.PlotYMax[n] = Ranges.PlotYMax[n];
      }
    }
  } keptRanges;
  const auto applyCurrentZoom = [&] {
    if (!Request.UseCurrentZoom) return;
    for (int n = 1; n <= 4; ++n) {
      const PlotSlotView& v = Slots.View[size_t(layerShow && n == 2 ? 1 : n)];
      Slots.PlotXMin[n] = float(v.PlotOriginX), Slots.PlotXMax[n] = float(v.PlotEndX);
      Slots.PlotYMin[n] = float(v.PlotOriginY), Slots.PlotYMax[n] = float(v.PlotEndY);
    }
  };
  if (Request.UseCurrentZoom) {
    keptRanges.Ranges = Slots;
    keptRanges.Kept = true;
    applyCurrentZoom();
  }
  const int lineCount = severalLines || layerShow ? std::clamp(int(Slots.ShownLineCount), 1, 4) : 1;
  const bool printLine = !layerShow || Request.PrintLine;
  const bool interpretation = layerShow && Request.PrintLayerShow;
  const bool interpretationPanel = interpretation && printLine && lineCount >= 2;
  std::array<float, 5> xRanges{}, yRanges{};
  for (int n = 1; n <= lineCount; ++n) {
    const int of = layerShow ? 1 : n;
    xRanges[size_t(n)] = Slots.PlotXMax[of] - Slots.PlotXMin[of];
    yRanges[size_t(n)] = Slots.PlotYMax[of] - Slots.PlotYMin[of];
  }
  const float xRange = *std::max_element(xRanges.begin() + 1, xRanges.begin() + 1 + lineCount);
  float xMagnitude = 0;
  for (int n = 1; n <= lineCount; ++n) {
    const int of = layerShow ? 1 : n;
    xMagnitude = std::max({xMagnitude, std::fabs(Slots.PlotXMin[of]), std::fabs(Slots.PlotXMax[of])});
  }
  const float yRange = *std::max_element(yRanges.begin() + 1, yRanges.begin() + 1 + lineCount);
  if (Plot.PlotMode == "Pointmode" && Plot.UseTraceHeaderDistances) {
    ShowErrorOk("pointmode with activated option TraceHeaderDistancies not supported for printing");
    return false;
  }
  if (xRange <= 0 || yRange <= 0) {
    ShowErrorOk("axis range <= 0");
    return false;
  }
  if (!Request.SizeOnly && Files.DataFileNames[1].empty()) {
    ShowErrorOk("no primary file loaded");
    return false;
  }
  if (s.PrintPageBlockingMode && s.PrintPageBlockingValue <= 0) {
    ShowErrorOk("page blocking activated - profile length / page <= 0");
    return false;
  }
  if (s.PrintXScaleMode && s.PrintXScaleRelation <= 0) {
    ShowErrorOk("X-Scale <= 0");
    return false;
  }
  if (s.PrintYScaleMode && s.PrintYScaleRelation <= 0) {
    ShowErrorOk("Y-Scale <= 0");
    return false;
  }
  float unitsPerMetre = 1;
  DistanceUnitsPerMeter(unitsPerMetre);
  if (unitsPerMetre <= 0) unitsPerMetre = 1;
  if (s.PrintXScaleMode)
    s.PrintXAxisLength =
        (s.PrintPageBlockingMode ? s.PrintPageBlockingValue : xRange) / s.PrintXScaleRelation * (100 / unitsPerMetre);
  if (s.PrintYScaleMode) {
    // With a depth axis or the interpretation the y scale is one of depth.
    const float depthFactor = layerShow || Plot.PlotShowDepthAxis ? DepthPerTimeUnit() : 1;
    s.PrintYAxisLength = yRange * depthFactor / s.PrintYScaleRelation * (100 / unitsPerMetre);
  }

  const bool savedLandscape = Device.Landscape();
  Device.SetTitle(Request.UseFileNameForPrinterTitle ? PrinterTitleOfFile(Request.FileName1) : "vorlen output");
  Device.SetLandscape(s.PrintLandscapeMode);
  const auto restore = [&] { Device.SetLandscape(savedLandscape); };
  // A print refused after its document began leaves no document behind.
  const auto endDoc = [&] {
    if (!Request.SizeOnly) Device.AbortDoc();
    restore();
  };
  const std::string printed = Request.FileName1.empty() ? Files.DataFileNames[1] : Request.FileName1;
  Device.SetDocumentName(Request.DocumentName.empty() ? ProfilePrintName(printed) : Request.DocumentName);
  if (!Request.SizeOnly && !Device.BeginDoc()) {
    restore();
    ShowErrorOk(PrinterDeviceErrorText(Device));
    return false;
  }
  bool failed = false;
  ReadPrinterCaps(Device.Caps(), failed);
  if (failed) {
    endDoc();
    ShowErrorOk("error in printer device");
    return false;
  }
  if (s.PrinterWithoutCurveCaps) {
    if (s.PrintWithFrame || s.PrintAutoCenter || s.PrintPageBlockingMode)
      ShowWarning("banner print - no automatic center,no page blocking and no print frame");
    s.PrintWithFrame = s.PrintAutoCenter = s.PrintPageBlockingMode = false;
    if (s.PrintLeftBorder > 0) {
      ShowWarning("banner print - left boundary is set to 0");
      s.PrintLeftBorder = 0;
    }
  }
  const QFontMetricsF text = PrinterMetrics(ProgramFonts.TextFont.Font, s.PrinterDotsPerInchY);
  const QFontMetricsF numbers = PrinterMetrics(ProgramFonts.NumberFont.Font, s.PrinterDotsPerInchY);
  TPageLayoutInputs in;
  in.H = float(text.height());
  in.D = float(numbers.height());
  in.ShowAxis = Plot.PlotShowAxis;
  in.ShowDepthAxis = Plot.PlotShowDepthAxis;
  in.SecondComment = !Profile.CommentText[2].empty();
  in.ColorBar = Request.ShowColorBar;
  in.ShowSecondLine = severalLines;
  in.LayerShowDown = layerShow;
  in.PrintLine = Request.PrintLine;
  in.PrintLayerShow = Request.PrintLayerShow;
  in.SplitHorizontal = Plot.SplitHorizontal;
  in.SplitVertical = Plot.SplitVertical;
  in.ShownLineCount = lineCount;
  in.XRange = xRanges;
  in.LargestXRange = xRange;
  in.XMagnitude = xMagnitude;
  in.UnitsPerMeter = unitsPerMetre;
  in.SizeOnly = Request.SizeOnly;
  // Survey coordinates down the left edge (a time slice's northings, a
  // turned profile's distances) can need more room than the label band.
  if (Plot.PlotShowAxis && s.PrinterPixelsPerCmX > 0) {
    std::vector<std::string> numbers;
    for (int n = 1; n <= lineCount; ++n) {
      const int of = layerShow ? 1 : n;
      const std::vector<std::string> more =
          Plot.PlotRotated90
              ? LinearAxisNumberTextsAnyLength(Slots.PlotXMin[of], Slots.PlotXMax[of], Slots.XAxisIncrement[of])
              : LinearAxisNumberTextsAnyLength(Slots.PlotYMin[of], Slots.PlotYMax[of], Slots.YAxisIncrement[of]);
      numbers.insert(numbers.end(), more.begin(), more.end());
    }
    QImage probe(1, 1, QImage::Format_RGB32);
    const int dpm = RoundPx(std::max(s.PrinterDotsPerInchY, 1) / 0.0254);
    probe.setDotsPerMeterX(dpm);
    probe.setDotsPerMeterY(dpm);
    const int band = int(std::ceil(2 * in.H + 3 * in.D));
    in.LeftNumbersCm = float(VerticalAxisMargin(numbers, RoundPx(0.1 * s.PrinterPixelsPerCmY), band, &probe)) /
                       s.PrinterPixelsPerCmX;
  }
  TPageLayout L = ComputePageLayout(in, failed);
  if (failed) {
    endDoc();
    return false;
  }
  if (Request.SizeOnly) {
    restore();
    return true;
  }
  if (s.PrintPageCount > 1 && Plot.FlipXAxis) {
    endDoc();
    ShowErrorOk("flipXAxis only allowed for printing on one single page");
    return false;
  }
  // Every printed line with its own header, trace file and page range.
  struct PrintedLine {
    ProfileState Header;
    RecordFile File;
    float PageStart = 0, PageEnd = 0, PageRange = 0;
    bool Open = false;
    LinePlotSettings Settings;
  };
  std::array<PrintedLine, 5> lines;
  const std::string primaryHeader = Files.HeaderFileName;
  const LinePlotSettings shownSettings = LinePlotSettings::Of(Plot);
  const bool eachFile = Plot.LoadPlotSettingsAlways && !layerShow;
  for (int n = 1; n <= (layerShow ? 1 : lineCount); ++n) {
    PrintedLine& line = lines[size_t(n)];
    line.Settings = eachFile && !Files.DataFileNames[size_t(n)].empty() ? StoredPlotSettings(n, shownSettings)
                                                                         : shownSettings;
    if (n > 1) {
      if (Files.DataFileNames[n].empty()) continue;
      Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[n]);
      ReadParameterFile(n, 2, 0);
      if (Flags.ParameterFileReadError) {
        Profile = lines[1].Header;
        continue;
      }
    }
    // The components of a group line up as on the screen.
    if (n > 1) Profile.ProfileStart -= ThreeComponentSlotShift(n) * double(Profile.TraceIncrement);
    line.Header = Profile;
    line.Open = OpenTraceFileForReading(line.File, Files.DataFileNames[n]);
    // A header read lets the ranges follow the file again.
    applyCurrentZoom();
    line.PageStart = line.PageEnd = Slots.PlotXMin[n];
    line.PageRange = L.PageRange[size_t(n)];
    Profile = lines[1].Header;
  }
  Files.HeaderFileName = primaryHeader;
  if (!lines[1].Open) {
    endDoc();
    ShowErrorOk("error during opening file " + ShownName(Files.DataFileNames[1]));
    return false;
  }
  RecordFile& F = lines[1].File;
  const float ppx = s.PrinterPixelsPerCmX, ppy = s.PrinterPixelsPerCmY;
  const float pixelsPerScreenPixel =
      Request.ImageWidth < 1 ? 1 : float(RoundPx(s.PrintXAxisLength * ppx)) / float(Request.ImageWidth);
  const TColorValue savedWiggleColor = Plot.WiggleColor;
  if (Plot.WiggleColor == kColorWhite) Plot.WiggleColor = kColorBlack;
  const TColorValue printWiggleColor = Plot.WiggleColor;
  for (PrintedLine& line : lines) line.Settings.WiggleScale *= pixelsPerScreenPixel;
  // Each line is drawn with its settings; the window's come back at the end.
  const auto takeLineSettings = [&](int n) { lines[size_t(n)].Settings.ApplyTo(Plot); };
  takeLineSettings(1);
  const bool savedManual = Plot.PlotManualScaling;
  const bool several = s.PrintPageCount > 1;
  float pageAxis = L.PageXAxisLength;
  bool ok = true, cancelled = false;
  QPainter& canvas = *Device.Canvas();
  const int gap = RoundPx(0.1 * ppy);
  int ml = RoundPx(L.LeftLabelCm * ppx), mt = RoundPx(L.TopLabelCm * ppy);
  // A roll printer's banner: its first pages go without the depth axis and
  // the colour bar, its later ones without the time-axis labels and the left
  // border; each change lays the page out again.
  const bool banner = s.PrinterWithoutCurveCaps && several;
  const bool savedDepthAxis = Plot.PlotShowDepthAxis;
  bool colorBar = Request.ShowColorBar, axisLabelling = true;
  const auto layOutAgain = [&] {
    in.ShowDepthAxis = Plot.PlotShowDepthAxis;
    in.ColorBar = colorBar;
    in.AxisLabelling = axisLabelling;
    in.FirstCall = false;
    L = ComputePageLayout(in, failed);
    pageAxis = L.PageXAxisLength;
    for (int n = 1; n <= 4; ++n) lines[size_t(n)].PageRange = L.PageRange[size_t(n)];
    ml = RoundPx(L.LeftLabelCm * ppx), mt = RoundPx(L.TopLabelCm * ppy);
    return !failed;
  };
  if (banner) {
    Plot.PlotShowDepthAxis = colorBar = false;
    ok = layOutAgain();
  }

  // The traces of line slot n in R; false after a refusal.
  const auto drawTraces = [&](const PageRect& R, float pageStart, float pageEnd, float yMin, float yMax, float dpp,
                              float tpp, int n, RecordFile& file) {
    canvas.save();
    canvas.setClipRect(QRect(R.Left, R.Top, R.Width() + 1, R.Height() + 1));
    // Three-component mode prints each line's component as the screen shows it.
    const int32_t keptNth = Plot.PlotNthTrace, keptFirst = Plot.PlotFirstTrace;
    if (Plot.ThreeComponentMode) ThreeComponentWiggleTraces(n, Plot.PlotNthTrace, Plot.PlotFirstTrace);
    struct RestoreWiggleTraces {
      int32_t nth, first;
      ~RestoreWiggleTraces() { Plot.PlotNthTrace = nth, Plot.PlotFirstTrace = first; }
    } restoreWiggleTraces{keptNth, keptFirst};
    const bool pointMode = Plot.PlotMode == "Pointmode";
    if (pointMode && Plot.PlotRotated90 && !Request.FastPrint) {
      canvas.restore();
      ShowErrorOk("fast print must be activated for rotated90degree display");
      return false;
    }
    if (pointMode) {
      const int traces = int(std::trunc((pageEnd - Profile.ProfileStart) / Profile.TraceIncrement)) -
                         int(std::trunc((pageStart - Profile.ProfileStart) / Profile.TraceIncrement)) + 1;
      const int samples = int(std::trunc((yMax - Profile.StartTime) / Profile.TimeIncrement)) -
                          int(std::trunc((yMin - Profile.StartTime) / Profile.TimeIncrement)) + 1;
      const int strips = Request.FastPrint ? FastPrintStripCount(traces, samples, s.MaxScansPerPartition) : 0;
      if (!Request.FastPrint) {
        if ((int64_t(traces) + 3) / 4 * 4 * samples > kMaxRectangleRasterBytes) {
          canvas.restore();
          ShowErrorOk("bitmap too big - decrease plot size");
          return false;
        }
        const int firstTrace = int(std::trunc((pageStart - Profile.ProfileStart) / Profile.TraceIncrement)) + 1;
        const int firstSample = int(std::trunc((yMin - Profile.StartTime) / Profile.TimeIncrement)) + 1;
        const int64_t drawn =
            PrintRasterRectangles(canvas, TraceRaster(pageStart, pageEnd, yMin, yMax, n, file), R, pageStart, yMin,
                                  yMax, dpp, tpp, firstTrace, firstSample, !Request.OneOfSeveral, cancelled);
        AddStatusLine(std::to_string(drawn) + " rectangles printed");
        if (cancelled) {
          canvas.restore();
          return false;
        }
      } else {
        // The distance runs across the page, or down it when the display is turned.
        const bool rotated = Plot.PlotRotated90;
        const int along = rotated ? R.Height() : R.Width();
        const auto stripAt = [&](int offset, int size) {
          return rotated ? QRect(R.Left, R.Top + offset, R.Width(), size) : QRect(R.Left + offset, R.Top, size, R.Height());
        };
        if (strips <= 0) {
          PasteRaster(canvas, TurnedRaster(TraceRaster(pageStart, pageEnd, yMin, yMax, n, file, along)), stripAt(0, along));
        } else {
          // Every strip keeps the page's distance per pixel; the rest takes the remaining pixels.
          const int u = along / strips, rest = along - strips * u;
          const float perStrip = (pageEnd - pageStart) * float(u) / float(along);
          for (int k = 1; k <= strips; ++k) {
            const float a = pageStart + float(k - 1) * perStrip;
            const int offset = Plot.FlipXAxis ? rest + (strips - k) * u : (k - 1) * u;
            PasteRaster(canvas, TurnedRaster(TraceRaster(a, a + perStrip, yMin, yMax, n, file, u)), stripAt(offset, u));
          }
          const float done = pageStart + float(strips) * perStrip;
          if (rest > 0 && done < pageEnd)
            PasteRaster(canvas, TurnedRaster(TraceRaster(done, pageEnd, yMin, yMax, n, file, rest)),
                        stripAt(Plot.FlipXAxis ? 0 : strips * u, rest));
        }
      }
    }
    if (!pointMode || Plot.PlotShowWiggle) {
      canvas.setPen(QPen(ColorValueToQColor(Plot.WiggleColor), s.PrintLineWidth));
      DrawWiggles(canvas, R, pageStart, pageEnd, yMin, yMax, dpp, tpp, n, file);
    }
    canvas.restore();
    return true;
  };

  // The distance axes of the pages after the first keep the increment their
  // first page was numbered with: a last page shortened to the rest of the
  // profile would otherwise number its short range so densely that its
  // labels pile up.
  std::array<float, 5> distanceIncrements{};
  for (int n = 1; n <= 4; ++n) distanceIncrements[size_t(n)] = Slots.XAxisIncrement[n];
  const auto keepDistanceIncrement = [&](int n, int p) {
    struct Kept {
      bool manual;
      ~Kept() { Plot.ManualAxisIncrements = manual; }
    };
    const bool manual = Plot.ManualAxisIncrements;
    if (p > 1 && distanceIncrements[size_t(n)] > 0) Plot.ManualAxisIncrements = true;
    return Kept{manual};
  };

  // The room right of a panel's horizontal axis for its last number: the
  // depth axis's label margin, else none (the frame or the next panel stands
  // there); a banner's pieces join, so a number cut at one edge is finished
  // by the next piece.
  const auto roomAfter = [&] {
    if (banner) return kAxisRoomAsUsual;
    return Plot.PlotShowDepthAxis ? RoundPx(L.RightLabelCm * ppx) : 0;
  };

  // Distance, time and depth axes of line slot n around R.
  const auto drawAxes = [&](const PageRect& R, float pageStart, float pageEnd, float yMin, float yMax, float dpp,
                            float tpp, int n, int p) {
    canvas.setPen(QPen(ColorValueToQColor(ProgramFonts.NumberFont.Color), s.PrintLineWidth));
    if (!Plot.PlotShowAxis) return;
    float& xInc = distanceIncrements[size_t(n)];
    float yInc = Slots.YAxisIncrement[n];
    canvas.setFont(ProgramFonts.NumberFont.Font);
    std::string timeCaption = Plot.YAxisCaption;
    if (Plot.PlotUseReductionVelocity) AppendReductionVelocityText(timeCaption);
    const bool depthAxis = Plot.PlotShowDepthAxis && (p == s.PrintPageCount || !s.PrinterWithoutCurveCaps);
    if (Plot.PlotRotated90) {
      // Distance down the left edge, time along the top, depth along the bottom.
      {
        const auto kept = keepDistanceIncrement(n, p);
        DrawTimeDistanceAxes(R.Left - gap, R.Top, R.Width(), R.Height(), pageStart, pageEnd, dpp, xInc, 1,
                             kAxisVertical, 1, true, Plot.PlotShowGrid, Plot.XAxisCaption, canvas, ml, mt, false);
      }
      Plot.PlotManualScaling = savedManual;
      DrawTimeDistanceAxes(R.Left, R.Top - gap, R.Width(), R.Height(), yMin, yMax, tpp, yInc, -1, kAxisHorizontal, 1,
                           axisLabelling, Plot.PlotShowGrid && !Plot.PlotShowDepthAxis, timeCaption, canvas, ml, mt,
                           false, roomAfter());
      if (!depthAxis) return;
      const float f = DepthPerTimeUnit();
      float depthInc = Plot.ManualAxisIncrements && Slots.DepthAxisIncrement[n] > 0 ? Slots.DepthAxisIncrement[n]
                                                                                     : yInc * f;
      std::string title;
      BuildDepthAxisTitle(title, Profile.TimeAxisIsTime, kPlotKindSequenceWindow);
      DrawTimeDistanceAxes(R.Left, R.Bottom + gap, R.Width(), R.Height(), f * yMin, f * yMax, f * tpp, depthInc, 1,
                           kAxisHorizontal, 1, true, Plot.PlotShowGrid, title, canvas, ml, mt, false, roomAfter());
      return;
    }
    {
      const auto kept = keepDistanceIncrement(n, p);
      if (Plot.PlotFlipYAxis)
        DrawTimeDistanceAxes(R.Left, R.Bottom + gap, R.Width(), R.Height(), pageStart, pageEnd, dpp, xInc, 1,
                             kAxisHorizontal, 1, true, Plot.PlotShowGrid, Plot.XAxisCaption, canvas, ml, mt, false,
                             roomAfter());
      else
        DrawTimeDistanceAxes(R.Left, R.Top - gap, R.Width(), R.Height(), pageStart, pageEnd, dpp, xInc, -1,
                             kAxisHorizontal, Plot.FlipXAxis ? -1 : 1, true, Plot.PlotShowGrid, Plot.XAxisCaption,
                             canvas, ml, mt, false, roomAfter());
    }
    Plot.PlotManualScaling = savedManual;
    DrawTimeDistanceAxes(R.Left - gap, R.Top, R.Width(), R.Height(), yMin, yMax, tpp, yInc, 1, kAxisVertical,
                         Plot.PlotFlipYAxis ? -1 : 1, axisLabelling, Plot.PlotShowGrid && !Plot.PlotShowDepthAxis,
                         timeCaption, canvas, ml, mt, false);
    if (depthAxis) {
      const float f = DepthPerTimeUnit();
      float depthInc = Plot.ManualAxisIncrements && Slots.DepthAxisIncrement[n] > 0 ? Slots.DepthAxisIncrement[n]
                                                                                     : yInc * f;
      std::string title;
      BuildDepthAxisTitle(title, Profile.TimeAxisIsTime, kPlotKindSequenceWindow);
      const int rm = RoundPx(L.RightLabelCm * ppx);
      if (Plot.NonLinearDepthAxis && !Plot.PlotFlipYAxis) {
        // The depths the 1D model reaches at the times.
        DrawDepthAxis(R.Right + gap, R.Top, R.Width(), R.Height(), yMin, yMax, tpp, f, depthInc, -1, kAxisVertical, 1,
                      true, Plot.PlotShowGrid, title, canvas, rm, mt, false);
      } else if (ElevationAxisSet()) {
        const float r = ElevationReference();
        DrawTimeDistanceAxes(R.Right + gap, R.Top, R.Width(), R.Height(), r - f * yMax, r - f * yMin, f * tpp,
                             depthInc, -1, kAxisVertical, Plot.PlotFlipYAxis ? 1 : -1, true, Plot.PlotShowGrid, title,
                             canvas, rm, mt, false);
      } else {
        DrawTimeDistanceAxes(R.Right + gap, R.Top, R.Width(), R.Height(), f * yMin, f * yMax, f * tpp, depthInc, -1,
                             kAxisVertical, Plot.PlotFlipYAxis ? -1 : 1, true, Plot.PlotShowGrid, title, canvas, rm,
                             mt, false);
      }
    }
  };

  // Cores, adaptation objects, the layer show (line 1 only) and isolines of line slot n in R.
  const auto drawOverlays = [&](const PageRect& R, float pageStart, float pageEnd, float yMin, float yMax, float dpp,
                                float tpp, int n, int p, bool withLayerShow) {
    TPrintOverlayFrame frame;
    frame.DataArea = QRect(R.Left, R.Top, R.Width(), R.Height());
    frame.XStart = pageStart, frame.XEnd = pageEnd, frame.YMin = yMin, frame.YMax = yMax;
    frame.DistancePerPixel = dpp, frame.TimePerPixel = tpp, frame.Slot = n;
    frame.Dpi = s.PrinterDotsPerInchY, frame.Page = p;
    // Over the profile the boundaries' times; the depth section too when it has no panel of its own.
    frame.LayerShowTimes = !layerShow || Request.PrintLine;
    frame.LayerShowDepths = !layerShow || (interpretation && !interpretationPanel);
    canvas.save();
    canvas.setClipRect(frame.DataArea);
    if (withLayerShow) DrawPrintOverlays(canvas, frame);
    else if (n == 2 && CurrentPrintCoreOverlay()) CurrentPrintCoreOverlay()->Draw(canvas, frame);
    canvas.restore();
    if (Plot.ShowIsolines)
      PlotIsolines(canvas, Files.DataFileNames[size_t(n)], R.Left, frame.DataArea, R.Top, tpp, dpp, yMax, yMin,
                   pageEnd, pageStart);
  };

  // Where the caption of the axis above a panel stands: centred over it.
  const auto captionAbove = [&](const PageRect& R, float pageStart, float pageEnd, float yMin, float yMax, int n) {
    std::pair<float, float> span{0, 0};
    if (!Plot.PlotShowAxis || Plot.PlotFlipYAxis) return span;
    std::string caption = Plot.XAxisCaption;
    float from = pageStart, to = pageEnd, increment = distanceIncrements[size_t(n)];
    if (Plot.PlotRotated90) {
      caption = Plot.YAxisCaption;
      if (Plot.PlotUseReductionVelocity) AppendReductionVelocityText(caption);
      from = yMin, to = yMax, increment = Slots.YAxisIncrement[n];
    }
    const std::string title = ChooseAxisScale(from, to, increment, caption, R.Height(), false).Title;
    const float half = float(text.horizontalAdvance(QString::fromStdString(title))) / 2;
    const float centre = float(R.Left) + float(R.Width()) / 2;
    return std::pair<float, float>{centre - half, centre + half};
  };

  // Room a page gives each panel beyond its label margins, left and right of
  // its plot, where the plot is too narrow for the texts above it; set for
  // each page.
  int roomLeftPx = 0, roomRightPx = 0;
  const auto namesShown = [&](int p) { return s.PrintWithFileName && (p == 1 || !banner); };

  // File name and file comment of a panel. Taken holds what already stands
  // on the line of the name (the captions above the panels of its row, the
  // names placed before): a name that would run into one of them (a page
  // too narrow for both) goes on past it, and then takes its place there.
  const auto drawTexts = [&](const PageRect& R, const std::string& name, int p,
                             std::vector<std::pair<float, float>>& taken) {
    canvas.setPen(QPen(ColorValueToQColor(ProgramFonts.TextFont.Color), s.PrintLineWidth));
    canvas.setFont(ProgramFonts.TextFont.Font);
    const float xText = float(R.Left - roomLeftPx) - L.LeftLabelCm * ppx + 0.2f * ppx;
    const float yText = float(R.Top) - L.TopLabelCm * ppy + 0.2f * ppy;
    QString shownName = QString::fromStdString(name);
    const float space = 0.2f * ppx;
    float width = float(text.horizontalAdvance(shownName));
    float xName = xText;
    for (bool moved = true; moved;) {
      moved = false;
      for (const auto& [left, right] : taken)
        if (right > left && xName + width + space > left && xName < right + space) {
          xName = right + space;
          moved = true;
        }
    }
    // A sheet too narrow for the room beside the plot: the name keeps to its
    // own cell, shortened to what is free before the next text there.
    const float cellRight = float(R.Right + roomRightPx) + L.RightLabelCm * ppx;
    if (xName + width > cellRight) {
      xName = xText;
      float free = cellRight - space - xText;
      for (const auto& [left, right] : taken)
        if (right > left && right > xText) free = std::min(free, left - space - xText);
      shownName = text.elidedText(shownName, Qt::ElideRight, std::max(free, 0.0f));
      width = float(text.horizontalAdvance(shownName));
    }
    if (namesShown(p)) {
      canvas.drawText(QPointF(xName, yText + float(text.ascent())), shownName);
      taken.emplace_back(xName, xName + width);
    }
    if (s.PrintWithComment && (p == 1 || s.PrintPageBlockingMode)) {
      const float h = float(text.height());
      const float base = float(R.Bottom) + L.CommentCm * ppy;
      canvas.drawText(QPointF(xText, base - 2.4f * h + float(text.ascent())),
                      QString::fromStdString(Profile.CommentText[1]));
      if (!Profile.CommentText[2].empty())
        canvas.drawText(QPointF(xText, base - 1.2f * h + float(text.ascent())),
                        QString::fromStdString(Profile.CommentText[2]));
    }
  };

  // The layer show's depth section in R over line 1's distances, with its
  // distance axis and a depth axis of the times' depths.
  const auto drawInterpretation = [&](const PageRect& R, float pageStart, float pageEnd, float yMin, float yMax,
                                      int p) {
    const float dpp = std::fabs(pageEnd - pageStart) / float(R.Width());
    const float tpp = std::fabs(yMax - yMin) / float(R.Height());
    TPrintOverlayFrame frame;
    frame.DataArea = QRect(R.Left, R.Top, R.Width(), R.Height());
    frame.XStart = pageStart, frame.XEnd = pageEnd, frame.YMin = yMin, frame.YMax = yMax;
    frame.DistancePerPixel = dpp, frame.TimePerPixel = tpp, frame.Slot = 2;
    frame.Dpi = s.PrinterDotsPerInchY, frame.Page = p;
    frame.LayerShowTimes = false;
    frame.LayerShowDepths = true;
    const float f = DepthPerTimeUnit();
    frame.DepthScale = f;
    canvas.save();
    canvas.setClipRect(frame.DataArea);
    if (PrintOverlayDrawer* show = CurrentPrintLayerShowOverlay()) show->Draw(canvas, frame);
    if (PrintOverlayDrawer* cores = CurrentPrintCoreOverlay()) cores->Draw(canvas, frame);
    canvas.restore();
    canvas.setPen(QPen(ColorValueToQColor(ProgramFonts.NumberFont.Color), s.PrintLineWidth));
    if (!Plot.PlotShowAxis) return;
    canvas.setFont(ProgramFonts.NumberFont.Font);
    {
      const auto kept = keepDistanceIncrement(2, p);
      DrawTimeDistanceAxes(R.Left, R.Top - gap, R.Width(), R.Height(), pageStart, pageEnd, dpp, distanceIncrements[2],
                           -1, kAxisHorizontal, 1, true, Plot.PlotShowGrid, Plot.XAxisCaption, canvas, ml, mt, false,
                           roomAfter());
    }
    float depthInc = Plot.ManualAxisIncrements && Slots.DepthAxisIncrement[2] > 0 ? Slots.DepthAxisIncrement[2]
                                                                                   : Slots.YAxisIncrement[2] * f;
    std::string title;
    BuildDepthAxisTitle(title, Profile.TimeAxisIsTime, kPlotKindSequenceWindow);
    DrawTimeDistanceAxes(R.Left - gap, R.Top, R.Width(), R.Height(), f * yMin, f * yMax, f * tpp, depthInc, 1,
                         kAxisVertical, Plot.PlotFlipYAxis ? -1 : 1, true, Plot.PlotShowGrid, title, canvas, ml, mt,
                         false);
  };

  // A turned display prints turned: distance down the page, time across it.
  const bool turned = Plot.PlotRotated90;
  const char* const kTransferring = "data are transferred to printer - please wait";
  // The flag was cleared at the start, or belongs to the run of several files.
  CurrentProgress().show();
  StartStatusReport();
  AddStatusLine("printing data " + ShownName(Files.DataFileNames[1]));
  // Each page prints its own set of boxes through the live one, which holds
  // the edits of its page until then and is given back afterwards.
  if (Request.WithHeaderBoxes) StoreLiveHeaderBoxes();
  const THeaderBoxSet liveBoxes = HeaderBoxes.ActualHeaderBoxes;
  // The part of a page that the profile left after the page printed last
  // fills.
  const auto restShare = [&] {
    const PrintedLine& first = lines[1];
    float r = (Slots.PlotXMax[slot] - first.PageEnd + Profile.TraceIncrement / 2) / first.PageRange;
    const PrintedLine& second = lines[2];
    if (lineCount >= 2 && second.Open && second.PageRange != 0)
      r = std::max(r, (Slots.PlotXMax[2] - second.PageEnd + second.Header.TraceIncrement / 2) / second.PageRange);
    return r;
  };
  for (int p = 1; p <= s.PrintPageCount && ok; ++p) {
    CurrentProgress().deleteLine(1);
    AddStatusLine("printing page no: " + std::to_string(p) + " of " + std::to_string(s.PrintPageCount) + " pages");
    if (p > 1) Plot.PlotManualScaling = true;
    if (banner && p > 1) {
      s.PrintingWithoutPrinterOffsets = true;
      s.PrintLeftBorder = 0;
      axisLabelling = false;
      if (p == s.PrintPageCount) {
        Plot.PlotShowDepthAxis = savedDepthAxis;
        colorBar = Request.ShowColorBar;
      }
      if (!layOutAgain()) {
        ok = false;
        break;
      }
    }
    if (p == s.PrintPageCount && several) {
      // The last page shows what is left of the profile.
      const float r = restShare();
      if (r < 1) {
        for (PrintedLine& line : lines) line.PageRange *= r;
        pageAxis *= r;
      }
    }
    for (int n = 1; n <= lineCount; ++n) {
      PrintedLine& line = lines[size_t(n)];
      if (line.Open)
        StepPrintPage(line.PageStart, line.PageEnd, line.PageRange, line.Header.TraceIncrement, several, p == 1);
    }
    PageRect R;
    R.Left = std::max(RoundPx((s.PrintLeftBorder + L.LeftLabelCm) * ppx) - s.PrinterOffsetX, 0);
    R.Top = std::max(
        RoundPx((s.PrintUpperBorder + (Plot.PlotFlipYAxis ? 0 : L.TopLabelCm)) * ppy) - s.PrinterOffsetY, 0);
    R.Right = R.Left + RoundPx(pageAxis * ppx);
    R.Bottom = R.Top + RoundPx(s.PrintYAxisLength * ppy);
    if (R.Width() < 1 || R.Height() < 1) {
      ShowErrorOk("printer points <= 0");
      ok = false;
      break;
    }
    takeLineSettings(1);
    const float pageStart = lines[1].PageStart, pageEnd = lines[1].PageEnd;
    const float yMin = Slots.PlotYMin[slot], yMax = Slots.PlotYMax[slot];
    const bool overlaid = !Plot.SplitHorizontal && !Plot.SplitVertical && lineCount <= 2;
    const auto lineName = [&](int n) {
      if (n == 1 && !Request.FileName1.empty()) return Request.FileName1;
      if (n == 2 && !Request.FileName2.empty()) return Request.FileName2;
      return NameOfPath(Files.DataFileNames[size_t(n)]);
    };
    const auto lineYRange = [&](int n) {
      return s.PrintYScaleMode ? std::pair<float, float>{yMin, yMax}
                               : std::pair<float, float>{Slots.PlotYMin[n], Slots.PlotYMax[n]};
    };
    {
      // Each panel's name stands at the left of its cell and its caption is
      // centred over its plot: a plot too narrow for both (the short last
      // page of a long profile) gets room beside it, the same in every
      // cell, so that the texts keep clear of each other and over their own
      // panel. The block still fits the printable width; a banner's pieces
      // stay one strip.
      const float space = 0.2f * ppx, leftLabel = L.LeftLabelCm * ppx, rightLabel = L.RightLabelCm * ppx;
      const float half = float(R.Width()) / 2;
      float left = 0, right = 0, captionLeft = 0;
      const auto need = [&](float nameWidth, std::pair<float, float> caption) {
        const float captionHalf = (caption.second - caption.first) / 2;
        if (captionHalf > 0) {
          captionLeft = std::max(captionLeft, captionHalf - leftLabel - half);
          left = std::max(left, (nameWidth > 0 ? 2 * space + nameWidth : 0) + captionHalf - leftLabel - half);
          right = std::max(right, captionHalf - rightLabel - half);
        } else if (nameWidth > 0) {
          right = std::max(right, space + nameWidth - leftLabel - rightLabel - 2 * half - left);
        }
      };
      const auto nameWidth = [&](int n) {
        return namesShown(p) ? float(text.horizontalAdvance(QString::fromStdString(lineName(n)))) : 0.0f;
      };
      if (printLine) need(nameWidth(1), captionAbove(R, pageStart, pageEnd, yMin, yMax, slot));
      else if (interpretation) need(0, captionAbove(R, pageStart, pageEnd, yMin, yMax, 2));
      if (interpretationPanel) need(0, captionAbove(R, pageStart, pageEnd, yMin, yMax, 2));
      for (int n = 2; n <= lineCount && !layerShow && !overlaid; ++n) {
        const PrintedLine& line = lines[size_t(n)];
        if (!line.Open) continue;
        const auto [y0, y1] = lineYRange(n);
        need(nameWidth(n), captionAbove(R, line.PageStart, line.PageEnd, y0, y1, n));
      }
      roomLeftPx = banner ? 0 : int(std::ceil(std::max(left, 0.0f)));
      roomRightPx = banner ? 0 : int(std::ceil(std::max(right, 0.0f)));
      const int columns = L.Panels.Columns;
      const auto wanted = [&] { return columns * (roomLeftPx + roomRightPx); };
      const int block = RoundPx((columns * (pageAxis + L.LeftLabelCm + L.RightLabelCm) +
                                 (s.PrintWithFrame ? 0.1f : 0)) * ppx) + RoundPx(L.ColorBarCm * ppx);
      const int spare = std::max(s.PrinterHorzRes - L.FrameLeftPx - block, 0);
      // Short of room the names give way first (they are shortened), then
      // the captions.
      if (wanted() > spare)
        roomLeftPx = std::max(std::min(roomLeftPx, int(std::ceil(std::max(captionLeft, 0.0f)))),
                              spare / columns - roomRightPx);
      if (wanted() > spare) {
        const int more = wanted();
        roomLeftPx = int(std::floor(double(roomLeftPx) * spare / more));
        roomRightPx = int(std::floor(double(roomRightPx) * spare / more));
      }
      R.Left += roomLeftPx;
      R.Right += roomLeftPx;
    }
    const float dpp = std::fabs(pageEnd - pageStart) / float(turned ? R.Height() : R.Width());
    const float tpp = std::fabs(yMax - yMin) / float(turned ? R.Width() : R.Height());
    if (printLine && !drawTraces(R, pageStart, pageEnd, yMin, yMax, dpp, tpp, slot, F)) {
      ok = false;
      break;
    }
    if (printLine && Request.ShowPicks && Picks.PickCount > 0) PrintPicks(canvas, R, pageStart, yMin, yMax, dpp, tpp);

    // Where the further lines stand: beside, below, in a two-by-two grid,
    // or over line 1 (no offset).
    const int stepX = RoundPx((L.LeftLabelCm + L.RightLabelCm + pageAxis) * ppx) + roomLeftPx + roomRightPx;
    const int stepY = RoundPx((L.TopLabelCm + L.CommentCm + s.PrintYAxisLength) * ppy);
    const auto panelOf = [&](int n) {
      int dx = 0, dy = 0;
      if (Plot.SplitHorizontal) dx = stepX * (n - 1);
      else if (Plot.SplitVertical) dy = stepY * (n - 1);
      else if (lineCount > 2) dx = stepX * ((n - 1) % 2), dy = stepY * ((n - 1) / 2);
      return PageRect{R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy};
    };
    const PageRect interpretationRect = Plot.SplitHorizontal ? PageRect{R.Left + stepX, R.Top, R.Right + stepX, R.Bottom}
                                                             : PageRect{R.Left, R.Top + stepY, R.Right, R.Bottom + stepY};
    // The captions above the panels, by the row they head: each name of a
    // row keeps clear of all of them.
    std::map<int, std::vector<std::pair<float, float>>> rowTexts;
    if (printLine) rowTexts[R.Top].push_back(captionAbove(R, pageStart, pageEnd, yMin, yMax, slot));
    if (interpretationPanel)
      rowTexts[interpretationRect.Top].push_back(captionAbove(interpretationRect, pageStart, pageEnd, yMin, yMax, 2));
    for (int n = 2; n <= lineCount && !layerShow && !overlaid; ++n) {
      const PrintedLine& line = lines[size_t(n)];
      if (!line.Open) continue;
      const PageRect Rn = panelOf(n);
      const auto [y0, y1] = lineYRange(n);
      rowTexts[Rn.Top].push_back(captionAbove(Rn, line.PageStart, line.PageEnd, y0, y1, n));
    }
    if (printLine) {
      drawOverlays(R, pageStart, pageEnd, yMin, yMax, dpp, tpp, slot, p, true);
      if (Plot.PlotShowMarker) PrintTraceMarkers(canvas, R, pageStart, pageEnd, dpp, F);
      drawAxes(R, pageStart, pageEnd, yMin, yMax, dpp, tpp, slot, p);
      drawTexts(R, lineName(1), p, rowTexts[R.Top]);
    } else if (interpretation) {
      drawInterpretation(R, pageStart, pageEnd, yMin, yMax, p);
    }
    if (printLine && Analysis.TraceHeaderAxisShown) {
      canvas.save();
      DrawTraceHeaderAxis(Files.DataFileNames[1], R.Left, R.Top, R.Width(), R.Height(), pageStart, dpp,
                          Slots.XAxisIncrement[1], canvas, Analysis.TraceHeaderAxisAtTop,
                          Analysis.TraceHeaderAxisAtBottom, Analysis.TraceHeaderAxisAtMinDistance,
                          Analysis.TraceHeaderAxisTimeCollect);
      canvas.restore();
    }

    // Further lines beside, below, in a two-by-two grid, or over line 1.
    PageRect last = R;
    if (interpretationPanel) {
      last = interpretationRect;
      drawInterpretation(last, pageStart, pageEnd, yMin, yMax, p);
    }
    for (int n = 2; n <= lineCount && ok && !layerShow; ++n) {
      PrintedLine& line = lines[size_t(n)];
      if (!line.Open) continue;
      const bool overlay = overlaid;
      const PageRect Rn = panelOf(n);
      const auto [y0, y1] = lineYRange(n);
      const float dppN = std::fabs(line.PageEnd - line.PageStart) / float(turned ? Rn.Height() : Rn.Width());
      const float tppN = std::fabs(y1 - y0) / float(turned ? Rn.Width() : Rn.Height());
      Profile = line.Header;
      takeLineSettings(n);
      if (overlay && lineCount <= 2) Plot.WiggleColor = Plot.SecondWiggleColor;
      const TDisplayColorTable shownColors = Palettes.DisplayColorTable;
      const bool overlayPalette = Plot.SplitOverlay && lineCount == 2 && Plot.OverlayPaletteNumber >= 1 &&
                                  Plot.OverlayPaletteNumber <= Palettes.PaletteCount;
      if (overlayPalette) {
        const TColorPaletteRecord& palette = Palettes.PaletteList[size_t(Plot.OverlayPaletteNumber)];
        SetDisplayColorTable(palette.Red, palette.Green, palette.Blue);
      }
      ok = drawTraces(Rn, line.PageStart, line.PageEnd, y0, y1, dppN, tppN, n, line.File);
      Palettes.DisplayColorTable = shownColors;
      if (ok) drawOverlays(Rn, line.PageStart, line.PageEnd, y0, y1, dppN, tppN, n, p, false);
      if (ok && Plot.PlotShowMarker) PrintTraceMarkers(canvas, Rn, line.PageStart, line.PageEnd, dppN, line.File);
      if (ok && !overlay) {
        drawAxes(Rn, line.PageStart, line.PageEnd, y0, y1, dppN, tppN, n, p);
        drawTexts(Rn, lineName(n), p, rowTexts[Rn.Top]);
      }
      Plot.WiggleColor = printWiggleColor;
      Profile = lines[1].Header;
      takeLineSettings(1);
      if (Rn.Bottom > last.Bottom) last = Rn;
    }
    if (!ok) break;
    canvas.setPen(QPen(ColorValueToQColor(ProgramFonts.TextFont.Color), s.PrintLineWidth));
    canvas.setFont(ProgramFonts.TextFont.Font);
    if (s.PrintWithGeneralComment && (p == 1 || s.PrintPageBlockingMode))
      canvas.drawText(QPointF(L.FrameLeftPx, L.FrameTopPx - 2 * text.height() + text.ascent()),
                      QString::fromStdString(Request.GeneralComment));
    // The block of the page: its panels side by side, and the colour bar.
    const int barPx = RoundPx(L.ColorBarCm * ppx);
    const int pageWidthPx =
        RoundPx((L.Panels.Columns * (pageAxis + L.LeftLabelCm + L.RightLabelCm) + (s.PrintWithFrame ? 0.1f : 0)) *
                ppx) +
        L.Panels.Columns * (roomLeftPx + roomRightPx) + barPx;
    if (s.PrintWithFrame) {
      canvas.setBrush(Qt::NoBrush);
      canvas.drawRect(QRect(L.FrameLeftPx, L.FrameTopPx, pageWidthPx, L.TotalHeightPx));
      if (severalLines && lineCount == 2) {
        if (Plot.SplitHorizontal) {
          const int x = L.FrameLeftPx + (pageWidthPx - barPx) / 2;
          canvas.drawLine(x, L.FrameTopPx, x, L.FrameTopPx + L.TotalHeightPx);
        } else if (Plot.SplitVertical) {
          const int y = L.FrameTopPx + L.TotalHeightPx / 2;
          canvas.drawLine(L.FrameLeftPx, y, L.FrameLeftPx + pageWidthPx, y);
        }
      }
    }
    if (colorBar) {
      const int frameRight = L.FrameLeftPx + pageWidthPx;
      const int offset = RoundPx(0.66 * 3 * ppx);
      const int width = int(std::trunc(0.66 * 3 * ppx)) - 2;
      const int H = last.Bottom - R.Top;
      DrawColorBar(canvas, Qt::white, frameRight - offset, R.Top + H / 10, width, H - H / 5, "AMPLITUDE");
    }
    if (Request.WithHeaderBoxes && p <= kMaxHeaderPages && HeaderBoxes.PageHeaderBoxSets[size_t(p)]) {
      HeaderBoxes.ActualHeaderBoxes = *HeaderBoxes.PageHeaderBoxSets[size_t(p)];
      PrintCommentBoxes(canvas);
    }
    // A last page the rest of the profile would not fill by one printer
    // pixel (its traces already stand on this page's overlap) is left out
    // rather than refused.
    if (p + 1 == s.PrintPageCount && several && !banner && RoundPx(pageAxis * std::min(restShare(), 1.0f) * ppx) < 1)
      s.PrintPageCount = p;
    if (p < s.PrintPageCount) {
      CurrentProgress().deleteLine(2);
      AddStatusLine(kTransferring);
      Device.NewPage();
    }
  }
  for (PrintedLine& line : lines)
    if (line.File.IsOpen()) line.File.Close();
  HeaderBoxes.ActualHeaderBoxes = liveBoxes;
  shownSettings.ApplyTo(Plot);
  Plot.WiggleColor = savedWiggleColor;
  Plot.PlotManualScaling = savedManual;
  Plot.PlotShowDepthAxis = savedDepthAxis;
  s.PrintingWithoutPrinterOffsets = false;
  if (!ok) {
    Device.AbortDoc();
  } else {
    AddStatusLine(kTransferring);
    if (!Device.EndDoc()) {
      ShowErrorOk(PrinterDeviceErrorText(Device));
      ok = false;
    }
  }
  CurrentProgress().hide();
  restore();
  // Nothing of a cancelled print is published, so nothing reports it as written.
  if (cancelled) ShowWarning("printing cancelled - nothing was printed");
  return ok;
}
