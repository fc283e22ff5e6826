/*
 * Draws one cut, from the cut grid or a profile file, into a window image. Plot3DCutWindows sets
 * margins and data area, chooses how far to interpolate or thin out, colours the values into an
 * 8-bit surface and stretches that onto the image; axes and overlays follow. Plain cuts take a
 * short path that computes just the pixels needed, other cuts go trace by trace through the shared
 * display buffers. The sample count and time increment in Profile are borrowed meanwhile and put
 * back on return. The order matters: the picture is flipped before the axes and overlays are drawn
 * on it.
 */
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "volume3d/display/CutPlotter.h"
#include "core/AxisTitles.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/RasterSteps.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "core/UnitFactors.h"
#include "core/WholeProfile.h"
#include "display/Axes.h"
#include "display/ColorIndex.h"
#include "display/DisplayTrace.h"
#include "display/Overlays.h"
#include "display/Palettes.h"
#include "display/TempBitmapFiles.h"
#include "display/TraceDrawing.h"
#include "platform/Numbers.h"
#include "picking/PickDrawing.h"
#include "picking/PickFiles.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/Isolines.h"
#include "state/DisplaySettings.h"
#include "state/LayerModel.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/TraceBuffers.h"
#include "state/TransformBuffers.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGrid.h"
#include "volume3d/display/CutOverlays.h"

namespace {

constexpr int32_t kAxisGap3D = 5;
constexpr int64_t kMaxRasterBytes = 10000000;
// Upper limit for the stretched samples of one column, kept by CutInterpolationFactors.
constexpr int32_t kMaxStretchedSamples = 65000;
// Raster bytes that hold no data value (the index raster starts with them).
constexpr uint8_t kNoRasterValue = 255;

// Columns and rows from a cut's range: its ends lie on the file's raster.
int32_t Steps(double Span, double Increment) { return int32_t(WholeRasterSteps(Span, Increment)); }

QRgb ColorOf(TColorValue c) {
  // System colours are not RGB; they show as the button face.
  if (c < 0) return qRgb(240, 240, 240);
  // Red is in the lowest byte, so 0x0000FF is pure red.
  return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Which surface pixel each image pixel of the data area shows under the
// nearest-neighbour stretch (clipped to the image); sourceY counts display
// rows from the top.
struct TSurfaceStretch {
  // Half-open ranges in image pixels: x1 and y1 are one past the last pixel. sourceX[0] belongs to
  // pixel x0, not to pixel 0.
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  std::vector<int32_t> sourceX, sourceY;
};

TSurfaceStretch SurfaceStretchMap(int32_t sw, int32_t sh, const QImage& image, const TWindowRect& r) {
  TSurfaceStretch m;
  const int32_t dw = r.Right - r.Left, dh = r.Bottom - r.Top;
  if (sw < 1 || sh < 1 || dw < 1 || dh < 1) return m;
  m.x0 = std::max(0, r.Left);
  m.x1 = std::min(image.width(), r.Right);
  m.y0 = std::max(0, r.Top);
  m.y1 = std::min(image.height(), r.Bottom);
  // An area wholly outside the image gives an empty map, with the ends set equal so that no loop
  // over it runs.
  if (m.x0 >= m.x1 || m.y0 >= m.y1) {
    m.x1 = m.x0;
    m.y1 = m.y0;
    return m;
  }
  // Width 100 stretched to 250 shows surface column 99 at offset 249, so the last column is not
  // passed. The 64-bit product keeps large sizes from overflowing.
  for (int32_t x = m.x0; x < m.x1; ++x) m.sourceX.push_back(int32_t(int64_t(x - r.Left) * sw / dw));
  for (int32_t y = m.y0; y < m.y1; ++y) m.sourceY.push_back(int32_t(int64_t(y - r.Top) * sh / dh));
  return m;
}

// Nearest-neighbour stretch of the surface onto the image rectangle, ANDed
// with what the rectangle holds (dark marks drawn before stay visible).
void StretchSurfaceAnd(const TDIBSurface& surface, QImage& image, const TSurfaceStretch& m, bool replace) {
  if (m.sourceX.empty() || m.sourceY.empty()) return;
  // The palette is turned into image colours once, so the inner loops need one look-up per pixel.
  std::array<QRgb, 256> colors{};
  for (int i = 0; i < 256; ++i) {
    const TRgbQuad& q = surface.BitmapInfo.bmiColors[size_t(i)];
    colors[size_t(i)] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  const int32_t sh = surface.Height();
  const uint8_t* bits = surface.Bits();
  const int32_t stride = surface.Stride();
  const int32_t* sx = m.sourceX.data();
  const int32_t n = m.x1 - m.x0;
  for (int32_t y = m.y0; y < m.y1; ++y) {
    // Surface rows are stored bottom-up.
    const uint8_t* row = bits + size_t(sh - 1 - m.sourceY[size_t(y - m.y0)]) * size_t(stride);
    // Writes 32-bit pixels directly, so the image must have a 32-bit format; prepareImage creates
    // it as RGB32.
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y)) + m.x0;
    if (replace) {
      for (int32_t i = 0; i < n; ++i) out[i] = colors[row[sx[i]]];
    } else {
      // White has all bits set and leaves the image as it is, and black marks stay black under any
      // colour.
      for (int32_t i = 0; i < n; ++i) out[i] &= colors[row[sx[i]]];
    }
  }
}

// Raster values 0..127 of the integer amplitudes a cube cut holds, built once
// for each plot scale and zero level; others are computed.
class TCutColorTable {
 public:
  template <typename F>
  void Prepare(float zero, float scale, F&& colorValue) {
    // Zero level and scale are the whole key, so colorValue may depend on nothing else; otherwise
    // an outdated table would be used.
    if (built_ && zero == zero_ && scale == scale_) return;
    table_.resize(kSize);
    for (int32_t i = 0; i < kSize; ++i) table_[size_t(i)] = uint8_t(colorValue(float(i + kLowest)));
    zero_ = zero;
    scale_ = scale;
    built_ = true;
  }
  // Must be asked before operator[], which does not check its index.
  bool Holds(int32_t v) const { return v >= kLowest && v < kLowest + kSize; }
  uint8_t operator[](int32_t v) const { return table_[size_t(v - kLowest)]; }

 private:
  // The range of a 16-bit cube cell, one byte for each value.
  static constexpr int32_t kLowest = -32768, kSize = 65536;
  std::vector<uint8_t> table_;
  float zero_ = 0, scale_ = 0;
  bool built_ = false;
};

// The columns of a 2D profile, read whole for the window.
struct TFileColumns {
  ProfileSampleArray traces;
};

}  // namespace

TLogPalette256 Cut3DPaletteEntries() {
  TLogPalette256 pal = AppPaletteEntries();
  // The entries below 10 are white except for black entry 1. Raster byte 0 therefore shows white,
  // which the AND stretch turns into "leave the image as it is". Data colours start at 10, and the
  // raster adds the same 10 to its values.
  for (int e = 0; e <= 9; ++e) {
    const uint8_t v = e == 1 ? 0 : 255;
    pal.palEntry[size_t(e)] = TPaletteEntry{v, v, v, 1};
  }
  for (int e = 10; e <= 245; ++e) {
    uint8_t red = 0, green = 0, blue = 0;
    DisplayColorTableColor(e - 10, red, green, blue);
    pal.palEntry[size_t(e)] = TPaletteEntry{red, green, blue, 1};
  }
  return pal;
}

