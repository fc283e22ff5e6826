/*
 * Turns numbers into the texts of the cursor read-outs and works out the cross-hair's restore
 * bands. The floating-point texts pass through one cut to 20 characters, so a huge value cannot
 * widen a read-out. The functions depend on their arguments alone and keep no state.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis2d/CursorReadout.h"
#include "platform/Numbers.h"

namespace {

constexpr size_t kReadoutDigits = 20;

std::string Cut(const std::string& text) { return text.substr(0, kReadoutDigits); }

std::string Fixed103(double v) { return Cut(FormatFixed(v, 10, 3)); }

}  // namespace

namespace {
// The limits themselves belong to the finer step: 1000 gets 3 decimals, 10 gets 5. Text and shown
// value both ask here, so they round alike.
int MagnitudeDecimals(double Value) {
  const double a = std::fabs(Value);
  return a > 1000 ? 1 : a > 10 ? 3 : 5;
}
}  // namespace

std::string MagnitudeText(double Value) { return Cut(FormatFixed(Value, 8, MagnitudeDecimals(Value))); }

// 1234.56 has one decimal and gives 1234.6. A value so large that scaling overflows is returned
// unrounded.
double MagnitudeShownValue(double Value) {
  if (!std::isfinite(Value)) return Value;
  const double scale = std::pow(10.0, MagnitudeDecimals(Value));
  const double shown = std::nearbyint(Value * scale) / scale;
  return std::isfinite(shown) ? shown : Value;
}

std::string ReadoutCoordinateText(double Value) {
  const double a = std::fabs(Value);
  return Cut(FormatFixed(Value, 10, a > 100000 ? 2 : a > 1000 ? 4 : 6));
}

std::vector<std::string> SampleInformationLines(const TSampleInformation& Info) {
  std::vector<std::string> lines{"trace no: " + std::to_string(Info.Trace),
                                 "sample no: " + std::to_string(Info.Sample)};
  const std::string dist = "dist.: " + Fixed103(Info.Distance), time = "time: " + Fixed103(Info.Time);
  // A rotated plot swaps the two axis lines.
  if (Info.Rotated) {
    lines.push_back(time);
    lines.push_back(dist);
  } else {
    lines.push_back(dist);
    lines.push_back(time);
  }
  lines.push_back("amplitude: " + Fixed103(Info.Amplitude));
  if (Info.Crosshole) {
    lines.push_back("distance: " + Fixed103(Info.ShotReceiverDistance));
    lines.push_back("velocity: " + Fixed103(Info.Velocity));
  }
  return lines;
}

double StraightRayVelocity(double Distance, double Time, double VelocityFactor) {
  const double t = Time * VelocityFactor;
  return t > 0 ? Distance / t : 0;
}

TCrossHairBands CrossHairBands(int X, int Y, int PreviousX, int PreviousY, int ImageWidth, int ImageHeight) {
  // Moving from X 100 to 103 gives d = 6, a band from 97 to 109 that covers the old line at 100.
  const int d = std::max(1, 2 * std::abs(X - PreviousX)), e = std::max(1, 2 * std::abs(Y - PreviousY));
  TCrossHairBands b;
  b.Horizontal = {0, Y - e, ImageWidth, 2 * e};
  b.Vertical = {X - d, 0, 2 * d, ImageHeight};
  return b;
}
