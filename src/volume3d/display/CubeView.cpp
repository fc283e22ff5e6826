/*
 * Draws a block cut from the 3D data as a rotated, magnified picture. SetupCubeProjection turns
 * the settings into rotation, corners, faces and rectangles in CubeViewState; PaintCubeData then
 * throws the samples as points through CubePainter into a depth buffer and a point map, and
 * FinishCubeCanvas colours the points that won their pixel. Plot3DCubeView runs these steps in
 * that order, adds shading and effects, stretches the result into the image and draws the edges
 * over it. The projection has to be set up first, for painting as well as for the screen position
 * functions, because both read it from the state.
 */
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "volume3d/display/CubeView.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/NumericGeometry.h"
#include "core/ScreenGeometry.h"
#include "display/ColorIndex.h"
#include "display/ColorValue.h"
#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "volume3d/display/CubeViewOverlays.h"
#include "volume3d/display/ImageEffects.h"

namespace {

// Stands for a pixel nothing was painted on. Smaller depths are nearer, so any real point beats
// it.
constexpr float kFarDepth = 1e20f;

// Corner k as (x, y, z) picks of the sub-cube bounds: 0 min, 1 max.
constexpr int kCornerBits[9][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                   {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
// The three corners joined to corner k by an edge. Corners count from 1, so row 0 is filler.
constexpr int kCornerNeighbours[9][3] = {{0, 0, 0}, {2, 4, 5}, {1, 3, 6}, {2, 4, 7}, {1, 3, 8},
                                         {6, 8, 1}, {5, 7, 2}, {6, 8, 3}, {5, 7, 4}};
// Faces 1 and 2 are y min and y max, 3 and 4 x max and x min, 5 and 6 z min and z max. kFaceAxis
// and the plane choice in PaintCubeData depend on this order.
constexpr int kFaceCorners[7][4] = {{0, 0, 0, 0}, {1, 2, 3, 4}, {5, 6, 7, 8}, {2, 6, 7, 3},
                                    {1, 5, 8, 4}, {1, 5, 6, 2}, {4, 8, 7, 3}};

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int32_t RoundNearest(double v) { return int32_t(std::nearbyint(v)); }

// RoundNearest without the library call: the conversion rounds to nearest,
// halves to even, as the default rounding mode does.
inline int32_t RoundNearestFast(double v) {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(v));
#else
  return RoundNearest(v);
#endif
}

}  // namespace

// Looks from the point along the vertical and the horizontal and asks for an edge in all four
// directions. In the triangle (0,0), (4,0), (0,4) the point (1,1) has the slanted edge above it at
// 3 and to its right at 3, and the other two edges below and to the left. For (3,3) nothing lies
// above or to the right, so it is outside.
bool PointInTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float px, float py) {
  const float xs[3] = {x1, x2, x3}, ys[3] = {y1, y2, y3};
  bool above = false, below = false, right = false, left = false;
  for (int e = 0; e < 3; ++e) {
    const float ax = xs[e], ay = ys[e], bx = xs[(e + 1) % 3], by = ys[(e + 1) % 3];
    // Height of the edge's line at px. A vertical edge has none, so py stands in and the division
    // by zero is avoided.
    const float ey = bx != ax ? ay + (by - ay) * (px - ax) / (bx - ax) : py;
    // Counts just when the crossing lies on the edge itself, not on its extension.
    if (ey >= std::min(ay, by) && ey <= std::max(ay, by)) (ey > py ? above : below) = true;
    const float ex = by != ay ? ax + (bx - ax) * (py - ay) / (by - ay) : px;
    if (ex >= std::min(ax, bx) && ex <= std::max(ax, bx)) (ex > px ? right : left) = true;
  }
  return above && below && right && left;
}

