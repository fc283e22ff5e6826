/*
 * Designs a least-squares filter that turns one wavelet into another, and applies it to traces.
 * The design tries each delay of the desired output: the first is solved by Levinson recursion,
 * the next ones by a cheap shift of the previous solution, and the delay with the smallest error
 * is solved anew. Vectors count from index 1, so n samples need n + 1 elements. Design and
 * application share the traces in OneDDialog, and the filter must be designed before ShapingStep
 * can use it.
 */
#include <algorithm>
#include <cmath>

#include "processing/ShapingFilter.h"
#include "processing/TraceTransforms.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"

namespace {

// v holds at least `size` elements; elements it had keep their values.
void Need(ShapingVector& v, size_t size) {
  // It never shrinks a vector, so a shared buffer can be longer than its valid part.
  if (v.size() < size) v.resize(size, 0.0);
}

double DotProduct(const ShapingVector& a, const ShapingVector& b, int32_t n) {
  double s = 0;
  for (int32_t i = 1; i <= n; ++i) s += a[size_t(i)] * b[size_t(i)];
  return s;
}

// The desired output at delay D: the last sample of d at index D, zeros
// elsewhere; First..Last are the indexes d covers.
void DesiredAtDelay(const ShapingVector& d, int32_t NA, int32_t D, ShapingVector& v, int32_t& First, int32_t& Last) {
  // With NA = 3, delay 2 gives v[1] = d[2], v[2] = d[3], the start of d being cut off; delay 5
  // puts all of d at v[3..5].
  First = std::max(1, D - NA + 1);
  Last = D;
  std::fill(v.begin(), v.end(), 0.0);
  for (int32_t i = First; i <= Last; ++i) v[size_t(i)] = d[size_t(NA - D + i)];
}

// CrossCorrelate of v[1..NY] with x[1..NB] for lags 0..NF-1, summing only the
// products in which v is not zero (v[First..Last]), in the same order.
void CorrelateBand(const ShapingVector& v, int32_t First, int32_t Last, int32_t NY, const ShapingVector& x,
                   int32_t NB, int32_t NF, ShapingVector& g) {
  for (int32_t k = 0; k < NF; ++k) {
    // The limits keep k + j inside First..Last: for a band 3..5 and lag 1, j runs from 2 to 4. A
    // lag that misses the band gives 0.
    const int32_t j0 = std::max(1, First - k);
    const int32_t j1 = std::min({NY - k, NB, Last - k});
    double s = 0;
    for (int32_t j = j0; j <= j1; ++j) s += v[size_t(k + j)] * x[size_t(j)];
    g[size_t(k) + 1] = s;
  }
}

}  // namespace

// The result fills z[1..la+lb-1]; later elements keep old values. z must be a different vector
// from a and b, since it is zeroed before they are read.
void Convolve(const ShapingVector& a, int32_t la, const ShapingVector& b, int32_t lb, ShapingVector& z) {
  if (la < 1 || lb < 1) return;
  const size_t length = size_t(la) + size_t(lb) - 1;
  Need(z, length + 1);
  std::fill(z.begin() + 1, z.begin() + 1 + length, 0.0);
  for (int32_t i = 1; i <= la; ++i) {
    const double ai = a[size_t(i)];
    // Shifted so that out[j] is z[i + j - 1]: i = 2 and j = 3 add to z[4].
    double* out = z.data() + i - 1;
    for (int32_t j = 1; j <= lb; ++j) out[j] += ai * b[size_t(j)];
  }
}

void CrossCorrelate(const ShapingVector& a, int32_t la, const ShapingVector& b, int32_t lb, int32_t L,
                    ShapingVector& c) {
  Need(c, size_t(std::max(L, 0)) + 1);
  for (int32_t k = 0; k < L; ++k) {
    double s = 0;
    const int32_t jmax = std::min(la - k, lb);
    for (int32_t j = 1; j <= jmax; ++j) s += a[size_t(k + j)] * b[size_t(j)];
    c[size_t(k) + 1] = s;
  }
}

