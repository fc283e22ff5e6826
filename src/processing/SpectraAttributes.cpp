/*
 * Derives spectra and complex-trace attributes from single traces with a real transform held as
 * N/2 pairs in a 1-based array. AmplitudeSpectrum and PhaseSpectrum share ClearedSpectrum and then
 * reduce each pair to one value in place. ComplexTraceAttributes turns the pairs by 90 degrees and
 * transforms back to get the quadrature trace, from which envelope, phase and frequency follow.
 * ComputeMeanEnvelope reads a file trace by trace and averages the envelopes.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "processing/SpectraAttributes.h"
#include "core/NumericBasics.h"
#include "core/TraceFile.h"
#include "processing/TraceTransforms.h"

namespace {

// N & (N - 1) is 0 just for powers of two. The upper limit leaves room for the unused element 0.
bool ValidLength(int32_t N) { return N >= 2 && N <= kFilterArrayLength - 1 && (N & (N - 1)) == 0; }

// Copies InTrace[1..N] into OutTrace and transforms it with pair 1 cleared.
bool ClearedSpectrum(FilterArray& InTrace, FilterArray& OutTrace, int32_t N, float& FrequencyIncrement, float dt) {
  // Set before the length is checked, so the caller gets it even when no spectrum is made. N =
  // 1024 and dt = 0.5 give 1000 / 512 = 1.953.
  FrequencyIncrement = float(N) * dt > 0 ? 1000.0f / (float(N) * dt) : 0.0f;
  if (!ValidLength(N)) return false;
  ClearPositions(InTrace, kMaxSamples + 1, N);
  std::copy(InTrace.begin() + 1, InTrace.begin() + 1 + N, OutTrace.begin() + 1);
  RealTransform(OutTrace, N, 1);
  OutTrace[1] = OutTrace[2] = 0;
  return true;
}

// One work array per thread, allocated on first use. Its content lasts until the next attribute
// call on the same thread.
FilterArray& Quadrature() {
  thread_local std::unique_ptr<FilterArray> w;
  if (!w) w = std::make_unique<FilterArray>();
  return *w;
}

}  // namespace

void AmplitudeSpectrum(FilterArray& InTrace, FilterArray& OutTrace, int32_t N, float& FrequencyIncrement, float dt) {
  if (!ClearedSpectrum(InTrace, OutTrace, N, FrequencyIncrement, dt)) return;
  const float scale = 2.0f / float(N);
  // Working in place is possible because result k lands at or before its own pair 2k - 1, 2k and
  // so does not reach pairs still to be read. With N = 8 a pair (3, 4) becomes 5 * 0.25 = 1.25.
  // Elements above N/2 keep leftovers of the transform.
  for (int32_t k = 1; k <= N / 2; ++k) {
    const float r = OutTrace[size_t(2 * k - 1)], q = OutTrace[size_t(2 * k)];
    OutTrace[size_t(k)] = std::sqrt(r * r + q * q) * scale;
  }
}

std::string FrequencyUnitOfTime(const std::string& TimeUnit) {
  const std::string two = TimeUnit.substr(0, 2);
  if (two == "MS" || two == "ms") return "HZ";
  // The micro sign takes two bytes in UTF-8, so this unit needs a three-byte comparison instead of
  // the two-character prefix.
  if (TimeUnit.rfind("\xC2\xB5s", 0) == 0) return "KHZ";
  if (two == "ps") return "GHZ";
  return "MHZ";
}

void PhaseSpectrum(FilterArray& InTrace, FilterArray& OutTrace, int32_t N, float& FrequencyIncrement, float dt) {
  if (!ClearedSpectrum(InTrace, OutTrace, N, FrequencyIncrement, dt)) return;
  const double pi = std::numbers::pi;
  for (int32_t k = 1; k <= N / 2; ++k) {
    const float r = OutTrace[size_t(2 * k - 1)], q = OutTrace[size_t(2 * k)];
    // The arctangent of the absolute ratio gives an angle in the first quadrant, and the signs
    // then move it to the right one: r = -1, q = 1 gives pi - pi/4 = 3 pi/4, and r = 1, q = -1
    // gives 7 pi/4.
    double g = r != 0 ? std::atan(std::fabs(double(q) / double(r))) : 1.5707964;
    if (q > 0 && r < 0)
      g = pi - g;
    else if (q < 0 && r < 0)
      g = pi + g;
    else if (q < 0 && r > 0)
      g = 2 * pi - g;
    OutTrace[size_t(k)] = float(g);
  }
}

void ComplexTraceAttributes(FilterArray& InTrace, FilterArray& OutTrace, int32_t N, bool& ErrorFlag,
                            const std::string& AttributeName, float dtk) {
  ErrorFlag = true;
  const float h = dtk;
  if (h <= 0 || !ValidLength(N)) return;
  ErrorFlag = false;
  FilterArray& w = Quadrature();
  const FilterArray& x = InTrace;
  ClearPositions(InTrace, kMaxSamples + 1, N);
  std::copy(InTrace.begin() + 1, InTrace.begin() + 1 + N, w.begin() + 1);
  RealTransform(w, N, 1);
  // Replacing (r, q) by (-q, r) multiplies the pair by i, a shift of 90 degrees at every
  // frequency. The input x stays intact because this happens in w.
  for (int32_t k = 1; k <= N / 2; ++k) {
    const float r = w[size_t(2 * k - 1)], q = w[size_t(2 * k)];
    w[size_t(2 * k - 1)] = -q;
    w[size_t(2 * k)] = r;
  }
  w[1] = w[2] = 0;
  RealTransform(w, N, -1);
  const float scale = 2.0f / float(N);
  for (int32_t i = 1; i <= N; ++i) w[size_t(i)] *= scale;

  if (AttributeName == "envelope") {
    for (int32_t i = 1; i <= N; ++i)
      OutTrace[size_t(i)] = std::sqrt(x[size_t(i)] * x[size_t(i)] + w[size_t(i)] * w[size_t(i)]);
  } else if (AttributeName == "instant.frequency") {
    // 1e6 / (2 pi) as a single: with h in 1/1000 of the time unit the result
    // is in the frequency unit.
    constexpr float kFactor = 159154.9375f;
    // This is the derivative of atan(w / x) with its sign reversed, from central differences over
    // 2h; the sign drops out in the absolute value below. The end samples lack a neighbour and are
    // set to 0.
    for (int32_t i = 2; i <= N - 1; ++i) {
      const float dx = (x[size_t(i + 1)] - x[size_t(i - 1)]) / (2 * h);
      const float dw = (w[size_t(i + 1)] - w[size_t(i - 1)]) / (2 * h);
      const float e = w[size_t(i)] * w[size_t(i)] + x[size_t(i)] * x[size_t(i)];
      OutTrace[size_t(i)] = e != 0 ? kFactor * (w[size_t(i)] * dx - x[size_t(i)] * dw) / e : 0.0f;
    }
    OutTrace[1] = 0;
    OutTrace[size_t(N)] = 0;
    for (int32_t i = 1; i <= N; ++i) OutTrace[size_t(i)] = std::fabs(OutTrace[size_t(i)]);
  } else {
    const bool continuous = AttributeName == "instant.phase/cont.";
    const double pi = std::numbers::pi;
    double offset = 0, previous = 0;
    for (int32_t i = 1; i <= N; ++i) {
      const double p = x[size_t(i)] != 0 ? std::atan(double(w[size_t(i)]) / double(x[size_t(i)])) : 1.5707964;
      if (continuous) {
        // The arctangent jumps by about pi where the phase passes pi/2. A step from 1.5 to -1.5
        // exceeds pi/2, so pi is added from here on and the output goes on at 1.64.
        if (std::fabs(p - previous) > pi / 2) offset += pi;
        previous = p;
      }
      OutTrace[size_t(i)] = float(p + offset);
    }
  }
}

void ComputeMeanEnvelope(const std::string& FileName, std::vector<double>& Mean, FilterArray& Work, int32_t LastTrace,
                         int32_t FirstTrace, bool OnlyEnsemble, int32_t Ensemble) {
  // This return leaves Mean as it was, whereas a file that cannot be opened leaves it filled with
  // zeros.
  if (FileName.empty() || Profile.NumberOfTraces == 0) return;
  const int32_t n = Profile.NumberOfSamples;
  Mean.assign(size_t(n) + 1, 0.0);
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!f.Open(FileName, size, RecordFileMode::Read)) return;
  LargeSeek(f, std::max(FirstTrace, 1) - 1);
  int32_t N = 0;
  NextPowerOfTwo(n, N);
  auto envelope = std::make_unique<FilterArray>();
  int64_t count = 0;
  for (int32_t t = std::max(FirstTrace, 1); t <= LastTrace; ++t) {
    // Clears the padding from n + 1 to N as well, which the transform reads along with the
    // samples.
    std::fill(Work.begin(), Work.end(), 0.0f);
    // A failed read ends the loop, and the mean is then taken over the traces counted so far.
    if (!ReadTraceRecord(f, Work, n)) break;
    if (OnlyEnsemble && CurrentTraceHeader.EnsembleNumber != Ensemble) continue;
    bool error = false;
    ComplexTraceAttributes(Work, *envelope, N, error, "envelope", Profile.TimeIncrement * 1000.0f);
    if (error) continue;
    ++count;
    for (int32_t i = 1; i <= n; ++i) Mean[size_t(i)] += std::fabs(double((*envelope)[size_t(i)]));
  }
  f.Close();
  if (count > 0)
    for (int32_t i = 1; i <= n; ++i) Mean[size_t(i)] /= double(count);
}