// Fills the state from the settings for an image of the given size. Corner positions in Corners
// are magnified, while CubeProjMinX, CubeProjMinZ and CubePlotRect are at 100 %, the scale the
// painter works in.
void SetupCubeProjection(const TCubeViewSettings& s, int32_t imageWidth, int32_t imageHeight, CubeViewState& v) {
  v.ScaleX = s.ScaleX;
  v.ScaleY = s.ScaleY;
  v.ScaleZ = s.ScaleZ;
  v.FlipZ = s.FlipZ;
  // Mirroring takes z to FlipZBase - z: with z from 1 to 10 the base is 11, and 3 becomes 8.
  v.FlipZBase = s.ZMin + s.ZMax;
  v.Hide = s.Hide;
  v.CubeRotCosX = float(std::cos(double(s.AngleX) * kCubeDegToRad));
  v.CubeRotSinX = float(std::sin(double(s.AngleX) * kCubeDegToRad));
  v.CubeRotCosY = float(std::cos(double(s.AngleY) * kCubeDegToRad));
  v.CubeRotSinY = float(std::sin(double(s.AngleY) * kCubeDegToRad));
  v.CubeRotCosZ = float(std::cos(double(s.AngleZ) * kCubeDegToRad));
  v.CubeRotSinZ = float(std::sin(double(s.AngleZ) * kCubeDegToRad));
  const float m = float(s.Magnification) * 0.01f;
  v.Magnification = m;
  // When the corner is to be kept, the cut stays at the corner an earlier call found, even if the
  // block has since turned another one to the front.
  if (!s.KeepCornerPoint) v.CubeCutCorner = 0;
  float minDepth = kFarDepth;
  float xmin = kFarDepth, xmax = -kFarDepth, zmin = kFarDepth, zmax = -kFarDepth;
  const int32_t lo[3] = {s.XMin, s.YMin, s.ZMin}, hi[3] = {s.XMax, s.YMax, s.ZMax};
  for (int k = 1; k <= 8; ++k) {
    TCubeCorner& c = v.Corners[size_t(k)];
    c.IX = kCornerBits[k][0] ? hi[0] : lo[0];
    c.IY = kCornerBits[k][1] ? hi[1] : lo[1];
    c.IZ = kCornerBits[k][2] ? hi[2] : lo[2];
    float x = float(c.IX * s.ScaleX), y = float(c.IY * s.ScaleY), z = float(c.IZ * s.ScaleZ);
    Rotate3D(x, y, z, v.CubeRotCosX, v.CubeRotSinX, v.CubeRotCosY, v.CubeRotSinY, v.CubeRotCosZ, v.CubeRotSinZ);
    // Finds the corner nearest to the viewer; among equally near ones the last wins.
    if (y <= minDepth && !s.KeepCornerPoint) {
      minDepth = y;
      v.CubeCutCorner = k;
    }
    c.X = x * m;
    c.Y = y * m;
    c.Z = z * m;
    xmin = std::min(xmin, c.X);
    xmax = std::max(xmax, c.X);
    zmin = std::min(zmin, c.Z);
    zmax = std::max(zmax, c.Z);
  }
  v.ProjMinXMagnified = xmin;
  v.ProjMinZMagnified = zmin;
  v.CubeProjMinX = double(xmin) / m;
  v.CubeProjMinZ = double(zmin) / m;

  // Silhouette: the corner inside the outline of its neighbours and farthest
  // away is the back corner.
  bool inside[9] = {};
  float deepest = -kFarDepth;
  for (int k = 1; k <= 8; ++k) {
    const TCubeCorner& c = v.Corners[size_t(k)];
    const TCubeCorner& a = v.Corners[size_t(kCornerNeighbours[k][0])];
    const TCubeCorner& b = v.Corners[size_t(kCornerNeighbours[k][1])];
    const TCubeCorner& d = v.Corners[size_t(kCornerNeighbours[k][2])];
    // A corner within the triangle of its three neighbours lies inside the block's outline. This
    // holds for the nearest corner as well as for the farthest, so the depth has to tell them
    // apart.
    inside[k] = PointInTriangle(a.X, a.Z, b.X, b.Z, d.X, d.Z, c.X, c.Z);
    if (inside[k]) deepest = std::max(deepest, c.Y);
  }
  for (int k = 1; k <= 8; ++k) {
    TCubeCorner& c = v.Corners[size_t(k)];
    c.Visible = !inside[k];
    // The exact comparison works because deepest is a copy of one of these Y values.
    c.Hidden = inside[k] && c.Y == deepest;
  }

  v.CubePlotRect = {0, 0, RoundNearest((xmax - xmin) / m), RoundNearest((zmax - zmin) / m)};
  // Half the magnified size, used to centre the block: a plot 200 wide at 150 % gives 100 * 1.5 =
  // 150 pixels on each side of the image centre.
  const int32_t hw = RoundNearest(s.Magnification * ((v.CubePlotRect.Right + 1) / 2) * 0.01);
  const int32_t hh = RoundNearest(s.Magnification * ((v.CubePlotRect.Bottom + 1) / 2) * 0.01);
  v.CubeViewRect.Left = imageWidth / 2 - hw;
  v.CubeViewRect.Top = imageHeight / 2 - hh;
  v.CubeViewRect.Right = v.CubeViewRect.Left + RoundNearest(xmax - xmin);
  v.CubeViewRect.Bottom = v.CubeViewRect.Top + RoundNearest(zmax - zmin);

  for (int f = 1; f <= 6; ++f) {
    TCubeFace& face = v.Faces[size_t(f)];
    float depth = 0;
    face.BackFace = false;
    for (int i = 0; i < 4; ++i) {
      const TCubeCorner& c = v.Corners[size_t(kFaceCorners[f][i])];
      face.X[size_t(i)] = c.X;
      face.Z[size_t(i)] = c.Z;
      depth += c.Y;
      // The faces that meet at the hidden corner are the ones turned away from the viewer.
      face.BackFace = face.BackFace || c.Hidden;
    }
    face.MeanDepth = depth / 4;
    face.Draw = s.BackPlanes ? face.BackFace : !face.BackFace;
    // The corners are projected without the mirroring, the data with it. The data of z min
    // therefore lie where the z max face stands, and the choice between the two is reversed.
    if (f >= 5 && s.FlipZ) face.Draw = !face.Draw;
  }
  // A FillScale above 100 shrinks the canvas so that fewer points cover it: 200 gives 0.5, and the
  // stretch into the view enlarges it again. Full planes and pick surfaces stay at 1.
  v.FillFactor = s.FullPlanes || s.PickSurfaces || s.FillScale < 101 ? 1.0f : 1.0f / (float(s.FillScale) * 0.01f);
}

bool CubeScreenPosition(const CubeViewState& v, double x, double y, double t, int32_t& column, int32_t& row) {
  float depth = 0;
  return CubeScreenPositionAndDepth(v, x, y, t, column, row, depth);
}

bool CubeScreenPositionAndDepth(const CubeViewState& v, double x, double y, double t, int32_t& column, int32_t& row,
                                float& depth) {
  const Volume3DState& c = Volume3D;
  // The increments are divisors below. On false, column, row and depth keep what the caller put in
  // them.
  if (c.CubeXIncrement == 0 || c.CubeYIncrement == 0 || c.CubeZIncrement == 0) return false;
  // Cell 1 lies at ScaleX, not at 0, which matches ix * ScaleX in the painter. With scale 4,
  // origin 10 and increment 0.5, x = 11 gives 8 + 4 = 12, the place of cell 3.
  float X = float(RoundNearest(v.ScaleX * (x - c.RasterXOrigin) / c.CubeXIncrement) + v.ScaleX);
  float Y = float(RoundNearest(v.ScaleY * (y - c.RasterYOrigin) / c.CubeYIncrement) + v.ScaleY);
  float Z = float(RoundNearest(v.ScaleZ * (t - c.RasterZOrigin) / c.CubeZIncrement) + v.ScaleZ);
  if (v.FlipZ) Z = float(v.FlipZBase * v.ScaleZ) - Z;
  Rotate3D(X, Y, Z, v.CubeRotCosX, v.CubeRotSinX, v.CubeRotCosY, v.CubeRotSinY, v.CubeRotCosZ, v.CubeRotSinZ);
  // From the rotated position to image pixels: shift to the left edge of the block, magnify, then
  // move to the view rectangle.
  column = RoundNearest((X - v.CubeProjMinX) * v.Magnification) + v.CubeViewRect.Left;
  row = RoundNearest((Z - v.CubeProjMinZ) * v.Magnification) + v.CubeViewRect.Top;
  depth = Y;
  return true;
}

bool CubeValueInRange(const TCubeViewSettings& s, float v) {
  switch (s.ValueRange) {
    case TCubeValueRange::All: return true;
    case TCubeValueRange::Inside: return s.MinValue <= v && v <= s.MaxValue;
    // Written as the negation of Inside, so a value belongs to exactly one of the two.
    case TCubeValueRange::Outside: return !(s.MinValue <= v && v <= s.MaxValue);
    // The bounds change their meaning here: MaxValue is the level of the line and MinValue the
    // distance allowed from it.
    case TCubeValueRange::Isoline: return std::fabs(v - s.MaxValue) <= s.MinValue;
  }
  return true;
}

