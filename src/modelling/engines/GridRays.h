#pragma once
// Rays from the receivers back to the source through a time grid: exact rays
// across locally plane isochrones, or grid rays along the steepest descent,
// and their smoothing. Each ray grows as it is traced; entries past its end
// count as 0. With lengths, every ray also gets the length it runs in each
// node's cell (in increments) and its total.
#include <cstdint>
#include <vector>

#include "state/TravelTimeGrids.h"

using TRayNodeTable = std::vector<std::vector<int32_t>>;
using TRaySegmentTable = std::vector<std::vector<float>>;

struct TRayTables {
  TRayNodeTable* Columns = nullptr;
  TRayNodeTable* Rows = nullptr;
  TRaySegmentTable* Segments = nullptr;  // with lengths only
  std::vector<float>* Totals = nullptr;  // with lengths only
  bool Lengths = false;
};

// Entry m of a ray, 0 past its end.
inline int32_t RayEntry(const std::vector<int32_t>& ray, int m) {
  return m >= 0 && size_t(m) < ray.size() ? ray[size_t(m)] : 0;
}

// Points 1..pointCount - 1 of (pointColumns, pointRows); point 0 is the source.
void TraceExactRays(const TTravelTimeGrid& T, const std::vector<int32_t>& pointColumns,
                    const std::vector<int32_t>& pointRows, int32_t pointCount, TRayTables& rays);
void TraceGridRays(const TTravelTimeGrid& T, const std::vector<int32_t>& pointColumns,
                   const std::vector<int32_t>& pointRows, int32_t pointCount, TRayTables& rays);
void SmoothRayPaths(int32_t nodesX, int32_t nodesZ, int32_t pointCount, TRayTables& rays);
