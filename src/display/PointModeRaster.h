#pragma once
// The colour raster of point mode: decimation of traces and samples to the
// pixels available, raster columns of palette indices (colour index + 10),
// enlargement by interpolating palette indices, and the combination of the
// raster with the plot bitmap (bitwise AND, so wiggles drawn in black stay).
#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <vector>

#include "display/DIBSurface.h"
#include "state/ProfilePlotState.h"

// Colour index c of GetSampleColorIndex is stored as palette index c + 10.
constexpr int kRasterIndexBase = 10;

// Steps for TracesVisited traces and SamplesInWindow samples on a plot
// rectangle of RectWidth x RectHeight pixels; reads PlotRotated90,
// FixedPixelsPerTrace and ShowAllDataPoints.
TPlotSteps ComputePlotSteps(int TracesVisited, int SamplesInWindow, int RectWidth, int RectHeight);

// Horizontal and vertical enlargement of a WorkWidth x WorkHeight raster on
// a plot rectangle whose Right - Left and Bottom - Top are RectSpanX and
// RectSpanY (PlotAutoInterpolation, or header distances in point mode).
void ComputeInterpolationFactors(int WorkWidth, int WorkHeight, int RectSpanX, int RectSpanY,
                                 int32_t& TraceInterpolationFactor, int32_t& SampleInterpolationFactor);

// GetSampleColorIndex of every kept sample, as a palette index, without
// per-sample branching on the settings. Built per column: normalisation
// changes the zero level from trace to trace.
class TRasterColorMapper {
 public:
  TRasterColorMapper(bool UseColorRange, float ColorMax, float ColorMin);
  // Palette indices of Source[First .. First + Count - 1] into Out[0 .. Count - 1].
  void Map(const float* Source, int Count, uint8_t* Out) const;

 private:
  enum class Kind { Range, Normalised, Plain } kind_;
  float min_ = 0, span_ = 1, zero_ = 0, scale_ = 1;
};

// Writes the n prepared samples of the display trace (the polarisation trace
// in three-component colouring) as raster columns of a raster with C
// columns: column j at pixel (j, n - k), rotated at (k - 1, C - j - 1). The
// pixels are complete once Flush has run (the destructor flushes). A raster
// that is not rotated is stored by rows, so its columns are gathered in
// blocks and written row by row.
class TRasterColumnWriter {
 public:
  TRasterColumnWriter(TDIBSurface& Surface, int n, int C, bool Rotated, bool UseColorRange, float ColorMax,
                      float ColorMin);
  ~TRasterColumnWriter();
  TRasterColumnWriter(const TRasterColumnWriter&) = delete;
  TRasterColumnWriter& operator=(const TRasterColumnWriter&) = delete;
  // The prepared display trace as column j.
  void Write(int j);
  void Flush();
  // Only these surface rows are wanted (a raster that is not rotated); the
  // others are left as they are.
  void KeepRows(const std::vector<int32_t>& SurfaceRows);

  static constexpr int kBlock = 16;

 private:
  TDIBSurface& surface_;
  int n_, C_;
  bool rotated_, useColorRange_;
  float colorMax_, colorMin_;
  std::vector<uint8_t> block_;  // kBlock columns of n_ indices, one after the other
  std::array<int, kBlock> target_{};
  int pending_ = 0;
  std::vector<uint8_t> kept_;  // by surface row; empty: all
};

// Enlarges Work into Result (already sized Work.Width() x T by
// Work.Height() x S) by blending palette indices; with IgnoreMinColor a
// blend between the lowest colour and another keeps a hard edge.
void InterpolatePaletteIndices(const TDIBSurface& Work, TDIBSurface& Result, int T, int S, bool IgnoreMinColor);
// Pixel by pixel copy of Work into Result of the same size.
void CopyRasterPixels(const TDIBSurface& Work, TDIBSurface& Result);

// Where each pixel of a plot rectangle takes its raster pixel from: the
// result-surface column of each rectangle column (-1: none, shows white) and
// the result-surface row (bottom-up) of each rectangle row.
struct TRasterPlacement {
  std::vector<int32_t> SourceColumn;
  std::vector<int32_t> SourceRow;
};

// Index i (0-based, top or left first) of SourceCount raster cells stretched
// over Extent pixels; pixel p shows cell floor((p + 0.5) * SourceCount / Extent).
std::vector<int32_t> StretchMap(int Extent, int SourceCount);

// The raster columns a run of pixels along the distance axis shows. Kept
// column j stands for trace Columns[j] and covers the traces after the
// previous kept column up to its own; the cell of a pixel is found from the
// trace position at its centre, so a pixel shows the same trace whatever
// window or strip it is drawn in.
struct TTraceAxisMap {
  double PlotOriginX = 0;    // distance at pixel 0
  double UnitsPerPixel = 1;  // distance per pixel
  double ProfileStart = 0;
  double TraceIncrement = 1;
  int32_t Period = 1;  // spacing of kept traces before the first column
};
// Result index (0 .. Columns.size() x Factor - 1) for each pixel FirstPixel .. LastPixel.
std::vector<int32_t> TraceAxisPlacement(const TTraceAxisMap& Map, const std::vector<int32_t>& Columns, int Factor,
                                        int FirstPixel, int LastPixel);
// Trace coordinate (trace i at i) of the centre of pixel p.
double TraceCoordinateOfPixel(const TTraceAxisMap& Map, int p);

// ANDs the colours of Result (through its colour table) onto Rect of Bitmap.
void CombineRasterWithBitmap(const TDIBSurface& Result, const TRasterPlacement& Placement, QImage& Bitmap,
                             const QRect& Rect);