namespace {

// Paints boxes into the canvas with the current half scales.
class CubePainter {
 public:
  CubePainter(const TCubeViewSettings& s, CubeViewState& v, TCubeCanvas& canvas, const TCubeViewHooks& hooks)
      : s_(s), v_(v), c_(canvas), hooks_(hooks) {
    wPlot_ = v.CubePlotRect.Right + 1;
    hPlot_ = v.CubePlotRect.Bottom + 1;
    // Must equal MapHeight as PaintCubeData sets it, because depth buffer, point map and colours
    // share one cell index.
    depthRows_ = hPlot_ + 1;
    f_ = v.FillFactor;
    allValues_ = s.ValueRange == TCubeValueRange::All;
  }
  // Points painted on each side of a sample along x, y and z; a sample becomes (2 * hx + 1) * (2 *
  // hy + 1) * (2 * hz + 1) points. Set them before PaintBox, which sizes its tables by them.
  int32_t hx = 0, hy = 0, hz = 0;
  // Pick mode: the box holds pick codes; codes above 0 are painted as they
  // are, always with the depth test.
  bool pick = false;

  void PaintBox(const TCube3D& cube, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1,
                bool contour) {
    // The mode is fixed per box so that the data loops keep their speed.
    if (pick)
      PaintBoxIn<true>(cube, x0, x1, y0, y1, z0, z1, contour);
    else
      PaintBoxIn<false>(cube, x0, x1, y0, y1, z0, z1, contour);
  }

 private:
  template <bool Pick>
  void PaintBoxIn(const TCube3D& cube, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1,
                  bool contour) {
    const Volume3DState& g = Volume3D;
    const int32_t nx = g.CubeNX, ny = g.CubeNY, nz = g.CubeNZ;
    // A box that leaves the cube or is empty is skipped as a whole, without a message.
    if (x0 < 1 || x1 > nx || y0 < 1 || y1 > ny || z0 < 1 || z1 > nz || x0 > x1 || y0 > y1 || z0 > z1) return;
    if (cube.Empty() || !cube.Holds(x1, y1, z1)) return;
    const int32_t sx = s_.ScaleX, sy = s_.ScaleY, sz = s_.ScaleZ;
    const int64_t total = int64_t(x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1) * (2 * hx + 1) * (2 * hy + 1) *
                          (2 * hz + 1);
    // Progress goes to the memo for drawings that record no points, and otherwise from 1000001
    // points on unless planes are being scrolled.
    const bool report = hooks_.Memo && (!s_.RecordPoints || (total >= 1000001 && !s_.ScrollPlanes));
    if (report) hooks_.Memo("plot " + std::to_string(total) + " points");
    int64_t done = 0;
    const ptrdiff_t strideX = ptrdiff_t(cube.Size2) * cube.Size3, strideY = cube.Size3;
    BuildWeights(sx, sy, sz);
    // The tables span this box including its half scales, so they are made again for each box,
    // before the first RotateColumn.
    BuildRotationTables(x0 * sx - hx, x1 * sx + hx, y0 * sy - hy, y1 * sy + hy, z0 * sz - hz, z1 * sz + hz);
    for (int32_t ix = x0; ix <= x1; ++ix)
      for (int32_t iy = y0; iy <= y1; ++iy) {
        const int16_t* col = cube.Column(ix, iy);
        RotateColumn(ix * sx, iy * sy);
        // A box one sample thick reads a new cache line per column and
        // neighbour: ask for the lines two columns ahead early.
        if (z0 == z1 && iy + 2 <= y1)
          for (int32_t e = std::max(x0, ix - 1); e <= std::min(x1, ix + 1); ++e)
            __builtin_prefetch(cube.Cells.data() + cube.IndexOf(e, iy + 2, z0));
        for (int32_t iz = z0; iz <= z1; ++iz) {
          // With an individual cut just the samples close to the plane are drawn, and none while
          // the plane is not valid.
          if (s_.IndividualCut && (!s_.PlaneValid ||
              !PointOnPlane(ix, iy, iz, s_.PlaneA, s_.PlaneB, s_.PlaneC, s_.PlaneD, s_.PlaneTolerance)))
            continue;
          const float own = col[iz];
          if (Pick && own == 0) continue;
          // A sample on two or more pairs of box faces lies on an edge of the box. In a plane one
          // sample thick its own axis counts as one, so the rim of the plane is marked.
          const bool edge = contour && ((ix == x0 || ix == x1) + (iy == y0 || iy == y1) + (iz == z0 || iz == z1)) >= 2;
          // At scale 1 a sample is a single point and the table of turns has a single entry.
          if (hx == 0 && hy == 0 && hz == 0) {
            Point<Pick>(float(ix * sx), float(iy * sy), iz * sz, columnTurns_[0], own, edge);
            if (report && ++done % 10000 == 0)
              hooks_.Memo("plot " + std::to_string(done) + " point of " + std::to_string(total) + " points");
            continue;
          }
          const size_t base = cube.IndexOf(ix, iy, iz);
          const int16_t* cells = cube.Cells.data();
          for (int32_t dx = -hx; dx <= hx; ++dx) {
            // Offsets leaving the cube count as zero for the neighbour.
            const int32_t ex = (ix == 1 && dx < 0) || (ix == nx && dx > 0) ? 0 : dx;
            const float px = float(ix * sx + dx);
            for (int32_t dy = -hy; dy <= hy; ++dy) {
              const int32_t ey = (iy == 1 && dy < 0) || (iy == ny && dy > 0) ? 0 : dy;
              // The sign of each offset picks the neighbour one cell further on; the cube is
              // stored with z running fastest, then y, then x.
              const ptrdiff_t partial = ptrdiff_t(base) + ptrdiff_t((ex > 0) - (ex < 0)) * strideX +
                                        ptrdiff_t((ey > 0) - (ey < 0)) * strideY;
              const float py = float(iy * sy + dy);
              const TColumnTurn& turn = columnTurns_[size_t(dx + hx) * size_t(2 * hy + 1) + size_t(dy + hy)];
              for (int32_t dz = -hz; dz <= hz; ++dz) {
                const int32_t ez = (iz == 1 && dz < 0) || (iz == nz && dz > 0) ? 0 : dz;
                float value = own;
                if (!Pick && (ex != 0 || ey != 0 || ez != 0)) {
                  const float nb = cells[partial + ((ez > 0) - (ez < 0))];
                  // Linear blend towards the neighbour. At scale 4 an offset of 1 has the weight
                  // 0.25, so between 100 and 200 the point gets 125.
                  value = own + (nb - own) * Weight(ex, ey, ez);
                }
                // Of the points of an edge sample just those right on the edge are marked, which
                // keeps the line thin at large scales.
                const bool subEdge = edge && ((ix == x0 || ix == x1) && dx == 0) + ((iy == y0 || iy == y1) && dy == 0) +
                                                     ((iz == z0 || iz == z1) && dz == 0) >=
                                                 2;
                Point<Pick>(px, py, iz * sz + dz, turn, value, subEdge);
                if (report && ++done % 10000 == 0)
                  hooks_.Memo("plot " + std::to_string(done) + " point of " + std::to_string(total) + " points");
              }
            }
          }
        }
      }
  }

