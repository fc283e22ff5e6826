/*
 * Scales each sample of a trace by a factor from 0 to 1 that depends on where it lies relative to
 * two lines through the time-offset plane. The lines become sample numbers s1 and s2 from the
 * offset in CurrentTraceHeader, so that header must be set before each trace. Options 1 and 2 use
 * the first line, options 0, 3 and 4 both, and other options copy the trace.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "processing/SurgicalMuting.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "state/TraceBuffers.h"
#include "state/CurrentStep.h"

namespace {

// The clamp to 1e9 keeps s1 + Z below within 32 bits.
int32_t SamplesOf(double time) {
  const double dt = Profile.TimeIncrement;
  return dt > 0 ? int32_t(std::clamp<int64_t>(RoundToInt64(std::clamp((time - Profile.StartTime) / dt, -1e9, 1e9)),
                                              -2000000000, 2000000000))
                : 0;
}

// Taper or zone widths in samples; 0 below one sample.
int32_t WidthSamples(float value) {
  const double dt = Profile.TimeIncrement;
  const int32_t m = dt > 0 ? RoundToInt(std::clamp(double(value) / dt, -1e9, 1e9)) : 0;
  return m < 1 ? 0 : m;
}

}  // namespace

// T must be above 0. With T = 4 the factor is 1 at m = 0, 0.5 at m = 2 and 0 at m = 4.
float MutingTaper(int32_t m, int32_t T) {
  const double c = std::cos(double(m) * std::numbers::pi / (2.0 * double(T)));
  return float(c * c);
}

void ApplySurgicalMuting(const FilterArray& InTrace, FilterArray& OutTrace, int32_t n) {
  const CurrentStepState& st = CurrentStep;
  double distance = 1, time = 1;
  std::string caption;
  DimensionFactors(distance, time, caption, true);
  double a = double(st.CurStepValue3) * distance, b = double(st.CurStepValue4) * distance;
  const int32_t option = st.CurStepParam1;
  // The slower velocity comes first, which puts s1 at the later time; option 4 keeps the order as
  // entered.
  if ((option == 0 || option == 3) && a > b) std::swap(a, b);
  const TTraceHeaderRecord& h = CurrentTraceHeader;
  const double x = std::hypot(h.ShotX - h.ReceiverX, h.ShotY - h.ReceiverY);
  int32_t s1 = SamplesOf(a > 0 ? x / a : 0.0), s2 = SamplesOf(b > 0 ? x / b : 0.0);
  const int32_t Z = WidthSamples(st.CurStepValue2), T = WidthSamples(st.CurStepValue1);
  if (option == 0 || option == 3) s1 = std::max(s1 + Z, s2);
  const auto w = [T](int64_t m) { return MutingTaper(int32_t(m), T); };
  for (int64_t i = 1; i <= n; ++i) {
    const float v = InTrace[size_t(i)];
    float f = 0;
    switch (option) {
      case 2:
        // With s1 = 100, Z = 20 and T = 5, samples 101 to 105 fall to 0, 106 to 119 are 0 and 120
        // passes whole again.
        f = i <= s1 || i >= int64_t(s1) + Z ? 1 : i <= int64_t(s1) + T ? w(i - s1) : 0;
        break;
      case 1:
        f = i >= s1 || i <= int64_t(s1) - Z ? 1 : i >= int64_t(s1) - T ? w(s1 - i) : 0;
        break;
      case 0:
        if (i >= s1 || i <= s2)
          f = 1;
        else if (T >= 1 && i >= int64_t(s1) - T)
          f = w(s1 - i);
        else if (T >= 1 && i <= int64_t(s2) + T)
          f = w(i - s2);
        break;
      case 4:
        if (i >= s2 && i <= s1)
          f = 1;
        else if (T >= 1 && i > s1 && i <= int64_t(s1) + T)
          f = w(i - s1);
        else if (T >= 1 && i < s2 && i >= int64_t(s2) - T)
          f = w(s2 - i);
        break;
      case 3: {
        // Inside a band only its edge zones pass, tapered; both bands' factors
        // meet where their edge zones overlap.
        f = 1;
        for (const int64_t s : {int64_t(s1), int64_t(s2)}) {
          if (i <= s - Z || i >= s + Z) continue;
          // m counts samples from the nearer band edge: for s = 100, Z = 10, T = 4, sample 92 has
          // m = 2 and factor 0.5.
          const int64_t m = std::min(i - (s - Z), (s + Z) - i);
          f *= T >= 1 && m < T ? w(m) : 0.0f;
        }
        break;
      }
      default:
        f = 1;
    }
    OutTrace[size_t(i)] = v * f;
  }
}