// Solves the symmetric Toeplitz system with first row r[1..n] and right side g for f, growing the
// order by one per pass. a becomes the prediction error filter with a[1] = 1, which
// ShiftShapingFilter needs later. For r = 2, 1 and g = 2, 0: a[2] = -0.5, v = 1.5, f[2] = -2/3,
// f[1] = 4/3. With r[1] zero, f is left as it came.
void SolveToeplitzLevinson(int32_t n, const ShapingVector& r, const ShapingVector& g, ShapingVector& f,
                           ShapingVector& a) {
  if (n < 1) return;
  a[1] = 1;
  if (r[1] == 0) return;
  f[1] = g[1] / r[1];
  double v = r[1];
  double beta = n >= 2 ? r[2] : 0.0;
  double gamma = n >= 2 ? f[1] * r[2] : 0.0;
  for (int32_t l = 2; l <= n; ++l) {
    a[size_t(l)] = -beta / v;
    const int32_t half = (l - 2) / 2;
    // Updates a in place from both ends, so both values of a pair are read before either is
    // written. For l = 5 the pair is a[2], a[4], and the middle a[3] is scaled after the loop.
    for (int32_t j = 2; j <= 1 + half; ++j) {
      const double t = a[size_t(j)], u = a[size_t(l - j + 1)];
      a[size_t(j)] = t + a[size_t(l)] * u;
      a[size_t(l - j + 1)] = t * a[size_t(l)] + u;
    }
    if (l % 2 == 1) a[size_t(half + 2)] *= 1 + a[size_t(l)];
    v += beta * a[size_t(l)];
    f[size_t(l)] = (g[size_t(l)] - gamma) / v;
    for (int32_t j = 1; j <= l - 1; ++j) f[size_t(j)] += f[size_t(l)] * a[size_t(l - j + 1)];
    // Leaving here keeps the sums below from reading r[n + 1].
    if (l == n) break;
    gamma = 0;
    beta = 0;
    for (int32_t k = 1; k <= l; ++k) {
      gamma += f[size_t(k)] * r[size_t(l - k + 2)];
      beta += a[size_t(k)] * r[size_t(l - k + 2)];
    }
  }
}

// One delay more moves the right side g down by one element, so only its new first value g1 is
// needed. f must be the solution of the delay before, and a the full-length filter from
// SolveToeplitzLevinson for the same r. If v is zero, f stays unchanged.
void ShiftShapingFilter(ShapingVector& f, double g1, const ShapingVector& r, const ShapingVector& a, int32_t NF) {
  double s = 0, t = 0, v = r[1];
  for (int32_t i = 2; i <= NF; ++i) {
    s += a[size_t(NF - i + 2)] * r[size_t(i)];
    t += r[size_t(i)] * f[size_t(i - 1)];
    v += r[size_t(i)] * a[size_t(i)];
  }
  if (v == 0) return;
  const double b = f[size_t(NF)];
  const double c = (g1 - t + b * s) / v;
  // Runs downward because f[idx - 1] must still be the old value; the old last element is
  // overwritten first and was saved in b.
  for (int32_t idx = NF; idx >= 2; --idx) f[size_t(idx)] = c * a[size_t(idx)] + f[size_t(idx - 1)] - b * a[size_t(NF - idx + 2)];
  f[1] = c;
}