  // Distance weight of an offset towards its neighbour: the offset's length
  // over the length of the full step along the same axes.
  static float WeightOf(int32_t ex, int32_t ey, int32_t ez, int32_t sx, int32_t sy, int32_t sz) {
    // At scale 4 in x and y the offset (2, 2, 0) gives sqrt(8) / sqrt(32) = 0.5, half way to the
    // diagonal neighbour. At least one offset must differ from 0, or den would be 0; both callers
    // see to that.
    double num = 0, den = 0;
    if (ex != 0) num += double(ex) * ex, den += double(sx) * sx;
    if (ey != 0) num += double(ey) * ey, den += double(sy) * sy;
    if (ez != 0) num += double(ez) * ez, den += double(sz) * sz;
    return float(std::sqrt(num) / std::sqrt(den));
  }
  void BuildWeights(int32_t sx, int32_t sy, int32_t sz) {
    sx_ = sx, sy_ = sy, sz_ = sz;
    // Up to 50 per axis the table has at most 101 * 101 * 101 entries; for larger scales the
    // weight is computed point by point instead of holding so large a table.
    useTable_ = hx < 51 && hy < 51 && hz < 51;
    if (!useTable_) return;
    weights_.resize(size_t(2 * hx + 1) * size_t(2 * hy + 1) * size_t(2 * hz + 1));
    for (int32_t dx = -hx; dx <= hx; ++dx)
      for (int32_t dy = -hy; dy <= hy; ++dy)
        for (int32_t dz = -hz; dz <= hz; ++dz)
          weights_[WeightIndex(dx, dy, dz)] = dx || dy || dz ? WeightOf(dx, dy, dz, sx, sy, sz) : 0.0f;
  }
  size_t WeightIndex(int32_t dx, int32_t dy, int32_t dz) const {
    return (size_t(dx + hx) * size_t(2 * hy + 1) + size_t(dy + hy)) * size_t(2 * hz + 1) + size_t(dz + hz);
  }
  float Weight(int32_t ex, int32_t ey, int32_t ez) const {
    return useTable_ ? weights_[WeightIndex(ex, ey, ez)] : WeightOf(ex, ey, ez, sx_, sy_, sz_);
  }

  // Rotate3D split by what its steps depend on: the products of one
  // coordinate come from tables and the steps that need x and y only are
  // made once per column, so every point gets Rotate3D's values exactly.
  struct TColumnTurn {
    float X1CosB = 0, X1SinB = 0, Y1CosC = 0, MinusY1SinC = 0;
  };
  void BuildRotationTables(int32_t xFrom, int32_t xTo, int32_t yFrom, int32_t yTo, int32_t zFrom, int32_t zTo) {
    const float cosA = v_.CubeRotCosZ, sinA = v_.CubeRotSinZ, cosB = v_.CubeRotCosY, sinB = v_.CubeRotSinY;
    // The first coordinates of the tables, taken off again at each lookup. They may be negative or
    // 0.
    xFrom_ = xFrom, yFrom_ = yFrom, zFrom_ = zFrom;
    xCosA_.resize(size_t(xTo - xFrom + 1));
    xMinusSinA_.resize(xCosA_.size());
    for (int32_t x = xFrom; x <= xTo; ++x) {
      xCosA_[size_t(x - xFrom)] = float(x) * cosA;
      xMinusSinA_[size_t(x - xFrom)] = -float(x) * sinA;
    }
    ySinA_.resize(size_t(yTo - yFrom + 1));
    yCosA_.resize(ySinA_.size());
    for (int32_t y = yFrom; y <= yTo; ++y) {
      ySinA_[size_t(y - yFrom)] = float(y) * sinA;
      yCosA_[size_t(y - yFrom)] = float(y) * cosA;
    }
    zSinB_.resize(size_t(zTo - zFrom + 1));
    zCosB_.resize(zSinB_.size());
    for (int32_t z = zFrom; z <= zTo; ++z) {
      // The same mirroring as in CubeScreenPositionAndDepth; the two must agree for positions to
      // meet the painted data.
      const float turned = s_.FlipZ ? float(v_.FlipZBase * s_.ScaleZ) - float(z) : float(z);
      zSinB_[size_t(z - zFrom)] = turned * sinB;
      zCosB_[size_t(z - zFrom)] = turned * cosB;
    }
    columnTurns_.resize(size_t(2 * hx + 1) * size_t(2 * hy + 1));
  }
  void RotateColumn(int32_t x, int32_t y) {
    const float cosB = v_.CubeRotCosY, sinB = v_.CubeRotSinY, cosC = v_.CubeRotCosX, sinC = v_.CubeRotSinX;
    TColumnTurn* turn = columnTurns_.data();
    // Fills the turns with dx outside and dy inside, the order in which PaintBoxIn computes its
    // index.
    for (int32_t dx = -hx; dx <= hx; ++dx)
      for (int32_t dy = -hy; dy <= hy; ++dy, ++turn) {
        const float x1 = xCosA_[size_t(x + dx - xFrom_)] + ySinA_[size_t(y + dy - yFrom_)];
        const float y1 = xMinusSinA_[size_t(x + dx - xFrom_)] + yCosA_[size_t(y + dy - yFrom_)];
        *turn = {x1 * cosB, x1 * sinB, y1 * cosC, -y1 * sinC};
      }
  }