TCutInterpolation CutInterpolationFactors(bool autoInterpolation, int32_t areaWidth, int32_t areaHeight,
                                          int32_t rawColumns, int32_t rawRows, int32_t rows) {
  TCutInterpolation f;
  if (!autoInterpolation) return f;
  // An area of 800 pixels over 150 columns gives 5 image columns for each. When there are more
  // columns than pixels the quotient is 0 and the factor stays 1.
  if (rawColumns >= 1) f.H = std::max(1, areaWidth / rawColumns);
  if (rawRows >= 1) f.V = std::max(1, areaHeight / rawRows);
  // The limit applies to the whole column, not just the rows in range: 3000 rows with factor 30
  // would be 90000 samples, so the factor drops to 21.
  if (int64_t(rows) * f.V >= kMaxStretchedSamples + 1 && f.V >= 2) f.V = std::max(1, kMaxStretchedSamples / rows);
  return f;
}

// Both arrays count from 1, and out must have room for rows x factor values after its element 0.
// Writing runs ahead of reading, so the two must not overlap when factor is above 1.
template <typename T>
void StretchCutColumn(const T* v, int32_t rows, int32_t factor, float* out) {
  if (rows < 1) return;
  if (factor <= 1) {
    for (int32_t j = 1; j <= rows; ++j) out[j] = float(v[j]);
    return;
  }
  for (int32_t j = 1; j < rows; ++j) {
    // Each value starts its group and the rest lead towards the next one: 10 and 18 with factor 4
    // give 10, 12, 14, 16.
    const float a = float(v[j]), d = float(v[j + 1]) - a;
    float* o = out + size_t(j - 1) * size_t(factor);
    for (int32_t m = 1; m <= factor; ++m) o[m] = a + d * float(m - 1) / float(factor);
  }
  // The last row has no next value to lead to, so it is held for its whole group.
  float* o = out + size_t(rows - 1) * size_t(factor);
  for (int32_t m = 1; m <= factor; ++m) o[m] = float(v[rows]);
}
// The template's body is in this source file, so the two types used, grid cells and file samples,
// are instantiated here for callers elsewhere.
template void StretchCutColumn<int32_t>(const int32_t*, int32_t, int32_t, float*);
template void StretchCutColumn<float>(const float*, int32_t, int32_t, float*);

namespace {

// Lowest and highest data value present, -1 when none.
void IndexRasterRange(const std::vector<uint8_t>& raster, int32_t& vmin, int32_t& vmax,
                      std::array<int64_t, 128>& counts, int64_t& total) {
  counts.fill(0);
  total = 0;
  for (uint8_t b : raster) {
    // Bytes of 128 and more, such as the mark for no value, are left out, so blank areas do not
    // shift the range or the shares.
    if (b < 128) {
      ++counts[b];
      ++total;
    }
  }
  vmin = vmax = -1;
  for (int32_t i = 0; i < 128; ++i) {
    if (counts[size_t(i)] == 0) continue;
    if (vmin < 0) vmin = i;
    vmax = i;
  }
}

}  // namespace

void ContrastStretchIndexRaster(std::vector<uint8_t>& raster) {
  std::array<int64_t, 128> counts{};
  int64_t total = 0;
  int32_t vmin = -1, vmax = -1;
  IndexRasterRange(raster, vmin, vmax, counts, total);
  // A raster with a single value, or with none, gets factor 1 and stays unchanged.
  const double s = vmax - vmin > 0 ? 127.0 / double(vmax - vmin) : 1.0;
  for (uint8_t& b : raster) {
    if (b >= 128) continue;
    // The scaling starts from vmin, so the upper values need the clamp: with values from 20 to 60
    // the factor is 3.175, 30 becomes 52 and 60 would be 147.
    b = uint8_t(std::clamp(RoundToInt((b - vmin) * s + vmin), 0, 127));
  }
}

void EqualizeIndexRaster(std::vector<uint8_t>& raster) {
  std::array<int64_t, 128> counts{};
  int64_t total = 0;
  int32_t vmin = -1, vmax = -1;
  IndexRasterRange(raster, vmin, vmax, counts, total);
  std::array<double, 128> c{};
  double sum = 0;
  for (int32_t i = 0; i < 128; ++i) {
    // c maps each value to its cumulative share of the pixels, spread over the range in use. With
    // a range of 10 to 20 and half the pixels at 12 or below, 12 becomes 15.
    sum += total > 0 ? double(counts[size_t(i)]) / double(total) : 1.0;
    c[size_t(i)] = (vmax - vmin) * sum + vmin;
  }
  for (uint8_t& b : raster) {
    if (b >= 128) continue;
    const int32_t m = RoundToInt(c[b]);
    if (m >= 0 && m < 128) b = uint8_t(m);
  }
}

// Widens the range that is too short for the window and leaves both starts in place. A range of
// 100 by 20 in an 800 by 400 area has ratios 5 and 2, so the height grows to 50. An empty range or
// area changes nothing.
void DistortionFreeRange(double XStart, double& XEnd, double YStart, double& YEnd, int32_t width, int32_t height) {
  const double dx = XEnd - XStart, dy = YEnd - YStart;
  const double a = dy > 0 ? dx / dy : 0;
  const double b = height >= 1 ? double(width) / double(height) : 0;
  if (a > b && b > 0) {
    YEnd = YStart + dy * a / b;
  } else if (a < b && a > 0) {
    XEnd = XStart + dx * b / a;
  }
}

namespace {

// Upper-case file name without folder and extension.
std::string PlainUpperName(const std::string& path) {
  std::string name = path;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  // toupper needs a non-negative value, hence the unsigned char. "data/line1.dat" ends up as
  // "LINE1".
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
  return name;
}

// The chosen pick files that belong to the profile drawn.
void DrawPickFilesInCut(QImage& image, const TCutWindowMapping& m, const std::vector<std::string>& files,
                        const std::string& dataFile) {
  const std::string wanted = PlainUpperName(dataFile);
  for (const std::string& file : files) {
    TPickList list;
    int32_t count = 0;
    bool error = false;
    std::string name = file;
    LoadPickFile(count, list, error, name, true, false, true, 0, false);
    // The first load serves to compare the data file name in the header, so the second one is done
    // just for files that belong to this profile.
    if (error || PlainUpperName(list.Header.DataFileName) != wanted) continue;
    name = file;
    LoadPickFile(count, list, error, name, true, false, false, 0, false);
    if (error || count < 1) continue;
    DrawPicksScaled(image, count, list, 1, count, m.XStart, m.YStart, m.YEnd, float(m.XPerPixel),
                    float(m.YPerPixel), m.OriginY, m.OriginX, image.width(), image.height());
  }
}

// The display gain of the energy decay, one factor per stretched row: the
// file's own curve where the cut's rows are its samples, else none.
void PrepareCutGainCurve(const std::string& fileName, bool rowsAreSamples, int32_t rows, int32_t factor) {
  FilterArray& curve = StoredTraceBuffer(1);
  // Bounded by the buffer, whose element 0 is not used.
  const size_t stretched = std::min(size_t(rows) * size_t(std::max(factor, 1)), curve.size() - 1);
  if (!rowsAreSamples) {
    // A gain of 1 leaves the samples unchanged, and it also replaces whatever curve an earlier
    // plot left in this shared buffer.
    std::fill(curve.begin() + 1, curve.begin() + 1 + ptrdiff_t(stretched), 1.0f);
    return;
  }
  ComputeDisplayEnergyDecay(fileName, 1);
  // Stretching in place would overwrite samples before they are read, so the curve is copied
  // first.
  const std::vector<float> v(curve.begin(), curve.begin() + rows + 1);
  StretchCutColumn(v.data(), rows, std::max(factor, 1), curve.data());
}

// The values along a cut's y axis: y, or for the vertical cuts of an
// elevation cube the depth below its top.
void CutYAxisValues(double YStart, double YEnd, int32_t FileSlot, double& y0, double& y1) {
  const size_t slot = size_t(std::clamp(FileSlot, 1, 2));
  y0 = YStart;
  y1 = YEnd;
  if (Volume3D.Cube3DFileKinds[slot] == 1 && !Volume3D.Show3DSlices) {
    const double top = Volume3D.Cube3DZTop[slot];
    // The ends change places: with the top at 100, a range of 0 to 30 becomes 70 to 100.
    y0 = top - YEnd;
    y1 = top - YStart;
  }
}

}  // namespace

