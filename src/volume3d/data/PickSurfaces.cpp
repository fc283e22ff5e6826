/*
 * Turns picks into small blocks of cells in a 16-bit cube. Each pick is filtered by code, mapped
 * to raster indices, widened to a box, clipped to the cube and written. Points count from 1, so
 * index 0 of each axis stays zero. Where boxes overlap, the later pick wins.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "volume3d/data/PickSurfaces.h"
#include "platform/Numbers.h"

void PickBoxRange(int32_t Point, int32_t Choice, int32_t& First, int32_t& Last) {
  // An even choice puts its extra point on the upper side: choice 4 gives c = 3, so point 10
  // covers 9..12.
  const int32_t c = std::clamp(Choice, 1, 6) - 1;
  First = Point - c / 2;
  Last = Point + c / 2 + c % 2;
}

namespace {

// Index of a position on a raster from 1; INT32_MIN when it cannot be one.
int32_t RasterIndex(double value, double origin, double increment) {
  if (!(increment != 0)) return std::numeric_limits<int32_t>::min();
  // With origin 0 and increment 0.5, a value of 1.6 gives round(3.2) + 1 = 4.
  const double i = std::nearbyint((value - origin) / increment) + 1;
  if (!std::isfinite(i) || std::fabs(i) > 1e9) return std::numeric_limits<int32_t>::min();
  return int32_t(i);
}

}  // namespace

int32_t FillPickSurfaceCube(const std::vector<TPickList>& Lists, const TPickSurfaceRequest& rq, TCube3D& Cube) {
  const Volume3DState& v = Volume3D;
  Cube.Size1 = v.CubeNX + 1, Cube.Size2 = v.CubeNY + 1, Cube.Size3 = v.CubeNZ + 1;
  Cube.Cells.assign(size_t(Cube.Size1) * size_t(Cube.Size2) * size_t(Cube.Size3), 0);
  Cube.Touch();
  int32_t beyond16Bits = 0;
  for (const TPickList& list : Lists) {
    for (const TPickRecord& p : list.Picks) {
      const int32_t code = rq.UsePickCode ? p.Code : list.Header.LayerNumber;
      if (rq.UsePickCode && !rq.Codes.count(code)) continue;
      // A code that 16 bits cannot hold would wrap into another code.
      if (code < std::numeric_limits<int16_t>::min() || code > std::numeric_limits<int16_t>::max()) {
        // Counted before the position is looked at, so a pick outside the cube counts too.
        ++beyond16Bits;
        continue;
      }
      double t = p.Time;
      if (rq.FromTop) t = rq.ZTop - t - v.RasterZOrigin;
      const int32_t x = RasterIndex(p.ShotX, v.RasterXOrigin, v.CubeXIncrement);
      const int32_t y = RasterIndex(p.ShotY, v.RasterYOrigin, v.CubeYIncrement);
      const int32_t z = RasterIndex(t, v.RasterZOrigin, v.CubeZIncrement);
      if (x == std::numeric_limits<int32_t>::min() || y == std::numeric_limits<int32_t>::min() ||
          z == std::numeric_limits<int32_t>::min())
        continue;
      int32_t x0, x1, y0, y1, z0, z1;
      PickBoxRange(x, rq.ChoiceX, x0, x1);
      PickBoxRange(y, rq.ChoiceY, y0, y1);
      PickBoxRange(z, rq.ChoiceZ, z0, z1);
      // Clipping the box rather than the pick lets a pick just outside still mark its neighbours
      // inside; a box fully outside leaves an empty range.
      x0 = std::max(x0, 1), y0 = std::max(y0, 1), z0 = std::max(z0, 1);
      x1 = std::min(x1, v.CubeNX), y1 = std::min(y1, v.CubeNY), z1 = std::min(z1, v.CubeNZ);
      for (int32_t i = x0; i <= x1; ++i)
        for (int32_t j = y0; j <= y1; ++j) {
          int16_t* column = Cube.Cells.data() + Cube.IndexOf(i, j, 0);
          for (int32_t k = z0; k <= z1; ++k) column[k] = int16_t(code);
        }
    }
  }
  return beyond16Bits;
}