  template <bool Pick>
  inline __attribute__((always_inline)) void Point(float x, float y, int32_t zi, const TColumnTurn& turn, float value,
                                                   bool contour) {
    ++c_.PointsTried;
    // Refused before any geometry is worked out, so hidden values cost little.
    if (Pick ? !(value > 0) : !(allValues_ || CubeValueInRange(s_, value))) return;
    const float z = float(zi);
    const float mx = x - float(hx + 1) - float(s_.ScaleX - 1);
    const float my = y - float(hy + 1) - float(s_.ScaleY - 1);
    const float mz = z - float(hz + 1) - float(s_.ScaleZ - 1);
    const float x2 = turn.X1CosB - zSinB_[size_t(zi - zFrom_)];
    const float z2 = turn.X1SinB + zCosB_[size_t(zi - zFrom_)];
    // From here on y is the depth of the rotated point, no longer its coordinate in the block.
    y = turn.Y1CosC + z2 * v_.CubeRotSinX;
    const float z3 = turn.MinusY1SinC + z2 * v_.CubeRotCosX;
    const int32_t px = RoundNearestFast((x2 - v_.CubeProjMinX) * f_);
    const int32_t pz = RoundNearestFast((z3 - v_.CubeProjMinZ) * f_);
    // The first column and row belong to the block as much as the others.
    if (px < 0 || px >= c_.W || px >= wPlot_ || pz < 0 || pz >= c_.H || pz >= hPlot_) return;
    // The buffer runs column by column with depthRows_ entries per column.
    float& depth = c_.Depth[size_t(px) * size_t(depthRows_) + size_t(pz)];
    // With hiding the nearest point wins, and of two at the same depth the first stays.
    if (s_.Hide || Pick) {
      if (!(depth > y)) return;
      depth = y;
    } else {
      // Without hiding the buffer holds magnitudes instead of depths and the strongest value wins,
      // whatever lies in front. It starts at 0, so zero values leave no point.
      const float a = std::fabs(value);
      if (!(a > depth)) return;
      depth = a;
    }
    // The last winner of a pixel decides its colour and its map entry; both
    // are made once, after all boxes.
    const size_t cell = size_t(px) * size_t(depthRows_) + size_t(pz);
    v_.CubePointMap[cell] = {mx, my, mz, value};
    // 1 is a data point, 2 a point on a contour, 3 a pick; 0 means nothing was painted.
    v_.CubePointMapState[cell] = Pick ? 3 : contour ? 2 : 1;
  }

  const TCubeViewSettings& s_;
  CubeViewState& v_;
  TCubeCanvas& c_;
  const TCubeViewHooks& hooks_;
  int32_t wPlot_ = 0, hPlot_ = 0, depthRows_ = 0;
  float f_ = 1;
  std::vector<float> weights_;
  bool useTable_ = true;
  int32_t xFrom_ = 0, yFrom_ = 0, zFrom_ = 0;
  std::vector<float> xCosA_, xMinusSinA_, ySinA_, yCosA_, zSinB_, zCosB_;
  std::vector<TColumnTurn> columnTurns_;
  bool allValues_ = false;
  int32_t sx_ = 1, sy_ = 1, sz_ = 1;
};

// Colours of the last winners.
void FinishCubeCanvas(CubeViewState& v, TCubeCanvas& c) {
  // Uses the map height as column length, so it has to run after PaintCubeData has set the map
  // sizes.
  const int32_t rows = v.MapHeight;
  uint8_t lastIndex = 0;
  float lastValue = 0;
  // Keeps a first value of 0 from matching the initial lastValue before an index was looked up.
  bool haveLast = false;
  // The map runs by columns and the index by rows: in tiles both stay in the cache.
  constexpr int32_t kTile = 64;
  for (int32_t tx = 0; tx < c.W; tx += kTile)
    for (int32_t tz = 0; tz < c.H; tz += kTile)
  for (int32_t px = tx; px < std::min(c.W, tx + kTile); ++px)
    for (int32_t pz = tz; pz < std::min(c.H, tz + kTile); ++pz) {
      const size_t cell = size_t(px) * size_t(rows) + size_t(pz);
      const uint8_t state = v.CubePointMapState[cell];
      if (state == 0) continue;
      const TCubeMapCell& m = v.CubePointMap[cell];
      if (state == 3) {
        // A pick takes the colour of its code; codes without one leave the pixel.
        const int32_t entry = RoundNearest(m.V) + 1;
        // The colours are counted one above the codes: code 5 takes entry 6.
        if (entry >= 1 && entry <= 100) c.Color[cell] = int32_t(LayerCodes.LayerColors[size_t(entry)]);
        continue;
      }
      // Neighbouring pixels often hold the same value, and then the colour lookup is skipped.
      if (!haveLast || m.V != lastValue) {
        int index = 0;
        GetValueColorIndex(index, false, m.V, 0, 0);
        lastIndex = uint8_t(index);
        lastValue = m.V;
        haveLast = true;
      }
      if (c.ShadedData) {
        const QColor q = ColorOfIndex(lastIndex);
        // Colours are packed with red in the lowest byte; CubeShadingImage unpacks them the same
        // way.
        c.Color[cell] = q.red() | (q.green() << 8) | (q.blue() << 16);
      } else {
        // Index 1 is kept for contours and data colours start at 10. Index 0, left by the initial
        // fill, means unpainted. Unlike the map this array runs row by row.
        c.Index[size_t(pz) * size_t(c.W) + size_t(px)] = state == 2 ? 1 : uint8_t(lastIndex + 10);
      }
    }
}

}  // namespace

