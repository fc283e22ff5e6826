/*
 * Draws the complete picture of one slot's profile, axes included, into a window's picture.
 * PlotProfileInForm reads the header, turns the window into trace and sample numbers, has
 * PrepareImageBitmap make the picture and then paints in layers: data, markers, window overlays
 * and axes. Colour pictures with equal trace distances go through an 8-bit raster that is written
 * to a bitmap file, loaded back and stretched; wiggles and pictures by header distances are drawn
 * trace by trace on the canvas. Settings, margins and the current trace travel in globals, so the
 * order of the steps matters and two plots must not run at once.
 */
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "display/PlotInForm.h"
#include "core/AxisTitles.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/TraceRecord.h"
#include "core/UnitFactors.h"
#include "core/WholeProfile.h"
#include "display/Axes.h"
#include "display/ColorIndex.h"
#include "display/ColorValue.h"
#include "display/DisplayTrace.h"
#include "display/Overlays.h"
#include "display/PointModeRaster.h"
#include "display/ProfilePlot.h"
#include "display/ReplacingPicture.h"
#include "display/TempBitmapFiles.h"
#include "display/TraceDrawing.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/ServiceSlot.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"

namespace {

PlotInFormServices quietServices;
ServiceSlot<PlotInFormServices> plotInFormSlot("PlotInFormServices", &quietServices);

// Raster cells that no sample reaches keep this index, and its colour fills a picture for which no
// usable blank bitmap was made.
constexpr uint8_t kZeroAmplitudeIndex = 64;
constexpr int64_t kMaxRasterBytes = 1000000000;
constexpr int64_t kMaxPictureWidth = 32767;
// A picture the 32-bit canvas cannot hold is refused like a raster too big.
constexpr int64_t kMaxPictureBytes = int64_t(1) << 31;
constexpr int kAxisGap = 5;
constexpr char kBitmapTooBig[] = "bitmap too big - decrease plot size";

bool WiggleMode() { return Plot.PlotMode == "Wigglemode"; }

// False, after the short-file message, when the trace file lacks traces its
// header promises. A file that cannot be opened is left to the plot, which
// then draws no data.
bool TraceFileHoldsItsTraces(const std::string& fileName) {
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile f;
  return !f.Open(fileName, recordSize, RecordFileMode::Read) ||
         CheckTraceFileLength(f, Profile.NumberOfTraces, fileName);
}

// Trace and sample numbers of absurd windows must not overflow.
int64_t ClampedTrunc(double v) {
  if (std::isnan(v)) return 0;
  return int64_t(std::trunc(std::clamp(v, -1.0e9, 1.0e9)));
}
// The limit also protects the size tests: with a width of at most 32767, the byte count 1e12 x
// 32767 x 4, about 1.3e17, still fits 64 bits.
int64_t ClampedRound(double v) {
  if (std::isnan(v)) return 0;
  return int64_t(std::nearbyint(std::clamp(v, -1.0e12, 1.0e12)));
}

// The data rectangle of the picture in image pixels.
struct DataArea {
  // Right and Bottom are the first pixels outside, so the width is a plain difference.
  int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int64_t Width() const { return Right - Left; }
  int64_t Height() const { return Bottom - Top; }
};

// Cursor and data file are restored on every way out.
class PlotSession {
 public:
  // PlotProfileInForm has many early returns; whichever it takes, an open file is closed and a
  // busy cursor set back.
  ~PlotSession() {
    if (File.IsOpen()) File.Close();
    if (busy_) CurrentProfilePlotServices().SetBusyCursor(false);
  }
  // The flag lets a second call pass without effect, so one reset is enough at the end.
  void Busy() {
    if (!busy_) CurrentProfilePlotServices().SetBusyCursor(true);
    busy_ = true;
  }
  RecordFile File;

