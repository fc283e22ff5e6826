#pragma once
// The one time rule of every moveout (NMO stack and correction, the CMP
// velocity window): sample i lies at StartTime + (i - 1) * dt, and a time t
// falls on the sample round((t - StartTime) / dt) + 1, halves to even. Only
// the trace's own length bounds the result, so data starting at a time other
// than 0 and long traces move as the short ones do.
#include <cmath>
#include <cstdint>

inline double MoveoutSampleTime(int32_t Sample, double StartTime, double dt) {
  return StartTime + double(Sample - 1) * dt;
}

// The sample time t falls on; 0 when that lies outside 1..SampleCount (or dt
// is not positive).
inline int32_t MoveoutSampleIndex(double t, double StartTime, double dt, int32_t SampleCount) {
  if (!(dt > 0) || SampleCount < 1) return 0;
  const double q = (t - StartTime) / dt;
  // Just before the first sample rounds onto it (-0.5 is a half to even).
  if (!(q >= 0)) return q >= -0.5 ? 1 : 0;
  if (!(q < double(SampleCount))) return 0;
  // q + 2^52 keeps no fraction, so the addition rounds to the nearest
  // integer, halves to even, as nearbyint does, without a library call in
  // the innermost loop of every stack.
  const double r = (q + 0x1p52) - 0x1p52;
  return r < double(SampleCount) ? int32_t(r) + 1 : 0;
}

// Hyperbolic moveout of zero-offset time t0 at signed offset x and velocity
// v; t0 itself where v is not positive.
inline double NmoTravelTime(double t0, double x, double v) {
  return v > 0 ? std::sqrt(t0 * t0 + (x * x) / (v * v)) : t0;
}
