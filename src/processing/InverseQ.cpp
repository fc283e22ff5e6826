/*
 * Designs one filter per output sample and runs traces through them. InverseQDesign::Build sizes
 * the transform, finds the sample up to which the full band may be amplified, then builds each
 * operator from amplitude, optional minimum phase and an inverse transform. Build has to succeed
 * before Apply, which reuses the stored operators, N and CornerBin for each trace. The helpers
 * read the sample interval from the shared Profile, so their results depend on the unit it holds
 * at that moment.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "processing/InverseQ.h"
#include "core/NumericFft.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/CurrentStep.h"

namespace {

constexpr double kPi = std::numbers::pi;

int32_t SampleCount() { return std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples); }

// The absorption per unit time at frequency f; an unset Q leaves only the
// frequency-independent part, so no infinite gain reaches the operators.
double Attenuation(double f, double Q, double alpha, double v) {
  return v * alpha + (Q != 0 ? kPi * f / Q : 0.0);
}

// Elements count from 1 and s[0] is unused: element 1 is s[1], s[2]. Hence the buffers of 2N + 1
// floats.
float& Re(std::span<float> s, int32_t element) { return s[size_t(2 * element - 1)]; }
float& Im(std::span<float> s, int32_t element) { return s[size_t(2 * element)]; }

}  // namespace

// The old table is freed before memory is queried, so a redesign can count on that space. The size
// is computed in 64 bits: 2000 samples by 4096 lags need 32,768,000 bytes.
bool TimeVariantOperators::Allocate(int32_t Samples, int32_t Lags) {
  values_.clear();
  values_.shrink_to_fit();
  samples_ = lags_ = 0;
  const uint64_t bytes = uint64_t(std::max(Samples, 0)) * uint64_t(std::max(Lags, 0)) * sizeof(float);
  SystemInfo& info = CurrentSystemInfo();
  uint64_t available = info.availableMemory();
  if (const auto limit = info.memoryLimit()) available = std::min(available, *limit);
  if (bytes > available) {
    ShowErrorAbort("not enough memory");
    return false;
  }
  values_.assign(size_t(bytes / sizeof(float)), 0.0f);
  samples_ = Samples;
  lags_ = Lags;
  return true;
}

// For n = 1000, N = 1024 is below 1200 and becomes 2048; with dt = 0.001, df is 0.488, and fmax =
// 200 gives bin 410, so CornerBin 411. The upper limit N/2 - 1 keeps the bins apart from their
// mirrors.
void QCompensationFftSize(int32_t& N, int32_t& CornerBin, float& df, float fmax) {
  const int32_t n = std::max(SampleCount(), 1);
  N = 1;
  while (N < n) N *= 2;
  if (N < RoundToInt(1.2 * n)) N *= 2;
  const double dt = Profile.TimeIncrement;
  df = dt > 0 ? float(1.0 / (double(N) * dt)) : 0.0f;
  CornerBin = df > 0 ? RoundToInt(std::clamp(double(fmax) / df, -1e9, 1e9)) + 1 : 1;
  CornerBin = std::clamp(CornerBin, 1, std::max(N / 2 - 1, 1));
}

void QCompensationOperatorLength(int32_t& OperatorLength, float Q, float alpha, float v, float fmax, float thr) {
  const int32_t n = std::max(SampleCount(), 1);
  const double r = Attenuation(fmax, Q, alpha, v);
  const double dt = Profile.TimeIncrement;
  if (r == 0 || !(dt > 0)) {
    OperatorLength = n;
    return;
  }
  if (thr <= 0) thr = 0.1f;
  const double T = -std::log(double(thr)) / r;
  OperatorLength = std::clamp<int64_t>(RoundToInt64(std::clamp(T / dt, -1e12, 1e12)) + 1, 1, n);
}

void QCompensationCornerBin(int32_t m, int32_t& CornerBin, int32_t& N, float& df, float& Q, float& alpha, float& v,
                            float& /*fmax*/, float& thr) {
  if (thr <= 0) thr = 0.00001f;
  const double t = double(m - 1) * Profile.TimeIncrement;
  if (!(t > 0) || Q == 0) return;
  // The gain condition solved for frequency. With thr = 0.001, t = 1, Q = 50 and v alpha = 0, fc
  // is about 110; at df = 0.488 that is CornerBin 226. Later samples get a lower corner.
  const double fc = (-std::log(double(thr)) / t - double(v) * alpha) * Q / kPi;
  if (fc > df)
    CornerBin = df > 0 ? RoundToInt(std::min(fc / df, 1e9)) + 1 : CornerBin;
  else if (fc < df)
    CornerBin = 1;
  CornerBin = std::clamp(CornerBin, 1, std::max(N / 2 - 1, 1));
}