 private:
  bool busy_ = false;
};

// Leaves the samples in TraceData alone and fills only CurrentTraceHeader. Traces count from 1 and
// records from 0. False means the header could not be read in full.
bool ReadHeaderOnly(RecordFile& F, int64_t trace) {
  std::vector<uint8_t> buffer(size_t(TraceHeaderBytesFor(Profile.DataFormatCode)));
  LargeSeek(F, trace - 1);
  if (!F.ReadBlock(buffer.data(), int64_t(buffer.size()))) return false;
  UnpackStoredTraceHeader(buffer.data(), Profile.DataFormatCode, CurrentTraceHeader);
  return true;
}

// An RGB picture of W x H, or a null image when it cannot be had.
QImage NewPicture(int64_t W, int64_t H, const QColor& fill) {
  // Tested in 64 bits before the sides become int. At the full width of 32767 pixels this allows
  // 16384 rows.
  if (W * H * 4 > kMaxPictureBytes) return QImage();
  QImage image(int(W), int(H), QImage::Format_RGB32);
  if (!image.isNull()) image.fill(fill);
  return image;
}

// PrepareImageBitmap: a new picture of the size the scale asks for, with its
// data rectangle filled.
bool PrepareImageBitmap(TPlotPictureTarget& Image, QSize ScrollBox, int64_t F, int64_t G, bool repaint,
                        DataArea& d) {
  const int64_t ml = Slots.PlotMarginLeft, mr = Slots.PlotMarginRight, mt = Slots.PlotMarginTop;
  QImage bitmap;
  bool tooLarge = false;
  d.Left = ml;
  d.Top = mt;
  if (Plot.FixedPixelsPerTrace) {
    // PlotProfileInForm must read the orientation after this call, since it may change here.
    Plot.PlotRotated90 = false;
    // With fixed pixels per trace the data sets the size and the margins are added around it; in
    // the other branch the margins are taken out of the scaled window.
    const int64_t dataW = ClampedRound(double(F) * Plot.PixelsPerTrace);
    const int64_t dataH = ClampedRound(double(G) * Plot.PixelsPerSample);
    d.Right = d.Left + dataW;
    d.Bottom = d.Top + dataH;
    const int64_t W = dataW + ml + mr;
    if (W > kMaxPictureWidth) {
      // With margins of 50 on both sides and 1000 traces the message names 31.9 pixels per trace.
      ShowErrorAbort("image size too big - max XScale-value: " + FormatGeneral((32000.0 - ml - mr) / double(F), 6));
      return false;
    }
    // A data size that rounds to 0 still gives a valid image, so the tests further down can refuse
    // it with their own message.
    bitmap = NewPicture(std::max<int64_t>(W, 1), std::max<int64_t>(dataH + mt, 1), Qt::white);
    tooLarge = bitmap.isNull();
  } else {
    const int64_t bw = ScrollBox.width() - 4, bh = ScrollBox.height() - 4;
    const int64_t W = ClampedRound(double(bw) * Plot.PlotXScale);
    const int64_t H = ClampedRound(double(bh) * Plot.PlotYScale);
    // The margins lie inside the scaled width: a box 804 wide at zoom 2 gives 1600 pixels, and
    // with margins of 50 the data runs from 50 to 1550.
    d.Right = W - mr;
    d.Bottom = H;
    if (W > kMaxPictureWidth) {
      ShowErrorAbort("image size too big - max XScale-value: " + FormatGeneral(32000.0 / double(bw), 6));
      return false;
    }
    const int64_t w1 = std::max<int64_t>(W, 1), h1 = std::max<int64_t>(H, 1);
    if (w1 * h1 * 4 > kMaxPictureBytes) {
      tooLarge = true;
    } else {
      QImage blank;
      if (W >= 1 && H >= 1) CreateBlankBitmap(int(W), int(H), blank);
      // The blank bitmap is used only when it has exactly the size wanted. It must become RGB32,
      // because StretchRaster writes 32-bit pixels straight into the rows.
      if (!blank.isNull() && blank.width() == w1 && blank.height() == h1)
        bitmap = blank.convertToFormat(QImage::Format_RGB32);
      else
        bitmap = NewPicture(w1, h1, ColorOfIndex(kZeroAmplitudeIndex));
      tooLarge = bitmap.isNull();
    }
  }
  if (tooLarge) {
    ShowErrorAbort(kBitmapTooBig);
    return false;
  }
  if (d.Width() > 0 && d.Height() > 0) {
    QPainter p(&bitmap);
    p.fillRect(QRect(int(d.Left), int(d.Top), int(d.Width()), int(d.Height())),
               WiggleMode() ? ColorValueToQColor(Plot.BackgroundColor) : QColor(Qt::white));
  }
  // Each refusal returns before Image.Picture() is replaced, so the window keeps the picture it
  // had.
  if (d.Width() <= 0) {
    ShowErrorAbort("image size in x-direction <= 0 - please check font size and/or window size");
    return false;
  }
  if (d.Height() <= 0) {
    ShowErrorAbort("image size in y-direction <= 0 - please check font size and/or window size");
    return false;
  }
  Image.Picture() = bitmap;
  if (repaint) Image.RepaintPicture();
  return true;
}

// The loaded 8-bit raster stretched onto the data area, nearest cell.
void StretchRaster(const QImage& raster, QImage& picture, const DataArea& d) {
  const int w = int(d.Width()), h = int(d.Height());
  const int cols = raster.width(), rows = raster.height();
  if (cols < 1 || rows < 1) return;
  const QList<QRgb> table = raster.colorTable();
  std::vector<int> columnOf(static_cast<size_t>(w));
  // Worked out once for all rows. Four cells on ten pixels give 0 0 0 1 1 2 2 2 3 3. The product
  // is taken in 64 bits.
  for (int x = 0; x < w; ++x) columnOf[size_t(x)] = int(int64_t(x) * cols / w);
  for (int y = 0; y < h; ++y) {
    const uchar* src = raster.constScanLine(int(int64_t(y) * rows / h));
    // Writes past QPainter into the image memory, so no painter may be active on the picture and
    // its format must be 32-bit.
    QRgb* dst = reinterpret_cast<QRgb*>(picture.scanLine(int(d.Top) + y)) + d.Left;
    for (int x = 0; x < w; ++x) {
      const uchar index = src[columnOf[size_t(x)]];
      // An index beyond the colour table becomes opaque black instead of reading past its end.
      dst[x] = 0xFF000000u | (index < table.size() ? table[index] : 0u);
    }
  }
}

// Rotated pictures run the distance down the data area and the time across
// it; the marker routine places in the unrotated frame, so its drawing is
// transposed about the data area's corner.
QTransform TransposedAboutDataCorner() {
  const qreal ml = Slots.PlotMarginLeft, mt = Slots.PlotMarginTop;
  // Swaps x and y and keeps the corner where it is. With margins 60 left and 40 above, the point
  // (160, 50), 100 right and 10 down from the corner, goes to (70, 140), 10 right and 100 down.
  return QTransform(0, 1, 1, 0, ml - mt, mt - ml);
}

void DrawAxes(QPainter& canvas, int kind, int s, int w, int h) {
  int ml = Slots.PlotMarginLeft, mr = Slots.PlotMarginRight, mt = Slots.PlotMarginTop;
  canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Whitening the margins covers whatever data and markers drew over the edge, which is why the
  // axes are drawn last.
  canvas.fillRect(QRect(0, 0, w + ml + mr, mt), Qt::white);
  canvas.fillRect(QRect(0, 0, ml, mt + h), Qt::white);
  if (Plot.PlotShowDepthAxis) canvas.fillRect(QRect(ml + w, 0, mr, mt + h), Qt::white);

  const bool grid = Plot.PlotShowGrid, labels = Plot.PlotShowAxis;
  // In an unrotated picture the depth axis brings grid lines of its own, so those of the time axis
  // are left out.
  const bool timeGrid = grid && !Plot.PlotShowDepthAxis;
  const float xMin = Slots.ViewXMin[s], xMax = Slots.ViewXMax[s];
  const float yMin = Slots.PlotYMin[s], yMax = Slots.PlotYMax[s];
  const float xu = Slots.View[s].XUnitsPerPixel, yu = Slots.View[s].YUnitsPerPixel;
  float& xInc = Slots.XAxisIncrement[s];
  float& yInc = Slots.YAxisIncrement[s];
  const bool rotated = Plot.PlotRotated90;
  const bool elevation = Plot.ElevationAxis && Plot.ElevationAxisEnabled;
  float e = 0;
  try {
    e = TextToFloatOrZero(Plot.ElevationReferenceText);
  } catch (const std::exception&) {
    // A text that cannot be converted counts as a reference of 0 and does not end the plot.
    e = 0;
  }
  if (!rotated) {
    DrawTimeDistanceAxes(ml, mt - kAxisGap, w, h, xMin, xMax, xu, xInc, -1, kAxisHorizontal, 1, labels, grid,
                         Plot.XAxisCaption, canvas, ml, mt, false);
    DrawTimeDistanceAxes(ml - kAxisGap, mt, w, h, yMin, yMax, yu, yInc, 1, kAxisVertical, 1, labels, timeGrid,
                         Plot.YAxisCaption, canvas, ml, mt, false);
  } else {
    // Distances turn into elevations below the reference: with e = 500, distances 0 to 30 are
    // labelled 500 down to 470, hence the exchanged limits and the direction -1.
    if (elevation)
      DrawTimeDistanceAxes(ml - kAxisGap, mt, w, h, e - xMax, e - xMin, xu, xInc, 1, kAxisVertical, -1, labels, grid,
                           Plot.XAxisCaption, canvas, ml, mt, false);
    else
      DrawTimeDistanceAxes(ml - kAxisGap, mt, w, h, xMin, xMax, xu, xInc, 1, kAxisVertical, 1, labels, grid,
                           Plot.XAxisCaption, canvas, ml, mt, false);
    DrawTimeDistanceAxes(ml, mt - kAxisGap, w, h, yMin, yMax, yu, yInc, -1, kAxisHorizontal, 1, labels, timeGrid,
                         Plot.YAxisCaption, canvas, ml, mt, false);
  }
  // A vertical depth axis would not match the horizontal times of a rotated picture.
  if (!Plot.PlotShowDepthAxis || rotated) return;
  float f = 1;
  if (Profile.TimeAxisIsTime) {
    float distanceFactor = 1, timeFactor = 1;
    DimensionFactors(distanceFactor, timeFactor, Profile.VelocityUnit, true);
    // Depth per unit of time. The half is there because the wave travels down and back: with 0.1
    // m/ns and a distance factor of 1, f is 0.05 and 100 ns become 5 m. An axis that is no time
    // keeps f = 1.
    f = 0.5f * Plot.MediumVelocity * distanceFactor;
  }
  // Without a manual step the time step is converted, 20 ns x 0.05 = 1 m for instance, which keeps
  // the marks of both axes level.
  float depthInc = (Plot.ManualAxisIncrements && Slots.DepthAxisIncrement[1] > 0) ? Slots.DepthAxisIncrement[1]
                                                                                      : yInc * f;
  std::string title;
  BuildDepthAxisTitle(title, Profile.TimeAxisIsTime, kind);
  // The nonlinear axis gets the plain times and f separately, as its marks are not a scaled copy
  // of the time axis. The other two get limits already turned into depths, and only the export
  // preview shows them as elevations.
  if (Plot.NonLinearDepthAxis && !Plot.PlotFlipYAxis)
    DrawDepthAxis(ml + w + kAxisGap, mt, w, h, yMin, yMax, yu, f, depthInc, -1, kAxisVertical, 1, labels, grid,
                  title, canvas, ml, mt, false);
  else if (elevation && kind == kPlotKindExportPreview)
    DrawTimeDistanceAxes(ml + w + kAxisGap, mt, w, h, e - f * yMax, e - f * yMin, f * yu, depthInc, -1,
                         kAxisVertical, -1, labels, grid, title, canvas, ml, mt, false);
  else
    DrawTimeDistanceAxes(ml + w + kAxisGap, mt, w, h, f * yMin, f * yMax, f * yu, depthInc, -1, kAxisVertical, 1,
                         labels, grid, title, canvas, ml, mt, false);
}

}  // namespace

