#pragma once
// The edit-value table of the processing steps: trace numbers, values on the
// time axis and positions of the points a step works with, up to 32,000 rows.
#include <cstdint>
#include <vector>

constexpr int32_t kMaxEditValues = 32000;

struct EditValueTableState {
  int32_t EditValueCount = 0;  // 0..kMaxEditValues
  // Rows 1..kMaxEditValues; index 0 is not a row.
  std::vector<int32_t> EditValueTraceNumbers = std::vector<int32_t>(kMaxEditValues + 1, 0);
  std::vector<float> EditValues = std::vector<float>(kMaxEditValues + 1, 0.0f);
  std::vector<float> EditValuePositions = std::vector<float>(kMaxEditValues + 1, 0.0f);
  // Cell coordinates of the polygon drawn on an f-k or 2D-Walsh spectrum.
  std::vector<int32_t> EditValueZoneX = std::vector<int32_t>(kMaxEditValues + 1, 0);
  std::vector<int32_t> EditValueZoneY = std::vector<int32_t>(kMaxEditValues + 1, 0);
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
