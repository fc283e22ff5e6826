/*
 * Fits the trace increment to the scan increment and the trace counts to the crossing scans. Both
 * functions correct the grid's trace counts in place, and only after a Yes.
 */
#include <cmath>

#include "volume3d/data/ScanGridSize.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"

namespace {

// Increments come from singles: equal within their precision.
bool SameLength(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

// For example, 0.5 over 0.03 is 16.67, so k is 17 and the result 0.0294; 0.5 over 0.02 is 25 and
// stays 0.02.
double CheckScanGridSize(TScanGrid& g, double LineIncrement, double TraceIncrement) {
  double newIncrement = TraceIncrement;
  if (!(TraceIncrement > 0) || !(LineIncrement > 0)) return newIncrement;
  const int32_t k = std::max(1, RoundToInt(LineIncrement / TraceIncrement));
  if (!SameLength(LineIncrement, k * TraceIncrement)) newIncrement = LineIncrement / k;
  const double lx = (g.NumberX - 1) * LineIncrement, ly = (g.NumberY - 1) * LineIncrement;
  // An x-scan spans the y-scans, so TracesX is checked against NumberY. Single scans leave here,
  // before the modulo by their count minus one.
  if ((SameLength(ly, (g.TracesX - 1) * newIncrement) && SameLength(lx, (g.TracesY - 1) * newIncrement)) ||
      g.NumberX <= 1 || g.NumberY <= 1)
    return newIncrement;
  const int32_t a = RoundToInt(ly / newIncrement), b = RoundToInt(lx / newIncrement);
  const int32_t tx = a - a % (g.NumberY - 1) + 1, ty = b - b % (g.NumberX - 1) + 1;
  if ((g.TracesX != tx || g.TracesY != ty) &&
      AskYesNo("traces per x and/or y-scan differ from the calculated 3D-map size derived from the number of x- and "
                  "y-scans and the scan increment - take over new values?"))
    g.TracesX = tx, g.TracesY = ty;
  return newIncrement;
}

bool CheckScanMultiples(TScanGrid& g) {
  if (g.NumberX <= 1 || g.NumberY <= 1) {
    ShowInformation("number of x- and y-scans must be greater than 1 - interpolate scan to increment will be deactivated");
    return false;
  }
  // 103 traces across 11 scans leave 102 % 10 = 2, so OK trims to 101.
  const int32_t rx = (g.TracesX - 1) % (g.NumberY - 1), ry = (g.TracesY - 1) % (g.NumberX - 1);
  if (rx == 0 && ry == 0) return true;
  if (!AskYesNo("traces per y-scan and traces per x-scan (-1) must be a multiple of  number of x- and y-scans (-1) - "
                   "recalculate traces per x- or y-scan?"))
    return false;
  g.TracesX -= rx, g.TracesY -= ry;
  return true;
}
