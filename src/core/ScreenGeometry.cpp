/*
 * Arithmetic on plain integers for hit tests, clipping, image size, label margins and colours.
 * Results go back through reference parameters, and the only shared state is read, never written:
 * the pixel limit in GlobalSettings and the start time in Profile. PointInRect hands its work to
 * PointInBox, which sorts the edges itself, so a rectangle dragged in any direction works.
 */
#include <algorithm>
#include <cmath>

#include "core/ScreenGeometry.h"
#include "platform/Numbers.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

bool PointInRect(const TRect& Rect, int32_t X, int32_t Y) {
  return PointInBox(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, X, Y);
}

bool PointInBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X, int32_t Y) {
  return X >= std::min(X1, X2) && X <= std::max(X1, X2) && Y >= std::min(Y1, Y2) && Y <= std::max(Y1, Y2);
}

void ClipRectToArea(int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY, TRect& Rect, bool& Outside) {
  Outside = (Rect.Left < MinX && Rect.Right < MinX) || (Rect.Left > MaxX && Rect.Right > MaxX);
  // Not std::clamp: an inverted area must not be undefined behaviour.
  auto into = [](int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); };
  Rect.Left = into(Rect.Left, MinX, MaxX);
  Rect.Right = into(Rect.Right, MinX, MaxX);
  Rect.Top = into(Rect.Top, MinY, MaxY);
  Rect.Bottom = into(Rect.Bottom, MinY, MaxY);
}

bool LimitToMaxPixels(int32_t& Width, int32_t& Height) {
  const int64_t limit = GlobalSettings.BitmapPixelLimit;
  // 64-bit product: two large sides must not wrap into a small one.
  const int64_t pixels = int64_t(Width) * int64_t(Height);
  if (limit <= 0 || pixels <= limit) return false;
  // Dividing both sides by the root of the excess divides the product by the excess: 2000 x 2000
  // with a limit of 1,000,000 gives r = 2 and 1000 x 1000.
  const float r = std::sqrt(float(pixels) / float(limit));
  Width = TruncToInt(double(Width) / double(r));
  Height = TruncToInt(double(Height) / double(r));
  return true;
}

int32_t GetAxisLabelSpace(const AxisLabelFontMetrics& Metrics, int32_t& LeftSpace, int32_t& BottomSpace) {
  const int32_t captionSpace = RoundToInt(1.25 * Metrics.TextHeight);
  const int32_t digits = std::fabs(Profile.StartTime) > 1000000 ? 8 : 6;
  LeftSpace = captionSpace + digits * Metrics.NumberWidth;
  BottomSpace = captionSpace + RoundToInt(1.5 * Metrics.NumberHeight);
  return 8 * Metrics.NumberWidth + 40;
}

void AdjustColorBrightness(int32_t& Color, int32_t Amount) {
  if (Amount == 0) return;
  int32_t c[3] = {Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF};
  // Distance of each component from the goal. Divided by their mean, these weights average 1: 200,
  // 100, 0 with Amount -30 change by -60, -30 and 0.
  double d[3];
  for (int i = 0; i < 3; ++i) d[i] = Amount > 0 ? 255 - c[i] : c[i];
  const double m = (d[0] + d[1] + d[2]) / 3;
  // The mean is 0 when the colour has already reached the goal; it then stays as it is.
  const double f = m > 0 ? 1 / m : 0;
  for (int i = 0; i < 3; ++i) c[i] = std::clamp(c[i] + RoundToInt(d[i] * f * Amount), 0, 255);
  Color = c[0] + 256 * c[1] + 65536 * c[2];
}
