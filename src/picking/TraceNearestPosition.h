#pragma once
// The trace whose entry of a position table lies nearest to a position, as
// FindTraceNearestPosition finds it from the table (the first of equally near
// traces; trace 1 when none is near), for many positions at once: the table is
// sorted once and each position is a binary search.
#include <cstdint>
#include <vector>

class TraceNearestPosition {
 public:
  // Takes the entries of the first NumberOfTraces traces the loaders fill.
  explicit TraceNearestPosition(const std::vector<float>& Positions);
  int32_t Trace(float Position) const;

 private:
  std::vector<float> values_;      // distinct positions, ascending
  std::vector<int32_t> firstTrace_;  // the first trace at each of them
};
