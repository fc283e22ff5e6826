#pragma once
// The chart window's edits of a curve of trace values (element i - 1 for
// trace i): the running-mean smoothing and the two-point interpolation, and
// the value ranges its scales take.
#include <cstdint>
#include <vector>

// h = Factor div 2 (at least 0), window 2h + 1. A running mean in place over
// traces h + 1 .. N - h, each window already holding the smoothed values left
// of its centre; for h > 1 the ends are then extrapolated linearly from the
// smoothed curve. False (nothing changed) when N is below the window.
bool SmoothChartValues(std::vector<double>& Values, int32_t Factor);

// The traces i1 = trunc(x1 / TraceIncrement) + 1 .. i2 of the second point
// take the straight line from (i1, y1) to (i2, y2); traces outside the curve
// are left out. Equal traces give that trace y1. Returns the traces changed as
// [First, Last]; First > Last when none.
struct TChangedTraces {
  int32_t First = 1, Last = 0;
};
TChangedTraces InterpolateChartValues(std::vector<double>& Values, double X1, double Y1, double X2, double Y2,
                                      double TraceIncrement);

struct TChartRange {
  double Low = 0, High = 0;
};
// Smallest and largest of the values (0..0 when empty).
TChartRange ChartValueRange(const std::vector<double>& Values);