// Expects SetupCubeProjection to have filled v for the same settings. Returns false when the
// FullPlaneDone hook asked to stop; what was painted until then is coloured all the same.
bool PaintCubeData(const TCubeViewSettings& s, const TCubeViewSources& src, CubeViewState& v, TCubeCanvas& canvas,
                   const TCubeViewHooks& hooks) {
  const int32_t wPlot = v.CubePlotRect.Right + 1, hPlot = v.CubePlotRect.Bottom + 1;
  // One column and one row more than the plot, as the depth index in CubePainter assumes.
  const size_t cells = size_t(wPlot + 1) * size_t(hPlot + 1);
  const float empty = s.Hide ? kFarDepth : 0.0f;
  // The buffers of the last drawing lend their memory.
  if (canvas.Depth.empty()) canvas.Depth.swap(v.DepthBuffer);
  canvas.Depth.assign(cells, empty);
  // Shading is derived from depth differences, so it needs the buffer to hold depths, which is the
  // case just with Hide.
  const bool shading = s.Shading && s.Hide && s.FullPlanes;
  const bool surfaces = s.PickSurfaces && src.Surfaces && !src.Surfaces->Empty();
  canvas.ShadedData = shading;
  // An empty Color tells Plot3DCubeView that the palette indices alone make the picture.
  canvas.Color.assign(shading || surfaces ? cells : 0, 0);
  canvas.W = std::max(1, RoundNearest(wPlot * double(v.FillFactor)));
  canvas.H = std::max(1, RoundNearest(hPlot * double(v.FillFactor)));
  canvas.Index.assign(size_t(canvas.W) * size_t(canvas.H), 0);
  canvas.PointsTried = 0;
  v.MapWidth = wPlot + 1;
  v.MapHeight = hPlot + 1;
  // Printing records no points: the map stays empty afterwards.
  v.CubePointMapState.assign(cells, 0);
  v.CubePointMap.resize(cells);
  const Volume3DState& g = Volume3D;
  // A cell is drawn ScaleX points wide, so one point of the map stands for this fraction of the
  // cube's increment.
  v.MapUnitX = double(g.CubeXIncrement) / s.ScaleX;
  v.MapUnitY = double(g.CubeYIncrement) / s.ScaleY;
  v.MapUnitZ = double(g.CubeZIncrement) / s.ScaleZ;
  v.MapOriginX = g.RasterXOrigin;
  v.MapOriginY = g.RasterYOrigin;
  v.MapOriginZ = g.RasterZOrigin;
  v.MapWindow = s.WindowNumber;

  CubePainter painter(s, v, canvas, hooks);
  // Chooses between data and envelope. With envelope slices on, z planes take the envelope,
  // scrolled planes do so if Show3DSlices is set, and full planes if UseEnvelopeData is; the rest
  // show the plain data.
  auto cubeFor = [&](bool zPlane, bool fullPlane, bool scrollPlane) -> const TCube3D& {
    if (!src.UseEnvelopeSlices || !src.Envelope) return *src.Cube;
    if (zPlane || (scrollPlane && src.Show3DSlices)) return *src.Envelope;
    if (fullPlane && src.UseEnvelopeData) return *src.Envelope;
    return *src.Cube;
  };
  // Whole-number halves: scale 4 gives 2 and so offsets -2..2, which lets neighbouring samples
  // meet without gaps; scale 1 gives 0.
  const int32_t sx2 = s.ScaleX / 2, sy2 = s.ScaleY / 2, sz2 = s.ScaleZ / 2;
  // A plane perpendicular to axis `axis` at `n` over the given ranges.
  auto plane = [&](int axis, int32_t n, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1,
                   bool contour, bool full, bool scroll) {
    // A single plane stays one point thick across its axis. Full planes are widened in that
    // direction too, so that successive planes close up to a solid body.
    painter.hx = full ? sx2 : (axis == 0 ? 0 : sx2);
    painter.hy = full ? sy2 : (axis == 1 ? 0 : sy2);
    painter.hz = full ? sz2 : (axis == 2 ? 0 : sz2);
    if (axis == 0) x0 = x1 = n;
    if (axis == 1) y0 = y1 = n;
    if (axis == 2) z0 = z1 = n;
    painter.PaintBox(cubeFor(axis == 2, full, scroll), x0, x1, y0, y1, z0, z1, contour);
  };

  // The ranges of the last plane pass: the sub-cube, or the cut box.
  int32_t lastRange[6] = {s.XMin, s.XMax, s.YMin, s.YMax, s.ZMin, s.ZMax};
  const bool cutSizes = s.CutSizeX > 0 && s.CutSizeY > 0 && s.CutSizeZ > 0;
  const bool cornerCut = v.CubeCutCorner >= 1 && v.CubeCutCorner <= 8 && cutSizes;
  if (s.FrontPlanes || s.BackPlanes) {
    static constexpr int kFaceAxis[7] = {0, 1, 1, 0, 0, 2, 2};
    for (int f = 1; f <= 6; ++f) {
      if (!v.Faces[size_t(f)].Draw) continue;
      const int axis = kFaceAxis[f];
      const int32_t n = axis == 0 ? (f == 3 ? s.XMax : s.XMin) : axis == 1 ? (f == 1 ? s.YMin : s.YMax)
                                                                          : (f == 5 ? s.ZMin : s.ZMax);
      plane(axis, n, s.XMin, s.XMax, s.YMin, s.YMax, s.ZMin, s.ZMax, false, false, false);
    }
    if (cornerCut && s.CutActive) {
      // The inner walls lie deeper than the faces just painted. Clearing the depths lets them
      // paint over those faces; the colours already in the map stay where no wall point falls.
      std::fill(canvas.Depth.begin(), canvas.Depth.end(), empty);
      const TCubeCorner& c = v.Corners[size_t(v.CubeCutCorner)];
      int32_t bx0, bx1, by0, by1, bz0, bz1, planeX, planeY, planeZ;
      // The box reaches from the corner into the block and the wall stands at its inner end. With
      // a cut of 10, a corner at 1 gives the box 1..10 and the wall at 10; a corner at 50 gives
      // 40..50 and the wall at 41.
      if (c.IX < s.CutSizeX) bx0 = c.IX, bx1 = s.CutSizeX, planeX = s.CutSizeX;
      else bx0 = std::max(1, c.IX - s.CutSizeX), bx1 = c.IX, planeX = c.IX - s.CutSizeX + 1;
      // std::clamp needs its lower bound not above the upper one; the inner max sees to that for a
      // reversed range.
      planeX = std::clamp(planeX, s.XMin, std::max(s.XMin, s.XMax));
      if (c.IY < s.CutSizeY) by0 = c.IY, by1 = s.CutSizeY, planeY = s.CutSizeY;
      else by0 = std::max(1, c.IY - s.CutSizeY), by1 = c.IY, planeY = c.IY - s.CutSizeY + 1;
      if (c.IZ < s.CutSizeZ) bz0 = c.IZ, bz1 = s.CutSizeZ, planeZ = s.CutSizeZ;
      else bz0 = std::max(1, c.IZ - s.CutSizeZ), bz1 = c.IZ, planeZ = c.IZ - s.CutSizeZ + 1;
      planeZ = std::clamp(planeZ, s.ZMin, std::max(s.ZMin, s.ZMax));
      const int32_t box[6] = {bx0, bx1, by0, by1, bz0, bz1};
      // Pick surfaces drawn later are confined to the cut box.
      std::copy(box, box + 6, lastRange);
      plane(0, planeX, bx0, bx1, by0, by1, bz0, bz1, s.ContourCut, false, false);
      plane(1, planeY, bx0, bx1, by0, by1, bz0, bz1, s.ContourCut, false, false);
      plane(2, planeZ, bx0, bx1, by0, by1, bz0, bz1, s.ContourCut, false, false);
    }
  }
  if (s.SinglePlanes || s.ScrollPlanes) {
    const std::vector<int32_t>* lists[3] = {&s.XCuts, &s.YCuts, &s.ZCuts};
    for (int axis = 0; axis < 3; ++axis)
      for (int32_t n : *lists[axis]) plane(axis, n, s.XMin, s.XMax, s.YMin, s.YMax, s.ZMin, s.ZMax, s.Contour, false, false);
    if (s.ScrollPlanes)
      plane(std::clamp(s.ScrollDirection, 0, 2), s.ScrollPlane, s.XMin, s.XMax, s.YMin, s.YMax, s.ZMin, s.ZMax,
            s.Contour, false, true);
  }
  if (s.FullPlanes) {
    const int axis = std::clamp(s.FullDirection, 0, 2);
    const int32_t lo = axis == 0 ? s.XMin : axis == 1 ? s.YMin : s.ZMin;
    const int32_t hi = axis == 0 ? s.XMax : axis == 1 ? s.YMax : s.ZMax;
    const bool contour = s.ContourCut && cornerCut;
    // Paints the whole block plane by plane along the chosen axis; the depth test sorts out what
    // is seen.
    for (int32_t n = lo; n <= hi; ++n) {
      plane(axis, n, s.XMin, s.XMax, s.YMin, s.YMax, s.ZMin, s.ZMax, contour, true, false);
      // The hook gets the number of planes done and their total, and ends the drawing by returning
      // true.
      if (hooks.FullPlaneDone && hooks.FullPlaneDone(n - lo + 1, hi - lo + 1)) {
        FinishCubeCanvas(v, canvas);
        if (!s.RecordPoints) v.CubePointMapState.clear();
        return false;
      }
    }
  }
  if (surfaces) {
    const int axis = std::clamp(s.FullDirection, 0, 2);
    // Picks come after the data, in the same buffers, and replace the points they win.
    painter.pick = true;
    for (int32_t n = lastRange[2 * axis]; n <= lastRange[2 * axis + 1]; ++n) {
      // PaintBox is called directly here, not through plane, so the half scales left by the last
      // plane have to be replaced.
      painter.hx = sx2, painter.hy = sy2, painter.hz = sz2;
      int32_t r[6];
      std::copy(lastRange, lastRange + 6, r);
      r[2 * axis] = r[2 * axis + 1] = n;
      painter.PaintBox(*src.Surfaces, r[0], r[1], r[2], r[3], r[4], r[5], false);
    }
    painter.pick = false;
  }
  FinishCubeCanvas(v, canvas);
  // The map was needed for colouring; without recording, an empty state vector says that there are
  // no points to look up.
  if (!s.RecordPoints) v.CubePointMapState.clear();
  return true;
}

