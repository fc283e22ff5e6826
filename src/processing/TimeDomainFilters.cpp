/*
 * Filters, resamples, repairs and shifts single traces held in arrays whose samples start at index
 * 1. The functions are independent steps, except that both running means draw on one per-thread
 * window-sum helper and the declipping calls the polynomial interpolation. Sample counts are
 * clamped to the array size before use. Several functions also depend on the global Profile and
 * CurrentStep, and the time cut writes its new sample count back to Profile.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "processing/TimeDomainFilters.h"
#include "core/UnitFactors.h"
#include "core/WindowSums.h"
#include "state/CurrentStep.h"

namespace {

// The means of the windows i + From .. i + To clipped to 1..Limit, i =
// 1..Limit; 0 where a window holds no sample.
class ClippedWindowMeans {
 public:
  // One per thread, so that a trace at a time allocates nothing.
  static const ClippedWindowMeans& Of(const FilterArray& x, int64_t limit, int32_t from, int32_t to) {
    // The returned reference is to this one object, so the next call on the same thread replaces
    // its contents; use the means before asking for others. The samples are copied, which lets a
    // caller overwrite its input while reading means.
    thread_local ClippedWindowMeans m;
    m.limit_ = limit;
    m.from_ = from;
    m.to_ = to;
    m.values_.resize(size_t(limit) + 1);
    for (int64_t j = 1; j <= limit; ++j) m.values_[size_t(j)] = double(x[size_t(j)]);
    m.sums_.Build(m.values_.data(), 1, limit, int64_t(to) - from + 1);
    return m;
  }
  double operator()(int64_t i) const {
    const int64_t a = std::max<int64_t>(i + from_, 1), b = std::min<int64_t>(i + to_, limit_);
    // Divides by the clipped count, not the nominal length: for From -2, To 2 and i = 1 the window
    // is 1..3 and the divisor 3.
    return a <= b ? sums_.Sum(a, b) / double(b - a + 1) : 0.0;
  }

 private:
  int64_t limit_ = 0;
  int32_t from_ = 0, to_ = 0;
  std::vector<double> values_;
  TWindowSums sums_;
};

// Keys that order floats as < does and put -0 before +0, so a window can be
// kept sorted and its elements found again exactly.
int32_t OrderKey(float v) {
  // Negative floats have bit patterns that grow as the value falls, so their lower 31 bits are
  // flipped to reverse the order. This maps -0 to -1 and +0 to 0.
  const int32_t b = std::bit_cast<int32_t>(v);
  return b < 0 ? int32_t(b ^ 0x7FFFFFFF) : b;
}
// The flip keeps the sign bit and is its own inverse.
float FromOrderKey(int32_t k) { return std::bit_cast<float>(k < 0 ? int32_t(k ^ 0x7FFFFFFF) : k); }

}  // namespace

void RunningMeanFilter(const FilterArray& InTrace, FilterArray& OutTrace, int32_t Count, int32_t From, int32_t To) {
  const int32_t n = std::clamp(Count, 0, kFilterArrayLength - 1);
  const ClippedWindowMeans& mean = ClippedWindowMeans::Of(InTrace, n, From, To);
  for (int32_t i = 1; i <= n; ++i) OutTrace[size_t(i)] = float(mean(i));
}

// To comes before From in this parameter list, the reverse of RunningMeanFilter.
void SubtractRunningMean(const FilterArray& InTrace, FilterArray& OutTrace, int32_t n, int32_t& To, int32_t& From) {
  const int32_t count = std::clamp(n, 0, kFilterArrayLength - 1);
  const ClippedWindowMeans& mean = ClippedWindowMeans::Of(InTrace, count, From, To);
  for (int32_t i = 1; i <= count; ++i) OutTrace[size_t(i)] = InTrace[size_t(i)] - float(mean(i));
}

// InTrace and OutTrace must be different arrays, since earlier input samples are read again after
// their outputs are written.
void MedianFilterTrace(const FilterArray& InTrace, FilterArray& OutTrace, int32_t& n, float Threshold, int32_t& To,
                       int32_t& From) {
  const int32_t count = std::clamp(n, 0, kFilterArrayLength - 2);
  if (count < 1) return;
  const auto& x = InTrace;
  auto at = [&](int64_t i) { return x[size_t(std::clamp<int64_t>(i, 1, count))]; };
  // An empty window has no centre, so the trace is copied.
  if (From > To) {
    for (int32_t i = 1; i <= count; ++i) OutTrace[size_t(i)] = x[size_t(i)];
    return;
  }
  const int64_t length = int64_t(To) - From + 1;
  // The rank taken is the position of sample i within its window. For -2..2 that is index 2 of 5,
  // the median; for 0..4 it is index 0, the smallest value.
  const size_t centre = size_t(std::clamp<int64_t>(-int64_t(From), 0, length - 1));
  // The window of sample i, kept sorted while it slides.
  thread_local std::vector<int32_t> window;
  window.resize(size_t(length));
  for (int64_t j = 0; j < length; ++j) window[size_t(j)] = OrderKey(at(1 + From + j));
  std::sort(window.begin(), window.end());
  for (int32_t i = 1; i <= count; ++i) {
    if (i > 1) {
      // Moving from i - 1 to i drops the first position of the old window and adds the last of the
      // new one. This must happen for copied samples too, or later windows would be wrong.
      const int32_t leaving = OrderKey(at(int64_t(i) - 1 + From));
      const int32_t entering = OrderKey(at(int64_t(i) + To));
      if (leaving != entering) {
        // The leaving key is certain to be present, so lower_bound lands on an equal element.
        // Erasing before inserting keeps the length within the reserved capacity.
        auto gone = std::lower_bound(window.begin(), window.end(), leaving);
        window.erase(gone);
        window.insert(std::upper_bound(window.begin(), window.end(), entering), entering);
      }
    }
    const float jump = i == 1 ? std::fabs(x[2] - x[1]) : std::fabs(x[size_t(i)] - x[size_t(i - 1)]);
    // With a threshold of 0 no jump is below it, so all samples take the window value.
    OutTrace[size_t(i)] = jump < Threshold ? x[size_t(i)] : FromOrderKey(window[centre]);
  }
}

void ResampleTrace(const FilterArray& InTrace, FilterArray& OutTrace, int32_t Count, float NewInterval,
                   float OldInterval) {
  const int32_t n = std::clamp(Count, 0, kFilterArrayLength - 1);
  auto in = [&](int64_t i) { return i >= 1 && i <= kFilterArrayLength - 1 ? InTrace[size_t(i)] : 0.0f; };
  if (!(OldInterval > 0) || !std::isfinite(OldInterval)) {
    for (int32_t i = 1; i <= n; ++i) OutTrace[size_t(i)] = 0;
    return;
  }
  const float t0 = float(Profile.StartTime);
  for (int32_t i = 0; i < n; ++i) {
    const float t = t0 + NewInterval * float(i);
    // j counts whole old intervals before t. For t0 = 0, old interval 1 and new interval 0.4, i =
    // 4 gives t = 1.6 and j = 1, hence 0.4 * in(2) + 0.6 * in(3).
    const double jr = std::trunc(double((t - t0) / OldInterval));
    const int64_t j = std::isfinite(jr) ? int64_t(std::clamp(jr, -1.0e9, 1.0e9)) : 0;
    const float ta = OldInterval * float(j) + t0;
    const float tb = t0 + OldInterval * float(j + 1);
    const float span = std::fabs(tb - ta);
    // A start time large against the interval can round both neighbours to the same single, which
    // would divide by zero below.
    if (span == 0) {
      OutTrace[size_t(i + 1)] = in(j + 1);
      continue;
    }
    const float wa = std::fabs(t - ta) / span;
    if (wa == 0) {
      OutTrace[size_t(i + 1)] = in(j + 1);
      continue;
    }
    const float wb = std::fabs(t - tb) / span;
    OutTrace[size_t(i + 1)] = wb == 0 ? in(j + 2) : wb * in(j + 1) + wa * in(j + 2);
  }
}

// Arrays are read from index 1. Value starts at the point nearest X and gains one correction per
// order; Error returns the last correction. Without points both outputs stay untouched, and with
// one point Error does.
void PolynomialInterpolate(const double* Xs, const double* Ys, int32_t PointCount, double& Error, double& Value,
                           double X) {
  const int32_t n = PointCount;
  if (n < 1) return;
  std::vector<double> c(size_t(n) + 1), d(size_t(n) + 1);
  int32_t ns = 1;
  double dif = std::fabs(X - Xs[1]);
  for (int32_t i = 1; i <= n; ++i) {
    const double dift = std::fabs(X - Xs[i]);
    if (dift < dif) {
      ns = i;
      dif = dift;
    }
    c[size_t(i)] = Ys[i];
    d[size_t(i)] = Ys[i];
  }
  Value = Ys[ns];
  --ns;
  for (int32_t m = 1; m < n; ++m) {
    for (int32_t i = 1; i <= n - m; ++i) {
      const double ho = Xs[i] - X, hp = Xs[i + m] - X;
      const double w = c[size_t(i) + 1] - d[size_t(i)];
      double den = ho - hp;
      // Value keeps the sum reached so far.
      if (den == 0) return;  // two points share an x
      den = w / den;
      d[size_t(i)] = hp * den;
      c[size_t(i)] = ho * den;
    }
    // Picks the correction that keeps the path centred on X. For points (1, 10) and (2, 20) at X =
    // 1.5, Value starts at 10 and c[1] = 5 brings it to 15.
    Error = 2 * ns < n - m ? c[size_t(ns) + 1] : d[size_t(ns--)];
    Value += Error;
  }
}

void DeclipTrace(const FilterArray& InTrace, FilterArray& OutTrace, float& Scale, float& Threshold) {
  const int32_t n = std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples);
  const bool thresholdMode = CurrentStep.CurStepName == "declipping/threshold";
  const auto& x = InTrace;
  for (int32_t i = 1; i <= n; ++i) OutTrace[size_t(i)] = x[size_t(i)];
  // Starts at 3 and ends at n - 2 to leave two supporting samples on each side.
  int32_t p = 3;
  while (p <= n - 2) {
    const float v = x[size_t(p)];
    // At least two neighbouring samples must qualify; a single peak is left alone.
    const bool starts = std::fabs(v) >= Threshold && std::fabs(x[size_t(p + 1)]) >= Threshold &&
                        (v == x[size_t(p + 1)] || thresholdMode);
    if (!starts) {
      ++p;
      continue;
    }
    int32_t d = p + 1;
    while (d <= n - 2 && (x[size_t(d)] == v || (thresholdMode && std::fabs(x[size_t(d)]) >= Threshold))) ++d;
    // d is the first sample after the run. A run at 10..12 has p = 10 and d = 13, so the cubic
    // passes through samples 8, 9, 13 and 14.
    const double xs[5] = {0, double(p - 2), double(p - 1), double(d), double(d + 1)};
    const double ys[5] = {0, x[size_t(p - 2)], x[size_t(p - 1)], x[size_t(d)], x[size_t(d + 1)]};
    for (int32_t k = p; k <= d - 1; ++k) {
      double value = 0, error = 0;
      PolynomialInterpolate(xs, ys, 4, error, value, double(k));
      OutTrace[size_t(k)] = float(value);
    }
    p = d;
  }
  for (int32_t i = 1; i <= n; ++i) OutTrace[size_t(i)] *= Scale;
}

void CutTraceTime(const FilterArray& InTrace, FilterArray& OutTrace, float& Length) {
  const int32_t nIn = std::clamp(Profile.InputNumberOfSamples, 0, kMaxSamples);
  for (int32_t i = 1; i <= nIn; ++i) OutTrace[size_t(i)] = 0;
  const float dt = Profile.TimeIncrement;
  if (dt <= 0) return;
  // Both end samples count: length 100 at step 0.5 gives 201.
  const double r = std::nearbyint(double(Length / dt)) + 1;
  // A count beyond the trace limit is held there rather than wrapped.
  const int32_t n = std::isfinite(r) ? int32_t(std::clamp(r, 0.0, double(kMaxSamples))) : 0;
  Profile.NumberOfSamples = uint16_t(n);
  const bool extend = std::nearbyint(CurrentStep.CurStepValue2) != 0;
  for (int32_t i = 1; i <= n; ++i)
    OutTrace[size_t(i)] = i <= nIn ? InTrace[size_t(i)] : (extend && nIn > 0 ? InTrace[size_t(nIn)] : 0.0f);
}

void ApplyDynamicCorrection(const FilterArray& InTrace, FilterArray& OutTrace, float& Offset, float& Velocity) {
  const int32_t nIn = std::clamp(Profile.InputNumberOfSamples, 0, kMaxSamples);
  for (int32_t i = 1; i <= nIn; ++i) OutTrace[size_t(i)] = 0;
  const float dt = Profile.TimeIncrement;
  if (dt <= 0) return;
  // The moveout term in double with the unrounded factor: it decides sample positions.
  double p = Velocity > 0 ? double(Offset) / double(Velocity) : 0.0;
  double distanceFactor = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(distanceFactor, timeFactor, caption, false);
  // Squared moveout time. A negative offset flips its sign, so samples move later instead of
  // earlier; a velocity not above 0 gives no shift.
  p = (distanceFactor * p) * (distanceFactor * p);
  if (Offset < 0) p = -p;
  const double t0 = Profile.StartTime;
  int64_t last = 0;
  for (int32_t i = 1; i <= nIn; ++i) {
    double t = double(i - 1) * dt + t0;
    // Offset 3, velocity 0.1 and factor 1 give p = 900, so time 50 moves to 40. Times inside the
    // moveout collapse to 0.
    if (t > 0) t = t * t - p > 0 ? std::sqrt(t * t - p) : 0.0;
    // Position m holds the time (m - 1) dt, as sample i holds (i - 1) dt.
    const double mr = std::nearbyint((t - t0) / dt) + 1;
    const int64_t m = std::isfinite(mr) ? int64_t(std::clamp(mr, -1.0e9, 1.0e9)) : 0;
    // Fills the gap since the previous position with the current sample. A position already
    // reached keeps its first sample, because the loop is then empty.
    if (m >= 1 && m <= kMaxSamples)
      for (int64_t k = std::max<int64_t>(last + 1, 1); k <= m; ++k) OutTrace[size_t(k)] = InTrace[size_t(i)];
    last = m;
  }
}