void QCompensationAmplitude(std::span<float> Spectrum, int32_t m, int32_t CornerBin, float df, float Q, float alpha,
                            float v, int32_t TaperType, int32_t N) {
  const double t = double(m - 1) * Profile.TimeIncrement;
  const int32_t K = CornerBin;
  const int32_t h = K / 2;
  const auto hann = [](double k, double centre, double width) {
    return (std::cos((k - centre) * 2 * kPi / width) + 1) / 2;
  };
  for (int32_t k = 1; k <= K; ++k) {
    const double A = std::exp(t * Attenuation(double(k) * df, Q, alpha, v));
    double w = 0;
    // The cosine weight is 0 at k = 0 and K, and 1 at K/2; type 1 takes its root. Type 2 is flat
    // in the middle: for K = 100 it rises to k = 25, stays 1 to 75 and falls to 0 at 100, one
    // formula serving both flanks because the cosine repeats every h bins.
    if (TaperType == 1)
      w = std::sqrt(hann(k, K / 2.0, K));
    else if (TaperType == 2)
      w = h > 0 && (k < h / 2 || k > (3 * h) / 2) ? hann(k, h / 2.0, h) : h > 0 ? 1.0 : hann(k, K / 2.0, K);
    else
      w = hann(k, K / 2.0, K);
    Re(Spectrum, k + 1) = float(w * A);
    Re(Spectrum, N - k + 1) = float(w * A);
  }
}

void MinimumPhaseFromAmplitude(std::span<float> Spectrum, int32_t CornerBin, int32_t N) {
  std::vector<float> C(size_t(2 * N) + 1, 0.0f);
  std::span<float> c(C);
  for (int32_t k = 1; k <= CornerBin; ++k) {
    // The floor keeps the logarithm finite where the taper is 0. Bins above the corner stay at 0,
    // the logarithm of amplitude 1.
    const float a = std::max(std::hypot(Re(Spectrum, k + 1), Im(Spectrum, k + 1)), 0.00001f);
    const float L = std::log(a);
    Re(c, k + 1) = L;
    Re(c, N - k + 1) = L;
  }
  Fft(c, N, -1);
  // Folding: lag 0 is kept, the positive lags are doubled and the rest cleared. The imaginary part
  // of the transform back is then the phase, times N.
  for (int32_t j = N / 2 + 1; j <= N; ++j) Re(c, j) = Im(c, j) = 0;
  for (int32_t j = 2; j <= N / 2; ++j) {
    Re(c, j) *= 2;
    Im(c, j) = 0;
  }
  Im(c, 1) = 0;
  Fft(c, N, 1);
  for (int32_t k = 1; k <= CornerBin; ++k) Im(Spectrum, k + 1) = Im(c, k + 1) / float(N);
}

void ApplySpectrumPhase(std::span<float> Spectrum, int32_t CornerBin, int32_t N) {
  for (int32_t k = 1; k <= CornerBin; ++k) {
    // Both values are copied first because the next lines overwrite them.
    const double A = Re(Spectrum, k + 1), phi = Im(Spectrum, k + 1);
    Re(Spectrum, k + 1) = float(A * std::cos(phi));
    Im(Spectrum, k + 1) = float(A * std::sin(phi));
    Re(Spectrum, N - k + 1) = float(A * std::cos(phi));
    Im(Spectrum, N - k + 1) = float(-A * std::sin(phi));
  }
}

