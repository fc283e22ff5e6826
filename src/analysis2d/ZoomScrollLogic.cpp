/*
 * Stateless arithmetic that turns zoom and scroll input into scales, factors and bar positions.
 * ScrollOffsetOf and ScrollPositionFor undo each other, up to rounding, only when both get the
 * same step and minimum.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis2d/ZoomScrollLogic.h"
#include "platform/Numbers.h"

// Shrinking does not exactly undo enlarging: 10 becomes 11, then 9.9. The floor of 1 holds for
// both plot scales even when only PixelsPerTrace changes, and PixelsPerTrace has no floor.
void ApplyZoomStep(bool FixedPixelsPerTrace, int Direction, float& PlotXScale, float& PlotYScale,
                   float& PixelsPerTrace) {
  const double a = Direction >= 0 ? 1 : -1;
  if (FixedPixelsPerTrace) {
    PixelsPerTrace = float(PixelsPerTrace + a * 0.1 * PixelsPerTrace);
  } else {
    PlotXScale = float(PlotXScale + a * 0.1 * PlotXScale);
    PlotYScale = float(PlotYScale + a * 0.1 * PlotYScale);
  }
  if (PlotXScale < 1) PlotXScale = 1;
  if (PlotYScale < 1) PlotYScale = 1;
}

TZoomRectangle ZoomFromRectangle(const TZoomRectangleInput& In) {
  TZoomRectangle r;
  const int width = std::abs(In.EndX - In.StartX), height = std::abs(In.EndY - In.StartY);
  // A click without a drag ends here, before the divisions by width and height.
  if (width < 1 || height < 1) return r;
  const int left = std::min(In.StartX, In.EndX), right = std::max(In.StartX, In.EndX);
  const int top = std::min(In.StartY, In.EndY), bottom = std::max(In.StartY, In.EndY);
  r.Valid = true;
  r.CornerX = In.FlipX && !In.Rotated ? right : left;
  r.CornerY = In.FlipY && !In.Rotated ? bottom : top;
  // An 800 pixel image with margins 50 and 30 and a rectangle 180 wide gives 720 / 180 = 4.
  r.FactorX = double(In.ImageWidth - In.MarginLeft - In.MarginRight) / width;
  r.FactorY = double(In.ImageHeight - In.MarginTop - In.MarginBottom) / height;
  return r;
}

double SmoothZoomFactor(int Position) { return (Position + 50) * 0.02; }

TStoredZoomRequest StoredZoomRequest(float PlotXScale, float PlotYScale, float SavedZoomXScale,
                                     float SavedZoomYScale, float SavedZoomX, float SavedZoomY, bool Rotated) {
  TStoredZoomRequest r;
  r.Apply = PlotXScale > 0 && PlotYScale > 0 && SavedZoomXScale > 0 && SavedZoomYScale > 0;
  if (!r.Apply) return r;
  const double fx = double(SavedZoomXScale) / PlotXScale, fy = double(SavedZoomYScale) / PlotYScale;
  r.FactorX = Rotated ? fy : fx;
  r.FactorY = Rotated ? fx : fy;
  r.ActX = Rotated ? SavedZoomY : SavedZoomX;
  r.ActY = Rotated ? SavedZoomX : SavedZoomY;
  return r;
}

double ScrollOffsetOf(int Position, int Minimum, double Step) { return double(Position - Minimum) * Step; }

// Changes lost in float rounding do not count: 16777216 and 16777217 compare equal.
bool ScrollOffsetChanged(double Previous, double Next) { return float(Previous) != float(Next); }

int ScrollPositionFor(double Offset, double Step, int Minimum) {
  // Written as a negation so that a NaN step also returns Minimum.
  if (!(Step > 0)) return Minimum;
  const double k = Offset / Step;
  if (!std::isfinite(k) || std::fabs(k) > 2e9) return Minimum;
  return RoundToInt(k) + Minimum;
}

int ScrollMaximumFor(int ScrollSizeSetting, float Scale) {
  const double m = double(ScrollSizeSetting) * Scale;
  // Infinite and NaN products get this ceiling too, which still fits a 32-bit int.
  if (!std::isfinite(m) || m > 2e9) return 2000000000;
  return RoundToInt(m);
}