bool DesignShapingFilter(const ShapingVector& x, const ShapingVector& d, ShapingVector& f, int32_t& NS,
                         int32_t& Delay, int32_t& NY, int32_t NF, int32_t NA, int32_t NB, ShapingVector& w,
                         ShapingVector& E, ShapingVector& y) {
  if (NF < 1 || NA < 1 || NB < 1 || x.size() < size_t(NB) + 1 || d.size() < size_t(NA) + 1) return false;
  NY = NF + NB - 1;
  // NS is the last delay at which d still touches the output: with NF = 4, NB = 3, NA = 2, NY is 6
  // and NS is 7, where d[1] falls on sample 6.
  NS = NF + NB + NA - 2;
  // r and a read one element past NF when NF is 1.
  ShapingVector r(size_t(NF) + 2, 0.0), g(size_t(NF) + 2, 0.0), a(size_t(NF) + 2, 0.0);
  CrossCorrelate(x, NB, x, NB, NF, r);
  const double Q = DotProduct(d, d, NA);
  Need(f, size_t(NF) + 1);
  // The solver returns without setting f when x has no energy, so f must start at zero.
  std::fill(f.begin(), f.begin() + NF + 1, 0.0);
  Need(w, 3 * size_t(NF) + 1);
  Need(E, size_t(NS) + 1);
  ShapingVector v(size_t(NS) + 2, 0.0);
  std::copy(r.begin() + 1, r.begin() + 1 + NF, w.begin() + 1);

  // Must rise from 1 in single steps, because each shift starts from the f of the delay before.
  for (int32_t D = 1; D <= NS; ++D) {
    int32_t first = 0, last = 0;
    DesiredAtDelay(d, NA, D, v, first, last);
    CorrelateBand(v, first, last, NY, x, NB, NF, g);
    if (D == 1)
      SolveToeplitzLevinson(NF, r, g, f, a);
    else
      ShiftShapingFilter(f, g[1], r, a, NF);
    std::copy(g.begin() + 1, g.begin() + 1 + NF, w.begin() + 1 + NF);
    std::copy(a.begin() + 1, a.begin() + 1 + NF, w.begin() + 1 + 2 * NF);
    // The error relative to the energy of d: 0 is a perfect fit, 1 is what a zero filter gives.
    E[size_t(D)] = Q == 0 ? 0.0 : (Q - DotProduct(f, g, NF)) / Q;
  }
  // The strict comparison below keeps the smaller delay on a tie.
  Delay = 1;
  for (int32_t D = 2; D <= NS; ++D)
    if (E[size_t(D)] < E[size_t(Delay)]) Delay = D;

  // The chosen delay solved anew, not through the shifts.
  int32_t first = 0, last = 0;
  DesiredAtDelay(d, NA, Delay, v, first, last);
  CrossCorrelate(x, NB, x, NB, NF, r);
  CrossCorrelate(v, NY, x, NB, NF, g);
  std::fill(a.begin(), a.end(), 0.0);
  SolveToeplitzLevinson(NF, r, g, f, a);
  Convolve(f, NF, x, NB, y);
  return true;
}

bool DesignStepShapingFilter() {
  OneDProcessingState& s = OneDDialog;
  const float dt = Profile.TimeIncrement;
  // A length of 20 at an increment of 0.5 gives 41 points; an increment that is not positive gives
  // 0, and the design then returns false.
  s.ShapingFilterLength = dt > 0 ? int32_t(TruncToIndex(CurrentStep.CurStepValue1 / dt) + 1) : 0;
  int32_t NS = 0, delay = 0, NY = 0;
  return DesignShapingFilter(s.ExternalTrace[2], s.ExternalTrace[1], s.ExternalTrace[3], NS, delay, NY,
                             s.ShapingFilterLength, s.ExternalTraceLength[1], s.ExternalTraceLength[2],
                             s.ExternalTrace[4], s.ExternalTrace[5], s.ExternalTrace[6]);
}

void ShapingStep(const FilterArray& x, FilterArray& y) {
  OneDProcessingState& s = OneDDialog;
  CurrentStepState& st = CurrentStep;
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  const int32_t L = s.ShapingFilterLength;
  if (n < 1 || L < 1 || s.ExternalTrace[3].size() < size_t(L) + 1) return;
  if (int64_t(n) + L > kMaxSamples) return;
  ShapingVector& filter = s.ExternalTrace[3];
  // Overwrites the buffers the design used for its work values and errors; the filter in
  // ExternalTrace[3] stays for the next trace.
  ShapingVector& result = s.ExternalTrace[4];
  ShapingVector& trace = s.ExternalTrace[5];
  Need(trace, size_t(n) + 1);
  for (int32_t i = 1; i <= n; ++i) trace[size_t(i)] = x[size_t(i)];
  Convolve(filter, L, trace, n, result);
  const int64_t length = int64_t(n) + L - 1;
  // Samples beyond n are kept so that the shift below has values to pull in.
  const int64_t last = std::min<int64_t>(int64_t(n) + std::max(s.ExternalTraceLength[1], 0), kFilterArrayLength - 1);
  for (int64_t i = 1; i <= last; ++i)
    y[size_t(i)] = i <= length ? float(result[size_t(i)] * st.CurStepValue3) : 0.0f;
  const double dt = Profile.TimeIncrement;
  st.CurStepParam1 = int32_t(std::max<int64_t>(RoundToIndex(st.CurStepValue2 / dt), 0));
  const int64_t shift = st.CurStepParam1;
  // Shifting in place works upward because the source index is never below the target. With last =
  // 130 and a shift of 40, samples from 91 on become 0.
  for (int64_t i = 1; i <= n; ++i)
    y[size_t(i)] = i + shift <= last ? y[size_t(i + shift)] : 0.0f;
}
