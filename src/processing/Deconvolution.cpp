/*
 * Designs least-squares filters from the autocorrelation of a time window and convolves the traces
 * with them. DeconvolutionShaping checks the parameters, reads the whole profile into A and drives
 * a Deconvolver, whose methods pass their results on through shared member arrays. Their order is
 * therefore fixed: window, correlation, desired wavelet where the kind needs one, right-hand side,
 * normalising, design, filtering. Filtered traces go to B, are balanced to the energy of A, and
 * become the input of the next pass. The output file is created after the last pass.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <span>

#include "processing/Deconvolution.h"
#include "core/NumericBasics.h"
#include "core/NumericFft.h"
#include "platform/LargePages.h"
#include "platform/Prompter.h"
#include "processing/LaneVector.h"
#include "state/OneDProcessingState.h"

namespace {

constexpr int32_t kWaveletLength = 65536;  // the desired wavelet holds 0..65536

int32_t Trunc(double x) {
  // NaN and infinity become 0, and the clamp to 2e9 stays below the int32 limit of 2147483647, so
  // the conversion is defined. Fractions are cut towards zero.
  if (!std::isfinite(x)) return 0;
  return int32_t(std::trunc(std::clamp(x, -2e9, 2e9)));
}

typedef float V8 __attribute__((vector_size(32)));

// s[i] = the sum over k = 0 .. min(N, i - shift) of c[k] a[i - shift - k],
// added up from 0 in the order of k, for i = 0 .. ns - 1. Where every term
// exists, 64 sums at a time stay in vector registers over all k.
VORLEN_LANE_CLONES void Convolve(const float* a, const float* c, int32_t N, int32_t shift, int32_t ns, float* s) {
  int32_t i = 0;
  // Here some terms would reach before a[0], so the inner loop stops at k = i - shift; for i <
  // shift it does not run and the sum is 0. From i = shift + N on, all N + 1 terms exist.
  for (; i < ns && i < shift + N; ++i) {
    float sum = 0.0f;
    for (int32_t k = 0; k <= i - shift; ++k) sum += c[k] * a[i - shift - k];
    s[i] = sum;
  }
  constexpr int32_t kBlock = 64;
  // Eight registers of eight floats hold 64 neighbouring outputs. Since i >= shift + N, the reads
  // at - k do not go below a[0].
  for (; i + kBlock <= ns; i += kBlock) {
    V8 acc[kBlock / 8] = {};
    const float* at = a + (i - shift);
    for (int32_t k = 0; k <= N; ++k) {
      const float ck = c[k];
      const V8 w = {ck, ck, ck, ck, ck, ck, ck, ck};
      // Register v collects outputs i + 8v to i + 8v + 7, so its input moves back by one sample
      // for each k.
      for (int32_t v = 0; v < kBlock / 8; ++v) acc[v] += w * lanes::Load<V8>(at + 8 * v - k);
    }
    for (int32_t v = 0; v < kBlock / 8; ++v) lanes::Store(s + i + 8 * v, acc[v]);
  }
  // The rest of fewer than 64 outputs: with ns = 1000 and blocks starting at 100, 14 blocks reach
  // 996 and 4 sums remain.
  for (; i < ns; ++i) {
    float sum = 0.0f;
    for (int32_t k = 0; k <= N; ++k) sum += c[k] * a[i - shift - k];
    s[i] = sum;
  }
}

// The run of one deconvolution over the profile held in A, written to B.
class Deconvolver {
 public:
  // Set by the caller before Prepare. S1 is the first window sample counted from 1, Wn the offset
  // of the last one, so the window holds Wn + 1 samples; likewise the filter has N + 1
  // coefficients, numbered 0..N. M is the last index kept in D, and lag is counted in samples.
  int32_t kind = 1, ns = 0, ntr = 0, S1 = 1, N = 0, lag = 1, Wn = 0, M = 0, nfft = 2;
  std::vector<float> A, B;

  // Sizes come from the fields above, so they must be final, including the shorter N of kind 6.
  // The transform arrays are used from index 1 to nfft.
  void Prepare() {
    R.assign(size_t(nfft) + 2, 0);
    D.assign(size_t(M) + 1, 0);
    T.assign(size_t(nfft) + 2, 0);
    Wd.assign(size_t(kWaveletLength) + 1, 0);
    work.assign(size_t(nfft) + 2, 0);
    work2.assign(size_t(nfft) + 2, 0);
    amplitude.assign(size_t(nfft) + 1, 0);
    const int32_t n = N + 1;
    // Room for 2N + 1 matrix values at indices 1..2N + 1; index 0 stays unused.
    C.assign(size_t(2 * n), 0);
    y.assign(size_t(n) + 1, 0);
    x.assign(size_t(n) + 1, 0);
    sum.assign(size_t(ns), 0);
  }

  // Takes the window of trace t (from 0) into T.
  void Window(int32_t t) {
    // Clears the tail as well, so the window is padded with zeros up to the transform length.
    std::fill(T.begin(), T.end(), 0.0f);
    const float* a = &A[size_t(t) * size_t(ns)];
    for (int32_t k = 0; k <= Wn; ++k) T[size_t(k)] = a[S1 - 1 + k];
  }

  // |F+(z)|^2 of the window scaled by Scale, without the zero-frequency and
  // Nyquist terms, added to Q (packed as a real spectrum).
  void AddPower(float Scale, std::vector<float>& Q) {
    std::fill(work.begin(), work.end(), 0.0f);
    // Scale multiplies the samples, so the power carries its square.
    for (int32_t k = 0; k <= Wn; ++k) work[size_t(k) + 1] = T[size_t(k)] * Scale;
    RealFft(std::span<float>(work), nfft, 1);
    for (int32_t k = 1; k < nfft / 2; ++k) {
      const float re = work[size_t(2 * k + 1)], im = work[size_t(2 * k + 2)];
      // Only the real slots are filled. The imaginary ones stay 0, which makes Q the spectrum of
      // an even function, as CorrelationFrom requires.
      Q[size_t(2 * k + 1)] += re * re + im * im;
    }
  }

  // R(s) := Re F-(Q)(s), s = 0..nfft-1, for a real even spectrum packed in Q.
  void CorrelationFrom(std::vector<float>& Q) {
    // Dropping the first two slots removes the mean from the correlation. Q is transformed in
    // place and no longer holds the spectrum afterwards.
    Q[1] = Q[2] = 0;
    RealFft(std::span<float>(Q), nfft, -1);
    // The inverse gives nfft / 2 times the values, so the factor 2 makes it nfft times.
    for (int32_t s = 0; s < nfft; ++s) R[size_t(s)] = 2 * Q[size_t(s) + 1];
  }

  // Works on T, so Window must have been called for this trace.
  void TraceCorrelation() {
    std::fill(work2.begin(), work2.end(), 0.0f);
    AddPower(1.0f / (float(nfft) * float(nfft)), work2);
    CorrelationFrom(work2);
  }

  // Adds up the power spectra of all traces and transforms once, which by linearity equals
  // averaging the correlations. It overwrites T, so the caller has to take the window of each
  // trace again.
  void MeanCorrelation() {
    std::fill(work2.begin(), work2.end(), 0.0f);
    const double scaled = double(ntr) * double(nfft);
    const float scale = scaled > 0 ? float(1.0 / (double(ntr) * double(nfft) * double(nfft))) : 1.0f;
    for (int32_t t = 0; t < ntr; ++t) {
      Window(t);
      AddPower(scale, work2);
    }
    CorrelationFrom(work2);
  }

  // The amplitude spectrum of the kinds 4 and 5: sqrt(|Re F+(R)|) / nfft.
  void Amplitude() {
    std::fill(work.begin(), work.end(), 0.0f);
    for (int32_t s = 0; s < nfft; ++s) work[size_t(s) + 1] = R[size_t(s)];
    RealFft(std::span<float>(work), nfft, 1);
    std::fill(amplitude.begin(), amplitude.end(), 0.0f);
    // The spectrum of a correlation should not be negative; fabs keeps small negative rounding
    // errors out of the root.
    for (int32_t k = 1; k < nfft / 2; ++k) amplitude[size_t(k)] = std::sqrt(std::fabs(work[size_t(2 * k + 1)])) / nfft;
  }

  // Wd(lag + k) := F-(spectrum)(k) for the even real spectrum in work
  // (packed); the inverse gives nfft / 2 times the values.
  void WaveletFromPacked() {
    work[1] = work[2] = 0;
    RealFft(std::span<float>(work), nfft, -1);
    // Values that would fall beyond the wavelet array are dropped.
    for (int32_t k = 0; k < nfft && lag + k <= kWaveletLength; ++k)
      if (lag + k >= 0) Wd[size_t(lag + k)] = 2 * work[size_t(k) + 1];
  }

  void DesiredWavelet() {
    // Clearing 0..M is enough for kinds 4 and 5, since RightHandSide does not read Wd beyond M.
    std::fill(Wd.begin(), Wd.begin() + std::min<size_t>(size_t(M) + 1, Wd.size()), 0.0f);
    if (kind == 3) {
      std::fill(Wd.begin(), Wd.begin() + std::min<size_t>(size_t(nfft) + 1, Wd.size()), 0.0f);
      const std::vector<double>& e = OneDDialog.ExternalTrace[1];
      // Bounded by the vector too, whose index 0 is unused; an empty vector gives -1, the loop
      // does not run and the wavelet is zero.
      const int32_t length = std::min<int32_t>(OneDDialog.ExternalTraceLength[1], int32_t(e.size()) - 1);
      // A reference longer than the wavelet keeps its first part.
      for (int32_t i = 1; i <= std::min(length, kWaveletLength); ++i) Wd[size_t(i)] = float(e[size_t(i)]);
      Wd[0] = 0;
      return;
    }
    // Reads R as the correlation left it, so this has to run before Normalise rescales R.
    Amplitude();
    if (kind == 4) {
      std::fill(work.begin(), work.end(), 0.0f);
      // Real parts alone give a zero-phase wavelet; its peak at k = 0 lands on Wd[lag].
      for (int32_t k = 1; k < nfft / 2; ++k) work[size_t(2 * k + 1)] = amplitude[size_t(k)];
      WaveletFromPacked();
      return;
    }
    // Minimum phase from the folded real cepstrum of the natural logarithm
    // of the amplitude.
    std::vector<float> c(size_t(nfft) + 2, 0.0f);
    // The floor keeps the logarithm finite where a frequency carries no energy: ln(1e-8) is about
    // -18.4.
    for (int32_t k = 1; k < nfft / 2; ++k) c[size_t(2 * k + 1)] = std::log(std::max(amplitude[size_t(k)], 1e-8f));
    RealFft(std::span<float>(c), nfft, -1);  // nfft/2 * ifft: the cepstrum times nfft / 2
    std::vector<float> folded(size_t(nfft) + 2, 0.0f);
    folded[1] = c[1] * 2 / nfft;
    // One factor 2 together with 1 / nfft undoes the scale of the transform, the other folds the
    // negative times onto the positive ones. Time zero above is therefore not doubled, and the
    // upper half stays 0.
    for (int32_t k = 1; k < nfft / 2; ++k) folded[size_t(k) + 1] = 2 * (2 * c[size_t(k) + 1]) / nfft;
    // phi(k) = Im F+(folded)(k).
    RealFft(std::span<float>(folded), nfft, 1);
    std::fill(work.begin(), work.end(), 0.0f);
    for (int32_t k = 1; k < nfft / 2; ++k) {
      // The amplitude is kept and only the phase is added, so kinds 4 and 5 share the same
      // amplitude spectrum.
      const float phi = folded[size_t(2 * k + 2)], a = amplitude[size_t(k)];
      work[size_t(2 * k + 1)] = a * std::cos(phi);
      work[size_t(2 * k + 2)] = a * std::sin(phi);
    }
    WaveletFromPacked();
  }

  // D is the correlation of the window with the wanted output. Kind 1 asks for a spike at time
  // zero; kind 2 for a spike at lag, which is the window read backwards: lag = 3 gives T3, T2, T1,
  // T0. Kind 6 predicts lag samples ahead and takes the correlation from lag on, so it must read R
  // before Normalise. Kinds 3 to 5 correlate the window with Wd. Any other kind leaves D zero.
  void RightHandSide() {
    std::fill(D.begin(), D.end(), 0.0f);
    switch (kind) {
      case 1:
        D[0] = 1;
        break;
      case 2:
        for (int32_t i = 0; i <= lag && i <= M; ++i)
          if (lag - i >= 0 && lag - i < int32_t(T.size())) D[size_t(i)] = T[size_t(lag - i)];
        break;
      case 6:
        for (int32_t i = 0; i <= N && i <= M; ++i) D[size_t(i)] = R[size_t(lag + i)];
        break;
      case 3:
      case 4:
      case 5:
        for (int32_t i = 0; i <= N && i <= M; ++i) {
          float s = 0;
          for (int32_t a = i; a <= M && a - i <= Wn; ++a) s += Wd[size_t(a)] * T[size_t(a - i)];
          D[size_t(i)] = s;
        }
        break;
      default:
        break;
    }
  }

  void Normalise() {
    maxR = 0;
    for (int32_t s = 0; s <= M; ++s) maxR = std::max(maxR, std::fabs(R[size_t(s)]));
    // An all-zero correlation would otherwise divide by zero; the same holds for D below.
    if (!(maxR > 0)) maxR = 1;
    if (kind == 6) {
      // Here D is a section of R, so one common divisor keeps their ratio and Design has nothing
      // to scale back.
      maxD = maxR;
    } else {
      maxD = 0;
      for (int32_t s = 0; s <= M; ++s) maxD = std::max(maxD, std::fabs(D[size_t(s)]));
      if (!(maxD > 0)) maxD = 1;
    }
    const float r = 1 / maxR, d = 1 / maxD;
    for (int32_t s = 0; s <= M; ++s) {
      R[size_t(s)] *= r;
      D[size_t(s)] *= d;
    }
  }

  // Designs the filter of the current window; false for a singular system.
  bool Design() {
    const int32_t n = N + 1;
    // Adds 0.01 to the diagonal of the normalised system, which steadies the solution when the
    // spectrum has gaps.
    C[size_t(n)] = R[0] + 0.01f;
    // Mirrors the correlation around C[n]: for N = 2 the entries 1..5 are R2, R1, R0 + 0.01, R1,
    // R2.
    for (int32_t k = 1; k <= N; ++k) C[size_t(n + k)] = C[size_t(n - k)] = R[size_t(k)];
    for (int32_t j = 1; j <= 2 * N + 1; ++j)
      if (std::fabs(C[size_t(j)]) < 1e-8f) C[size_t(j)] = C[size_t(j)] >= 0 ? 1e-8f : -1e-8f;
    for (int32_t i = 1; i <= n; ++i) y[size_t(i)] = D[size_t(i - 1)];
    std::fill(x.begin(), x.end(), 0.0f);
    const bool solved = SolveToeplitzSystem(C, y, x, n);
    // Undoes the separate divisors: with maxR = 4 and maxD = 2 the solved coefficients are twice
    // too large and are multiplied by 2 / 4.
    if (kind != 6 && maxR > 0 && maxD > 0) {
      const float scale = maxD / maxR;
      for (int32_t i = 1; i <= n; ++i) x[size_t(i)] *= scale;
    }
    return solved;
  }

  // Trace t of A filtered into trace t of B; sums in singles, in the order
  // of the filter coefficients.
  void Filter(int32_t t) {
    const float* a = &A[size_t(t) * size_t(ns)];
    float* b = &B[size_t(t) * size_t(ns)];
    const int32_t shift = kind == 6 ? lag : 0;
    // The solver counts coefficients from 1, Convolve from 0.
    Convolve(a, x.data() + 1, N, shift, ns, sum.data());
    if (kind == 6) {
      // The sum is the value predicted from samples at least lag earlier, and the output is the
      // prediction error. The first lag samples have no prediction and pass unchanged.
      for (int32_t i = 0; i < ns; ++i) b[i] = i < lag ? a[i] : a[i] - sum[size_t(i)];
    } else {
      std::copy(sum.begin(), sum.end(), b);
    }
  }

  // B needs every trace filled, because Balance runs over all of them and a further pass takes B
  // as its input.
  void PassUnfiltered(int32_t t) {
    std::copy_n(&A[size_t(t) * size_t(ns)], ns, &B[size_t(t) * size_t(ns)]);
  }

  void Balance() {
    for (int32_t t = 0; t < ntr; ++t) {
      const float* a = &A[size_t(t) * size_t(ns)];
      float* b = &B[size_t(t) * size_t(ns)];
      double ea = 0, eb = 0;
      for (int32_t i = 0; i < ns; ++i) {
        ea += double(a[i]) * a[i];
        eb += double(b[i]) * b[i];
      }
      // A silent output stays silent: the divisor 1 avoids a division by zero, and the gain then
      // multiplies zeros.
      if (!(eb > 0)) eb = 1;
      // Matches the energy of the input: ea = 100 and eb = 25 give a gain of 2.
      const float g = float(std::sqrt(ea / eb));
      for (int32_t i = 0; i < ns; ++i) b[i] *= g;
    }
  }

  // The output spectrum times the input's amplitude spectrum.
  void FilterSpectrum() {
    for (int32_t t = 0; t < ntr; ++t) {
      const float* a = &A[size_t(t) * size_t(ns)];
      float* b = &B[size_t(t) * size_t(ns)];
      std::fill(work.begin(), work.end(), 0.0f);
      std::fill(work2.begin(), work2.end(), 0.0f);
      std::copy_n(b, ns, work.begin() + 1);
      std::copy_n(a, ns, work2.begin() + 1);
      RealFft(std::span<float>(work), nfft, 1);
      RealFft(std::span<float>(work2), nfft, 1);
      work[1] = work[2] = 0;
      for (int32_t k = 1; k < nfft / 2; ++k) {
        // A real factor per frequency shapes the amplitude and leaves the phase alone. The
        // transform scale stays in the result, so the caller balances once more.
        const float m = std::hypot(work2[size_t(2 * k + 1)], work2[size_t(2 * k + 2)]);
        work[size_t(2 * k + 1)] *= m;
        work[size_t(2 * k + 2)] *= m;
      }
      RealFft(std::span<float>(work), nfft, -1);
      for (int32_t i = 0; i < ns; ++i) b[i] = 2 * work[size_t(i) + 1];
    }
  }

  // maxR and maxD carry the divisors from Normalise to Design. work and work2 are scratch space
  // shared by several methods, so nothing may be kept there across calls.
  float maxR = 1, maxD = 1;
  std::vector<float> R, D, T, Wd, work, work2, amplitude, C, y, x, sum;
};

}  // namespace

// Solves sum over j of C[n + i - j] * x[j] = y[i], i = 1..n, by Levinson recursion, growing the
// solution by one unknown per round, so the work rises with n squared instead of its cube. All
// arrays count from 1, n must be at least 1 and C[n] must not be zero. On false, x holds only a
// partial result.
bool SolveToeplitzSystem(const std::vector<float>& C, const std::vector<float>& y, std::vector<float>& x, int32_t n) {
  using Acc = long double;
  auto c = [&](int32_t k) { return Acc(C[size_t(k)]); };
  x[1] = float(Acc(y[1]) / c(n));
  if (n == 1) return true;
  // Helper solutions of the current order, with which the existing unknowns are corrected when a
  // new one is added.
  std::vector<Acc> g(size_t(n) + 1, 0), h(size_t(n) + 1, 0);
  g[1] = c(n - 1) / c(n);
  h[1] = c(n + 1) / c(n);
  for (int32_t m = 1;; ++m) {
    const int32_t m1 = m + 1;
    Acc sxn = -Acc(y[size_t(m1)]), sd = -c(n);
    for (int32_t j = 1; j <= m; ++j) {
      sxn += c(n + m1 - j) * Acc(x[size_t(j)]);
      sd += c(n + m1 - j) * g[size_t(m - j + 1)];
    }
    if (sd == 0) return false;
    x[size_t(m1)] = float(sxn / sd);
    const Acc xm = x[size_t(m1)];
    for (int32_t j = 1; j <= m; ++j) x[size_t(j)] = float(Acc(x[size_t(j)]) - xm * g[size_t(m - j + 1)]);
    // Must leave before the helpers are extended, since c(n - m1) would then read the unused index
    // 0.
    if (m1 == n) return true;
    Acc sgn = -c(n - m1), shn = -c(n + m1), sgd = -c(n);
    for (int32_t j = 1; j <= m; ++j) {
      sgn += c(n + j - m1) * g[size_t(j)];
      shn += c(n + m1 - j) * h[size_t(j)];
      sgd += c(n + j - m1) * h[size_t(m - j + 1)];
    }
    if (sgd == 0) return false;
    g[size_t(m1)] = sgn / sgd;
    h[size_t(m1)] = shn / sd;
    const Acc pp = g[size_t(m1)], qq = h[size_t(m1)];
    int32_t k = m;
    // Works inwards from both ends and saves all four old values first, because each new value
    // needs an old one from the opposite end. For m = 3 the pairs are (1, 3) and (2, 2).
    for (int32_t j = 1; j <= (m + 1) / 2; ++j, --k) {
      const Acc pt1 = g[size_t(j)], pt2 = g[size_t(k)], qt1 = h[size_t(j)], qt2 = h[size_t(k)];
      g[size_t(j)] = pt1 - pp * qt2;
      g[size_t(k)] = pt2 - pp * qt1;
      h[size_t(j)] = qt1 - qq * pt2;
      h[size_t(k)] = qt2 - qq * pt1;
    }
  }
}

// Param1 is the filter kind, Param2 = 1 adds the spectral shaping, Param3 = 1 uses one mean
// correlation for all traces, and Param4 is the number of passes. Value1 and Value2 bound the
// window in time, Value3 is the filter length and Value4 the lag.
void DeconvolutionShaping(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                          FilterArray& OutputSamples) {
  ProfileState& prof = Profile;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  const double dt = prof.TimeIncrement;
  if (!(dt > 0)) return;
  Deconvolver d;
  d.kind = P.Param1;
  d.ns = run.InputSamples();
  d.ntr = run.InputTraces();
  // Converts a time to a sample number from 1: start 0, dt = 0.5 and Value1 = 10 give 21. Both
  // window ends are limited to the trace.
  d.S1 = std::max(Trunc((P.Value1 - prof.StartTime) / dt) + 1, 1);
  const int32_t S2 = std::min(Trunc((P.Value2 - prof.StartTime) / dt) + 1, d.ns);
  d.N = Trunc(P.Value3 / dt);
  d.lag = Trunc(P.Value4 / dt) + 1;
  if (d.lag < 0) d.lag = 1;
  d.Wn = S2 - d.S1;
  if (P.Param4 < 1) P.Param4 = 1;
  if (P.Param4 >= 100) P.Param4 = 99;

  std::string reason;
  // A later test replaces an earlier reason, so one message appears. Passing all three means 1 <=
  // N <= Wn and lag < N, which the array indexing in Deconvolver relies on.
  if (d.N < 1 || d.Wn < 1) reason = "correlationlength or filterlength too small";
  if (d.lag >= d.N) reason = "lag must be smaller than filterlength";
  if (d.N > d.Wn) reason = "filterlength must be smaller than correlationlength";
  if (!reason.empty()) {
    ShowErrorOk("wrong input parameters - " + reason);
    Files.OutputDataFileName.clear();
    Files.OutputHeaderFileName.clear();
    Stop = true;
    return;
  }
  d.M = std::min(d.N + d.Wn, d.ns - 1);
  // Comes after M, which uses the full length. Kind 6 reads R up to lag + N, which is then the
  // length originally asked for, and N stays at least 1 because lag < N.
  if (d.kind == 6) d.N -= d.lag;
  NextPowerOfTwo(d.ns, d.nfft);
  if (!run.OpenInput()) return;
  try {
    // Fresh 4 KB pages faulted in one by one cost a quarter of the step.
    AssignOnLargePages(d.A, size_t(d.ntr) * size_t(d.ns), 0.0f);
    AssignOnLargePages(d.B, size_t(d.ntr) * size_t(d.ns), 0.0f);
  } catch (const std::bad_alloc&) {
    ShowErrorOk("not enough memory for " + std::to_string(d.ntr) + " traces");
    Stop = true;
    return;
  }
  d.Prepare();
  {
    auto trace = std::make_unique<FilterArray>();
    // The whole profile is read first, since a mean correlation and repeated passes need all
    // traces.
    for (int32_t t = 0; t < d.ntr; ++t) {
      if (!run.Read(t + 1, *trace)) return;
      std::copy_n(trace->begin() + 1, d.ns, &d.A[size_t(t) * size_t(d.ns)]);
    }
  }
  SetProgressBar(d.ntr, 1);
  const bool mean = P.Param3 == 1;
  int32_t singular = 0;
  for (int32_t runNumber = 1; runNumber <= P.Param4; ++runNumber) {
    // The last output becomes the input, and the old input is overwritten as the new B.
    if (runNumber > 1) d.A.swap(d.B);
    if (mean) {
      // One correlation and one wavelet serve all traces of the pass; the wavelet has to be made
      // before the loop, where Normalise changes R.
      d.MeanCorrelation();
      if (d.kind >= 3 && d.kind <= 5) d.DesiredWavelet();
    }
    for (int32_t t = 0; t < d.ntr; ++t) {
      d.Window(t);
      if (!mean) {
        d.TraceCorrelation();
        if (d.kind >= 3 && d.kind <= 5) d.DesiredWavelet();
      }
      d.RightHandSide();
      d.Normalise();
      if (d.Design()) {
        d.Filter(t);
      } else {
        d.PassUnfiltered(t);
        ++singular;
      }
      if (!mean && run.Progress(t + 1, d.ntr)) break;
    }
    if (Stop) break;
    // The reference is A, the input of this pass.
    d.Balance();
    if (P.Param2 == 1) {
      d.FilterSpectrum();
      d.Balance();
    }
  }
  // A cancelled run leaves no half-filtered profile behind.
  if (Stop) {
    run.Abandon();
    return;
  }
  if (singular > 0)
    ShowWarning("singular filter system in " + std::to_string(singular) + " traces - passed unfiltered");
  if (!run.CreateOutput()) return;
  TTraceHeaderRecord header;
  std::fill(OutputSamples.begin() + 1 + d.ns, OutputSamples.end(), 0.0f);
  for (int32_t t = 0; t < d.ntr; ++t) {
    if (!run.ReadHeader(t + 1, header)) break;
    // Every written sample is replaced: clearing the whole buffer per trace
    // cost more than the filter.
    std::copy_n(&d.B[size_t(t) * size_t(d.ns)], d.ns, OutputSamples.begin() + 1);
    if (!run.Write(OutputSamples, header)) break;
  }
  run.Finish(P);
}