// Gives each pixel the weighted mean depth difference to its painted neighbours, a measure of
// steepness, and the largest of these in maximum. The outermost pixels keep 0. With depth 10, one
// side neighbour at 12 and one diagonal neighbour at 13, the value is (2 + 3 * 0.6667) / 1.6667 =
// 2.4.
std::vector<float> CubeShadingValues(const TCubeCanvas& canvas, int32_t w, int32_t h, float& maximum) {
  std::vector<float> shade(size_t(w + 1) * size_t(h + 1), 0.0f);
  maximum = 0;
  const int32_t rows = h + 1;
  auto depth = [&](int32_t x, int32_t y) { return canvas.Depth[size_t(x) * size_t(rows) + size_t(y)]; };
  const float limit = 0.99f * kFarDepth;
  for (int32_t x = 1; x + 1 < w; ++x)
    for (int32_t y = 1; y + 1 < h; ++y) {
      const float d = depth(x, y);
      if (!(d < limit)) continue;
      double sum = 0, weights = 0;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          const float n = depth(x + dx, y + dy);
          // Unpainted neighbours are left out, or the outline of the block would show a huge step.
          if (!(n < limit)) continue;
          const double wgt = dx == 0 || dy == 0 ? 1.0 : 0.6666667;
          sum += std::fabs(double(d) - n) * wgt;
          weights += wgt;
        }
      const float value = weights > 0 ? float(sum / weights) : 0.0f;
      shade[size_t(x) * size_t(rows) + size_t(y)] = value;
      maximum = std::max(maximum, value);
    }
  return shade;
}

void FilterCubeShading(std::vector<float>& values, float& maximum, TCubeShadingFilter filter) {
  std::vector<float> nonZero;
  for (float v : values)
    if (v != 0) nonZero.push_back(v);
  std::sort(nonZero.begin(), nonZero.end());
  // The lower middle of the sorted non-zero values: of four it is the second. With fewer than two
  // it is 0.
  const float median = nonZero.size() > 1 ? nonZero[nonZero.size() / 2 - 1] : 0.0f;
  switch (filter) {
    case TCubeShadingFilter::Sqrt:
      // Lifts weak slopes against strong ones: 0.01 becomes 0.1, 0.25 becomes 0.5. The order of
      // the values is kept, so the maximum can be converted directly.
      for (float& v : values) v = std::sqrt(v);
      maximum = std::sqrt(maximum);
      break;
    case TCubeShadingFilter::Ln:
      for (float& v : values) v = std::log(v + 1);
      maximum = maximum > 0 ? std::log(maximum) : 0;
      break;
    case TCubeShadingFilter::Median1: {
      if (nonZero.empty()) break;
      // Distances from the median to the smallest and to the largest value.
      const float a = std::fabs(median - nonZero.front()), b = std::fabs(median - nonZero.back());
      if (b > 0) {
        maximum = 0;
        for (float& v : values) {
          // Squeezes the upper part to the width of the lower one. With smallest 1, median 3 and
          // largest 11 the factor is 2 / 8, so 11 becomes 5 and 7 becomes 4.
          if (v > median) v = median + (a / b) * (v - median);
          maximum = std::max(maximum, v);
        }
      }
      break;
    }
    case TCubeShadingFilter::Median2:
      // Caps the values at twice the median, so a few steep steps do not darken the scale for the
      // rest.
      maximum = 2 * median;
      for (float& v : values) v = std::min(v, maximum);
      break;
    default: break;
  }
}