// Follows the widest number on whichever axis stands upright, which is x when the plot is turned.
// Without axes no margin is needed.
int32_t CutMarginLeft(double XStart, double XEnd, double YStart, double YEnd, int32_t FileSlot) {
  if (!Plot.PlotShowAxis) return 0;
  double lo = 0, hi = 0;
  float increment = 0;
  if (Plot.PlotRotated90) {
    lo = XStart;
    hi = XEnd;
    increment = Slots.XAxisIncrement[1];
  } else {
    CutYAxisValues(YStart, YEnd, FileSlot, lo, hi);
    increment = Slots.YAxisIncrement[1];
  }
  // Measured on a picture like the window's own.
  QImage picture(1, 1, QImage::Format_RGB32);
  return VerticalAxisMargin(LinearAxisNumberTextsAnyLength(lo, hi, increment), kAxisGap3D, Plot.AxisHeight, &picture);
}

// Drawn is set at the very end, so an early return leaves the result without it. Some returns come
// after the image was created, and the target may then hold an empty or partly prepared picture.
TCutPlotResult Plot3DCutWindows(TCutPlotTarget& target, const TCutPlotRequest& rq) {
  TCutPlotResult result;
  Cut3DState& c = Cut3D;
  Interpretation3DState& w = Window3D;
  LineSlotState& s = Slots;
  // CutPositionOfWindow falls back on this outside windows mode, so it must be set before picks
  // and cores are drawn.
  c.ActualCutPosition = Volume3D.Show3DXCuts   ? c.ActualXCutPosition
                        : Volume3D.Show3DYCuts ? c.ActualYCutPosition
                                               : c.ActualSliceTime;
  if (rq.FileName.empty()) return result;
  if (Plot.PlotXScale <= 0) Plot.PlotXScale = 1;
  if (Plot.PlotYScale <= 0) Plot.PlotYScale = 1;
  c.PlotMarginLeft = c.PlotMarginRight = c.PlotMarginTop = c.PlotMarginBottom = 0;
  w.PlotPixelsPerColumn = w.PlotPixelsPerRow = 1;
  const bool flipped = Plot.PlotFlipYAxis && !rq.XYZCutsDown;
  if (Plot.PlotShowAxis) {
    // A negative MarginLeft asks for the measured width; a caller can pass its own instead, for
    // instance to line up several windows.
    c.PlotMarginLeft = rq.MarginLeft >= 0 ? rq.MarginLeft : CutMarginLeft(rq.XStart, rq.XEnd, rq.YStart, rq.YEnd, rq.FileSlot);
    if (flipped) {
      c.PlotMarginBottom = Plot.AxisWidth;
    } else {
      c.PlotMarginTop = Plot.AxisWidth;
    }
    // Reads the flag that Set3DAxisCaptions sets for the current direction.
    if (Plot.PlotShowDepthAxis && c.CutVerticalIsTime) c.PlotMarginRight = Plot.AxisHeight;
  }
  // The pick and picture helpers of the 2D display read the shared margins.
  s.PlotMarginLeft = c.PlotMarginLeft, s.PlotMarginRight = c.PlotMarginRight;
  s.PlotMarginTop = c.PlotMarginTop, s.PlotMarginBottom = c.PlotMarginBottom;

  double HStart = rq.HStart, VStart = rq.VStart, HInc = rq.HIncrement, VInc = rq.VIncrement;
  double XEnd = rq.XEnd, YEnd = rq.YEnd;
  const double XStart = rq.XStart, YStart = rq.YStart;
  int32_t Columns = rq.Columns, Rows = rq.Rows;
  TFileColumns file;
  // For a file the raster comes from its header and not from the request. The header is read
  // first, since it fills the Profile fields copied below.
  if (rq.FromFile) {
    Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(rq.FileName);
    ReadParameterFile(1, rq.HeaderReadMode ? 1 : 0, 0);
    HStart = Profile.ProfileStart;
    VStart = Profile.StartTime;
    HInc = Profile.TraceIncrement;
    VInc = Profile.TimeIncrement;
    if (!ReadProfileIntoArray(rq.FileName, file.traces)) return result;
    Columns = file.traces.TraceCount();
    Rows = file.traces.SampleCount();
  }
  // Taken after the header was read, so what is put back on return is the file's own sample count
  // and time increment.
  const int32_t savedSamples = Profile.NumberOfSamples;
  const float savedTimeIncrement = Profile.TimeIncrement;
  // The destructor runs on every way out from here on, including the error returns, so no later
  // code sees the borrowed values.
  struct Restore {
    int32_t n;
    float dt;
    ~Restore() {
      Profile.NumberOfSamples = n;
      Profile.TimeIncrement = dt;
      Window3D.DirectDIBRaster = true;
    }
  } restore{savedSamples, savedTimeIncrement};
  bool notLoaded = false;
  CheckProfileLoaded(notLoaded, rq.FileName);
  if (notLoaded) return result;
  // Written as "not greater than 0" so that a NaN increment is turned away too.
  if (!(HInc > 0) || !(VInc > 0) || Columns < 1 || Rows < 1) return result;

  // The window image and its data area. Scaled to the window it is sized
  // now; at fixed pixels per trace and sample it follows the columns and rows
  // of the range, so it is sized again once they are known.
  const bool windowsMode = Volume3D.Display3DWindows;
  const bool fixedPixels = Plot.FixedPixelsPerTrace;
  if (fixedPixels) Plot.PlotRotated90 = false;
  const int32_t boxW = rq.BoxWidth - 4, boxH = rq.BoxHeight - 4;
  TWindowRect& dr = result.DataRect;
  auto prepareImage = [&](int32_t cols, int32_t rows) {
    // The data area starts inside the margins, moved by the window offsets. In windows mode the
    // bitmap keeps the box size whatever the plot scale is, while otherwise it grows with the
    // scale.
    dr.Left = c.PlotMarginLeft + c.WindowOffsetX;
    dr.Top = c.PlotMarginTop + c.WindowOffsetY;
    int32_t bitmapW = 1, bitmapH = 1;
    if (fixedPixels) {
      dr.Right = dr.Left + RoundToInt(cols * double(Plot.PixelsPerTrace));
      dr.Bottom = dr.Top + RoundToInt(rows * double(Plot.PixelsPerSample)) - c.PlotMarginBottom;
      bitmapW = windowsMode ? boxW : RoundToInt(cols * double(Plot.PixelsPerTrace)) + c.PlotMarginLeft + c.PlotMarginRight;
      bitmapH = windowsMode ? boxH : RoundToInt(rows * double(Plot.PixelsPerSample)) + c.PlotMarginTop;
    } else {
      dr.Right = dr.Left + RoundToInt(boxW * double(Plot.PlotXScale)) - c.PlotMarginLeft - c.PlotMarginRight;
      dr.Bottom = dr.Top + RoundToInt(boxH * double(Plot.PlotYScale)) - c.PlotMarginTop - c.PlotMarginBottom;
      bitmapW = windowsMode ? boxW : RoundToInt(boxW * double(Plot.PlotXScale));
      bitmapH = windowsMode ? boxH : RoundToInt(boxH * double(Plot.PlotYScale));
    }
    bitmapW = std::max(bitmapW, 1);
    bitmapH = std::max(bitmapH, 1);
    if (bitmapW > 32767) {
      // Names the largest scale that would fit, worked out with 32000 to stay a little below the
      // limit tested.
      const double largest = fixedPixels ? double(32000 - c.PlotMarginLeft - c.PlotMarginRight) / std::max(cols, 1)
                                         : 32000.0 / std::max(boxW, 1);
      ShowErrorAbort("image size too big - max XScale-value: " + FormatGeneral(largest, 6));
      return false;
    }
    // KeepPicture lets a plot go onto what the image already holds; a null image is created in any
    // case.
    if (!rq.KeepPicture || target.Image.isNull()) {
      target.Image = QImage(bitmapW, bitmapH, QImage::Format_RGB32);
      target.Image.fill(ColorOf(Plot.TotalBackgroundColor));
    }
    return true;
  };
  if (!fixedPixels && (!prepareImage(Columns, Rows) || rq.PrepareOnly)) return result;

  if (rq.FromFile && !Volume3D.Data3DLoaded && rq.FreeOfDistortion)
    DistortionFreeRange(XStart, XEnd, YStart, YEnd, dr.Right - dr.Left, dr.Bottom - dr.Top);

  // i1 is the number of source columns left out on the left. With start 0 and increment 1, XStart
  // 3 gives 4, and XEnd 10 then leaves 7 columns. XStart on the first column leaves out none.
  const int32_t i1 = Steps(XStart - HStart, HInc) + (XStart > HStart ? 1 : 0);
  const int32_t nc0 = Steps(XEnd - HStart, HInc) - i1 + 1;
  const int32_t nr0 = Steps(YEnd - VStart, VInc) - Steps(YStart - VStart, VInc);
  const bool pointMode = Plot.PlotMode != "Wigglemode";
  // Interpolation is for scaled raster plots alone: wiggle traces and fixed pixels keep the
  // factors at 1.
  const TCutInterpolation f = CutInterpolationFactors(Plot.PlotAutoInterpolation && !Plot.FixedPixelsPerTrace && pointMode,
                                                      dr.Right - dr.Left + 1, dr.Bottom - dr.Top + 1, nc0, nr0, Rows);
  c.CutInterpolH = f.H;
  c.CutInterpolV = f.V;
  Profile.NumberOfSamples = Rows;
  // The range is counted again on the finer raster below, so nCols and nRows are stretched columns
  // and rows, not those of the data.
  const double hInc = HInc / f.H, vInc = VInc / f.V;
  Profile.TimeIncrement = float(vInc);
  const int32_t i1s = Steps(XStart - HStart, hInc) + (XStart > HStart ? 1 : 0);
  const int32_t nCols = Steps(XEnd - HStart, hInc) - i1s + 1;
  const int32_t j1 = Steps(YStart - VStart, vInc) + 1;
  // Both ends are included: 0 to 10 in steps of 1 gives 11 rows.
  const int32_t nRows = Steps(YEnd - VStart, vInc) + 1 - j1 + 1;
  if (nCols <= 0 || nRows < 1) {
    ShowErrorAbort("plot range <= 0");
    return result;
  }
  // The second place where the image is sized, for fixed pixels, now that the column and row
  // counts are known.
  if (fixedPixels && (!prepareImage(nCols, nRows) || rq.PrepareOnly)) return result;
  if (rq.BoxHeight < 5 || rq.BoxWidth < 1) {
    ShowErrorAbort("window too small");
    return result;
  }
  const bool rotated = Plot.PlotRotated90;
  int32_t areaW = dr.Right - dr.Left + 1, areaH = dr.Bottom - dr.Top + 1;
  // A window narrower or lower than its axis bands has no pixel for data.
  if (areaW < 1 || areaH < 1) return result;
  // On a turned plot the columns are spread over the height, so the steps below must compare them
  // with that.
  if (rotated) std::swap(areaW, areaH);
  // More columns than pixels are thinned out by whole steps: 2500 columns on 800 pixels give step
  // 3 and 833 raster columns. The stretch onto the image takes up the remaining difference.
  const int32_t colStep = !Plot.FixedPixelsPerTrace && areaW < nCols ? nCols / areaW : 1;
  const int32_t rowStep = !Plot.FixedPixelsPerTrace && areaH < nRows ? nRows / areaH : 1;
  const int32_t displayRowStep = Plot.ShowAllDataPoints ? 1 : rowStep;
  const int32_t imageCols = nCols / colStep, imageRows = nRows / rowStep;
  const int32_t dibW = rotated ? imageRows : imageCols, dibH = rotated ? imageCols : imageRows;
  // Bitmap lines are padded to a multiple of 4 bytes, so 833 columns take 836. The 64-bit type
  // keeps the size test below from overflowing.
  const int64_t padded = (int64_t(dibW) + 3) / 4 * 4;
  if (padded * dibH > kMaxRasterBytes) {
    ShowErrorAbort("bitmap too big - decrease plot size");
    return result;
  }
  target.Surface.Resize(dibW, dibH);
  // Both contrast filters need the distribution of the finished raster, so values are gathered in
  // indexRaster and get their colours after the column loop.
  w.DirectDIBRaster = !rq.HistogramEqualization && !rq.ContrastStretching;
  std::vector<uint8_t> indexRaster;
  if (!w.DirectDIBRaster) indexRaster.assign(size_t(padded) * size_t(dibH), kNoRasterValue);

  if (Plot.FixedPixelsPerTrace) {
    w.PlotPixelsPerColumn = Plot.PixelsPerTrace;
    w.PlotPixelsPerRow = Plot.PixelsPerSample;
  } else {
    w.PlotPixelsPerColumn = float(dr.Right - dr.Left) / float(padded);
    w.PlotPixelsPerRow = float(dr.Bottom - dr.Top) / float(dibH);
  }
  const size_t wi = size_t(std::clamp(rq.WindowIndex, 1, kMaxCutWindows));
  float& xPerPixel = c.WindowXPerPixel[wi];
  float& yPerPixel = c.WindowYPerPixel[wi];
  if (rotated) {
    xPerPixel = float(std::fabs(XEnd - XStart) / (dibH * double(w.PlotPixelsPerRow)));
    yPerPixel = float((YEnd - YStart) / (double(padded) * w.PlotPixelsPerColumn));
  } else {
    // The padded width cancels out against the pixels per column, leaving range over data width:
    // 40 units on 800 pixels give 0.05.
    xPerPixel = float(std::fabs(XEnd - XStart) / (double(padded) * w.PlotPixelsPerColumn));
    yPerPixel = float((YEnd - YStart) / (dibH * double(w.PlotPixelsPerRow)));
  }
  // Used as a divisor when choosing traces, so it must not be 0.
  if (Plot.PlotNthTrace < 1) Plot.PlotNthTrace = 1;
  // Without display processing a prepared sample is the stretched value
  // itself, so only the samples the raster shows are computed; the colours
  // are those GetSampleColorIndex gives.
  const bool plain = pointMode && !Plot.UseTraceHeaderDistances && !Plot.PlotShowWiggle && !rq.FromFile &&
                     !rq.ExactDisplayPath && DisplayTraceIsPlainCopy() &&
                     !(Plot.ThreeComponentMode && Plot.ThreeCompColored);
  // Nothing is drawn under a plain raster, and the raster covers the whole
  // area: the stretch writes it over what was there, as AND over white would.
  const bool rasterReplacesArea = plain && w.DirectDIBRaster;
  // The AND stretch needs white under it to bring out the raster's own colours. Wiggle plots have
  // no raster and show the chosen background instead.
  if (!rasterReplacesArea) {
    QPainter p(&target.Image);
    p.fillRect(QRect(dr.Left, dr.Top, dr.Right - dr.Left, dr.Bottom - dr.Top),
               pointMode ? QColor(Qt::white) : QColor(ColorOf(Plot.BackgroundColor)));
  }

  if (Plot.PlotAutoInterpolation) Plot.PlotDewow = false;
  // Column loop: stretch, blend, map to colours.
  const int32_t stretched = Rows * f.V;
  // Has to come before the next line: the decay curve is computed while NumberOfSamples is still
  // Rows and is then stretched like the columns.
  if (Plot.PlotEnergyDecay) PrepareCutGainCurve(rq.FileName, savedSamples == Rows, Rows, f.V);
  Profile.NumberOfSamples = stretched;
  const int32_t half = f.H / 2;
  // Starting half a group early puts each source column in the middle of its image columns. With
  // factor 4, image columns 1 to 3 show source column 1, columns 4 to 6 blend in quarter steps,
  // and column 7 shows source column 2.
  int32_t p = -half;
  // The thinned row holding the first one in range: row 101 with step 5 is display row 21.
  const int32_t firstDisplayRow = (j1 - 1) / rowStep + 1;
  const int32_t lastDisplayElement = (stretched + rowStep - 1) / rowStep;
  EnsureCutGrids();
  uint8_t* bits = target.Surface.Bits();
  const int32_t stride = target.Surface.Stride();
  auto put = [&](int32_t r, int32_t j, int idx) {
    const uint8_t v = uint8_t(idx - ColorIndexBase);
    // Under a quarter turn raster rows run along x, columns down from the top.
    const int32_t x = rotated ? j - 1 : r - 1;
    // y is the storage line, which counts from the bottom, so the first row or column gets the
    // highest line and shows at the top.
    const int32_t y = rotated ? imageCols - r : imageRows - j;
    if (w.DirectDIBRaster) {
      // The 10 skips the reserved palette entries. The contrast filters work on the bare 0..127,
      // so the other branch stores the value without it.
      bits[size_t(y) * size_t(stride) + size_t(x)] = uint8_t(v + 10);
    } else {
      indexRaster[size_t(y) * size_t(padded) + size_t(x)] = v;
    }
  };
  // Which source columns the blend of image column k takes, and how far.
  int32_t columnA = 1, columnB = 1;
  auto advance = [&](int32_t k, float& t, bool& blend) {
    const int32_t g = i1 * f.H + k;
    if (g >= 1 - half && g <= Columns * f.H && (p % f.H == 0 || k == 1)) {
      columnA = std::max(1, (g + f.H - 1) / f.H);
      // At the last source column there is nothing to blend with, so it is paired with itself, as
      // is the first one until its middle is reached.
      columnB = columnA >= Columns || (k == 1 && p < 0) ? columnA : columnA + 1;
    }
    // The blend restarts at each loaded column, so every source column shows
    // exactly in the middle of its image columns.
    const int32_t phase = ((p % f.H) + f.H) % f.H;
    blend = k + i1 >= 1 && phase != 0 && p >= 0;
    t = float(phase) / float(f.H);
    if (k + i1 >= 1) ++p;
  };
  // Image columns outside the source columns (a range widened to equal scale,
  // or typed beyond the data) load nothing: they stay blank instead of
  // repeating the nearest column.
  auto holdsData = [&](int32_t k) {
    const int32_t g = i1 * f.H + k;
    return g >= 1 - half && g <= Columns * f.H;
  };
  // Only the raster pixels the stretch onto the data area shows are needed,
  // unless a contrast filter counts every one of them.
  const TSurfaceStretch stretch = SurfaceStretchMap(dibW, dibH, target.Image, dr);
  if (plain) {
    const float zero = Plot.AmplitudeZeroLevel, scale = Plot.PlotScale;
    auto colorValue = [zero, scale](float v) {
      // Values at the zero level get 64, the middle colour, and every 32 scaled units are one
      // step: 320 above gives 74, 320 below gives 54. The clamp and the NaN test come before
      // llrint, whose result is not defined for such input.
      float x = (v - zero) * scale;
      x = std::isnan(x) ? 0.0f : std::clamp(x, -10000.0f, 10000.0f);
      return int32_t(std::clamp<int64_t>((std::llrint(x) >> 5) + 64, 0, 127));
    };
    // Static, so that scrolling through cuts with unchanged settings does not build 65536 entries
    // each time.
    static TCutColorTable table;
    table.Prepare(zero, scale, colorValue);
    auto integerValue = [&](int32_t v) { return table.Holds(v) ? int32_t(table[v]) : colorValue(float(v)); };
    // Starts as all used when a contrast filter is on, because its counts take in every raster
    // pixel, and as all unused otherwise.
    std::vector<uint8_t> usedX(size_t(dibW), !w.DirectDIBRaster), usedY(size_t(dibH), !w.DirectDIBRaster);
    for (const int32_t x : stretch.sourceX) usedX[size_t(x)] = 1;
    for (const int32_t y : stretch.sourceY) usedY[size_t(y)] = 1;
    // Raster column r and row j sit at display column r - 1 and row j - 1,
    // exchanged under a quarter turn.
    const std::vector<uint8_t>& columnUsed = rotated ? usedY : usedX;
    const std::vector<uint8_t>& rowUsed = rotated ? usedX : usedY;
    const int32_t gridRows = std::min(Rows, kMaxCutPoints);
    // Gives one element of what StretchCutColumn would write and must agree with it. With factor
    // 4, sample 6 belongs to grid row 2 and lies a quarter of the way to row 3.
    auto stretchedAt = [&](const int32_t* v, int32_t s) {
      if (f.V <= 1) return float(v[s]);
      const int32_t j = (s - 1) / f.V + 1, m = (s - 1) % f.V + 1;
      if (j >= gridRows) return float(v[gridRows]);
      const float a = float(v[j]), d = float(v[j + 1]) - a;
      return a + d * float(m - 1) / float(f.V);
    };
    struct TRasterRow {
      int32_t j, sample;  // stretched sample, 0 for a zero
    };
    std::vector<TRasterRow> rows;
    for (int32_t j = 1; j <= imageRows; ++j) {
      const int32_t e = j + firstDisplayRow - 1;
      if (e > lastDisplayElement) break;
      if (!rowUsed[size_t(j - 1)]) continue;
      // Thinning takes the last sample of each step. With 100 samples and step 3, element 34 would
      // need sample 102, so it is coloured as a zero.
      rows.push_back({j, rowStep > 1 ? (e > stretched / rowStep ? 0 : e * rowStep) : e});
    }
    // Raw columns are coloured down the grid column into a small block and
    // written to the surface row by row, so neither side is read or written
    // across its lines.
    constexpr size_t kBlockColumns = 64;
    struct TPendingColumn {
      int32_t r;
      const int32_t* a;
    };
    std::vector<TPendingColumn> pending;
    pending.reserve(kBlockColumns);
    std::vector<uint8_t> block(kBlockColumns * rows.size());
    // First fills the block column by column, then writes it line by line. The fast path stores
    // grid pointers, so the grid must not change before this has run.
    auto flush = [&] {
      const size_t n = rows.size();
      for (size_t q = 0; q < pending.size(); ++q) {
        uint8_t* out = block.data() + q * n;
        const int32_t* a = pending[q].a;
        for (size_t i = 0; i < n; ++i)
          out[i] = uint8_t(integerValue(rows[i].sample > 0 ? a[rows[i].sample] : 0) + 10);
      }
      for (size_t i = 0; i < n; ++i) {
        uint8_t* line = bits + size_t(imageRows - rows[i].j) * size_t(stride);
        for (size_t q = 0; q < pending.size(); ++q) line[pending[q].r - 1] = block[q * n + i];
      }
      pending.clear();
    };
    for (int32_t k = 1; k <= nCols; ++k) {
      float t = 0;
      bool blend = false;
      // Called for skipped columns as well, because it counts the phase; leaving one out would
      // shift the blend of all that follow.
      advance(k, t, blend);
      if (k % colStep != 0 || !holdsData(k)) continue;
      const int32_t r = k / colStep;
      if (r < 1 || r > imageCols || !columnUsed[size_t(r - 1)]) continue;
      // Points at row 0 of the column, so a[row] works with rows from 1; this relies on the rows
      // of a column lying next to each other.
      const int32_t* a = &CutGridAt(std::clamp(columnA, 1, kMaxCutPoints), 0);
      const int32_t* b = &CutGridAt(std::clamp(columnB, 1, kMaxCutPoints), 0);
      if (f.V == 1 && !blend && !rotated && w.DirectDIBRaster) {
        // The common case of a cut larger than its window: raw grid values.
        pending.push_back({r, a});
        if (pending.size() == kBlockColumns) flush();
        continue;
      }
      // Stretches each column vertically first and blends between the two afterwards, the same
      // order as on the general path.
      for (const TRasterRow& row : rows) {
        float value = 0;
        if (row.sample > 0) {
          const float va = stretchedAt(a, row.sample);
          value = blend ? va + (stretchedAt(b, row.sample) - va) * t : va;
        }
        put(r, row.j, colorValue(value) + ColorIndexBase);
      }
    }
    // Writes the last columns, which did not fill a block.
    flush();
  } else {
    std::vector<float> bufferA(size_t(stretched) + 2, 0.0f), bufferB(size_t(stretched) + 2, 0.0f);
    // No column has number -1, so the first pass loads. After that a column is stretched again
    // just when its number changes, as neighbouring image columns share it.
    int32_t loadedA = -1, loadedB = -1;
    auto loadColumn = [&](int32_t col, std::vector<float>& out) {
      if (rq.FromFile) {
        // Source columns count from 1, the file's traces from 0.
        const int32_t tr = std::clamp(col, 1, Columns) - 1;
        std::vector<float> v(size_t(Rows) + 1);
        const float* src = file.traces.Trace(tr);
        for (int32_t j = 1; j <= Rows; ++j) v[size_t(j)] = src[j - 1];
        StretchCutColumn(v.data(), Rows, f.V, out.data());
      } else {
        StretchCutColumn(&CutGridAt(std::clamp(col, 1, kMaxCutPoints), 0), std::min(Rows, kMaxCutPoints), f.V,
                         out.data());
      }
    };
    // Traces: the wiggle mode, wiggles over the raster, or columns placed by
    // their trace-header distances.
    const bool drawTraces = !pointMode || Plot.PlotShowWiggle || Plot.UseTraceHeaderDistances;
    // Lives in this branch alone, so it is gone before the stretch and the later painters use the
    // image; Qt allows one active painter for each.
    std::unique_ptr<QPainter> tracePainter;
    if (drawTraces) tracePainter = std::make_unique<QPainter>(&target.Image);
    const int32_t originX = c.PlotMarginLeft + c.WindowOffsetX, originY = c.PlotMarginTop + c.WindowOffsetY;
    int wiggleColor = 0;
    auto drawTrace = [&](int32_t k) {
      const int32_t g = i1 * f.H + k;
      const int32_t x = RoundToInt((HStart - XStart + (g - 1) * hInc) / xPerPixel) + originX;
      // Traces based outside the data area are left out; this test looks at the base line and not
      // at the swing.
      if (x < dr.Left || x > dr.Right) return;
      PrepareTraceForDisplay(1, stretched, displayRowStep, 1, 0, 0);
      TraceDrawParams tp;
      tp.SampleOffset = 1;
      tp.Count = (stretched + displayRowStep - 1) / displayRowStep;
      tp.TraceNumber = g;
      tp.Step = displayRowStep;
      tp.OriginX = float(XStart);
      tp.OriginTime = float(YStart);
      tp.ProfileStart = float(HStart);
      tp.StartTime = float(VStart);
      tp.TraceIncrement = float(hInc);
      tp.TimeIncrement = float(vInc);
      tp.XUnitsPerPixel = xPerPixel;
      tp.YUnitsPerPixel = yPerPixel;
      tp.Left = originX;
      tp.Top = originY;
      tp.ExtentAcross = dr.Right - dr.Left;
      tp.ExtentAlong = dr.Bottom - dr.Top;
      if (pointMode && Plot.UseTraceHeaderDistances) {
        // At least one pixel each way, so that dense traces or samples do not vanish.
        DrawPointModeTrace(*tracePainter, tp, std::max(1, RoundToInt(hInc / xPerPixel)),
                           std::max(1, RoundToInt(vInc * displayRowStep / yPerPixel)));
        return;
      }
      if (!pointMode && std::abs(Plot.WiggleFillMode) < 100) DrawWiggleFill(*tracePainter, wiggleColor, tp);
      if (Plot.PlotShowWiggle) DrawWiggleTrace(*tracePainter, tp);
    };
    for (int32_t k = 1; k <= nCols; ++k) {
      float t = 0;
      bool blend = false;
      advance(k, t, blend);
      if (columnA != loadedA) {
        loadColumn(columnA, bufferA);
        loadedA = columnA;
      }
      if (blend && columnB != loadedB) {
        loadColumn(columnB, bufferB);
        loadedB = columnB;
      }
      // The display steps take no data argument, so the blended column is handed to them in this
      // shared buffer.
      float* trace = TraceData.data();
      if (blend) {
        for (int32_t j = 1; j <= stretched; ++j)
          trace[j] = bufferA[size_t(j)] + (bufferB[size_t(j)] - bufferA[size_t(j)]) * t;
      } else {
        std::copy(bufferA.begin() + 1, bufferA.begin() + 1 + stretched, trace + 1);
      }
      if (!holdsData(k)) continue;
      // Starts with the first column: with PlotNthTrace 3 these are columns 1, 4, 7 and so on.
      if (drawTraces && (k - 1) % Plot.PlotNthTrace == 0) drawTrace(k);
      if (!pointMode || Plot.UseTraceHeaderDistances || k % colStep != 0) continue;
      const int32_t r = k / colStep;
      if (r < 1 || r > imageCols) continue;
      // Prepared again even when the trace was just drawn, since the wiggle may use another row
      // step than the raster.
      PrepareTraceForDisplay(1, stretched, rowStep, 1, 0, 0);
      for (int32_t j = 1; j <= imageRows; ++j) {
        if (j + firstDisplayRow - 1 > lastDisplayElement) break;
        int idx = 0;
        GetSampleColorIndex(j, idx, firstDisplayRow, false, 0, 0);
        put(r, j, idx);
      }
    }
  }
  // Clears the shared display buffer so that no samples of this cut remain for later users.
  std::fill(DisplayTrace.DisplayTraceData.begin(), DisplayTrace.DisplayTraceData.end(), 0.0f);
  if (!w.DirectDIBRaster) {
    if (rq.HistogramEqualization) {
      EqualizeIndexRaster(indexRaster);
    } else {
      ContrastStretchIndexRaster(indexRaster);
    }
    for (int32_t y = 0; y < dibH; ++y)
      for (int32_t x = 0; x < dibW; ++x) {
        const uint8_t b = indexRaster[size_t(y) * size_t(padded) + size_t(x)];
        // Pixels without a value become 0, the white entry, so they leave the image as it was.
        bits[size_t(y) * size_t(stride) + size_t(x)] = b < 128 ? uint8_t(b + 10) : 0;
      }
  }
  // Must come before the stretch, which takes its colours from this palette.
  target.Surface.SetPalette(Cut3DPaletteEntries());
  if (pointMode && !Plot.UseTraceHeaderDistances) StretchSurfaceAnd(target.Surface, target.Image, stretch, rasterReplacesArea);

  // Overlays.
  const bool slice = Volume3D.Show3DSlices;
  TCutWindowMapping m;
  m.DataRect = QRect(QPoint(dr.Left, dr.Top), QPoint(dr.Right, dr.Bottom));
  m.XStart = XStart;
  m.XEnd = XEnd;
  m.YStart = YStart;
  m.YEnd = YEnd;
  m.XPerPixel = xPerPixel;
  m.YPerPixel = yPerPixel;
  m.OriginX = c.PlotMarginLeft + c.WindowOffsetX;
  m.OriginY = c.PlotMarginTop + c.WindowOffsetY;
  m.Rotated90 = rotated;
  m.Flipped = CutWindowFlipped(rq.XYZCutsDown);
  // Mirrors the finished raster and traces in place. What follows is mapped with m.Flipped or
  // drawn upright, so it must not be on the image yet.
  if (Plot.PlotFlipYAxis && (!rq.XYZCutsDown || slice)) {
    // The rectangle built from two points includes its last row and column; taking one off gives
    // the width and height the raster was stretched to.
    const QRect area = m.DataRect.adjusted(0, 0, -1, -1);
    const QImage copy = target.Image.copy(area).mirrored(false, true);
    QPainter(&target.Image).drawImage(area.topLeft(), copy);
  }
  QPainter canvas(&target.Image);
  const int32_t dw = dr.Right - dr.Left, dh = dr.Bottom - dr.Top;
  if (Plot.PlotShowAxis) {
    const QColor band = ColorOf(Plot.TotalBackgroundColor);
    const int32_t ml = c.PlotMarginLeft, mt = c.PlotMarginTop, mr = c.PlotMarginRight, mb = c.PlotMarginBottom;
    // The bands are painted after the data, so whatever reached into the margins is covered before
    // the numbers are written.
    canvas.fillRect(QRect(dr.Left - ml, dr.Top - mt, dw + ml + mr, mt), band);
    if (mb > 0) canvas.fillRect(QRect(dr.Left - ml, dr.Bottom, dw + ml + mr, mb), band);
    canvas.fillRect(QRect(dr.Left - ml, dr.Top - mt, ml, mt + dh), band);
    if (Plot.PlotShowDepthAxis) canvas.fillRect(QRect(dr.Right, dr.Top - mt, mr, mt + dh), band);
    float& xInc = s.XAxisIncrement[1];
    float& yInc = s.YAxisIncrement[1];
    double y0 = 0, y1 = 0;
    // Just the numbers on the axis change for an elevation cube; the mapping of the data keeps
    // YStart and YEnd.
    CutYAxisValues(YStart, YEnd, rq.FileSlot, y0, y1);
    const bool grid = Plot.PlotShowGrid, timeGrid = grid && !Plot.PlotShowDepthAxis;
    const bool bottom = flipped && !rq.XYZCutsDown;
    // The axes place their numbers and captions within the bands around the
    // data; a window of the windows mode has them beside its own data.
    const int32_t bandHeight = bottom ? mb : mt;
    if (!rotated) {
      DrawTimeDistanceAxes(dr.Left, bottom ? dr.Bottom + kAxisGap3D : dr.Top - kAxisGap3D, dw, dh, float(XStart),
                           float(XEnd), xPerPixel, xInc, bottom ? 1 : -1, kAxisHorizontal, 1, true, grid,
                           Plot.XAxisCaption, canvas, ml, bandHeight, false);
      DrawTimeDistanceAxes(dr.Left - kAxisGap3D, dr.Top, dw, dh, float(y0), float(y1), yPerPixel, yInc, 1,
                           kAxisVertical, bottom ? -1 : 1, true, timeGrid, Plot.YAxisCaption, canvas, ml,
                           bandHeight, false);
    } else {
      DrawTimeDistanceAxes(dr.Left, dr.Top - kAxisGap3D, dw, dh, float(y0), float(y1), yPerPixel, yInc, -1,
                           kAxisHorizontal, 1, true, timeGrid, Plot.YAxisCaption, canvas, ml, bandHeight, false);
      DrawTimeDistanceAxes(dr.Left - kAxisGap3D, dr.Top, dw, dh, float(XStart), float(XEnd), xPerPixel, xInc, 1,
                           kAxisVertical, 1, true, grid, Plot.XAxisCaption, canvas, ml, bandHeight, false);
    }
    if (Plot.PlotShowDepthAxis && !slice && !rotated) {
      float distanceFactor = 1, timeFactor = 1;
      std::string unit;
      DimensionFactors(distanceFactor, timeFactor, unit, true);
      // Depth for one unit of the vertical axis: half the velocity on a two-way time axis, 1 where
      // the axis is a depth already.
      const double depth = Profile.TimeAxisIsTime ? Plot.MediumVelocity * 0.5 * distanceFactor : 1.0;
      float& dInc = s.DepthAxisIncrement[1];
      // Derived from the time axis so that both axes step together: a time step of 20 at 0.05
      // gives a depth step of 1. An increment set by hand is kept.
      if (!(Plot.ManualAxisIncrements && dInc > 0)) dInc = float(yInc * depth);
      std::string title;
      BuildDepthAxisTitle(title, Profile.TimeAxisIsTime, 0);
      if (Plot.NonLinearDepthAxis && !flipped)
        DrawDepthAxis(dr.Right + kAxisGap3D, dr.Top, dw, dh, float(YStart), float(YEnd), yPerPixel, float(depth), dInc,
                      -1, kAxisVertical, 1, true, false, title, canvas, ml, bandHeight, false);
      else
        DrawTimeDistanceAxes(dr.Right + kAxisGap3D, dr.Top, dw, dh, float(YStart * depth), float(YEnd * depth),
                             float(yPerPixel * depth), dInc, -1, kAxisVertical, bottom ? -1 : 1, true, false, title,
                             canvas, ml, bandHeight, false);
    }
  }
  // The canvas has to release the image before the painters below can open it.
  canvas.end();
  if (rq.FromFile && Plot.PlotShowMarker) {
    const int32_t borrowed = Profile.NumberOfSamples;
    // The headers are scanned with the file's real sample count, not the stretched one, which is
    // put back afterwards.
    Profile.NumberOfSamples = savedSamples;
    RecordFile F;
    if (OpenTraceFileForReading(F, rq.FileName)) {
      QPainter marks(&target.Image);
      ScanTraceHeaders(F, Columns, savedSamples, [&](int64_t i) {
        const int32_t k = int32_t(i) + 1;
        // hInc is the spacing after interpolation, so the factor brings back that of the file's
        // traces.
        const int32_t x = RoundToInt((HStart - XStart + (k - 1) * hInc * f.H) / xPerPixel) + m.OriginX;
        if (x < dr.Left || x > dr.Right) return;
        const int32_t marker = CurrentTraceHeader.Marker;
        if ((marker != 0 && Profile.MarkerMode == 1) || marker >= 101)
          DrawTraceMarkerInCut(marks, k, m.OriginX, xPerPixel, float(XStart), float(HStart), false, dh, dr.Top);
      });
    }
    Profile.NumberOfSamples = borrowed;
  }
  // Picks of the shared list take precedence; the chosen pick files are drawn just when the cube's
  // picks are not.
  if (rq.ShowCubePicks && Volume3D.Data3DLoaded) {
    DrawPicksInCut(target.Image, m, rq.PickStyle);
  } else if (!rq.PickFiles.empty()) {
    DrawPickFilesInCut(target.Image, m, rq.PickFiles, rq.FromFile ? rq.FileName : Files.AuxDataFileName);
  }
  if (rq.ShowCores && Volume3D.Data3DLoaded) DrawCoreDataInCut(target.Image, m, rq.CoreStyle, false, 0, 0);
  if (Plot.ShowIsolines) {
    // The isolines read the profile globals, so a grid cut describes itself there for the moment.
    // The call that restores them must follow on the same path.
    SaveCurrentHeaderGlobals();
    if (!rq.FromFile) {
      Profile.NumberOfTraces = Columns;
      Profile.NumberOfSamples = Rows;
      Profile.TraceIncrement = float(c.CutHIncrement);
      Profile.TimeIncrement = float(c.CutVIncrement);
      Profile.ProfileStart = c.CutHStart;
      Profile.StartTime = float(c.CutVStart);
      TTransformGrid<float>& grid = Transform.IsolineGrid;
      // The isoline grid counts from 0, the cut grid from 1. Raw values are copied, so the lines
      // do not depend on the interpolation.
      grid.Resize(Columns, Rows);
      for (int32_t col = 1; col <= std::min(Columns, kMaxCutPoints); ++col)
        for (int32_t row = 1; row <= std::min(Rows, kMaxCutPoints); ++row)
          grid.At(col - 1, row - 1) = float(CutGridAt(col, row));
    }
    QPainter lines(&target.Image);
    PlotIsolines(lines, rq.FromFile ? rq.FileName : std::string(), m.OriginX, m.DataRect, m.OriginY, yPerPixel,
                 xPerPixel, float(YEnd), float(YStart), float(XEnd), float(XStart));
    lines.end();
    RestoreCurrentHeaderGlobals();
  }
  if (rq.ShowModelContours && Volume3D.Data3DLoaded) {
    const bool snapshots = Profile.DataContent.rfind("FD-Snapshots", 0) == 0;
    // Model contours lie in a plane of distances, which is a slice for ordinary data and a y cut
    // for snapshots.
    if ((slice && !snapshots) || (Volume3D.Show3DYCuts && snapshots)) {
      const TLayerModel* model = rq.FileSlot == 2 && rq.SecondaryModelContours ? LayerModels.SecondModel.get()
                                                                                 : LayerModels.CurrentModel.get();
      const QFont& font = ProgramFonts.SymbolFont.Font;
      const bool bold = font.bold() && !font.italic() && !font.underline() && !font.strikeOut();
      // The chosen model may not be loaded, in which case no contours are drawn.
      if (model)
        DrawModelContoursInCut(target.Image, *model, m, ColorOf(ProgramFonts.SymbolFont.Color), bold ? 2 : 1);
    }
  }
  if (!rq.SymbolFileName.empty()) DrawSymbolFile(target.Image, m, rq.SymbolFileName);
  if (rq.DrawCrosshair) DrawXYZCutCrosshair(target.Image, m, rq.CrossX, rq.CrossY, rq.CrossT);
  if (target.ColorBars && !target.ColorBars->isNull()) {
    QPainter bar(target.ColorBars);
    DrawColorBar(bar, QColor(240, 240, 240), 0, 0, target.ColorBars->width(), target.ColorBars->height(), "AMPLITUDE");
  }
  // Drawn last so that no overlay covers the border, which runs around the margins as well as the
  // data.
  QPainter frame(&target.Image);
  frame.setPen(Qt::black);
  frame.setBrush(Qt::NoBrush);
  frame.drawRect(QRect(QPoint(dr.Left - c.PlotMarginLeft, dr.Top - c.PlotMarginTop),
                       QPoint(dr.Right + c.PlotMarginRight, dr.Bottom + c.PlotMarginBottom)));
  result.Drawn = true;
  return result;
}
