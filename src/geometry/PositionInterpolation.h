#pragma once
// Positions (and acquisition times) of every trace by linear interpolation in
// the trace index between the two nearest reference traces, extrapolated
// before the first and after the last pair.
#include <cstdint>
#include <string>
#include <vector>

// PresetFlags: the caller has written 1 (reference) or 0 into the trace number
// of each trace. DataTest: a trace with a position (or, unless
// IgnoreTimeCollect, a time) is a reference. PositionTest: a trace whose x
// (Mode 0, 11) or y (Mode 1) differs from the last reference's is one. None:
// traces with marker 10 are. Mode 0 (and 2): positions and time; 1 with
// PositionTest: the y group; 10: the time only; 11: no time. With any option
// every trace gets its index as trace number back. Without a reference the
// file stays as it is (with PresetFlags only the trace numbers are restored).
// Elevations come only from references that have one (WithoutElevation marks
// those that have none, trace i at [i]) and times only from references whose
// time collect is not 0; without such a reference that value stays as it
// was. An interpolated time collect lies within the day (0 to 86,400 s).
// Error: the run stopped on a failure, its message shown, the file unchanged.
void InterpolateTraceHeaderCoordinates(const std::string& FileName, bool PresetFlags, bool DataTest,
                                       bool PositionTest, bool& Error, int32_t Mode,
                                       const std::vector<uint8_t>& WithoutElevation = {});