// Needs w and h of the plot at 100 %, because Color and Depth are read with h + 1 entries per
// column. The optional surface is laid under the coloured pixels.
QImage CubeShadingImage(const TCubeViewSettings& s, const TCubeCanvas& canvas, int32_t w, int32_t h,
                        const QImage* surface) {
  float maximum = 0;
  std::vector<float> shade = CubeShadingValues(canvas, w, h, maximum);
  FilterCubeShading(shade, maximum, s.ShadingFilter);
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  if (surface && !surface->isNull()) QPainter(&image).drawImage(QRect(0, 0, w, h), *surface);
  const int32_t rows = h + 1;
  for (int32_t x = 0; x < w; ++x)
    for (int32_t y = 0; y < h; ++y) {
      const size_t i = size_t(x) * size_t(rows) + size_t(y);
      int32_t color = canvas.Color[i];
      // A pixel without a colour keeps the ground, white or the surface beneath.
      if (color <= 0) continue;
      // A flat picture has a maximum of 0 and is then drawn at full brightness.
      const float r = maximum != 0 ? std::min(1.0f, shade[i] / maximum) : 0.0f;
      const float sh = 1 - r;
      // Steeper means darker: half the maximum gives a level of 128, the maximum itself 0.
      const int level = RoundNearest(255 * sh);
      switch (s.ShadingColors) {
        case TCubeShadingColors::Gray: image.setPixel(x, y, qRgb(level, level, level)); break;
        case TCubeShadingColors::Blue: image.setPixel(x, y, qRgb(0, 0, level)); break;
        case TCubeShadingColors::Red: image.setPixel(x, y, qRgb(level, 0, 0)); break;
        case TCubeShadingColors::ActualPalette:
          // The palette colour is lightened or darkened around the middle: with a contrast of 40,
          // flat parts get +40, half the maximum 0 and the steepest -40.
          AdjustColorBrightness(color, RoundNearest(2.0 * s.Contrast * (sh - 0.5)));
          image.setPixel(x, y, qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
          break;
      }
    }
  return image;
}

namespace {

// Nearest-neighbour stretch of `source` into the rectangle with AND.
void StretchAnd(QImage& image, const QImage& source, const TCubeRect& r) {
  const int32_t tw = r.Right - r.Left + 1, th = r.Bottom - r.Top + 1;
  if (tw <= 0 || th <= 0 || source.isNull()) return;
  // Clipped to the image, since a magnified block may reach beyond its borders. The source row is
  // still counted from the unclipped top.
  for (int32_t y = std::max(0, r.Top); y <= r.Bottom && y < image.height(); ++y) {
    const int32_t sy = std::min(source.height() - 1, int32_t(int64_t(y - r.Top) * source.height() / th));
    const QRgb* src = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
    QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int32_t x = std::max(0, r.Left); x <= r.Right && x < image.width(); ++x) {
      // A source 100 wide in a rectangle 200 wide puts target column 50 on source column 25; the
      // 64-bit product does not overflow.
      const int32_t sx = std::min(source.width() - 1, int32_t(int64_t(x - r.Left) * source.width() / tw));
      // With AND a white source pixel leaves the image as it is, so unpainted places show what
      // lies beneath. The alpha byte is set again to keep the pixel opaque.
      dst[x] = 0xFF000000u | (dst[x] & src[sx]);
    }
  }
}

}  // namespace

void Plot3DCubeView(QImage& image, const TCubeViewSettings& s, const TCubeViewSources& src,
                    const TLogPalette256& palette, CubeViewState& v, const TCubeViewHooks& hooks) {
  // Stays false if there is nothing to draw on or no data, and turns true at the end of either way
  // through.
  v.Drawn = false;
  if (image.isNull() || !src.Cube) return;
  image.fill(ColorValueToQColor(Plot.TotalBackgroundColor));
  SetupCubeProjection(s, image.width(), image.height(), v);
  // With a black background the palette is drawn inverted and the whole
  // picture inverted at the end, which turns the white ground black.
  TLogPalette256 pal = palette;
  if (s.BlackBackground)
    for (TPaletteEntry& e : pal.palEntry) {
      e.peRed = uint8_t(255 - e.peRed);
      e.peGreen = uint8_t(255 - e.peGreen);
      e.peBlue = uint8_t(255 - e.peBlue);
    }
  if (s.OutlineOnly) FillCubeFaces(image, v, true);
  if (s.ShowRotationAxes) DrawCubeRotationAxes(image, v);
  DrawCubeEdgesAndAxes(image, s, v, true);
  if (s.OutlineOnly) {
    // The block moved: the points of the last drawing no longer lie under its pixels.
    v.CubePointMapState.clear();
    v.DepthBuffer.clear();
    v.MapWidth = v.MapHeight = 0;
    if (s.BlackBackground) image.invertPixels();
    v.Drawn = true;
    return;
  }
  // Clears the block's rectangle, so this has to come before the faces and data are drawn.
  if (!s.ShowBorder) {
    QPainter p(&image);
    const TCubeRect& r = v.CubeViewRect;
    p.fillRect(QRect(r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1),
               ColorValueToQColor(s.PointMode ? Plot.TotalBackgroundColor : Plot.BackgroundColor));
  }
  FillCubeFaces(image, v, false);
  TCubeCanvas canvas;
  // The result is not needed: a drawing stopped by the hook is shown as far as it got.
  PaintCubeData(s, src, v, canvas, hooks);
  {
    QImage surface(canvas.W, canvas.H, QImage::Format_RGB32);
    QRgb table[256];
    for (int i = 0; i < 256; ++i) {
      const TPaletteEntry& e = pal.palEntry[size_t(i)];
      table[i] = qRgb(e.peRed, e.peGreen, e.peBlue);
    }
    // Index 0 marks unpainted pixels and must be white for the AND. Set after the palette is
    // copied, so an inverted palette does not change it.
    table[0] = qRgb(255, 255, 255);
    for (int32_t y = 0; y < canvas.H; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(surface.scanLine(y));
      const uint8_t* idx = canvas.Index.data() + size_t(y) * size_t(canvas.W);
      for (int32_t x = 0; x < canvas.W; ++x) line[x] = table[idx[x]];
    }
    if (!canvas.Color.empty()) {
      // Pick surfaces lie on the painted data; shading alone replaces it.
      const QImage* under = canvas.ShadedData ? nullptr : &surface;
      surface = CubeShadingImage(s, canvas, v.CubePlotRect.Right + 1, v.CubePlotRect.Bottom + 1, under);
    }
    // A canvas reduced by FillFactor and the magnification are both brought to screen size in this
    // one stretch.
    StretchAnd(image, surface, v.CubeViewRect);
  }
  {
    const TCubeRect& r = v.CubeViewRect;
    // Effects act on the block's rectangle alone, before the edges are drawn, so the lines stay
    // sharp.
    ApplyImageEffectsToCut(image, QRect(r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1),
                           Window3D.ImageEffects, s.Effects);
  }
  // The depths stay with the state, and the next PaintCubeData takes the memory back. The canvas
  // has no depths from here on.
  v.DepthBuffer = std::move(canvas.Depth);
  // A second time, because the data have covered the edges drawn before them.
  DrawCubeEdgesAndAxes(image, s, v, s.ShowBorder);
  if (s.BlackBackground) image.invertPixels();
  // Cores come after the inversion and so keep their colours on a black background.
  if (s.ShowCores) DrawCoresInCubeView(image, s, v);
  v.Drawn = true;
}
