/*
 * Finds a phase on a trace and moves the trace in whole grid steps so that the phase lies at a
 * reference time. LocatePhase does the search for all callers. The file mean runs it at the native
 * sampling; the single-trace correction and MaxPhaseLocator first run Upsample, then ShiftSamples
 * and Decimate, so shifts finer than one sample survive. Positions count from 1, with 0 for no
 * phase, and position 1 lies at Profile.StartTime. Sample count, interval and start time come from
 * the global Profile, which must describe the input before a call.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "processing/MaxPhase.h"
#include "core/NumericBasics.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "platform/Numbers.h"
#include "processing/TimeDomainFilters.h"
#include "state/TraceBuffers.h"
#include "state/CurrentStep.h"

namespace {

// Below this many samples the phase is located at an eighth of the interval;
// eight times the count then still fits a trace.
constexpr int32_t kUpsampleBelow = 8126;
constexpr int32_t kUpsampleFactor = 8;

int32_t NativeSamples() { return std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples); }

// Values other than -1 and 0 count as 1, so callers need not check the setting.
int32_t NormalPolarity(int32_t p) { return p == -1 || p == 0 ? p : 1; }

// Where the onset search of a phase ends: at the phase's first sample (the
// file means and window medians) or at the smaller sample around the sign
// change (a single trace's correction).
enum class OnsetRule { FirstSample, SmallerNeighbour };

// up[1..k n] := x[1..n] linearly upsampled k times.
void Upsample(const float* x, int32_t n, int32_t k, std::vector<float>& up) {
  up.assign(size_t(k) * size_t(n) + 1, 0.0f);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= k; ++j) {
      // With k = 8, native samples 1, 2, 3 land at 1, 9, 17, and the seven positions between are
      // interpolated. The last sample has no successor and is repeated to fill its k positions.
      const size_t p = size_t(j) + size_t(k) * size_t(i - 1);
      up[p] = i < n ? x[i] + (x[i + 1] - x[i]) * float(j - 1) / float(k) : x[n];
    }
}

// Phase position in x[1..n] at interval dt, 0 when none; Sign := its polarity.
int32_t LocatePhase(const float* x, int32_t n, double dt, float T1, float T2, int32_t Polarity, int32_t Onset,
                    OnsetRule rule, std::vector<float>& work, int32_t& Sign) {
  const int32_t P = NormalPolarity(Polarity);
  const double t0 = Profile.StartTime;
  int32_t from = 1, to = n;
  if (P != 0 && dt > 0) {
    const auto index = [&](double T) {
      // Example: T = 10, t0 = 0, dt = 0.5 gives trunc(20) + 1 = 21. The clamp works on the double,
      // before the conversion to int32_t could overflow.
      return int32_t(std::clamp<double>(std::trunc((T - t0) / dt) + 1, 1, std::max(n, 1)));
    };
    from = index(T1);
    // A window end before its start leaves the one sample at the start.
    to = std::max(index(T2), from);
  }
  int32_t pos = 0;
  Sign = P;
  if (P != 0) {
    // Starting below zero lets the first sample of the wanted sign win, and the strict comparison
    // keeps the earliest of equal peaks. Without a sample of that sign pos stays 0.
    float best = -1;
    for (int32_t i = from; i <= to; ++i)
      if (SignOfSingle(x[i]) == float(P) && std::fabs(x[i]) > best) {
        best = std::fabs(x[i]);
        pos = i;
      }
  } else {
    const float threshold = std::fabs(T1);
    int32_t h = from;
    while (h <= to && std::fabs(x[h]) < threshold) ++h;
    if (h <= to) {
      const float s = SignOfSingle(x[h]);
      Sign = int32_t(s);
      pos = h;
      // The first sample over the threshold only starts the phase; the peak is sought up to the
      // next sign change. Threshold 5 on 2, 6, 9, 7, -3 starts at sample 2 and returns 3.
      for (int32_t i = h + 1; i <= to && SignOfSingle(x[i]) == s; ++i)
        if (std::fabs(x[i]) > std::fabs(x[pos])) pos = i;
    }
  }
  if (Onset != 1 || pos <= 0) return pos;
  const float* s = x;
  if (P == 0) {
    // The onset of a threshold phase is searched on the trace without its wow.
    const int32_t L = dt > 0 && T2 > 0 ? std::clamp(RoundToInt(std::min(1000.0 / T2 / dt, 1e9)), 1, 2048) : 1;
    auto in = std::make_unique<FilterArray>();
    auto out = std::make_unique<FilterArray>();
    std::copy(x + 1, x + 1 + n, in->begin() + 1);
    int32_t hi = L / 2, lo = -(L / 2);
    SubtractRunningMean(*in, *out, n, hi, lo);
    // The filtered trace is copied to the caller's buffer because s is still read after out has
    // gone out of scope.
    work.assign(out->begin(), out->begin() + 1 + n);
    s = work.data();
  }
  int32_t i = pos;
  while (i > 1 && SignOfSingle(s[i - 1]) == float(Sign)) --i;
  // Position 1 has no earlier neighbour; slot 0 holds no sample and must not enter the comparison
  // below.
  if (i == 1) return 1;
  if (rule == OnsetRule::FirstSample) return i;
  // With -0.2 before the change and 0.5 after it, the sample before is taken; on a tie the phase's
  // own first sample stays.
  return std::fabs(s[i - 1]) < std::fabs(s[i]) ? i - 1 : i;
}

// y[1..n] := x shifted up by h samples (h < 0: down), zeros or, with Wrap
// for h >= 0, the leading samples filled in behind.
void ShiftSamples(const float* x, float* y, int32_t n, int64_t h, bool Wrap) {
  h = std::clamp<int64_t>(h, -n, n);
  // The zeros are written before x is read, so x and y must be different arrays.
  std::fill(y + 1, y + 1 + n, 0.0f);
  if (h >= 0) {
    // For n = 10 and h = 3, y[1..7] takes x[4..10]; y[8..10] stays zero or, with Wrap, gets
    // x[1..3].
    for (int64_t i = 1; i <= n - h; ++i) y[i] = x[i + h];
    if (Wrap)
      for (int64_t i = 1; i <= h; ++i) y[n - h + i] = x[i];
  } else {
    for (int64_t j = n; j >= 1 - h; --j) y[j] = x[j + h];
  }
}

// Every k-th sample from the first back at the native sampling.
void Decimate(const std::vector<float>& up, int32_t k, int32_t n, FilterArray& y) {
  // These are the positions where Upsample put the native samples, so a shift of 0 gives the input
  // back.
  for (int32_t i = 1; i <= n; ++i) y[size_t(i)] = up[size_t(i - 1) * size_t(k) + 1];
}

}  // namespace

bool MeanMaxPhaseTime(const std::string& FileName, float& T1, float& T2, bool Quarter, bool Sparse, float& Result,
                      int32_t Onset, int32_t Polarity) {
  const int32_t N = Profile.NumberOfTraces;
  // Nothing to average counts as success, and Result keeps its old value.
  if (FileName.empty() || N <= 0) return true;
  // 450 traces give q = 4, one trace in four; below 200 traces each one is used even with Sparse.
  const int32_t q = Sparse ? std::max(N / 100, 1) : 1;
  const int32_t n = NativeSamples();
  const double dt = Profile.TimeIncrement;
  RecordFile f;
  if (!OpenTraceFileForReading(f, FileName)) return false;
  std::vector<float> work, x(size_t(n) + 1, 0.0f);
  double sum = 0;
  int64_t count = 0;
  const int64_t read = ScanTraceRecords(f, N, n, [&](int64_t i, const uint8_t*, const float* s) {
    if ((i + 1) % q != 0) return true;
    std::copy(s, s + n, x.begin() + 1);
    int32_t sign = 0;
    const int32_t pos = LocatePhase(x.data(), n, dt, T1, T2, Polarity, Onset, OnsetRule::FirstSample, work, sign);
    if (pos > 0) {
      ++count;
      sum += double(pos - 1) * dt + Profile.StartTime;
    }
    return true;
  });
  Result = count > 0 ? float(sum / double(count)) : 0.0f;
  if (Quarter) Result *= 0.25f;
  // A file that ends early returns false, though Result already holds the mean of the traces read.
  return read == N;
}

void CorrectMaxPhase(const FilterArray& InTrace, FilterArray& OutTrace, float& T1, bool Wrap, int32_t& PhaseSign,
                     float& MeanTime, int32_t Onset, bool UseMean, int32_t Polarity, float& T2) {
  const int32_t n = NativeSamples();
  const int32_t k = n < kUpsampleBelow ? kUpsampleFactor : 1;
  const double dt = double(Profile.TimeIncrement) / k;
  const int32_t nk = n * k;
  std::vector<float> up, work, shifted(size_t(nk) + 1, 0.0f);
  Upsample(InTrace.data(), n, k, up);
  PhaseSign = NormalPolarity(Polarity);
  // With UseMean the phase time equals the reference, so the shift below is 0 and no search is
  // made.
  double l = MeanTime;
  if (!UseMean) {
    int32_t sign = PhaseSign;
    const int32_t pos = LocatePhase(up.data(), nk, dt, T1, T2, Polarity, Onset, OnsetRule::SmallerNeighbour, work, sign);
    // Only threshold mode leaves the polarity open; it is then the sign found, or 0 when no sample
    // reached the threshold.
    if (PhaseSign == 0) PhaseSign = sign;
    // A trace without the phase is moved as if its phase lay at time 0.
    l = pos > 0 ? double(pos - 1) * dt + Profile.StartTime : 0.0;
  }
  // A phase at 12 with MeanTime 10 and a native interval of 0.5 (dt = 0.0625) gives h = 32, four
  // native samples towards the start. A phase earlier than MeanTime gives a negative h and moves
  // down.
  const int64_t h = dt > 0 ? RoundToInt64(std::clamp((l - MeanTime) / dt, -1e12, 1e12)) : 0;
  ShiftSamples(up.data(), shifted.data(), nk, h, Wrap);
  std::fill(OutTrace.begin() + 1, OutTrace.begin() + 1 + n, 0.0f);
  Decimate(shifted, k, n, OutTrace);
}

// Sample count and interval are fixed here, while ShiftTo reads Profile.StartTime at each call.
// Create the locator once Profile describes the input, and a new one when the sampling changes.
MaxPhaseLocator::MaxPhaseLocator(float T1, float T2, int32_t Onset, int32_t Polarity)
    : t1_(T1), t2_(T2), onset_(Onset), polarity_(Polarity) {
  const int32_t n = NativeSamples();
  factor_ = n < kUpsampleBelow ? kUpsampleFactor : 1;
  n_ = n * factor_;
  dt_ = double(Profile.TimeIncrement) / factor_;
}

// The position returned is on the upsampled grid: convert it with Interval(), not with the native
// interval. The call overwrites up_ and work_, as ShiftTo does, so one locator cannot serve two
// threads at once.
int32_t MaxPhaseLocator::Locate(const FilterArray& Trace) {
  Upsample(Trace.data(), n_ / factor_, factor_, up_);
  int32_t sign = 0;
  return LocatePhase(up_.data(), n_, dt_, t1_, t2_, polarity_, onset_, OnsetRule::FirstSample, work_, sign);
}

void MaxPhaseLocator::ShiftTo(const FilterArray& Trace, FilterArray& OutTrace, int32_t Position, float FileMeanTime) {
  const int32_t n = n_ / factor_;
  Upsample(Trace.data(), n, factor_, up_);
  const double tm = double(Position - 1) * dt_ + Profile.StartTime;
  const int64_t h = dt_ > 0 ? RoundToInt64(std::clamp((tm - FileMeanTime) / dt_, -1e12, 1e12)) : 0;
  work_.assign(size_t(n_) + 1, 0.0f);
  ShiftSamples(up_.data(), work_.data(), n_, h, false);
  Decimate(work_, factor_, n, OutTrace);
}

bool ShiftToWindowMedianMaxPhase(RecordFile& File, FilterArray& OutTrace, float& T1, bool NoMeanShift,
                                 int32_t LastTrace, int32_t FirstTrace, int32_t CentreTrace, float& MeanShift,
                                 float& FileMeanTime, int32_t Onset, int32_t Polarity, float& T2) {
  const int32_t N = Profile.NumberOfTraces;
  const int32_t n = NativeSamples();
  MaxPhaseLocator locator(T1, T2, Onset, Polarity);
  FirstTrace = std::clamp(FirstTrace, 1, std::max(N, 1));
  LastTrace = std::clamp(LastTrace, 1, std::max(N, 1));
  constexpr int32_t kSlots = 1024;
  std::vector<int32_t> slots(2 * kSlots + 1, 0);
  auto x = std::make_unique<FilterArray>();
  const auto read = [&](int32_t t) {
    LargeSeek(File, t - 1);
    return ReadTraceRecord(File, *x, n);
  };
  double sum = 0;
  int64_t count = 0;
  for (int32_t t = FirstTrace; t <= LastTrace; ++t) {
    if (!read(t)) return false;
    const int32_t pos = locator.Locate(*x);
    if (pos <= 0) continue;
    ++count;
    // Slot 1024 belongs to the centre trace. Traces more than 1024 away still count in the mean
    // but not in the median.
    if (std::abs(t - CentreTrace) <= kSlots) slots[size_t(t - CentreTrace + kSlots)] = pos;
    sum += double(pos - 1) * locator.Interval() + Profile.StartTime;
  }
  const double mean = count > 0 ? sum / double(count) : 0.0;
  // Traces without a phase take part in the median with position 0.
  const int32_t lo = std::clamp(FirstTrace - CentreTrace, -kSlots, kSlots);
  const int32_t hi = std::clamp(LastTrace - CentreTrace, -kSlots, kSlots);
  if (lo <= hi) std::sort(slots.begin() + (lo + kSlots), slots.begin() + (hi + kSlots) + 1);
  // In a window symmetric about the centre the middle slot holds the median after sorting: 40, 0,
  // 44, 42, 41 become 0, 40, 41, 42, 44 and give 41.
  const int32_t median = slots[kSlots];
  // The buffer still holds the last trace of the window, so the centre trace has to be read again.
  if (!read(std::clamp(CentreTrace, 1, std::max(N, 1)))) return false;
  if (!NoMeanShift) MeanShift = float(mean - FileMeanTime);
  locator.ShiftTo(*x, OutTrace, median, FileMeanTime);
  return true;
}

// Works at the native sampling, so the shift is rounded to whole samples: 1.3 at an interval of
// 0.5 moves the trace by 3. InTrace and OutTrace must be different arrays.
void ShiftTraceByTime(const FilterArray& InTrace, FilterArray& OutTrace, float& Shift) {
  const int32_t n = NativeSamples();
  const double dt = Profile.TimeIncrement;
  const int64_t h = dt > 0 ? RoundToInt64(std::clamp(double(Shift) / dt, -1e12, 1e12)) : 0;
  ShiftSamples(InTrace.data(), OutTrace.data(), n, h, false);
}