PlotInFormServices& CurrentPlotInFormServices() { return plotInFormSlot.Get(); }

PlotInFormServices* SetPlotInFormServices(PlotInFormServices* services) { return plotInFormSlot.Set(services); }

// Samples count from 1, so element 0 is not touched; both arrays need at least kMaxSamples + 1
// elements.
void ClearTraceBuffers() {
  std::fill(DisplayTrace.DisplayTraceData.begin() + 1, DisplayTrace.DisplayTraceData.begin() + 1 + kMaxSamples, 0.0f);
  std::fill(TraceData.begin() + 1, TraceData.begin() + 1 + kMaxSamples, 0.0f);
}

// Both separators count, as stored names use backslashes. A name without one is returned whole,
// and a path that ends in one gives an empty text.
std::string FileNameOfPath(const std::string& Path) {
  const size_t cut = Path.find_last_of("\\/");
  return cut == std::string::npos ? Path : Path.substr(cut + 1);
}

// Each failed check ends the plot after its message. Up to PrepareImageBitmap the old picture is
// untouched; later failures leave the new one as far as it was painted.
void PlotProfileInForm(int WindowKind, TPlotPictureTarget& Image, QSize ScrollBox, const std::string& DataFileName,
                       int Slot, bool TakeStoredPlotSettings, bool KeepAmplitudeScale) {
  if (DataFileName.empty()) return;
  const int s = Slot;
  if (s < 1 || s > kLineSlots) return;
  Image.SetPictureDataFile(DataFileName);
  // For the zoom and gather kinds the picture is painted but no repaint is asked for here.
  const bool repaint = WindowKind != kPlotKindZoom && WindowKind != kPlotKindNmoGather;
  auto Repaint = [&] {
    if (repaint) Image.RepaintPicture();
  };
  if (Plot.PlotXScale <= 0) Plot.PlotXScale = 1;
  if (Plot.PlotYScale <= 0) Plot.PlotYScale = 1;

  Slots.PlotMarginLeft = Slots.PlotMarginRight = Slots.PlotMarginTop = Slots.PlotMarginBottom = 0;
  PlotInForm.RasterCellWidth = PlotInForm.RasterCellHeight = 1;
  if (Plot.PlotShowAxis) {
    Slots.PlotMarginLeft = Plot.AxisWidth;
    if (Plot.PlotShowDepthAxis) Slots.PlotMarginRight = Plot.AxisWidth;
    Slots.PlotMarginTop = Plot.AxisHeight;
  }

  Files.HeaderFileName = HeaderFileNameFromDataName(DataFileName);
  Files.InputHeaderFileName = Files.HeaderFileName;
  {
    // Reading stored plot settings replaces the amplitude scales, so the current ones are put
    // aside first and set again when the caller wants to keep them.
    const float plotScale = Plot.PlotScale, plotScaleNormalized = Plot.PlotScaleNormalized;
    const float wiggleScale = Plot.WiggleScale;
    const int32_t wiggleScaleNorm = Plot.WiggleScaleNorm;
    ReadParameterFile(s, TakeStoredPlotSettings ? 0 : 1, 0);
    if (TakeStoredPlotSettings && KeepAmplitudeScale) {
      Plot.PlotScale = plotScale;
      Plot.PlotScaleNormalized = plotScaleNormalized;
      Plot.WiggleScale = wiggleScale;
      Plot.WiggleScaleNorm = wiggleScaleNorm;
    }
  }
  // Refused before the mean of the automatic scale, which would say it too.
  if (!Flags.ParameterFileReadError && !TraceFileHoldsItsTraces(DataFileName)) return;
  if (Plot.AutoScale) MeanAbsAmplitude(DataFileName, DisplayTrace.ProfileMeanAmplitudes[1], false);
  // Header distances give no trace number for the window's start. Setting the profile's start to
  // the window's makes v below 0, so counting begins at the first trace.
  if (Plot.UseTraceHeaderDistances) Profile.ProfileStart = Slots.ViewXMin[s];

  bool notLoaded = false;
  CheckProfileLoaded(notLoaded, DataFileName);
  if (notLoaded) return;

  // ------------------------------------------------ traces and samples
  const double dx = Profile.TraceIncrement, dt = Profile.TimeIncrement;
  // v is the number of traces before the window, F the number inside it. S counts from 1 in the
  // window and n = S + v in the file. With start 0, dx 0.5 and a window from 10 to 20, v is 20 and
  // F is 21: traces 21 to 41.
  const int64_t v = ClampedTrunc((Slots.ViewXMin[s] - Profile.ProfileStart) / dx);
  if (WindowKind == kPlotKindZoom) {
    // A zoom window takes its time range from slot 5, and it must do so before the sample numbers
    // are worked out.
    Slots.PlotYMin[s] = Slots.PlotYMin[5];
    Slots.PlotYMax[s] = Slots.PlotYMax[5];
  }
  const int64_t lastOffset = ClampedTrunc((Slots.ViewXMax[s] - Profile.ProfileStart) / dx);
  const int64_t F = lastOffset - v + 1;
  // First and last sample of the window, counted from 1. With start 0 and dt 0.5, times 100 to 200
  // give 201 to 401, so G is 201. A window that begins before the profile gives an a below 1; such
  // samples are passed over later.
  const int64_t a = ClampedTrunc((Slots.PlotYMin[s] - Profile.StartTime) / dt) + 1;
  const int64_t b = ClampedTrunc((Slots.PlotYMax[s] - Profile.StartTime) / dt) + 1;
  const int64_t G = b - a + 1;
  if (F < 1 || G < 1) {
    ShowErrorAbort("plot range <= 0");
    return;
  }
  if (F > 32767 && Plot.FixedPixelsPerTrace) {
    ShowErrorAbort("trace number > 32767");
    return;
  }

  DataArea d;
  if (!PrepareImageBitmap(Image, ScrollBox, F, G, repaint, d)) return;
  const int w = int(d.Width()), h = int(d.Height());
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  if (!(ScrollBox.height() > 4 && ScrollBox.width() > 0)) {
    ShowErrorAbort("window too small");
    return;
  }

  // ------------------------------------------------------------ raster
  const bool rotated = Plot.PlotRotated90;
  // Read after PrepareImageBitmap, which may have switched the rotation off. A rotated raster has
  // one column per sample and one row per trace.
  const int64_t columns = rotated ? G : F, rows = rotated ? F : G;
  // Bitmap rows are padded to a multiple of four bytes: 21 columns take 24.
  const int64_t L = (columns + 3) / 4 * 4;
  if (L * rows > kMaxRasterBytes) {
    ShowErrorAbort(kBitmapTooBig);
    return;
  }
  const bool pointMode = !WiggleMode();
  // Header distances do not fall on equal columns, so those pictures cannot use the raster and are
  // drawn trace by trace.
  const bool pointRaster = pointMode && !Plot.UseTraceHeaderDistances;
  std::vector<uint8_t> raster;
  if (pointRaster) {
    try {
      // The limit above still allows a raster of 1 GB; running out of memory is told like a
      // picture too big.
      raster.assign(size_t(L * rows), kZeroAmplitudeIndex);
    } catch (const std::bad_alloc&) {
      ShowErrorAbort(kBitmapTooBig);
      return;
    }
  }

  if (Plot.FixedPixelsPerTrace) {
    PlotInForm.RasterCellWidth = Plot.PixelsPerTrace;
    PlotInForm.RasterCellHeight = Plot.PixelsPerSample;
  } else {
    PlotInForm.RasterCellWidth = float(double(w) / double(L));
    PlotInForm.RasterCellHeight = float(double(h) / double(rows));
  }
  // Units per pixel from the data area itself, so that raster, traces,
  // markers and axes agree also when the row length is padded; a rotated
  // picture runs the distance over its height.
  const double distanceExtent = rotated ? h : w, timeExtent = rotated ? w : h;
  PlotSlotView& view = Slots.View[s];
  view.XUnitsPerPixel = float(std::fabs(double(Slots.ViewXMax[s]) - Slots.ViewXMin[s]) / distanceExtent);
  view.YUnitsPerPixel = float((double(Slots.PlotYMax[s]) - Slots.PlotYMin[s]) / timeExtent);
  view.PlotOriginX = Slots.ViewXMin[s];
  view.PlotEndX = Slots.ViewXMax[s];
  view.PlotOriginY = Slots.PlotYMin[s];
  view.PlotEndY = Slots.PlotYMax[s];
  const double xu = view.XUnitsPerPixel;

  // From here on every return gives the cursor back and closes the trace file.
  PlotSession session;
  session.Busy();
  if (Plot.PlotNthTrace < 1) Plot.PlotNthTrace = 1;
  // The first trace must lie within one cycle of nth; otherwise counting starts at trace 1.
  if (Plot.PlotFirstTrace < 1 || Plot.PlotFirstTrace > Plot.PlotNthTrace) Plot.PlotFirstTrace = 1;
  const int64_t nth = Plot.PlotNthTrace, firstTrace = Plot.PlotFirstTrace;

  const std::string bitmapFile = DummyBitmapFileName(s);
  RecordFile bitmapOut;
  if (pointMode) {
    bool failed = false;
    // The file is made before the long loop, so a disk that refuses it ends the plot early. It
    // stays open until the raster is written.
    CreateDummyBitmapFile(L * rows, int(columns), int(rows), bitmapOut, bitmapFile, failed);
    if (failed) return;
    Repaint();
  }

  if (Plot.PlotEnergyDecay) ComputeDisplayEnergyDecay(DataFileName, s);

  RecordFile& data = session.File;
  // When the file does not open the loops are passed over, and the picture still gets its
  // background and axes.
  const bool fileOpen = data.Open(DataFileName, recordSize, RecordFileMode::Read);
  const int64_t traces = Profile.NumberOfTraces;
  const int32_t ns = Profile.NumberOfSamples;
  std::fill(DisplayTrace.DisplayTraceData.begin() + 1, DisplayTrace.DisplayTraceData.begin() + 1 + kMaxSamples, 0.0f);

  TraceDrawParams P;
  // Offset and count are held to the filter array's length, whatever window was asked for.
  P.SampleOffset = int(std::clamp<int64_t>(a, -kFilterArrayLength, kFilterArrayLength));
  P.Count = int(std::min<int64_t>(G, kFilterArrayLength));
  P.TraceOffset = int(v);
  P.Step = 1;
  P.OriginX = Slots.ViewXMin[s];
  P.OriginTime = Slots.PlotYMin[s];
  P.StartTime = float(Profile.StartTime);
  P.ProfileStart = float(Profile.ProfileStart);
  P.TraceIncrement = Profile.TraceIncrement;
  P.TimeIncrement = Profile.TimeIncrement;
  P.XUnitsPerPixel = view.XUnitsPerPixel;
  P.YUnitsPerPixel = view.YUnitsPerPixel;
  // The drawing routines exchange the two coordinates of a rotated picture.
  P.Top = rotated ? Slots.PlotMarginLeft : Slots.PlotMarginTop;
  P.Left = rotated ? Slots.PlotMarginTop : Slots.PlotMarginLeft;
  P.ExtentAcross = rotated ? h : w;
  P.ExtentAlong = rotated ? w : h;
  P.FlipVertical = false;

  // Traces outside the file are never read; only S in this range can be.
  const int64_t firstS = std::max<int64_t>(1, 1 - v), lastS = std::min<int64_t>(F, traces - v);
  auto pixelOf = [&](int64_t n) {
    return ClampedRound((Profile.ProfileStart - Slots.ViewXMin[s] + double(n - 1) * dx) / xu);
  };
  // Counted along the distance axis, which is the height of a rotated picture. Traces exactly on
  // either edge are drawn.
  auto inside = [&](int64_t n) {
    const int64_t p = pixelOf(n);
    return p >= 0 && p <= int64_t(distanceExtent);
  };
  auto prepare = [&](int64_t n) { PrepareTraceForDisplay(1, ns, 1, s, 0, int(n)); };

  QPainter canvas(&Image.Picture());
  canvas.setCompositionMode(QPainter::CompositionMode_Source);
  canvas.setPen(ColorValueToQColor(Plot.WiggleColor));

  // ---------------------------------------------------------- main pass
  const bool drawnTraces = !pointRaster;
  // Wiggle mode always enters the wiggle branch for the fills, even with the line itself switched
  // off.
  const bool wiggles = Plot.PlotShowWiggle || !pointMode;
  const bool threeComp = Plot.ThreeComponentMode && Plot.ThreeCompColored && Plot.ThreeCompColoredEnabled;
  std::vector<uint8_t> column;
  for (int64_t S = firstS; fileOpen && S <= lastS; ++S) {
    const int64_t n = S + v;
    LargeSeek(data, n - 1);
    // An unreadable trace is drawn as zeros; otherwise the samples of the trace before it would
    // appear again.
    if (!ReadTraceRecord(data, TraceData, ns)) std::fill(TraceData.begin() + 1, TraceData.begin() + 1 + ns, 0.0f);
    if (drawnTraces) {
      // Counted from the window's left edge and not from the start of the file: nth 3 and first
      // trace 2 draw S = 2, 5, 8.
      if ((S - firstTrace) % nth == 0 && inside(n)) {
        prepare(n);
        P.TraceNumber = int(S);
        if (pointMode) DrawPointModeTrace(canvas, P, 2, 2);
        if (wiggles) {
          int colorIndex = 0;
          if (std::abs(Plot.WiggleFillMode) < 100) DrawWiggleFill(canvas, colorIndex, P);
          if (Plot.PlotShowWiggle) DrawWiggleTrace(canvas, P);
        }
      }
      // Shows progress after about 20 drawn traces: with nth 3 that is every 60th trace passed.
      if (S % (20 * nth) == 0) Repaint();
      continue;
    }
    prepare(n);
    // Samples of the file inside the window, mapped in one run.
    const int64_t k0 = std::max<int64_t>(a, 1), k1 = std::min<int64_t>(b, ns);
    // No sample of the file lies in the window; the cells keep kZeroAmplitudeIndex. For a = -9, b
    // = 401 and 300 samples the run is 1 to 300.
    if (k0 > k1) continue;
    column.resize(size_t(k1 - k0 + 1));
    if (threeComp) {
      for (int64_t k = k0; k <= k1; ++k) {
        int index = 0;
        // Coloured components need the index of one sample at a time; the position is counted from
        // the window's top, with a as the offset.
        GetSampleColorIndex(int(k - a + 1), index, int(a), false, 0, 0);
        column[size_t(k - k0)] = uint8_t(index);
      }
    } else {
      const TRasterColorMapper mapper(false, 0, 0);
      mapper.Map(&DisplayTrace.DisplayTraceData[size_t(k0)], int(k1 - k0 + 1), column.data());
      // The mapper's values start at kRasterIndexBase, while the raster holds indices from 0.
      for (uint8_t& c : column) c = uint8_t(c - kRasterIndexBase);
    }
    for (int64_t k = k0; k <= k1; ++k) {
      const int64_t e = k - a + 1;
      const uint8_t index = column[size_t(k - k0)];
      // Bitmap rows are stored from the bottom up: the first sample of the window, e = 1, goes to
      // row G - 1 and the last to row 0. Rotated, the trace takes that part and S = 1 lies in row
      // F - 1, with time along the row.
      if (!rotated) raster[size_t((G - e) * L + (S - 1))] = index;
      else raster[size_t((F - S) * L + (e - 1))] = index;
    }
  }

  // ---------------------------------------------------- the data area
  if (!pointRaster) {
    if (bitmapOut.IsOpen()) bitmapOut.Close();
    canvas.end();
    // Pictures drawn directly leave their data area in the same file that the raster branch
    // writes, so it exists in both cases. The painter is ended before the picture is copied.
    ReplacePictureFile(bitmapFile, Image.Picture().copy(QRect(int(d.Left), int(d.Top), w + 1, h + 1)), "BMP",
                       "error during opening dummy bitmap file ");
    canvas.begin(&Image.Picture());
  } else {
    // Closing counts as part of writing, since buffered data may fail only then.
    const bool written = bitmapOut.WriteBlock(raster.data(), int64_t(raster.size())) && bitmapOut.Close();
    // Swapping with an empty vector really frees the memory, up to 1 GB, before the file is loaded
    // as an image.
    std::vector<uint8_t>().swap(raster);
    QImage loaded;
    // StretchRaster reads one byte per pixel, so anything but an 8-bit image with a palette is
    // refused.
    if (!written || !loaded.load(QString::fromStdString(bitmapFile), "BMP") || loaded.format() != QImage::Format_Indexed8) {
      ShowErrorAbort("error during opening dummy bitmap file " + bitmapFile);
      return;
    }
    // The rows are written directly, so the painter has to let go of the picture. Starting it
    // again resets pen and composition mode, hence the new pen below.
    canvas.end();
    StretchRaster(loaded, Image.Picture(), d);
    canvas.begin(&Image.Picture());
    Repaint();
    if (Plot.PlotShowWiggle) {
      canvas.setPen(ColorValueToQColor(Plot.WiggleColor));
      std::fill(DisplayTrace.DisplayTraceData.begin() + 1,
                DisplayTrace.DisplayTraceData.begin() + 1 + kMaxSamples, 0.0f);
      // A second pass over the file: the main pass kept only colour indices, and the lines must
      // lie on top of the finished raster.
      for (int64_t S = firstS; fileOpen && S <= lastS; ++S) {
        const int64_t n = S + v;
        if (!inside(n)) continue;
        LargeSeek(data, n - 1);
        if (!ReadTraceRecord(data, TraceData, ns)) std::fill(TraceData.begin() + 1, TraceData.begin() + 1 + ns, 0.0f);
        prepare(n);
        if ((S - firstTrace) % nth != 0) continue;
        P.TraceNumber = int(S);
        DrawWiggleTrace(canvas, P);
      }
    }
  }
  canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);

  // ------------------------------------------------ markers and jumps
  const int keptDataHeight = Slots.CurrentPlotDataHeight;
  // The markers are placed in the unrotated frame, where the height is the time extent, the width
  // of a rotated picture. The shared value is put back afterwards.
  Slots.CurrentPlotDataHeight = rotated ? w : h;
  canvas.save();
  if (rotated) canvas.setTransform(TransposedAboutDataCorner());
  if (Plot.PlotShowMarker && fileOpen) {
    for (int64_t S = firstS; S <= lastS; ++S) {
      const int64_t n = S + v;
      if (!inside(n)) continue;
      // Only headers are read here. The first one that fails ends the markers, and the plot goes
      // on.
      if (!ReadHeaderOnly(data, n)) break;
      if (IsMarkerTrace(CurrentTraceHeader.Marker)) DrawTraceMarkerOnCanvas(canvas, int32_t(S), int32_t(v), s, false);
    }
  }
  if (PlotInForm.MarkTraceJumps) {
    // The count is held to the table's size, whose entries start at 1.
    const int32_t count = std::clamp(EditValueTable.EditValueCount, 0, kMaxEditValues);
    for (int32_t i = 1; i <= count; ++i) {
      const int64_t S = EditValueTable.EditValueTraceNumbers[size_t(i)];
      // The table holds window numbers like S; adding v gives the trace in the file, which must
      // exist and lie in view.
      if (S + v < 1 || S + v > traces || !inside(S + v)) continue;
      DrawTraceMarkerOnCanvas(canvas, int32_t(S), int32_t(v), s, false);
    }
  }
  // Takes the transposition back, as the overlays and axes place themselves in picture
  // coordinates.
  canvas.restore();
  Slots.CurrentPlotDataHeight = keptDataHeight;

  // ------------------------------------------------- window overlays
  PlotInFormServices& services = CurrentPlotInFormServices();
  const QSize pictureSize = Image.Picture().size();
  // What the windows add of their own comes through the services: isolines and picks in the export
  // preview, the current picks in the travel time window. Other kinds add nothing.
  if (WindowKind == kPlotKindExportPreview) {
    if (Plot.ShowIsolines)
      services.PlotIsolines(canvas, DataFileName,
                            QRect(Slots.PlotMarginLeft, Slots.PlotMarginTop,
                                  pictureSize.width() - Slots.PlotMarginRight - Slots.PlotMarginLeft,
                                  pictureSize.height() - Slots.PlotMarginTop),
                            s);
    services.DrawExportPicks(canvas, DataFileName, pictureSize, s);
  } else if (WindowKind == kPlotKindTravelTime) {
    services.DrawCurrentPicks(canvas, pictureSize, s);
  }
  // The overlays may leave another pen behind; the axes are drawn in black.
  canvas.setPen(QPen(Qt::black, 1));

  // Slot 2 gets axes of its own only in a split view.
  if (Plot.PlotShowAxis && (Plot.SplitVertical || Plot.SplitHorizontal || s != 2)) DrawAxes(canvas, WindowKind, s, w, h);
  canvas.end();
  Repaint();
}