void BuildTimeVariantOperators(TimeVariantOperators& Operators, int32_t OperatorLength, int32_t& CornerBin, float df,
                               float Q, float alpha, float v, float fmax, float& thr, int32_t TaperType,
                               int32_t PhaseMode, int32_t N) {
  const int32_t n = std::min(Operators.Samples(), SampleCount());
  const int32_t lags = std::min(Operators.Lags(), N);
  std::vector<float> S(size_t(2 * N) + 1, 0.0f);
  std::span<float> spectrum(S);
  for (int32_t m = 1; m <= n; ++m) {
    // The corner can shrink from sample to sample, so bins of a wider predecessor would otherwise
    // remain.
    std::fill(S.begin(), S.end(), 0.0f);
    if (OperatorLength < m) QCompensationCornerBin(m, CornerBin, N, df, Q, alpha, v, fmax, thr);
    QCompensationAmplitude(spectrum, m, CornerBin, df, Q, alpha, v, TaperType, N);
    if (PhaseMode == 0) {
      MinimumPhaseFromAmplitude(spectrum, CornerBin, N);
      ApplySpectrumPhase(spectrum, CornerBin, N);
    }
    Fft(spectrum, N, -1);
    for (int32_t j = 1; j <= lags; ++j) Operators.At(m, j) = Re(spectrum, j);
  }
}

void ApplyTimeVariantOperators(const FilterArray& InTrace, FilterArray& OutTrace, const TimeVariantOperators& Operators,
                               float& Scale, int32_t ShortFlag, int32_t CornerBin, int32_t N) {
  const int32_t nIn = std::clamp<int32_t>(Profile.InputNumberOfSamples, 0, kMaxSamples);
  const int32_t n = std::min(SampleCount(), Operators.Samples());
  // Clears the output before the input is read, so the two traces must be different arrays.
  std::fill(OutTrace.begin() + 1, OutTrace.begin() + 1 + std::max(nIn, n), 0.0f);
  // About eight periods of the corner frequency: N = 2048 and CornerBin = 226 give 72 lags, or 18
  // with ShortFlag 1. CornerBin is the one left by the last operator built.
  int32_t Lu = RoundToInt(8.0 * N / std::max(CornerBin, 1));
  if (ShortFlag == 1) Lu /= 4;
  // Operators are N lags long: a low corner would reach past them.
  Lu = std::min(std::max(Lu, 3), Operators.Lags());
  for (int32_t d = 1; d <= n; ++d) {
    double sum = 0;
    const int32_t last = std::min(Lu, d);
    for (int32_t k = 1; k <= last; ++k) sum += double(Operators.At(d, k)) * InTrace[size_t(d - k + 1)];
    OutTrace[size_t(d)] = float(sum);
  }
  // Input peak 1000 and output peak 250 give Scale 4. An all-zero output leaves Scale at 0 and is
  // not scaled.
  if (Scale == 0) {
    float mx = 0, my = 0;
    for (int32_t i = 1; i <= n; ++i) {
      mx = std::max(mx, std::fabs(InTrace[size_t(i)]));
      my = std::max(my, std::fabs(OutTrace[size_t(i)]));
    }
    if (my > 0) Scale = mx / my;
  }
  if (Scale != 0)
    for (int32_t i = 1; i <= n; ++i) OutTrace[size_t(i)] *= Scale;
}

bool InverseQDesign::Build(float thr) {
  const CurrentStepState& st = CurrentStep;
  ProfileState& p = Profile;
  float tu = 1, fu = 1;
  TimeUnitsPerBaseTime(tu);
  FrequencyUnitsPerBaseFrequency(fu);
  const float dt = p.TimeIncrement;
  // The helpers below need base units, so the shared interval is changed for the design and put
  // back before returning, also when allocation fails. With tu = 1000, an interval of 0.5 becomes
  // 0.0005.
  p.TimeIncrement = tu != 0 ? dt / tu : dt;
  const float fmax = fu != 0 ? st.CurStepValue1 / fu : st.CurStepValue1;
  float df = 0;
  QCompensationFftSize(N, CornerBin, df, fmax);
  int32_t length = 1;
  QCompensationOperatorLength(length, st.CurStepValue4, st.CurStepValue3, st.CurStepValue2, fmax, thr);
  const bool ok = Operators.Allocate(SampleCount(), N);
  if (ok)
    BuildTimeVariantOperators(Operators, length, CornerBin, df, st.CurStepValue4, st.CurStepValue3, st.CurStepValue2,
                              fmax, thr, st.CurStepParam4, st.CurStepParam2, N);
  p.TimeIncrement = dt;
  return ok;
}

void InverseQDesign::Apply(const FilterArray& InTrace, FilterArray& OutTrace) const {
  // Starting from 0 for each trace matches it to its own input peak, which also absorbs the
  // constant factor of the undivided inverse transform.
  float scale = 0;
  ApplyTimeVariantOperators(InTrace, OutTrace, Operators, scale, CurrentStep.CurStepParam3, CornerBin, N);
}
