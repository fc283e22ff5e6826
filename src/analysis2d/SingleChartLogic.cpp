/*
 * Edits a curve of trace values in place and finds its value range, with no knowledge of the
 * window or of pixels.
 */
#include <algorithm>
#include <cmath>

#include "analysis2d/SingleChartLogic.h"

bool SmoothChartValues(std::vector<double>& V, int32_t Factor) {
  const int64_t n = int64_t(V.size());
  const int64_t h = std::max<int32_t>(Factor / 2, 0);
  const int64_t w = 2 * h + 1;
  if (n < w) return false;
  // 1-based as the traces.
  auto at = [&](int64_t i) -> double& { return V[size_t(i - 1)]; };
  for (int64_t k = h + 1; k <= n - h; ++k) {
    double sum = 0;
    for (int64_t i = k - h; i <= k + h; ++i) sum += at(i);
    at(k) = sum / double(w);
  }
  if (h > 1) {
    // The end slopes come from h - 1 steps of the curve, hence the test for h > 1. With h = 2,
    // trace 2 is trace 3 plus the difference of traces 3 and 4.
    const double s1 = (at(h + 1) - at(2 * h)) / double(h - 1);
    for (int64_t i = h; i >= 1; --i) at(i) = at(i + 1) + s1;
    const double s2 = (at(n - h) - at(n - 2 * h + 1)) / double(h - 1);
    for (int64_t i = n - h + 1; i <= n; ++i) at(i) = at(i - 1) + s2;
  }
  return true;
}

TChangedTraces InterpolateChartValues(std::vector<double>& V, double X1, double Y1, double X2, double Y2,
                                      double TraceIncrement) {
  TChangedTraces changed;
  if (!(TraceIncrement != 0) || !std::isfinite(X1 / TraceIncrement) || !std::isfinite(X2 / TraceIncrement))
    return changed;
  // A point between two traces belongs to the left one: x = 2.3 at an increment of 0.5 gives 4 +
  // 1, trace 5. A second point left of the first makes the loop below empty, so nothing changes.
  const int64_t i1 = int64_t(X1 / TraceIncrement) + 1, i2 = int64_t(X2 / TraceIncrement) + 1;
  const int64_t n = int64_t(V.size());
  for (int64_t i = std::max<int64_t>(i1, 1); i <= std::min(i2, n); ++i) {
    const double v = i2 == i1 ? Y1 : (Y2 - Y1) * double(i - i1) / double(i2 - i1) + Y1;
    V[size_t(i - 1)] = v;
    if (changed.First > changed.Last) changed.First = int32_t(i);
    changed.Last = int32_t(i);
  }
  return changed;
}

TChartRange ChartValueRange(const std::vector<double>& Values) {
  if (Values.empty()) return {};
  const auto [lo, hi] = std::minmax_element(Values.begin(), Values.end());
  return {*lo, *hi};
}
