/*
 * Turns one cut through the cube into the integer raster CutGrid and keeps the geometry that says
 * where it lies. SetupCutGeometry must run first: it fills Cut3D from the profile settings and the
 * cube dimensions, and the scroll, window and raster functions read it from there. PrepareCutGrid
 * then runs a replot: build and average the cut, set the colour scale, shift lines, normalise
 * areas, filter. Time slices go through a cached block of neighbouring slices, which is rebuilt
 * when cube, revision, raster size or slice range no longer match.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "volume3d/display/CutGeometry.h"
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/FileNameRoutines.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "volume3d/display/CutFilters.h"
#include "volume3d/display/CutGrid.h"

namespace {

// The cast keeps toupper defined for characters with a negative char value; an empty string gives
// '\0', which matches no axis.
char FirstUpper(const std::string& s) { return s.empty() ? '\0' : char(std::toupper(static_cast<unsigned char>(s[0]))); }

}  // namespace

bool LinesAlongXForCuts() { return FirstUpper(Profile.ProfileDirectionAxis) == 'X' && FirstUpper(Profile.ProfileConstantAxis) == 'Y'; }

namespace {

// Not the negation of LinesAlongXForCuts: other axis letters make both false, and slices are then
// laid out as if the lines ran along x.
bool LinesAlongYForSlices() { return FirstUpper(Profile.ProfileDirectionAxis) == 'Y' && FirstUpper(Profile.ProfileConstantAxis) == 'X'; }

// Cube point of grid point (c, r) of cut n.
inline size_t CubeIndexOfCut(const TCube3D& cube, CutDirection d, int32_t n, int32_t c, int32_t r) {
  switch (d) {
    case CutDirection::X: return cube.IndexOf(n, c, r);
    case CutDirection::Y: return cube.IndexOf(c, n, r);
    default: return cube.IndexOf(c, r, n);
  }
}

// Adds (or, for the first cut, sets) cut m into the grid.
void AddCutIntoGrid(const TCube3D& cube, CutDirection d, int32_t m, bool first) {
  // Adding cuts in 32 bits leaves room for sums of 16-bit samples; the caller divides afterwards.
  const int32_t columns = Cut3D.CutColumns, rows = Cut3D.CutRows;
  const int16_t* cells = cube.Cells.data();
  for (int32_t c = 1; c <= columns; ++c) {
    int32_t* g = &CutGridAt(c, 0);
    if (d == CutDirection::Slice) {
      // Samples of one trace are adjacent in the cube, so the next row of a slice lies Size3 cells
      // further on.
      const size_t stride = size_t(cube.Size3);
      const int16_t* p = cells + cube.IndexOf(c, 1, m);
      if (first) {
        for (int32_t r = 1; r <= rows; ++r, p += stride) g[r] = *p;
      } else {
        for (int32_t r = 1; r <= rows; ++r, p += stride) g[r] += *p;
      }
    } else {
      // In X and Y cuts the rows are the samples themselves, so one trace is read as a contiguous
      // run. Starting at row 0 lets p and g share the 1-based index.
      const int16_t* p = cells + CubeIndexOfCut(cube, d, m, c, 0);
      if (first) {
        for (int32_t r = 1; r <= rows; ++r) g[r] = p[r];
      } else {
        for (int32_t r = 1; r <= rows; ++r) g[r] += p[r];
      }
    }
  }
}

// Time slices of a block of consecutive cuts, copied out of the cube plane by
// plane: a slice read straight from the cube touches one cache line per
// point, while a block reads each sample column once for all its slices.
struct TSliceBlock {
  // These fields up to count identify what was copied; Covers compares them with the cube and the
  // raster wanted now.
  const TCube3D* cube = nullptr;
  const int16_t* cells = nullptr;
  size_t cellCount = 0;
  uint64_t revision = 0;
  int32_t columns = 0, rows = 0;
  int32_t first = 0, count = 0;
  // Point (c, r) of slice first + q at [q * planeStride + (c - 1) * rows + r - 1].
  size_t planeStride = 0;
  std::vector<int16_t> planes;

  // The cube's address alone is not enough, as its cells may have been reallocated or changed.
  // Changed samples at the same place are noticed only through Revision, so code that alters cells
  // must give the cube a new one.
  bool Covers(const TCube3D& c, int32_t lo, int32_t hi) const {
    return cube == &c && cells == c.Cells.data() && cellCount == c.Cells.size() && revision == c.Revision &&
           columns == Cut3D.CutColumns && rows == Cut3D.CutRows && first <= lo && hi < first + count;
  }
  // Points to row 1 of column col, so rows count from 0 here. Slice m must lie within the block.
  const int16_t* Column(int32_t m, int32_t col) const {
    return planes.data() + size_t(m - first) * planeStride + size_t(col - 1) * size_t(rows);
  }
};

// One block serves all callers, so slicing two cubes in turn rebuilds it at every change.
TSliceBlock g_sliceBlock;

// out[q' * stride + t] := source[t][q + q'] for t, q' in 0..7.
inline void TransposeEightByEight(const int16_t* const* source, int32_t q, int16_t* out, size_t stride) {
#ifdef __SSE2__
  // Three rounds of interleaving transpose the tile: 16-bit units pair two sources, 32-bit units
  // join four, and 64-bit units join all eight. Register c[k] then holds sample q + k of sources 0
  // to 7.
  __m128i r[8];
  // Reads eight samples from q on, so the caller must have that many left. The loads are unaligned
  // because a block may start at any slice.
  for (int t = 0; t < 8; ++t) r[t] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source[t] + q));
  const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
  const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
  const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
  const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  const __m128i c[8] = {_mm_unpacklo_epi64(b0, b4), _mm_unpackhi_epi64(b0, b4), _mm_unpacklo_epi64(b1, b5),
                        _mm_unpackhi_epi64(b1, b5), _mm_unpacklo_epi64(b2, b6), _mm_unpackhi_epi64(b2, b6),
                        _mm_unpacklo_epi64(b3, b7), _mm_unpackhi_epi64(b3, b7)};
  for (int k = 0; k < 8; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(k) * stride), c[k]);
#else
  for (int k = 0; k < 8; ++k)
    for (int t = 0; t < 8; ++t) out[size_t(k) * stride + size_t(t)] = source[t][q + k];
#endif
}

// Slices a block holds at most; a few megabytes keep it in the cache.
constexpr size_t kSliceBlockBytes = size_t(4) << 20;
constexpr int32_t kSliceBlockMaxSlices = 32;

// The block holding slices lo..hi of the cube, rebuilt when it does not;
// nullptr when the cube carries no revision stamp or the slices are too large.
const TSliceBlock* SliceBlockFor(const TCube3D& cube, int32_t lo, int32_t hi, int32_t lastCut) {
  TSliceBlock& b = g_sliceBlock;
  if (cube.Revision == 0) return nullptr;
  if (b.Covers(cube, lo, hi)) return &b;
  const int32_t columns = Cut3D.CutColumns, rows = Cut3D.CutRows;
  if (columns < 1 || rows < 1) return nullptr;
  const size_t planeBytes = size_t(columns) * size_t(rows) * sizeof(int16_t);
  const int32_t needed = hi - lo + 1;
  // A cut of 500 x 400 points takes 400000 bytes per slice, so 10 slices fit. At 1000 x 600 only 3
  // fit, and the caller reads the cube directly.
  const int32_t fits = int32_t(std::min<size_t>(kSliceBlockMaxSlices, kSliceBlockBytes / planeBytes));
  // Too few slices per block gain nothing over reading the cube directly.
  if (fits < std::max(needed, 8)) return nullptr;
  const int32_t count = std::min(fits, lastCut);
  // Scrolling back gets a block that ends at the slices, forward one that starts there.
  int32_t first = b.cube == &cube && b.count > 0 && lo < b.first ? hi - count + 1 : lo;
  // Keeps the block within slices 1..lastCut while still covering lo..hi. With 32 slices and
  // lastCut 100, a request for slice 95 moves the start back to 69; scrolling back to slice 40
  // from a block starting at 41 gives 9..40.
  first = std::clamp(first, 1, std::max(1, lastCut - count + 1));
  b.cube = &cube;
  b.cells = cube.Cells.data();
  b.cellCount = cube.Cells.size();
  b.revision = cube.Revision;
  b.columns = columns;
  b.rows = rows;
  b.first = first;
  b.count = count;
  // The copy writes all planes of the block at once; planes a power of two
  // apart would share cache sets, so each starts one cache line further on.
  const size_t planeCells = size_t(columns) * size_t(rows);
  // Rounds up to 32 cells, which are 64 bytes, and adds another 32: a plane of 512 x 256 = 131072
  // cells gets a stride of 131104.
  b.planeStride = (planeCells + 31) / 32 * 32 + 32;
  b.planes.resize(size_t(count) * b.planeStride);
  // Tiles of eight sample columns by eight slices, transposed in registers:
  // each slice then gets a contiguous run of eight points.
  constexpr int32_t kTile = 8;
  const int16_t* source[kTile];
  for (int32_t col = 1; col <= columns; ++col) {
    for (int32_t r0 = 1; r0 <= rows; r0 += kTile) {
      const int32_t tile = std::min(kTile, rows - r0 + 1);
      // Each source points at sample first of its trace, so index q below means slice first + q.
      for (int32_t t = 0; t < tile; ++t) source[t] = cube.Column(col, r0 + t) + first;
      // The columns of the next tile follow a kilobyte apart; ask for them early.
      if (r0 + 2 * kTile - 1 <= rows) {
        for (int32_t t = 0; t < kTile; ++t) {
          const int16_t* next = cube.Column(col, r0 + kTile + t) + first;
          // A step of 32 samples is 64 bytes. The extra request after the loop reaches the last
          // sample when the run spills into one more cache line.
          for (int32_t q = 0; q < count; q += 32) __builtin_prefetch(next + q);
          __builtin_prefetch(next + count - 1);
        }
      }
      int16_t* out = b.planes.data() + size_t(col - 1) * size_t(rows) + size_t(r0 - 1);
      int32_t q = 0;
      if (tile == kTile) {
        // Handles full tiles in groups of eight slices. With 10 slices the loop below copies the
        // last two, and it copies all slices of a short tile at the bottom.
        for (; q + kTile <= count; q += kTile) TransposeEightByEight(source, q, out + size_t(q) * b.planeStride, b.planeStride);
      }
      for (; q < count; ++q) {
        int16_t* o = out + size_t(q) * b.planeStride;
        for (int32_t t = 0; t < tile; ++t) o[t] = source[t][q];
      }
    }
  }
  return &b;
}

// Adds (or, for the first cut, sets) slice m of the block into the grid.
void AddSlicePlaneIntoGrid(const TSliceBlock& b, int32_t m, bool first) {
  // The block's size equals CutColumns x CutRows, which Covers or the rebuild has ensured.
  for (int32_t col = 1; col <= b.columns; ++col) {
    int32_t* g = &CutGridAt(col, 1);
    const int16_t* p = b.Column(m, col);
    if (first) {
      for (int32_t r = 0; r < b.rows; ++r) g[r] = p[r];
    } else {
      for (int32_t r = 0; r < b.rows; ++r) g[r] += p[r];
    }
  }
}

// True when the cut contains a whole line, so that cut n is line n and can be shifted as one
// piece.
bool CutAlongLines(CutDirection d) {
  const bool alongX = LinesAlongXForCuts();
  return (d == CutDirection::Y && alongX) || (d == CutDirection::X && !alongX);
}

// Moves value i to i + s along one run of points; the gap becomes 0.
template <typename At>
void ShiftRun(int32_t count, int32_t s, At at) {
  // Works in place, so the loop runs away from the side it reads: 1 2 3 4 becomes 0 1 2 3 for s =
  // 1 and 2 3 4 0 for s = -1. A shift of count or more clears the run.
  if (s == 0) return;
  if (s > 0) {
    for (int32_t i = count; i >= 1; --i) at(i) = i - s >= 1 ? at(i - s) : 0;
  } else {
    for (int32_t i = 1; i <= count; ++i) at(i) = i - s <= count ? at(i - s) : 0;
  }
}

bool CurvePoint(const std::vector<float>& curve, int32_t k) { return k >= 0 && size_t(k) < curve.size(); }

// Entry 0 of the table holds the reference curve and is not an area. A reference of 300 against
// 150 in the area gives factor 2. The factor is 1 when either curve has no point k or the area's
// value is not positive.
double CurveFactor(const TNormalize3DCutArea& area, int32_t k) {
  const auto& reference = Volume3D.Normalize3DCutTable[0].Curve;
  if (!CurvePoint(area.Curve, k) || !CurvePoint(reference, k)) return 1.0;
  const float a = area.Curve[size_t(k)];
  return a > 0 ? double(reference[size_t(k)]) / double(a) : 1.0;
}

}  // namespace

// Slices take precedence over X cuts when both switches are set, and Y is the answer when neither
// is.
CutDirection CurrentCutDirection() {
  if (Volume3D.Show3DSlices) return CutDirection::Slice;
  if (Volume3D.Show3DXCuts) return CutDirection::X;
  return CutDirection::Y;
}

int32_t StartCutStep(int32_t cutCount, bool windowsMode) {
  if (!windowsMode) return 1;
  // The added 1 keeps the window count within the limit despite the integer division: 60 cuts with
  // 25 windows give step 3 and so 20 windows.
  return cutCount <= kMaxCutWindows ? 1 : cutCount / kMaxCutWindows + 1;
}

// Max3DPointsX goes with TraceIncrement and ProfileStart, Max3DPointsY with LineIncrement and
// LinePosition, in each branch. The two counts therefore belong to traces and lines, not to fixed
// axes, and must be swapped together with the increments.
TCutRaster CutRasterOf(CutDirection d) {
  const Volume3DState& v = Volume3D;
  TCutRaster r;
  if (d == CutDirection::Slice) {
    const bool alongY = LinesAlongYForSlices();
    r.HIncrement = alongY ? Profile.LineIncrement : Profile.TraceIncrement;
    r.VIncrement = alongY ? Profile.TraceIncrement : Profile.LineIncrement;
    r.HStart = alongY ? Profile.LinePosition : Profile.ProfileStart;
    r.VStart = alongY ? Profile.ProfileStart : Profile.LinePosition;
    r.Columns = alongY ? v.Max3DPointsY : v.Max3DPointsX;
    r.Rows = alongY ? v.Max3DPointsX : v.Max3DPointsY;
    return r;
  }
  // A cut across the lines has one column per line.
  const bool acrossLines = (d == CutDirection::X) == LinesAlongXForCuts();
  r.HIncrement = acrossLines ? Profile.LineIncrement : Profile.TraceIncrement;
  r.HStart = acrossLines ? Profile.LinePosition : Profile.ProfileStart;
  r.VIncrement = Profile.TimeIncrement;
  r.VStart = Profile.StartTime;
  r.Columns = acrossLines ? v.Max3DPointsY : v.Max3DPointsX;
  r.Rows = Profile.NumberOfSamples;
  return r;
}

// Only the window start and end arrays are kept per window; the other values in Cut3D are shared,
// so a call for another window replaces them.
void SetupCutGeometry(int32_t WindowIndex) {
  Cut3DState& c = Cut3D;
  const Volume3DState& v = Volume3D;
  const int32_t p = std::clamp(WindowIndex, 1, kMaxCutWindows);
  // CutVerticalIsTime and CutAxesBothSpatial are the axis captions' to set.
  const bool alongX = LinesAlongXForCuts();
  const int32_t ns = Profile.NumberOfSamples;
  const TCutRaster raster = CutRasterOf(CurrentCutDirection());
  c.CutHIncrement = raster.HIncrement;
  c.CutVIncrement = raster.VIncrement;
  c.CutColumns = raster.Columns;
  c.CutRows = raster.Rows;
  const double hStart = raster.HStart, vStart = raster.VStart;
  switch (CurrentCutDirection()) {
    case CutDirection::X:
    case CutDirection::Y: {
      // The cuts step along the axis missing from the raster: trace by trace when they cross the
      // lines, otherwise line by line.
      if ((CurrentCutDirection() == CutDirection::X) == alongX) {
        c.CutCount = v.Max3DPointsX;
        c.ScrollStart = Profile.ProfileStart;
        c.CutSpacing = Profile.TraceIncrement;
      } else {
        c.CutCount = v.Max3DPointsY;
        c.ScrollStart = Profile.LinePosition;
        c.CutSpacing = Profile.LineIncrement;
      }
      break;
    }
    case CutDirection::Slice:
      c.CutCount = ns;
      c.ScrollStart = Profile.StartTime;
      c.CutSpacing = Profile.TimeIncrement;
      // With negative spacing ScrollEnd lies below ScrollStart. Counts stay positive because the
      // difference is divided by the same signed spacing: from 10 to -40 at -0.5 gives 100 steps,
      // or 101 slices.
      if (v.Cube3DFileKinds[1] == 1) {
        // DuroRev3O slices run downward from the top level.
        c.CutSpacing = -Profile.TimeIncrement;
        c.ScrollStart = Profile.StartTime + v.Cube3DZTop[1];
      }
      break;
  }
  c.CutInterpolH = CurrentCutDirection() == CutDirection::Slice ? 4 : 1;
  c.CutInterpolV = CurrentCutDirection() == CutDirection::Slice ? 8 : 1;
  c.CutHStart = hStart;
  c.CutVStart = vStart;
  // The window reaches half a cell beyond the outer points, so cells are centred on their
  // coordinates. With start 0, increment 0.5 and 11 columns it spans -0.25 to 5.25, while
  // CutHExtent is 5.
  c.WindowXStart[size_t(p)] = hStart - c.CutHIncrement / 2;
  c.WindowYStart[size_t(p)] = vStart - c.CutVIncrement / 2;
  c.WindowXEnd[size_t(p)] = c.WindowXStart[size_t(p)] + c.CutColumns * c.CutHIncrement;
  c.WindowYEnd[size_t(p)] = c.WindowYStart[size_t(p)] + c.CutRows * c.CutVIncrement;
  c.ScrollEnd = c.ScrollStart + double(c.CutCount - 1) * c.CutSpacing;
  // The coordinate of cut 1, from which cut numbers are counted; the scroll and window functions
  // measure ScrollStart against it.
  c.CutOrigin = c.ScrollStart;
  c.CutHExtent = double(c.CutColumns - 1) * c.CutHIncrement;
  c.CutVExtent = double(c.CutRows - 1) * c.CutVIncrement;
  // Without cuts, the smoothing and the step keep their former values.
  if (c.CutCount < 1) return;
  c.CutSmoothing = 1;
  c.CutStep = StartCutStep(c.CutCount, v.Display3DWindows);
}

// Positions count steps, not cuts: 100 cuts with step 4 give 1..25. A step or spacing that cannot
// be divided by returns the default range, whose Max lies below its Min.
TCutScrollRange CutScrollRange() {
  const Cut3DState& c = Cut3D;
  TCutScrollRange r;
  if (c.CutStep <= 0 || c.CutSpacing == 0) return r;
  r.Max = std::min(c.CutCount / c.CutStep, (RoundToInt((c.ScrollEnd - c.CutOrigin) / c.CutSpacing) + 1) / c.CutStep);
  r.Min = std::max(1, (RoundToInt((c.ScrollStart - c.CutOrigin) / c.CutSpacing) + 1) / c.CutStep);
  return r;
}

// Position times step is the cut number, which is what stays: position 12 at step 2 is cut 24,
// hence position 8 at step 3. LastCutStep must still hold the old step here.
int32_t CutScrollPositionAfterStepChange(int32_t position) {
  if (Cut3D.CutStep <= 0) return position;
  return RoundToInt(double(position) * Cut3D.LastCutStep / Cut3D.CutStep);
}

int32_t CutWindowCount() {
  const Cut3DState& c = Cut3D;
  if (c.CutStep <= 0 || c.CutSpacing == 0) return 0;
  // Rounding comes before the integer division because the quotient of two doubles may fall just
  // short of a whole number, and truncating it would lose a cut.
  return std::min(kMaxCutWindows, (RoundToInt((c.ScrollEnd - c.ScrollStart) / c.CutSpacing) + 1) / c.CutStep);
}

int32_t CutNumberOfWindow(int32_t k) {
  const Cut3DState& c = Cut3D;
  const int32_t first = c.CutSpacing != 0 ? RoundToInt((c.ScrollStart - c.CutOrigin) / c.CutSpacing) : 0;
  // Window k ends its group of CutStep cuts: with step 3 and an unmoved start, windows 1, 2 and 3
  // show cuts 3, 6 and 9.
  return k * c.CutStep + first;
}

std::string CutFileInformation(bool withSecondFile) {
  const Cut3DState& c = Cut3D;
  std::string file;
  ExtractFileNameUpper(Volume3D.Cube3DFileNames[1], file);
  // The same count as in CutWindowCount but without the limit on windows; a step or spacing of 0
  // gives 0.
  const int32_t n = c.CutStep != 0 && c.CutSpacing != 0
                        ? (RoundToInt((c.ScrollEnd - c.ScrollStart) / c.CutSpacing) + 1) / c.CutStep
                        : 0;
  const std::string unit = Volume3D.Show3DSlices ? Profile.TimeDimension : Profile.DistanceDimension;
  std::string text = file + ": " + std::to_string(n) + " lines from " + FormatGeneral(c.ScrollStart) + " to " +
                     FormatGeneral(c.ScrollEnd) + " with " + FormatGeneral(c.CutStep * c.CutSpacing) + " " + unit;
  if (withSecondFile) {
    std::string second;
    ExtractFileNameUpper(Volume3D.Cube3DFileNames[2], second);
    text += "  //  2.file: " + second;
  }
  return text;
}

// Fills CutGrid with the mean of the cuts around n, or with zeros when the cube cannot supply the
// whole raster or no cut is in range.
void BuildCutGrid(const TCube3D& Cube, int32_t n) {
  EnsureCutGrids();
  const Cut3DState& c = Cut3D;
  const CutDirection d = CurrentCutDirection();
  // The cut count is that of the geometry; a cube of other sizes is cut only
  // where it holds the points.
  const int32_t limitColumns = d == CutDirection::X ? Cube.Size2 - 1 : Cube.Size1 - 1;
  // Points are numbered from 1, so the last usable index is one below the size.
  const int32_t limitRows = d == CutDirection::Slice ? Cube.Size2 - 1 : Cube.Size3 - 1;
  const int32_t limitCuts = d == CutDirection::X ? Cube.Size1 - 1 : d == CutDirection::Y ? Cube.Size2 - 1 : Cube.Size3 - 1;
  // Smoothing 3 takes one neighbour on each side, and so does 2. At the ends the range shrinks:
  // cut 1 then averages cuts 1 and 2 only.
  const int32_t h = c.CutSmoothing / 2;
  const int32_t lo = std::max(1, n - h), hi = std::min({n + h, c.CutCount, limitCuts});
  if (Cube.Empty() || c.CutColumns > limitColumns || c.CutRows > limitRows || lo > hi) {
    for (int32_t col = 1; col <= c.CutColumns; ++col) std::fill_n(&CutGridAt(col, 1), c.CutRows, 0);
    return;
  }
  // A null block is no error; the cube is then read directly with the same result.
  const TSliceBlock* block = d == CutDirection::Slice ? SliceBlockFor(Cube, lo, hi, limitCuts) : nullptr;
  // The first cut overwrites the grid, so it needs no clearing beforehand.
  for (int32_t m = lo; m <= hi; ++m) {
    if (block) {
      AddSlicePlaneIntoGrid(*block, m, m == lo);
    } else {
      AddCutIntoGrid(Cube, d, m, m == lo);
    }
  }
  // Divides by the cuts really added, not by CutSmoothing. Integer division drops the fraction
  // towards zero, so a sum of -3 over two cuts gives -1.
  const int32_t k = hi - lo + 1;
  if (k > 1) {
    for (int32_t col = 1; col <= c.CutColumns; ++col) {
      int32_t* g = &CutGridAt(col, 0);
      for (int32_t r = 1; r <= c.CutRows; ++r) g[r] /= k;
    }
  }
}

bool AutoScaleCutGrid(int32_t WindowIndex) {
  const Cut3DState& c = Cut3D;
  // ProfileNormalize needs only the mean amplitude and AutoScale also the colour scale, so either
  // switch makes the pass over the grid necessary.
  if (!Plot.ProfileNormalize && !Plot.AutoScale) return false;
  if (c.CutColumns < 1 || c.CutRows < 1) return false;
  double sum = 0;
  int32_t minimum = CutGridAt(1, 1), maximum = minimum;
  for (int32_t col = 1; col <= c.CutColumns; ++col) {
    const int32_t* g = &CutGridAt(col, 0);
    for (int32_t r = 1; r <= c.CutRows; ++r) {
      sum += std::abs(g[r]);
      minimum = std::min(minimum, g[r]);
      maximum = std::max(maximum, g[r]);
    }
  }
  // Only the twelve window slots have a mean; windows beyond them have none.
  if (WindowIndex >= 1 && WindowIndex <= 12)
    Cut3D.LineMeanAmplitude[size_t(WindowIndex)] = float(sum / c.CutColumns / c.CutRows);
  if (!Plot.AutoScale) return false;
  double lo = minimum, hi = maximum;
  // Widens the range to be symmetric about 0: -300..1000 becomes -1000..1000, giving zero level 0
  // and scale 2.048. Without symmetry the zero level is 350 and the scale 2048 / 650, about 3.15.
  if (Plot.AutoScaleSymmetry) {
    if (std::fabs(hi) > std::fabs(lo)) {
      lo = -std::fabs(hi);
    } else if (std::fabs(hi) < std::fabs(lo)) {
      hi = std::fabs(lo);
    }
  }
  const double zero = (lo + hi) / 2;
  Plot.AmplitudeZeroLevel = float(zero);
  // When all values are equal and symmetry is off, the half range is 0; the old scale then stays,
  // though the zero level has changed.
  if (zero - lo != 0) Plot.PlotScale = float(2048.0 / (zero - lo));
  return true;
}

int32_t Shift3DCutTraces(int32_t L) {
  for (int32_t e = 1; e <= kShift3DCutEntries; ++e) {
    const TShift3DCutEntry& t = Volume3D.Shift3DCutTable[size_t(e)];
    if (t.StartCut <= L && L <= t.EndCut && (t.ShiftMode == 1 || (L - t.StartCut) % 2 == 0)) {
      return Profile.TraceIncrement != 0 ? RoundToInt(t.ShiftRange / Profile.TraceIncrement) : 0;
    }
  }
  return 0;
}

void ShiftCutGrid(int32_t n, int32_t WindowIndex) {
  Volume3DState& v = Volume3D;
  const bool autoShift = WindowIndex == 2 && v.AutoShiftSecondFile;
  if (!v.Shift3DCutActive && !autoShift) return;
  // Replaces entry 1 in the shared table itself, so it remains after this call. Being searched
  // first, it goes before the other entries wherever it matches.
  if (autoShift) v.Shift3DCutTable[1] = TShift3DCutEntry{1, 2048, v.SecondFileStartOffset, 1};
  const Cut3DState& c = Cut3D;
  const CutDirection d = CurrentCutDirection();
  if (d == CutDirection::Slice) {
    // In a slice each line has its own shift. Lines along x are the rows and move across the
    // columns; lines along y are the columns and move across the rows.
    if (!LinesAlongYForSlices()) {
      for (int32_t r = 1; r <= c.CutRows; ++r) {
        ShiftRun(c.CutColumns, Shift3DCutTraces(r), [r](int32_t i) -> int32_t& { return CutGridAt(i, r); });
      }
    } else {
      for (int32_t col = 1; col <= c.CutColumns; ++col) {
        int32_t* g = &CutGridAt(col, 0);
        ShiftRun(c.CutRows, Shift3DCutTraces(col), [g](int32_t i) -> int32_t& { return g[i]; });
      }
    }
  } else if (CutAlongLines(d)) {
    const int32_t s = Shift3DCutTraces(n);
    if (s == 0) return;
    for (int32_t r = 1; r <= c.CutRows; ++r) {
      ShiftRun(c.CutColumns, s, [r](int32_t i) -> int32_t& { return CutGridAt(i, r); });
    }
  }
}

void NormalizeCutGrid(int32_t n) {
  const Volume3DState& v = Volume3D;
  if (!v.Normalize3DCutActive) return;
  const Cut3DState& c = Cut3D;
  const CutDirection d = CurrentCutDirection();
  // Returns the first area holding the point, limits included, so the table order decides where
  // areas overlap. In X and Y cuts the cut number supplies one coordinate and the row plays no
  // part.
  auto regionOf = [&](int32_t col, int32_t row) -> const TNormalize3DCutArea* {
    for (int32_t a = 1; a <= kNormalize3DCutAreas; ++a) {
      const TNormalize3DCutArea& r = v.Normalize3DCutTable[size_t(a)];
      bool inside = false;
      switch (d) {
        case CutDirection::X: inside = r.XStart <= n && n <= r.XEnd && r.YStart <= col && col <= r.YEnd; break;
        case CutDirection::Y: inside = r.YStart <= n && n <= r.YEnd && r.XStart <= col && col <= r.XEnd; break;
        case CutDirection::Slice:
          inside = r.XStart <= col && col <= r.XEnd && r.YStart <= row && row <= r.YEnd;
          break;
      }
      if (inside) return &r;
    }
    return nullptr;
  };
  for (int32_t col = 1; col <= c.CutColumns; ++col) {
    int32_t* g = &CutGridAt(col, 0);
    for (int32_t r = 1; r <= c.CutRows; ++r) {
      const TNormalize3DCutArea* area = regionOf(col, r);
      double factor = 1;
      if (v.Normalize3DCutMode == 0) {
        if (area) factor = area->Factor;
      } else if (area) {
        // The curve is indexed by sample: in a slice that is the cut number, in the other cuts the
        // row.
        factor = CurveFactor(*area, d == CutDirection::Slice ? n : r);
      }
      // Clamped before the cast, as a large factor could leave the int32_t range.
      if (factor != 1) g[r] = int32_t(std::clamp(std::nearbyint(g[r] * factor), -2147483648.0, 2147483647.0));
    }
  }
}

// The colour scale comes from the averaged cut before shifting, normalising and filtering, so
// these steps change the picture but not its scale. Shifting must precede normalising, since the
// areas are tested at the grid positions that the shifted values occupy.
bool PrepareCutGrid(const TCube3D& Cube, int32_t n, int32_t WindowIndex) {
  BuildCutGrid(Cube, n);
  const bool scaled = AutoScaleCutGrid(WindowIndex);
  ShiftCutGrid(n, WindowIndex);
  NormalizeCutGrid(n);
  ApplyCutFilters(Cut3D.CutFilters);
  return scaled;
}

float GetCutPointValue(int32_t Position, int32_t Column, int32_t Row, int32_t WindowIndex) {
  const Cut3DState& c = Cut3D;
  if (Column < 1 || Column > c.CutColumns || Row < 1 || Row > c.CutRows) return 0;
  // Window 2 reads the second cube, except in XYZCutsMode, where the first cube serves all
  // windows.
  const TCube3D& cube = WindowIndex == 2 && !Volume3D.XYZCutsMode ? Volume3D.Cube3DData2 : Volume3D.Cube3DData;
  if (cube.Empty()) return 0;
  const CutDirection d = CurrentCutDirection();
  const int32_t h = c.CutSmoothing / 2;
  // Read from the cube and not from CutGrid, so shift, normalisation and filters do not show in
  // the value. The mean also keeps the fraction that BuildCutGrid drops.
  double sum = 0;
  int32_t k = 0;
  for (int32_t m = Position - h; m <= Position + h; ++m) {
    if (m < 1 || m > c.CutCount) continue;
    const int32_t i = d == CutDirection::X ? m : Column;
    const int32_t j = d == CutDirection::X ? Column : d == CutDirection::Y ? m : Row;
    const int32_t t = d == CutDirection::Slice ? m : Row;
    if (!cube.Holds(i, j, t)) continue;
    sum += cube.At(i, j, t);
    ++k;
  }
  // With no usable cut the sum is still 0, so a point the cube does not hold gives 0.
  return k > 1 ? float(sum / k) : float(sum);
}
