/*
 * Filters, whitens, integrates, differentiates, resamples and adds noise to single traces through
 * their spectrum, and band-limits them in the Walsh domain. FourCornerWeights turns corner
 * frequencies into one weight per spectral pair, CachedFourCornerWeights keeps the last set per
 * thread, and FrequencyFilterTrace applies it. SpectralWhitening chains twelve such filters and
 * levels the inner ten with BandEnvelopeWeights. For the Fourier routines samples stand at
 * positions 1 to N; pair k takes positions 2k - 1 and 2k, and pair 1 holds the zero-frequency and
 * Nyquist values.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <tuple>

#include "processing/FrequencyFilters.h"
#include "core/NumericBasics.h"
#include "core/NumericFft.h"
#include "processing/LaneFft.h"
#include "processing/TraceTransforms.h"

namespace {

constexpr double kPi = std::numbers::pi;

// N & (N - 1) is 0 for powers of two only. The upper limit leaves room for position 0, which the
// samples do not use.
bool ValidLength(int32_t N) { return N >= 2 && N <= kFilterArrayLength - 1 && (N & (N - 1)) == 0; }

// The pair of frequency f for the scale s = N dtk 1e-6, as a clampable number.
// Pair k holds frequency (k - 1) / (N dt), so the pair of f is one above
// trunc(s f): a corner then lies on the frequency entered, not a pair below.
double PairOf(double s, float f) {
  // With N = 1024 and dtk = 500, s is 0.512; f = 100 gives trunc(51.2) + 1 = 52, and pair 52 holds
  // frequency 51 / 0.512 = 99.6.
  const double p = std::trunc(s * double(f)) + 1.0;
  if (std::isnan(p)) return 1.0;
  // The bound lets callers convert to int64_t without overflow, even for infinite corners.
  return std::clamp(p, -1.0e9, 1.0e9);
}

// Work buffers of the routines that filter a trace several times; the kernel
// runs on one thread at a time per thread.
FilterArray& Scratch(int k) {
  // SpectralWhitening holds buffers 0 to 2 while it calls BandEnvelopeWeights, which uses 3. A
  // routine must not take a number that one of its callers still holds, or it overwrites that
  // caller's data.
  thread_local std::array<std::unique_ptr<FilterArray>, 4> buffers;
  auto& b = buffers[size_t(k)];
  if (!b) b = std::make_unique<FilterArray>();
  return *b;
}

}  // namespace

FrequencyFilterWeights FourCornerWeights(int32_t N, float dtk, float f1, float f2, float f3, float f4, bool Notch,
                                         int32_t FilterType, int32_t Order) {
  FrequencyFilterWeights W;
  W.N = N;
  const int64_t half = N / 2;
  W.Pair.assign(size_t(half + 1), 1.0f);
  if (half < 1) return W;
  const double s = double(N) * 1e-6 * double(dtk);
  const bool outer = FilterType == 0 || FilterType == 1;
  // Types 0 and 1 have flanks between f1 and f2 and between f3 and f4. The other types take f2 and
  // f3 as their two corners and ignore f1 and f4.
  int64_t k1 = int64_t(PairOf(s, outer ? f1 : f2));
  // From here to k4 the corners are forced into the order 1 <= k1 <= k2 <= k3 <= k4 <= half, so
  // the loops below stay inside the weight array even for swapped or out-of-range frequencies.
  k1 = std::clamp<int64_t>(k1, 1, half);
  int64_t k2 = std::min<int64_t>(std::max<int64_t>(int64_t(PairOf(s, f2)), k1), half);
  int64_t k3 = std::max<int64_t>(std::min<int64_t>(int64_t(PairOf(s, f3)), half), k2);
  int64_t k4 = int64_t(PairOf(s, outer ? f4 : f3));
  k4 = k4 <= k3 ? k3 : std::min<int64_t>(k4, half);

  const double quarter = FilterType == 1 ? kPi / 2 : kPi;
  // Angle per pair along a flank; a flank without width gets 0 instead of a division by zero.
  const double g1 = k2 - k1 >= 1 ? quarter / double(k2 - k1) : 0.0;
  const double g2 = k4 - k3 >= 1 ? quarter / double(k4 - k3) : 0.0;
  auto& w = W.Pair;
  if (Notch) {
    for (int64_t k = k1; k <= k2 - 1; ++k) w[size_t(k)] *= float(0.5 + 0.5 * std::cos(double(k - k1) * g1));
    for (int64_t k = k2; k <= k3; ++k) w[size_t(k)] = 0.0f;
    for (int64_t k = k3 + 1; k <= k4; ++k) w[size_t(k)] *= float(0.5 + 0.5 * std::cos(double(k4 - k) * g2));
    return W;
  }
  // Both forms describe the same curve, because type 1 runs through half the angle. With k1 = 10
  // and k2 = 14, pair 12 gets 0.5 - 0.5 cos(pi/2) = 0.5 or 1 - cos²(pi/4) = 0.5.
  auto flank = [FilterType](double a) {
    if (FilterType == 0) return 0.5 - 0.5 * std::cos(a);
    const double c = std::cos(a);
    return 1.0 - c * c;
  };
  switch (FilterType) {
    case 0:
    case 1:
      // Pair k1 itself is zeroed, so a band starting at frequency 0 still loses pair 1, the mean
      // included.
      for (int64_t k = 1; k <= k1; ++k) w[size_t(k)] = 0.0f;
      for (int64_t k = k1; k <= k2 - 1; ++k) w[size_t(k)] *= float(flank(double(k - k1) * g1));
      for (int64_t k = k3; k <= k4 - 1; ++k) w[size_t(k)] *= float(flank(double(k4 - k) * g2));
      for (int64_t k = k4; k <= half; ++k) w[size_t(k)] = 0.0f;
      break;
    // Butterworth band-pass: u is 1 at pair k1, -1 at k4 and 0 at their geometric mean, so the
    // weight is 0.707 at both corners and 1 between them.
    case 2:
      for (int64_t k = 1; k <= half; ++k) {
        const double den = double(k1 - k4) * double(k);
        const double u = den != 0 ? (double(k) * double(k) - double(k4) * double(k1)) / den : 0.0;
        w[size_t(k)] = float(1.0 / std::sqrt(1.0 + double(PowerOfAbs(u, 2.0 * Order))));
      }
      break;
    // For a positive Order, lo grows with k and hi shrinks, so the product peaks near the
    // geometric mean of the corners, at pair 8 for k1 = 4 and k4 = 16. Dividing by the peak brings
    // the largest weight to 1.
    case 3: {
      std::vector<double> v(size_t(half + 1), 0.0);
      double peak = 0;
      for (int64_t k = 1; k <= half; ++k) {
        const double lo = std::pow(double(k) / double(k1), 2.0 * Order);
        const double hi = std::pow(double(k4) / double(k), 2.0 * Order);
        v[size_t(k)] = 1.0 / std::sqrt(1.0 + lo) * (1.0 / std::sqrt(1.0 + hi));
        if (v[size_t(k)] > peak) peak = v[size_t(k)];
      }
      // A response that vanishes everywhere passes nothing rather than NaN.
      for (int64_t k = 1; k <= half; ++k)
        w[size_t(k)] = peak > 0 && std::isfinite(peak) ? float(v[size_t(k)] / peak) : 0.0f;
      break;
    }
    default:
      break;
  }
  return W;
}

// The reference points into per-thread storage: the next call on the same thread with other
// parameters changes the weights behind it. Copy them if two sets are needed at once.
const FrequencyFilterWeights& CachedFourCornerWeights(int32_t N, float dtk, float f1, float f2, float f3, float f4,
                                                      bool Notch, int32_t FilterType, int32_t Order) {
  using Key = std::tuple<int32_t, float, float, float, float, float, bool, int32_t, int32_t>;
  // The length -1 makes the first real request miss, so the empty weights are not handed out.
  thread_local Key key{-1, 0, 0, 0, 0, 0, false, 0, 0};
  thread_local FrequencyFilterWeights weights;
  const Key wanted{N, dtk, f1, f2, f3, f4, Notch, FilterType, Order};
  // Compared as keys, so NaN corners never match and are built afresh.
  if (!(wanted == key)) {
    weights = FourCornerWeights(N, dtk, f1, f2, f3, f4, Notch, FilterType, Order);
    key = wanted;
  }
  return weights;
}

void ApplyFrequencyFilterWeights(const FrequencyFilterWeights& W, const float* const* In, float* const* Out) {
  // The forward and inverse transforms together enlarge a trace by N / 2; the factor 2 / N takes
  // that back.
  LaneRealFilterTraces(In, Out, W.N, W.Pair.data(), 2.0f / float(W.N));
}

void FrequencyFilterTrace(FilterArray& InTrace, FilterArray& OutTrace, int32_t N, float dtk, float f1, float f2,
                          float f3, float f4, bool Notch, int32_t FilterType, int32_t Order) {
  // An unusable length yields a zeroed output, not the unfiltered input.
  if (!ValidLength(N)) {
    ClearPositions(OutTrace, 1, N);
    return;
  }
  // Changes the input: with N above kMaxSamples, whatever stands behind the last possible sample
  // would otherwise enter the transform.
  ClearPositions(InTrace, kMaxSamples + 1, N);
  std::copy(InTrace.begin() + 1, InTrace.begin() + 1 + N, OutTrace.begin() + 1);
  const FrequencyFilterWeights& W = CachedFourCornerWeights(N, dtk, f1, f2, f3, f4, Notch, FilterType, Order);
  LaneRealFilter(OutTrace.data() + 1, W.N, W.Pair.data(), 2.0f / float(W.N));
}

// Takes as envelope the running median of the absolute values over 21 samples. Mode 1 returns the
// gain that lifts it to Reference, other modes the envelope relative to Reference. With Reset,
// Reference becomes this envelope's peak; without it the caller's value is used, which lets
// several bands share one level.
void BandEnvelopeWeights(const FilterArray& Source, FilterArray& Dest, int32_t& N, float& Reference, bool Reset,
                         int32_t Mode) {
  const int32_t n = std::clamp(N, 0, kFilterArrayLength - 1);
  FilterArray& e = Scratch(3);
  std::array<float, 21> window{};
  for (int32_t i = 1; i <= n; ++i) {
    // Beyond the ends the edge sample is repeated. At i = 1 it fills 11 of the 21 places, so the
    // median there is that sample's own magnitude.
    for (int j = -10; j <= 10; ++j) window[size_t(j + 10)] = std::fabs(Source[size_t(std::clamp(i + j, 1, n))]);
    // Sorts just far enough to put the 11th smallest value, the median, at index 10.
    std::nth_element(window.begin(), window.begin() + 10, window.end());
    e[size_t(i)] = window[10];
  }
  if (Reset) {
    Reference = 0;
    for (int32_t i = 1; i <= n; ++i) Reference = std::max(Reference, e[size_t(i)]);
  }
  if (Mode == 1) {
    // A zero envelope gets gain 1, which avoids dividing by zero.
    for (int32_t i = 1; i <= n; ++i) Dest[size_t(i)] = e[size_t(i)] > 0 ? Reference / e[size_t(i)] : 1.0f;
  } else {
    if (Reference == 0) Reference = 1;
    for (int32_t i = 1; i <= n; ++i) Dest[size_t(i)] = e[size_t(i)] / Reference;
  }
}

// OutTrace must be a different array from InTrace, because the envelope of the input is taken
// after the output has been written. An invalid N leaves OutTrace as it was.
void SpectralWhitening(FilterArray& InTrace, FilterArray& OutTrace, int32_t N, float fLow, float fHigh, float Scale,
                       float fNyquist, float dtk) {
  if (!ValidLength(N)) return;
  FilterArray& sum = Scratch(0);
  FilterArray& band = Scratch(1);
  FilterArray& weight = Scratch(2);
  // For 100 to 200 the step is 10: band 1 has the corners 90, 100, 110, 120 and band 10 has 180,
  // 190, 200, 210. The parts below fLow and above fHigh are added without levelling.
  const float m = (fHigh - fLow) / 10.0f;
  FrequencyFilterTrace(InTrace, sum, N, dtk, 0, 0, fLow - m, fLow, false, 0, 1);
  float reference = 0;
  for (int j = 1; j <= 10; ++j) {
    const float o = fLow + float(j - 1) * m;
    FrequencyFilterTrace(InTrace, band, N, dtk, o - m, o, o + m, o + 2 * m, false, 0, 1);
    // The first band alone sets the reference; the other nine are raised or lowered to its peak
    // envelope.
    BandEnvelopeWeights(band, weight, N, reference, j == 1, 1);
    for (int32_t i = 1; i <= N; ++i) sum[size_t(i)] += band[size_t(i)] * weight[size_t(i)];
  }
  FrequencyFilterTrace(InTrace, band, N, dtk, fHigh - m, fHigh, fNyquist, fNyquist, false, 0, 1);
  for (int32_t i = 1; i <= N; ++i) OutTrace[size_t(i)] = sum[size_t(i)] + band[size_t(i)];
  float envelopeReference = 0;
  // Levelling flattens the course of amplitude with time, so the input's own envelope, relative to
  // its peak, is multiplied back on.
  BandEnvelopeWeights(InTrace, weight, N, envelopeReference, true, 0);
  for (int32_t i = 1; i <= N; ++i) OutTrace[size_t(i)] = OutTrace[size_t(i)] * weight[size_t(i)] * Scale;
}

void DifferentiateTraceFFT(FilterArray& Trace, int32_t N, int32_t Kind, int32_t Physical) {
  if (!ValidLength(N)) return;
  ClearPositions(Trace, kMaxSamples + 1, N);
  RealTransform(Trace, N, 1);
  const float dt = Profile.TimeIncrement;
  // A zero time increment gives df = 0; with Physical = 1 the pairs then have w = 0 and are
  // cleared below instead of being divided by it.
  const float df = float(N) * dt > 0 ? 1000.0f / (float(N) * dt) : 0.0f;
  // Each pair is weighted by its own frequency, (k - 1) df, from pair 2 on;
  // weighting pair k by k df would scale every pair one frequency too high.
  for (int32_t k = 2; k <= N / 2; ++k) {
    const float w = Physical == 1 ? float(2.0 * std::numbers::pi) * float(k - 1) * df : float(k - 1);
    float& r = Trace[size_t(2 * k - 1)];
    float& q = Trace[size_t(2 * k)];
    const float r0 = r, q0 = q;
    if (w == 0) {
      r = q = 0;
      continue;
    }
    // Kind 1 integrates, 2 differentiates and 3 differentiates twice. The signs fit together: 1
    // after 2 gives back r0 and q0, and 2 applied twice gives 3.
    switch (Kind) {
      case 1: r = -q0 / w; q = r0 / w; break;
      case 2: r = q0 * w; q = -r0 * w; break;
      case 3: r = -r0 * w * w; q = -q0 * w * w; break;
      default: break;
    }
  }
  // The mean has no finite integral and a zero derivative, so it is dropped together with the
  // Nyquist value for every Kind.
  Trace[1] = Trace[2] = 0;
  RealTransform(Trace, N, -1);
  const float h = float(N / 2);
  float c = 1.0f;
  if (Physical != 1) {
    // These factors keep the same relations: those of kinds 1 and 2 multiply to 1, and that of
    // kind 2 squared is that of kind 3. N = 1024 gives h = 512, so 128 and 1/128.
    if (Kind == 1) c = h / 4.0f;
    if (Kind == 2) c = 4.0f / h;
    if (Kind == 3) c = 16.0f / (h * h);
  }
  const float scale = c * 2.0f / float(N);
  for (int32_t i = 1; i <= N; ++i) Trace[size_t(i)] *= scale;
}

void ResampleTraceFFT(const FilterArray& InTrace, FilterArray& OutTrace, int32_t N1, int32_t N2) {
  if (N2 <= 0) return;
  if (!ValidLength(N1) || !ValidLength(N2)) return;
  // Clears the whole range first, so that a longer transform finds zeros in the pairs above the
  // old Nyquist frequency.
  ClearPositions(OutTrace, 1, std::max({N1, N2, kMaxSamples}));
  std::copy(InTrace.begin() + 1, InTrace.begin() + 1 + N1, OutTrace.begin() + 1);
  RealTransform(OutTrace, N1, 1);
  // Position 2 holds the Nyquist value of N1: a longer transform gets half of
  // it at that frequency, a shorter one takes twice the real part at its own.
  if (N2 > N1) {
    // From 512 to 1024 samples, the old Nyquist value moves to pair 257, positions 513 and 514.
    OutTrace[size_t(N1 + 1)] = 0.5f * OutTrace[2];
    OutTrace[size_t(N1 + 2)] = 0;
    OutTrace[2] = 0;
  } else if (N2 < N1) {
    OutTrace[2] = 2.0f * OutTrace[size_t(N2 + 1)];
    ClearPositions(OutTrace, N2 + 1, N1);
  }
  RealTransform(OutTrace, N2, -1);
  // Scaled by the old length, since the size of the spectrum comes from summing N1 samples;
  // amplitudes thus survive the change of length.
  const float scale = 2.0f / float(N1);
  for (int32_t i = 1; i <= N2; ++i) OutTrace[size_t(i)] *= scale;
}

void AddRandomNoise(const FilterArray& InTrace, FilterArray& OutTrace, FilterArray& Work, int32_t& NoiseType,
                    float& Percent, float& Corner, float& Level) {
  const int32_t n = Profile.NumberOfSamples;
  if (n == 0) return;
  int32_t N = 0;
  NextPowerOfTwo(n, N);
  N = std::min(N, kFilterArrayLength - 1);
  const float dt = Profile.TimeIncrement;
  const float df = float(N) * dt > 0 ? 1000.0f / (float(N) * dt) : 0.0f;
  const double kcRaw = std::trunc(double(Corner) * double(dt) * double(N) * 0.001);
  int64_t kc = std::isfinite(kcRaw) ? int64_t(std::clamp(kcRaw, -1.0e9, 1.0e9)) : 0;
  kc = kc > 0 ? 2 * kc : 1;
  kc = std::min<int64_t>(kc, N / 2);
  // Raises the noise before filtering, as fewer passed pairs leave less of it. For N = 1024, dt =
  // 0.5 and Corner = 100, kc is 51 doubled to 102 and a is about 5.
  float a = float(N) / float(2 * kc);
  if (NoiseType == 0) a /= 2;
  const float amplitude = Percent * 0.01f * Level;
  for (int32_t i = 1; i <= n; ++i) Work[size_t(i)] = (float(RandomUniform()) - 0.5f) * amplitude * a;
  ClearPositions(Work, n + 1, N);
  RealTransform(Work, N, 1);
  for (int32_t k = 1; k <= N / 2; ++k) {
    const float f = df * float(k - 1);
    // A zero Corner makes t infinite above frequency 0, which turns the weights of types 1 to 3
    // into 0 there.
    const float t = Corner != 0 ? f / Corner : (f == 0 ? 0.0f : INFINITY);
    float u = 1;
    bool scale = true;
    switch (NoiseType) {
      case 0:
        scale = false;
        if (k > kc) Work[size_t(2 * k - 1)] = Work[size_t(2 * k)] = 0;
        break;
      case 1: {
        const float arg = -t * t / 4;
        // Below -10, for t above about 6.3, the Gaussian tail is cut to 0.
        u = arg >= -10 && arg < 0 ? 0.5f * std::exp(arg) : 0.0f;
        break;
      }
      case 2: u = 1.0f / std::pow(t * t + 1.0f, 1.5f); break;
      case 3: u = 1.0f / (t * t + 1.0f); break;
      default: scale = false; break;
    }
    if (scale) {
      Work[size_t(2 * k - 1)] *= u;
      Work[size_t(2 * k)] *= u;
    }
  }
  // Without its zero-frequency part the noise does not shift the level of the padded trace.
  Work[1] = Work[2] = 0;
  RealTransform(Work, N, -1);
  const float s = 2.0f / float(N);
  for (int32_t i = 1; i <= N; ++i) Work[size_t(i)] *= s;
  for (int32_t i = 1; i <= n; ++i) OutTrace[size_t(i)] = InTrace[size_t(i)] + Work[size_t(i)];
}

void WalshBandpass(const FilterArray& InTrace, FilterArray& OutTrace, int32_t InputSamples, float V1, float V2,
                   float V3, float V4) {
  const int32_t nIn = std::clamp(InputSamples, 0, kMaxSamples);
  int32_t N = 0;
  NextPowerOfTwo(nIn, N);
  while (N < 256) N *= 2;
  const int64_t lo = RoundToIndex(V1), hi = RoundToIndex(V2), tl = RoundToIndex(V3), th = RoundToIndex(V4);
  ClearPositions(OutTrace, 0, N);
  std::copy(InTrace.begin() + 1, InTrace.begin() + 1 + nIn, OutTrace.begin() + 1);
  FastWalshTransform(OutTrace, N, 0);
  // For lo = 20 and tl = 4, sequencies 0 to 15 are cleared and 19 down to 16 get 0.85, 0.5, 0.15
  // and 0. With lo = 0 and tl = 0 nothing is cleared, so the mean stays.
  const int64_t last = N - 1;  // highest sequency of the transform
  // Below the band: sequency 0 (the mean) goes with the rest of the stop band.
  if (lo - tl - 1 >= 1) ClearPositions(OutTrace, 0, std::min(lo - tl - 1, last));
  for (int64_t v = 1; v <= tl; ++v) {
    const int64_t p = lo - v;
    if (p > 0 && p <= last) OutTrace[size_t(p)] *= float(0.5 + 0.5 * std::cos(double(v) * kPi / double(tl)));
  }
  for (int64_t v = 1; v <= th; ++v) {
    const int64_t p = hi + v;
    if (p >= 0 && p <= last) OutTrace[size_t(p)] *= float(0.5 + 0.5 * std::cos(double(v) * kPi / double(th)));
  }
  // The upper flank ends at hi + th with weight 0, so clearing starts one above it; the lower
  // limit 0 guards against negative band values.
  ClearPositions(OutTrace, std::max<int64_t>(hi + th + 1, 0), last);
  FastWalshTransform(OutTrace, N, 1);
}
