/*
 * Correlates traces, by direct sums or through a real transform, and derives a deconvolution
 * filter from the result. The autocorrelation and deconvolution steps cut a window from the trace
 * and autocorrelate it, then either scale the lags or solve them for a filter that runs over the
 * whole trace. Cross-correlation takes its reference, length and norm from the caller;
 * BuildReferenceTrace averages such a reference from the input file. Samples count from 1, and
 * settings come from the globals Profile and CurrentStep.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "processing/CorrelationFilters.h"
#include "core/NumericBasics.h"
#include "core/TraceFile.h"
#include "display/PlotInForm.h"
#include "processing/TraceAccess.h"
#include "processing/TraceTransforms.h"
#include "state/CurrentStep.h"

namespace {

// Each thread allocates a buffer on first use and keeps it, so old contents remain and every user
// must clear or overwrite the range it needs. Autocorrelation through the transform overwrites
// buffer 0, the transform cross-correlation overwrites both, and BuildReferenceTrace reads into
// buffer 1, so no result may be left there across these calls.
FilterArray& WorkBuffer(int k) {
  thread_local std::unique_ptr<FilterArray> buffers[2];
  if (!buffers[k]) buffers[k] = std::make_unique<FilterArray>();
  return *buffers[k];
}

// Sum of a[j] * b[j], j = 0..count-1, in four running double sums.
double Dot(const float* a, const float* b, int64_t count) {
  // The product of two floats is exact in double, so only the additions round. With count = 10 the
  // first loop takes j = 0..7 and the second adds j = 8 and 9 to s0; a count of 0 gives 0.
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  int64_t j = 0;
  for (; j + 4 <= count; j += 4) {
    s0 += double(a[j]) * b[j];
    s1 += double(a[j + 1]) * b[j + 1];
    s2 += double(a[j + 2]) * b[j + 2];
    s3 += double(a[j + 3]) * b[j + 3];
  }
  for (; j < count; ++j) s0 += double(a[j]) * b[j];
  return (s0 + s1) + (s2 + s3);
}

// The window of the autocorrelation and deconvolution steps: first sample q
// and length S; false when the window is empty (y stays 0).
bool StepWindow(int32_t nIn, int32_t& q, int32_t& S) {
  const CurrentStepState& st = CurrentStep;
  const double t0 = Profile.StartTime, dt = Profile.TimeIncrement;
  int64_t first = TruncToIndex((st.CurStepValue1 - t0) / dt) + 1;
  const int64_t last = TruncToIndex((st.CurStepValue2 - t0) / dt) + 1;
  // An end at or past the last input sample selects the whole trace, whatever the start is.
  // Otherwise, with t0 = 0 and dt = 1, times 10 and 19 give first = 11 and last = 20, hence q = 11
  // and S = 10.
  if (last >= nIn) {
    q = 1;
    S = nIn;
    return S >= 1;
  }
  // A window reaching before the trace starts at its first sample.
  first = std::max<int64_t>(first, 1);
  if (last - first + 1 < 1) return false;
  q = int32_t(first);
  S = int32_t(last - first + 1);
  return true;
}

}  // namespace

void AutocorrelateWindow(std::vector<float>& Work, std::span<float> Result, bool& UseDirect, int32_t& S,
                         int32_t Lags) {
  if (S < 1) return;
  int32_t N = 0;
  if (!UseDirect) {
    NextPowerOfTwo(S, N);
    if (N > 512) UseDirect = true;
  }
  if (UseDirect) {
    if (Work.size() < size_t(S) + 1) Work.resize(size_t(S) + 1, 0.0f);
    const float* w = Work.data() + 1;
    double c0 = Dot(w, w, S);
    if (c0 == 0) c0 = 1;
    const int32_t lags = Lags > 0 ? std::min(Lags, S) : S;
    for (int32_t k = 0; k < lags && size_t(k) + 1 < Result.size(); ++k)
      Result[size_t(k) + 1] = float(Dot(w, w + k, S - k) / c0);
    return;
  }
  FilterArray& t = WorkBuffer(0);
  // The zeros behind the window keep the circular correlation from folding one lag onto another: S
  // = 300 gives N = 512 and a transform of 1024 values.
  std::fill(t.begin(), t.begin() + 2 * N + 1, 0.0f);
  std::copy(Work.begin() + 1, Work.begin() + 1 + S, t.begin() + 1);
  RealTransform(t, 2 * N, 1);
  t[1] = t[2] = 0;
  // Pairs hold the real part at 2k - 1 and the imaginary part at 2k. Replacing each by its squared
  // magnitude makes the inverse transform return the autocorrelation, with lag 0 at t[1].
  for (int32_t k = 2; k <= N; ++k) {
    const float re = t[size_t(2 * k - 1)], im = t[size_t(2 * k)];
    t[size_t(2 * k - 1)] = re * re + im * im;
    t[size_t(2 * k)] = 0;
  }
  RealTransform(t, 2 * N, -1);
  float c0 = t[1];
  if (c0 == 0) c0 = 1;
  for (int32_t i = 1; i <= S && size_t(i) < Result.size(); ++i) Result[size_t(i)] = t[size_t(i)] / c0;
  std::copy(t.begin() + 1, t.begin() + 1 + S, Work.begin() + 1);
}

// Grows the filter by one coefficient per pass; E is the remaining error energy, starting at 1
// because r is normalised. For r = 1, 0.5, 0.25 the pass j = 2 has k = 0.5, giving the filter 1,
// -0.5 and E = 0.75; the pass j = 3 finds D = 0 and appends a 0.
void PredictionErrorFilter(std::span<const float> r, std::vector<double>& Filter, int32_t m) {
  if (m < 1) return;
  Filter.assign(size_t(m) + 1, 0.0);
  std::vector<double> g(size_t(m) + 1, 0.0);
  Filter[1] = 1;
  g[1] = r[1];
  double E = 1;
  for (int32_t j = 2; j <= m; ++j) {
    double D = 0;
    for (int32_t b = 2; b <= j; ++b) D += double(r[size_t(b)]) * Filter[size_t(j - b + 1)];
    const double k = D / E;
    E -= D * k;
    // Each new coefficient needs two old ones, from b and its mirror j - b + 1, so the previous
    // filter stays in g until this loop has finished.
    for (int32_t b = 1; b <= j; ++b) Filter[size_t(b)] = g[size_t(b)] - k * g[size_t(j - b + 1)];
    for (int32_t b = 1; b <= j; ++b) g[size_t(b)] = Filter[size_t(b)];
  }
}

void CrossCorrelateTrace(const FilterArray& Reference, const FilterArray& InTrace, FilterArray& OutTrace, bool Causal,
                         float& Norm, int32_t& L) {
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  L = std::min(L, n);
  for (int32_t i = 1; i <= n; ++i) {
    // Reference[k] meets x[k + shift]; k runs where that lies inside the trace.
    const int32_t shift = Causal ? i - 1 : i - L / 2;
    // For n = 100 and L = 10, the causal case at i = 95 has shift 94 and uses k = 1..6; the
    // centred case at i = 1 has shift -4 and uses k = 5..10.
    const int32_t k0 = std::max(1, 1 - shift), k1 = std::min(L, n - shift);
    const int32_t count = std::max(0, k1 - k0 + 1);
    const double sum = count > 0 ? Dot(Reference.data() + k0, InTrace.data() + k0 + shift, count) : 0.0;
    // Dividing by the root of the actual overlap, not of L, adapts the scale near the trace ends,
    // where fewer products are summed.
    const double scale = std::sqrt(double(count)) * Norm;
    OutTrace[size_t(i)] = scale > 0 ? float(sum / scale) : 0.0f;
  }
}

void CrossCorrelateTraceFFT(const FilterArray& Reference, const FilterArray& InTrace, FilterArray& OutTrace, bool,
                            float& Norm, int32_t& L) {
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  L = std::min(L, n);
  if (n < 1) return;
  int32_t N = 0;
  NextPowerOfTwo(n, N);
  FilterArray& A = WorkBuffer(0);
  FilterArray& B = WorkBuffer(1);
  std::fill(A.begin(), A.begin() + N + 1, 0.0f);
  std::fill(B.begin(), B.begin() + N + 1, 0.0f);
  std::copy(InTrace.begin() + 1, InTrace.begin() + 1 + n, A.begin() + 1);
  if (L > 0) std::copy(Reference.begin() + 1, Reference.begin() + 1 + L, B.begin() + 1);
  std::fill(OutTrace.begin() + 1, OutTrace.begin() + 1 + N, 0.0f);
  RealTransform(A, N, 1);
  RealTransform(B, N, 1);
  // The first pair and the imaginary parts stay 0 from the fill above. A purely real spectrum
  // gives an output that is even about sample 1, so positive and negative lags are averaged
  // together.
  for (int32_t k = 2; k <= N / 2; ++k) {
    const size_t re = size_t(2 * k - 1), im = size_t(2 * k);
    OutTrace[re] = A[re] * B[re] + A[im] * B[im];
  }
  RealTransform(OutTrace, N, -1);
  const double scale = std::sqrt(double(L)) * double(L) * Norm;
  if (scale > 0)
    for (int32_t i = 1; i <= N; ++i) OutTrace[size_t(i)] = float(OutTrace[size_t(i)] / scale);
}

bool BuildReferenceTrace(FilterArray& Reference, RecordFile& Input, int32_t& Length, bool WindowOnly,
                         TPlotPictureTarget* Display, float& MeanAbs) {
  const CurrentStepState& st = CurrentStep;
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  const double t0 = Profile.StartTime, dt = Profile.TimeIncrement;
  const auto sample = [&](float time) {
    // With t0 = 0 and dt = 0.5, time 10 rounds to r = 20 and gives sample 21. Times before the
    // start give sample 1, times past the end the last sample.
    const int64_t r = dt > 0 ? RoundToIndex((time - t0) / dt) : 0;
    return int32_t(std::min<int64_t>(r < 0 ? 1 : r + 1, std::max(n, 1)));
  };
  const int32_t from = sample(st.CurStepValue1), to = sample(st.CurStepValue2);
  Length = to - from + 1;

  int32_t first = 0, last = 0;
  const int32_t traces = Profile.NumberOfTraces;
  if (st.CurStepName == "crosscorrelation") {
    first = last = int32_t(RoundToIndex(st.CurStepValue3));
  } else {
    const double start = Profile.ProfileStart, step = Profile.TraceIncrement;
    first = int32_t(RoundToIndex((st.CurStepValue3 - start) / step) + 1);
    last = int32_t(RoundToIndex((st.CurStepValue4 - start) / step) + 1);
  }
  // Both ends are held inside the file. If the range still runs backwards, nothing is read, the
  // reference stays 0 and the result is true.
  first = std::clamp(first, 1, std::max(traces, 1));
  last = std::clamp(last, 1, std::max(traces, 1));

  std::fill(Reference.begin() + 1, Reference.begin() + 1 + n, 0.0f);
  FilterArray& x = WorkBuffer(1);
  int32_t m = 0;
  bool ok = true;
  if (traces >= 1 && last >= first) {
    LargeSeek(Input, first - 1);
    for (int32_t t = first; t <= last; ++t) {
      if (!ReadTraceRecord(Input, x, n)) {
        ok = false;
        break;
      }
      ++m;
      for (int32_t i = from; i <= to; ++i) Reference[size_t(WindowOnly ? i - from + 1 : i)] += x[size_t(i)];
    }
  }
  MeanAbs = 0;
  if (m >= 1) {
    const int32_t count = WindowOnly ? Length : n;
    // After a failed read the mean covers the m traces read before it, though the function still
    // returns false.
    double sum = 0;
    for (int32_t k = 1; k <= count; ++k) {
      Reference[size_t(k)] /= float(m);
      sum += std::fabs(Reference[size_t(k)]);
    }
    // Samples outside the window are 0, so dividing by Length gives the mean over the window even
    // when all n samples were summed.
    MeanAbs = float(sum);
    if (Length > 0) MeanAbs = float(sum / Length);
  }
  LargeSeek(Input, 0);
  if (Display) {
    float max = 0;
    DrawTraceInImage(Reference, Display->Picture(), WindowOnly ? Length : n, 0.0f, Profile.TimeIncrement, false, 5,
                     false, true, max);
    Display->RepaintPicture();
  }
  return ok;
}

void AutocorrelationStep(const FilterArray& x, FilterArray& y) {
  const int32_t nIn = std::clamp(Profile.InputNumberOfSamples, 0, kMaxSamples);
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  int32_t q = 1, S = 0;
  if (!StepWindow(nIn, q, S)) return;
  std::vector<float> work(size_t(S) + 1, 0.0f);
  std::copy(x.begin() + q, x.begin() + q + S, work.begin() + 1);
  // Matches the limit inside AutocorrelateWindow: 513 samples would need a power of two above 512.
  bool direct = S >= 513;
  AutocorrelateWindow(work, y, direct, S);
  const float scale = CurrentStep.CurStepValue3;
  for (int32_t i = 1; i <= n; ++i) y[size_t(i)] *= scale;
}

void DeconvolutionStep(const FilterArray& x, FilterArray& y) {
  CurrentStepState& st = CurrentStep;
  const int32_t nIn = std::clamp(Profile.InputNumberOfSamples, 0, kMaxSamples);
  int32_t q = 1, S = 0;
  if (!StepWindow(nIn, q, S)) return;
  const double t0 = Profile.StartTime, dt = Profile.TimeIncrement;
  int64_t m = TruncToIndex((st.CurStepValue3 - t0) / dt) + 1;
  // A filter length outside 1..S falls back to S, since the window offers no more than S lags.
  if (m < 1 || m > S) m = S;
  st.CurStepValue4 = std::clamp(st.CurStepValue4, 0.0f, 100.0f);
  const float a = st.CurStepValue4 / 100;
  float W = 0;
  for (int32_t v = 1; v <= S; ++v) W = std::max(W, std::fabs(x[size_t(v)]));
  std::vector<float> work(size_t(S) + 1, 0.0f);
  for (int32_t v = 1; v <= S; ++v) {
    float value = float(RandomUniform()) * W * a + x[size_t(q + v - 1)];
    // Fades the last six samples to zero: the factor is 1 at v = S - 5 and 0 at v = S.
    if (v >= S - 5) value *= float(1 - std::cos(double(S - v) * std::numbers::pi / 10));
    work[size_t(v)] = value;
  }
  std::vector<float> r(size_t(S) + 1, 0.0f);
  bool direct = S >= 513;
  // The filter reads the first m lags only.
  AutocorrelateWindow(work, r, direct, S, int32_t(m));
  std::vector<double> f;
  PredictionErrorFilter(r, f, int32_t(m));
  // Sample i meets f[1] at itself, so the output keeps the input's times; it
  // is twice the prediction error (a unit filter doubles the trace).
  for (int32_t i = 1; i <= nIn; ++i) {
    // Samples before the trace start count as 0, hence the limit jmax. With the filter 1, -0.5 the
    // input 1, 0.5, 0.25 becomes 2, 0, 0.
    double z = 0;
    const int64_t jmax = std::min<int64_t>(m, i);
    for (int64_t j = 1; j <= jmax; ++j) z += f[size_t(j)] * x[size_t(i - j + 1)];
    y[size_t(i)] = float(2 * z);
  }
}

// The two branches scale differently, one by a constant built from L and the other by the overlap
// at each sample, so their amplitudes are not interchangeable. Either one may lower WindowLength
// to the trace length for the caller.
void CrosscorrelationStep(const FilterArray& x, FilterArray& y, const FilterArray& Reference, int32_t& WindowLength,
                          float& ReferenceNorm) {
  if (CurrentStep.CurStepParam2 == 1)
    CrossCorrelateTraceFFT(Reference, x, y, false, ReferenceNorm, WindowLength);
  else
    CrossCorrelateTrace(Reference, x, y, true, ReferenceNorm, WindowLength);
}
