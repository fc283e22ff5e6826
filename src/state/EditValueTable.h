#pragma once
// The edit-value table of the processing steps: trace numbers, values on the
// time axis and positions of the points a step works with, up to 32,000 rows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kMaxEditValues = 32000;

struct EditValueTableState {
  int32_t EditValueCount = 0;  // 0..kMaxEditValues
  // Rows 1..kMaxEditValues; index 0 is not a row.
  std::vector<int32_t> EditValueTraceNumbers = std::vector<int32_t>(kMaxEditValues + 1, 0);
  std::vector<float> EditValues = std::vector<float>(kMaxEditValues + 1, 0.0f);
  std::vector<float> EditValuePositions = std::vector<float>(kMaxEditValues + 1, 0.0f);
  // Work columns [1..4] (rows as above) in which the f-k and Walsh zone steps
  // hold their polygon as trace and sample numbers.
  std::array<std::vector<int32_t>, 5> EditValueExtraColumns = [] {
    std::array<std::vector<int32_t>, 5> c;
    for (size_t k = 1; k < c.size(); ++k) c[k].assign(kMaxEditValues + 1, 0);
    return c;
  }();
  // Ranges after merging: first trace in column 1, last in column 3.
  int32_t EditValueRangeCount = 0;
  // Marker traces of a view-only marker load, [1..MarkerInterpolationTraceCount].
  std::vector<int32_t> MarkerInterpolationTraces = std::vector<int32_t>(kMaxEditValues + 2, 0);
  int32_t MarkerInterpolationTraceCount = 0;
  // Sample numbers of a time-gain curve whose gains are in EditValuePositions.
  std::vector<int32_t> GainCurveSamples = std::vector<int32_t>(kMaxEditValues + 1, 0);
  // The trace interpolation dialog's MoveTraces choice: the values are then
  // time shifts relative to StartTime.
  bool MoveTraces = false;

  // Counts one more row and returns its number, or 0 when the table is full.
  // Only the count changes: callers write the columns they fill.
  int32_t AppendRow() {
    if (EditValueCount >= kMaxEditValues) return 0;
    return ++EditValueCount;
  }
};

extern EditValueTableState EditValueTable;

void ResetEditValueTable();
