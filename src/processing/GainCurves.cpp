#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <array>

#include "processing/GainCurves.h"
#include "core/NumericBasics.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "processing/LaneVector.h"
#include "processing/TimeDomainFilters.h"
#include "processing/TraceKernel.h"
#include "state/TraceBuffers.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"

namespace {

constexpr char kMicroseconds[] = "\xC2\xB5s";  // "µs"
constexpr int32_t kMaxEnsembleNumber = 65000;

int32_t SamplesOf(int64_t n) { return int32_t(std::clamp<int64_t>(n, 0, kMaxSamples)); }

// Every trace of FileName in order, samples[s - 1] = sample s; false when the
// file cannot be opened or holds fewer traces than the header says.
bool ScanFileTraces(const std::string& FileName, const std::function<void(int32_t, const float*)>& Visit) {
  RecordFile f;
  if (!OpenTraceFileForReading(f, FileName)) return false;
  const int64_t N = std::max(Profile.NumberOfTraces, 0);
  const int64_t read = ScanTraceRecords(f, N, SamplesOf(Profile.NumberOfSamples),
                                        [&](int64_t i, const uint8_t*, const float* x) {
                                          Visit(int32_t(i + 1), x);
                                          return true;
                                        });
  return read == N;
}

// The step's time window (1-based, inclusive) or false without one.
bool StepWindow(int32_t& From, int32_t& To) {
  if (!(Profile.TimeIncrement > 0)) return false;
  TimeWindowSamples(From, To);
  return From >= 1 && To >= From;
}

}  // namespace

void GetGainFunctionFactors(const FilterArray& InTrace, FilterArray& /*OutTrace*/, float& AttenuationFactor,
                            bool ShowMessage, float& FrequencyFactor) {
  AttenuationFactor = 1;
  FrequencyFactor = 1;
  const ProfileState& p = Profile;
  const int32_t n = SamplesOf(p.NumberOfSamples);
  const std::string& unit = p.TimeDimension;
  float F = 0;
  if (p.NominalFrequency <= 0 && n >= 1) {
    int32_t peak = 1;
    for (int32_t i = 2; i <= n; ++i)
      if (std::fabs(InTrace[size_t(i)]) > std::fabs(InTrace[size_t(peak)])) peak = i;
    const float sign = SignOfSingle(InTrace[size_t(peak)]);
    int32_t left = peak - 1, right = peak + 1;
    while (left > 1 && SignOfSingle(InTrace[size_t(left)]) == sign) --left;
    while (right < n && SignOfSingle(InTrace[size_t(right)]) == sign) ++right;
    const double c = double(right - left) * double(p.TimeIncrement);
    if (c > 0) F = float(1000.0 / c);
    const bool radar = unit == "ns" || unit == "ps";
    if (ShowMessage) ShowInformation("calculated frequency: " + FormatFixed(F, 9, 0) + (radar ? " MHZ" : " HZ"));
  }
  if (unit == "ns" || unit == "ps" || unit == "ms" || unit == kMicroseconds) {
    AttenuationFactor = unit == "ns" || unit == "ps" ? 0.0115074795f : 0.1150748f;
    if (p.NominalFrequency > 0)
      FrequencyFactor = p.NominalFrequency / 1000;
    else if (F > 0)
      FrequencyFactor = F / 1000;
  } else {
    float perMeter = 1;
    DistanceUnitsPerMeter(perMeter);
    AttenuationFactor = perMeter != 0 ? 1 / perMeter : 1;
  }
}

void ApplyGainFunction(const FilterArray& InTrace, FilterArray& OutTrace, float AttenuationFactor,
                       float FrequencyFactor) {
  const CurrentStepState& st = CurrentStep;
  const double dt = Profile.TimeIncrement;
  const int32_t n = SamplesOf(Profile.InputNumberOfSamples);
  const int64_t s = dt != 0 ? RoundToInt64((double(st.CurStepValue1) - Profile.StartTime) / dt) : 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (i <= s) {
      OutTrace[size_t(i)] = InTrace[size_t(i)];
      continue;
    }
    const double t = dt * double(i - s);
    const double linear = 1 + double(FrequencyFactor) * st.CurStepValue2 * t;
    const double g = std::min(linear * std::exp(std::min(30.0, double(AttenuationFactor) * st.CurStepValue3 * t)),
                              double(st.CurStepValue4));
    OutTrace[size_t(i)] = float(g * InTrace[size_t(i)]);
  }
}

void DivergenceCompensation(const FilterArray& InTrace, FilterArray& OutTrace) {
  const CurrentStepState& st = CurrentStep;
  const double dt = Profile.TimeIncrement;
  const int32_t n = SamplesOf(Profile.NumberOfSamples);
  for (int32_t i = 1; i <= n; ++i) {
    const double x = InTrace[size_t(i)];
    OutTrace[size_t(i)] = st.CurStepParam1 != 0 ? float(x * std::sqrt(std::max(0.0, dt * i)) * st.CurStepValue1)
                                                : float(st.CurStepValue1 * dt * i * x);
  }
}

namespace {

typedef double V4d __attribute__((vector_size(32)));
typedef float V4f __attribute__((vector_size(16)));

// |x| of In[1..n] as doubles into A[1..n].
VORLEN_LANE_CLONES void AgcMagnitudes(const float* In, double* A, int64_t n) {
  for (int64_t i = 1; i <= n; ++i) A[i] = std::fabs(double(In[i]));
}

// The window sums S[1..n] of Lanes traces side by side, each lane the same
// operations as a trace alone: the window of sample i is A[i - h .. i + h],
// the positions 1 - h .. n + h are cut into blocks of its 2h + 1, and a sum is
// the tail of one block (T, per position; 0 where a block starts) plus the
// head of the next, each summed from the window's own magnitudes, so that a
// quiet window after a strong event keeps its value and a window of zeros is
// 0. A block's tail and head are formed in one loop, two chains of additions
// that do not wait on each other. Largest: each lane's largest sum, the first
// of equal ones as max_element takes it.
template <int Lanes>
VORLEN_LANE_INLINE void AgcWindowSumsAs(const double* const* A, double* const* S, double* const* T, int64_t n,
                                        int64_t h, double* Largest) {
  const int64_t L = 2 * h + 1, last = n + h;
  for (int64_t from = 1 - h; from <= last; from += L) {
    const int64_t to = std::min(from + L - 1, last);
    double tail[Lanes] = {}, head[Lanes] = {};
    for (int64_t q = 0; q <= to - from; ++q) {
      const int64_t back = to - q, p = from + q, k = p - h;
      for (int l = 0; l < Lanes; ++l) {
        T[l][back] = back == from ? 0.0 : tail[l] += A[l][back];
        head[l] += A[l][p];
      }
      if (k < 1) continue;
      for (int l = 0; l < Lanes; ++l) {
        const double sum = S[l][k] = T[l][k - h] + head[l];
        Largest[l] = k == 1 || Largest[l] < sum ? sum : Largest[l];
      }
    }
  }
}

VORLEN_LANE_CLONES void AgcWindowSums(const double* A, double* S, double* T, int64_t n, int64_t h, double& Largest) {
  AgcWindowSumsAs<1>(&A, &S, &T, n, h, &Largest);
}

template <int Lanes>
VORLEN_LANE_CLONES void AgcWindowSumLanes(const double* const* A, double* const* S, double* const* T, int64_t n,
                                          int64_t h, double* Largest) {
  AgcWindowSumsAs<Lanes>(A, S, T, n, h, Largest);
}

typedef float V8f __attribute__((vector_size(32)));
using lanes::Load;
using lanes::Store;
using lanes::V8d;
using lanes::V8l;

// Out[i] = In[i] min(limit, scaled / S[i]) where S[i] > 0, else 0, for float samples.
template <class VD, class VF>
VORLEN_LANE_INLINE void AgcApplyAs(const float* In, const double* S, float* Out, int64_t n, double scaled,
                                   double limit) {
  constexpr int64_t W = int64_t(sizeof(VD) / sizeof(double));
  const VD zero{}, lim = zero + limit, sc = zero + scaled;
  int64_t i = 1;
  for (; i + W - 1 <= n; i += W) {
    const VD s = Load<VD>(S + i);
    const VD q = sc / s;
    const VD g = q < lim ? q : lim;
    const VD y = s > zero ? __builtin_convertvector(Load<VF>(In + i), VD) * g : zero;
    Store(Out + i, __builtin_convertvector(y, VF));
  }
  for (; i <= n; ++i) Out[i] = S[i] > 0 ? float(In[i] * std::min(limit, scaled / S[i])) : 0.0f;
}

VORLEN_LANE_CLONES void AgcApplyNarrow(const float* In, const double* S, float* Out, int64_t n, double scaled,
                                       double limit) {
  AgcApplyAs<V4d, V4f>(In, S, Out, n, scaled, limit);
}

VORLEN_LANE_WIDE void AgcApplyWide(const float* In, const double* S, float* Out, int64_t n, double scaled,
                                  double limit) {
  AgcApplyAs<V8d, V8f>(In, S, Out, n, scaled, limit);
}

void AgcApply(const float* In, const double* S, float* Out, int64_t n, double scaled, double limit) {
  if (lanes::HasWideLanes())
    AgcApplyWide(In, S, Out, n, scaled, limit);
  else
    AgcApplyNarrow(In, S, Out, n, scaled, limit);
}

}  // namespace

namespace {

// A trace's magnitudes laid out for the window sums, the block tails beside
// them (T[i] for A[i]) and the sums.
struct AgcTrace {
  std::vector<double> padded, tails, S;
  double *A = nullptr, *T = nullptr;
  double before = 0;
};

// The window of m samples over n of a trace (h on either side, held to what
// the sums can reach) and the gain, as taken from the header variables.
struct AgcSettings {
  int64_t n = 0, m = 0, h = 0, reach = 0;
  float level = 0, peak = 0, maxGain = 0;
  int32_t normalise = 0;
  bool integers = false;  // output rounded as 16-bit samples
};

AgcSettings AgcWindowOf(float Window, int32_t n) {
  AgcSettings w;
  w.n = SamplesOf(n);
  const double dt = Profile.TimeIncrement;
  w.m = dt > 0 && w.n >= 1 ? RoundToInt64(std::clamp(double(Window) / dt, -1e9, 1e9)) : 0;
  w.h = w.m / 2;
  w.reach = std::min<int64_t>(w.h, w.n + 1);
  return w;
}

// |x| laid out from sample 1 - h - 1 to n + h, so that the window sums need
// no tests: positions before the trace stand for the mean of its first h + 1
// samples, those behind it for its last sample. A window wider than the trace
// is held to what the layout can reach.
void AgcLayOut(const FilterArray& InTrace, const AgcSettings& w, AgcTrace& t) {
  const int64_t n = w.n, h = w.h, reach = w.reach;
  t.padded.resize(size_t(n + 2 * reach + 2));
  t.tails.resize(t.padded.size());
  double* A = t.A = t.padded.data() + reach + 1;  // A[i] for i = -reach .. n + reach
  t.T = t.tails.data() + reach + 1;
  AgcMagnitudes(InTrace.data(), A, n);
  double lead = 0;
  for (int64_t i = 1; i <= std::min<int64_t>(h + 1, n); ++i) lead += A[i];
  t.before = lead / double(h + 1);
  for (int64_t i = -reach; i <= 0; ++i) A[i] = t.before;
  for (int64_t i = n + 1; i <= n + reach; ++i) A[i] = A[n];
  t.S.resize(size_t(n) + 1);
}

// The window sums of one trace; returns the largest.
double AgcSums(const AgcSettings& w, AgcTrace& t) {
  const int64_t n = w.n, h = w.h;
  double T = 0;
  if (h <= w.reach) {
    AgcWindowSums(t.A, t.S.data(), t.T, n, h, T);
    return T;
  }
  // A window wider than the trace: every window holds the whole trace, its
  // h - i + 1 places before it and its i + h - n places behind it.
  double total = 0;
  for (int64_t i = 1; i <= n; ++i) total += t.A[i];
  for (int64_t i = 1; i <= n; ++i) {
    const double sum = t.S[size_t(i)] = double(h - i + 1) * t.before + total + double(i + h - n) * t.A[n];
    if (i == 1 || T < sum) T = sum;
  }
  return T;
}

void AgcNormalise(FilterArray& OutTrace, const AgcSettings& w) {
  if (w.normalise != 1) return;
  const int64_t n = w.n;
  float R = 0;
  for (int64_t i = 1; i <= n; ++i) R = std::max(R, std::fabs(OutTrace[size_t(i)]));
  if (R > 0)
    for (int64_t i = 1; i <= n; ++i) OutTrace[size_t(i)] = w.peak * OutTrace[size_t(i)] / R;
}

void AgcOutput(const FilterArray& InTrace, FilterArray& OutTrace, const double* S, double T, const AgcSettings& w) {
  const int64_t n = w.n;
  const double scaled = double(w.level) * T, limit = double(w.maxGain);
  if (w.integers) {
    for (int64_t i = 1; i <= n; ++i) {
      const double s = S[size_t(i)];
      const double y = s > 0 ? InTrace[size_t(i)] * std::min(limit, scaled / s) : 0.0;
      OutTrace[size_t(i)] = float(std::clamp(std::nearbyint(y), -32000.0, 32000.0));
    }
  } else {
    AgcApply(InTrace.data(), S, OutTrace.data(), n, scaled, limit);
  }
  AgcNormalise(OutTrace, w);
}

// Level 0 is taken as 1 and written back.
AgcSettings AgcSettingsFor(float Window, int32_t Normalise, float Peak, float MaxGain, int32_t n, float& Level) {
  AgcSettings w = AgcWindowOf(Window, n);
  if (Level == 0 && Profile.TimeIncrement > 0 && w.n >= 1) Level = 1;
  w.level = Level;
  w.peak = Peak;
  w.maxGain = MaxGain;
  w.normalise = Normalise;
  w.integers = Profile.DataFormatCode == 0 || Profile.DataFormatCode == 2;
  return w;
}

// One trace with settings taken before.
void AgcOneTrace(const FilterArray& InTrace, FilterArray& OutTrace, const AgcSettings& w) {
  if (w.m < 2) {
    std::copy(InTrace.begin() + 1, InTrace.begin() + 1 + w.n, OutTrace.begin() + 1);
    return;
  }
  thread_local AgcTrace t;
  AgcLayOut(InTrace, w, t);
  const double T = AgcSums(w, t);
  AgcOutput(InTrace, OutTrace, t.S.data(), T, w);
}

template <int Lanes>
void AgcSumsInLanes(const AgcSettings& w, AgcTrace* T, double* Largest) {
  const double* A[Lanes];
  double *S[Lanes], *tails[Lanes];
  for (int l = 0; l < Lanes; ++l) A[l] = T[l].A, S[l] = T[l].S.data(), tails[l] = T[l].T;
  AgcWindowSumLanes<Lanes>(A, S, tails, w.n, w.h, Largest);
}

// The AGC of Count (2 .. 8 H) traces at once, H vectors of eight lanes a
// row: row i holds sample i of every trace, so that each lane goes through
// the operations of AgcLayOut, AgcWindowSumsAs and AgcOutput in their order,
// and the tails and heads of H vectors go side by side. Traces move to and
// from the rows as 8x8 blocks transposed in registers.
template <int H>
VORLEN_LANE_INLINE void AgcLanesAs(const FilterArray* const* In, FilterArray* const* Out, int32_t Count,
                                   const AgcSettings& w) {
  constexpr int L = 8 * H;
  const int64_t n = w.n, h = w.h, reach = w.reach;
  // The samples in rows -reach .. n + reach; the rows outside the trace hold
  // magnitudes, so |row| is what AgcLayOut lays out. The tails and sums of a
  // row go beside it, in the other half of its line pair(s), so that no
  // store of a sum is taken for one of the loads ahead of it that share its
  // low address bits.
  thread_local std::vector<double> rows;
  thread_local std::vector<float> zeros, unused;
  rows.resize(size_t(n + 2 * reach + 1) * 2 * L);
  if (zeros.size() < size_t(n) + 8) zeros.assign(size_t(n) + 8, 0.0f);
  unused.resize(size_t(n) + 8);
  double* P = rows.data() + reach * 2 * L;
  const auto row = [P](int64_t i, int v) { return P + 2 * L * i + 8 * v; };
  const auto sumRow = [P](int64_t i, int v) { return P + 2 * L * i + L + 8 * v; };
  const float* from[L];
  float* to[L];
  for (int32_t l = 0; l < L; ++l) {
    from[l] = l < Count ? In[l]->data() : zeros.data();
    to[l] = l < Count ? Out[l]->data() : unused.data();
  }
  const V8l magnitudeBits = V8l{} + 0x7FFFFFFFFFFFFFFFLL;
  const auto abs = [magnitudeBits](V8d v) VORLEN_LANE_INLINE_LAMBDA { return V8d(V8l(v) & magnitudeBits); };

  // Every row is moved first: a block's tail starts at its last row.
  int64_t ready = 0;
  for (; ready + 8 <= n; ready += 8)
    for (int v = 0; v < H; ++v) {
      V8d m[8];
      for (int l = 0; l < 8; ++l) m[l] = __builtin_convertvector(Load<V8f>(from[8 * v + l] + ready + 1), V8d);
      lanes::Transpose(m);
      for (int j = 0; j < 8; ++j) Store(row(ready + 1 + j, v), m[j]);
    }
  for (; ready < n; ++ready)
    for (int l = 0; l < L; ++l) row(ready + 1, 0)[l] = double(from[l][ready + 1]);
  for (int v = 0; v < H; ++v) {
    const V8d last = abs(Load<V8d>(row(n, v)));
    for (int64_t k = n + 1; k <= n + reach; ++k) Store(row(k, v), last);
    V8d lead{};
    for (int64_t k = 1; k <= std::min<int64_t>(h + 1, n); ++k) lead += abs(Load<V8d>(row(k, v)));
    const V8d before = lead / double(h + 1);
    for (int64_t k = -reach; k <= 0; ++k) Store(row(k, v), before);
  }

  // The window sums as AgcWindowSumsAs forms them, with the tails in the sum
  // half of the rows; the sum of sample k takes the place of the tail of row
  // k - h, the one it uses.
  V8d top[H] = {};
  const int64_t length = 2 * h + 1, last = n + h;
  for (int64_t start = 1 - h; start <= last; start += length) {
    const int64_t end = std::min(start + length - 1, last);
    V8d tail[H] = {}, head[H] = {};
    for (int64_t q = 0; q <= end - start; ++q) {
      const int64_t back = end - q, p = start + q, k = p - h;
      for (int v = 0; v < H; ++v) {
        if (back == start) {
          Store(sumRow(back, v), V8d{});
        } else {
          tail[v] += abs(Load<V8d>(row(back, v)));
          Store(sumRow(back, v), tail[v]);
        }
        head[v] += abs(Load<V8d>(row(p, v)));
      }
      if (k < 1) continue;
      for (int v = 0; v < H; ++v) {
        const V8d sum = Load<V8d>(sumRow(k - h, v)) + head[v];
        Store(sumRow(k - h, v), sum);
        top[v] = k == 1 ? sum : top[v] < sum ? sum : top[v];
      }
    }
  }

  const V8d zero{}, limit = zero + double(w.maxGain);
  V8d scaled[H];
  for (int v = 0; v < H; ++v) scaled[v] = double(w.level) * top[v];
  const auto gained = [&](int64_t k, int v) VORLEN_LANE_INLINE_LAMBDA {
    const V8d s = Load<V8d>(sumRow(k - h, v)), q = scaled[v] / s, g = q < limit ? q : limit;
    return s > zero ? Load<V8d>(row(k, v)) * g : zero;
  };
  if (w.integers) {
    for (int64_t k = 1; k <= n; ++k)
      for (int v = 0; v < H; ++v) Store(sumRow(k - h, v), gained(k, v));
    for (int32_t l = 0; l < Count; ++l)
      for (int64_t k = 1; k <= n; ++k)
        to[l][k] = float(std::clamp(std::nearbyint(sumRow(k - h, 0)[l]), -32000.0, 32000.0));
  } else {
    int64_t i = 1;
    for (; i + 7 <= n; i += 8)
      for (int v = 0; v < H; ++v) {
        V8d m[8];
        for (int j = 0; j < 8; ++j) m[j] = gained(i + j, v);
        lanes::Transpose(m);
        for (int l = 0; l < 8; ++l) Store(to[8 * v + l] + i, __builtin_convertvector(m[l], V8f));
      }
    for (; i <= n; ++i)
      for (int v = 0; v < H; ++v) {
        const V8d y = gained(i, v);
        for (int l = 0; l < 8 && 8 * v + l < Count; ++l) to[8 * v + l][i] = float(y[l]);
      }
  }
  for (int32_t l = 0; l < Count; ++l) AgcNormalise(*Out[l], w);
}

VORLEN_LANE_WIDE void AgcLanesWide(const FilterArray* const* In, FilterArray* const* Out, int32_t Count,
                                  const AgcSettings& w) {
  if (Count <= 8)
    AgcLanesAs<1>(In, Out, Count, w);
  else
    AgcLanesAs<2>(In, Out, Count, w);
}

}  // namespace

void ApplyAgcGain(const FilterArray& InTrace, FilterArray& OutTrace, float& Window, int32_t Normalise, float Peak,
                  float MaxGain, int32_t n, float& Level) {
  AgcOneTrace(InTrace, OutTrace, AgcSettingsFor(Window, Normalise, Peak, MaxGain, n, Level));
}

void ApplyAgcGainTraces(const FilterArray* const* InTraces, FilterArray* const* OutTraces, int32_t Count,
                        float& Window, int32_t Normalise, float Peak, float MaxGain, int32_t n, float& Level) {
  Count = std::clamp<int32_t>(Count, 0, kAgcLanes);
  if (Count == 0) return;
  const AgcSettings w = AgcSettingsFor(Window, Normalise, Peak, MaxGain, n, Level);
  if (Count < 2 || w.m < 2 || w.h > w.reach) {
    for (int32_t l = 0; l < Count; ++l) AgcOneTrace(*InTraces[l], *OutTraces[l], w);
    return;
  }
  if (lanes::HasWideLanes()) return AgcLanesWide(InTraces, OutTraces, Count, w);
  thread_local std::array<AgcTrace, kAgcLanes> lanes;
  for (int32_t l = 0; l < Count; ++l) AgcLayOut(*InTraces[l], w, lanes[size_t(l)]);
  double largest[kAgcLanes];
  int32_t l = 0;
  for (; l + 8 <= Count; l += 8) AgcSumsInLanes<8>(w, &lanes[size_t(l)], largest + l);
  for (; l + 4 <= Count; l += 4) AgcSumsInLanes<4>(w, &lanes[size_t(l)], largest + l);
  for (; l + 2 <= Count; l += 2) AgcSumsInLanes<2>(w, &lanes[size_t(l)], largest + l);
  for (; l < Count; ++l) AgcSumsInLanes<1>(w, &lanes[size_t(l)], largest + l);
  for (l = 0; l < Count; ++l) AgcOutput(*InTraces[l], *OutTraces[l], lanes[size_t(l)].S.data(), largest[l], w);
}

void CompensateStripes(const FilterArray& InTrace, FilterArray& OutTrace, int32_t TraceNumber, int32_t n) {
  const CurrentStepState& st = CurrentStep;
  n = SamplesOf(n);
  std::copy(InTrace.begin() + 1, InTrace.begin() + 1 + n, OutTrace.begin() + 1);
  if (TraceNumber < st.CurStepParam3 || TraceNumber > st.CurStepParam4) return;
  const float v4 = std::isfinite(st.CurStepValue4) ? std::clamp(st.CurStepValue4, -1e6f, 1e6f) : 0.0f;
  const int32_t c = std::abs(RoundToInt(v4));
  const auto factor = [&](int64_t q) -> float {
    const int64_t q4 = q % 4, q8 = q % 8;
    switch (c) {
      case 1: return q % 2 == 0 ? st.CurStepValue1 : 1;
      case 2: return q4 == 2 || q4 == 3 ? st.CurStepValue1 : 1;
      case 3: return q4 == 1 || q4 == 2 ? st.CurStepValue1 : 1;
      case 4: return q4 == 0 || q4 == 1 ? st.CurStepValue1 : 1;
      case 5: return q4 == 0 || q4 == 3 ? st.CurStepValue1 : 1;
      case 6: return q4 == 2 ? st.CurStepValue1 : q4 == 3 ? st.CurStepValue2 : q4 == 0 ? st.CurStepValue3 : 1;
      case 7:
        return q8 == 2 || q8 == 7   ? st.CurStepValue1
               : q8 == 3 || q8 == 6 ? st.CurStepValue2
               : q8 == 4 || q8 == 5 ? st.CurStepValue3
                                    : 1;
      default: return 1;
    }
  };
  const int32_t from = std::max(st.CurStepParam1, 1), to = std::min(st.CurStepParam2, n);
  for (int32_t i = from; i <= to; ++i) {
    const int64_t q = v4 < 0 ? int64_t(TraceNumber) : int64_t(i);
    OutTrace[size_t(i)] = factor(q < 0 ? -q : q) * InTrace[size_t(i)];
  }
}

void InterpolateGainCurve(FilterArray& Gains, std::span<const int32_t> Positions, std::span<const float> Values,
                          int32_t Count, bool DecibelValues) {
  const int32_t n = SamplesOf(Profile.NumberOfSamples);
  Count = std::clamp<int32_t>(Count, 0, int32_t(std::min(Positions.size(), Values.size())) - 1);
  if (Count < 1) {
    std::fill(Gains.begin() + 1, Gains.begin() + 1 + n, 1.0f);
    return;
  }
  const auto P = [&](int32_t k) { return Positions[size_t(k)]; };
  const auto G = [&](int32_t k) { return Values[size_t(k)]; };
  int32_t k = 1;
  for (int32_t j = 1; j <= n; ++j) {
    float g = 0;
    if (j <= P(k) || k >= Count) {
      g = G(k);
    } else {
      while (k < Count && P(k + 1) < j) ++k;
      if (k >= Count)
        g = G(k);
      else if (P(k + 1) == P(k))
        g = G(k);
      else
        g = float(double(G(k)) + (double(G(k + 1)) - G(k)) * double(j - P(k)) / double(P(k + 1) - P(k)));
    }
    Gains[size_t(j)] = DecibelValues ? DecibelToFactor(g) : g;
  }
}

float HeaderGainTimeOfSample(int32_t Sample) {
  const ProfileState& p = Profile;
  return float(double(Sample - 1) * p.TimeIncrement + p.StartTime);
}

int32_t HeaderGainSampleOfTime(float Time) {
  const ProfileState& p = Profile;
  const double dt = p.TimeIncrement;
  return dt != 0 ? RoundToInt(std::clamp((double(Time) - p.StartTime) / dt, -2e9, 2e9)) + 1 : 0;
}

void HeaderGainCurveToRemovalRows() {
  ProfileState& p = Profile;
  EditValueTableState& t = EditValueTable;
  p.GainValueCount = std::clamp(p.GainValueCount, 0, 8);
  t.EditValueCount = p.GainValueCount;
  for (int32_t k = 1; k <= p.GainValueCount; ++k) {
    t.EditValueTraceNumbers[size_t(k)] = HeaderGainSampleOfTime(p.GainValueTimes[size_t(k)]);
    t.EditValues[size_t(k)] = -p.GainValueDecibels[size_t(k)];
  }
}

bool ComputeEnergyDecayCurve(const std::string& FileName, float& Scale) {
  EditValueTableState& t = EditValueTable;
  t.EditValueCount = 0;
  const int32_t N = Profile.NumberOfTraces;
  const int32_t n = SamplesOf(Profile.NumberOfSamples);
  if (FileName.empty() || N <= 0) return true;
  const int32_t q = std::max(n / 32000, 1);
  const double dt = Profile.TimeIncrement;
  const bool dewow = Plot.PlotDewow && Plot.PlotDewowWindow > 0;
  int32_t half = 0;
  if (dewow) {
    const int32_t L = dt > 0 ? std::clamp(RoundToInt(std::min(double(Plot.PlotDewowWindow) / dt, 1e9)), 1, 2048) : 1;
    half = L / 2;
  }
  std::vector<double> A(size_t(n) + 1, 0.0);
  auto in = std::make_unique<FilterArray>();
  auto out = std::make_unique<FilterArray>();
  const bool ok = ScanFileTraces(FileName, [&](int32_t, const float* x) {
    const float* s = x;
    if (dewow) {
      std::copy(x, x + n, in->begin() + 1);
      int32_t to = half, from = -half;
      SubtractRunningMean(*in, *out, n, to, from);
      s = out->data() + 1;
    }
    for (int32_t i = 0; i < n; ++i) A[size_t(i) + 1] += std::fabs(double(s[i]));
  });
  if (!ok) return false;
  for (int32_t i = 1; i <= n; ++i) A[size_t(i)] /= double(N);
  // The 21-sample median, ends repeated.
  std::vector<double> M(size_t(n) + 1, 0.0);
  std::array<double, 21> w{};
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t d = -10; d <= 10; ++d) w[size_t(d + 10)] = A[size_t(std::clamp(i + d, 1, n))];
    std::nth_element(w.begin(), w.begin() + 10, w.end());
    M[size_t(i)] = w[10];
  }
  double Mmax = 0;
  for (int32_t i = q; i <= n; i += q) Mmax = std::max(Mmax, std::fabs(M[size_t(i)]));
  for (int32_t i = q; i <= n; i += q) {
    const int32_t row = t.EditValueCount < kMaxEditValues ? ++t.EditValueCount : kMaxEditValues;
    t.GainCurveSamples[size_t(row)] = i;
    t.EditValuePositions[size_t(row)] = M[size_t(i)] > 0 ? float(Scale * Mmax / M[size_t(i)]) : Scale;
  }
  return true;
}

bool MeanAbsoluteAmplitudeInWindow(const std::string& FileName, float& Mean) {
  EditValueTable.EditValueCount = 0;
  int32_t from = 0, to = 0;
  if (FileName.empty() || Profile.NumberOfTraces <= 0 || !StepWindow(from, to)) return true;
  double sum = 0;
  const bool ok = ScanFileTraces(FileName, [&](int32_t, const float* x) {
    for (int32_t i = from; i <= to; ++i) sum += std::fabs(double(x[i - 1]));
  });
  Mean = float(sum / (double(Profile.NumberOfTraces) * double(to - from + 1)));
  return ok;
}

bool MeanAmplitudePerEnsemble(const std::string& FileName, float& Mean, std::vector<float>& PerEnsemble) {
  EditValueTable.EditValueCount = 0;
  PerEnsemble.assign(size_t(kMaxEnsembleNumber) + 1, 0.0f);
  int32_t from = 0, to = 0;
  if (FileName.empty() || Profile.NumberOfTraces <= 0 || !StepWindow(from, to)) return true;
  std::vector<double> sums(PerEnsemble.size(), 0.0);
  std::vector<int64_t> counts(PerEnsemble.size(), 0);
  double total = 0;
  const bool ok = ScanFileTraces(FileName, [&](int32_t, const float* x) {
    double s = 0;
    for (int32_t i = from; i <= to; ++i) s += std::fabs(double(x[i - 1]));
    total += s;
    const int32_t e = CurrentTraceHeader.EnsembleNumber;
    if (e >= 0 && e <= kMaxEnsembleNumber) {
      sums[size_t(e)] += s;
      ++counts[size_t(e)];
    }
  });
  const double width = double(to - from + 1);
  Mean = float(total / (double(Profile.NumberOfTraces) * width));
  for (size_t e = 0; e < sums.size(); ++e)
    if (counts[e] > 0) PerEnsemble[e] = float(sums[e] / (double(counts[e]) * width));
  return ok;
}

bool ComputeLineScaleFactors3D(const std::string& FileName) {
  EditValueTableState& t = EditValueTable;
  t.EditValueCount = 0;
  std::fill(t.EditValues.begin(), t.EditValues.end(), 0.0f);
  std::fill(t.EditValuePositions.begin(), t.EditValuePositions.end(), 0.0f);
  int32_t from = 0, to = 0;
  if (FileName.empty() || Profile.NumberOfTraces <= 0 || !StepWindow(from, to)) return true;
  struct Line {
    int32_t First, Last;
    double Sum;
  };
  // One pass gathers the file's and every line's sums; the factors need the
  // file's mean first, so the rows are written after it.
  std::vector<Line> lines;
  double total = 0;
  int32_t ensemble = 0;
  const bool ok = ScanFileTraces(FileName, [&](int32_t k, const float* x) {
    double s = 0;
    for (int32_t i = from; i <= to; ++i) s += std::fabs(double(x[i - 1]));
    total += s;
    const int32_t e = CurrentTraceHeader.EnsembleNumber;
    if (lines.empty() || e != ensemble) lines.push_back({k, k, 0.0});
    ensemble = e;
    lines.back().Last = k;
    lines.back().Sum += s;
  });
  if (!ok) return false;
  const double width = double(to - from + 1);
  const double overall = total / (double(Profile.NumberOfTraces) * width);
  const auto position = [](int32_t k) {
    return float(double(Profile.ProfileStart) + double(k - 1) * double(Profile.TraceIncrement));
  };
  // Two rows a line: a file of more lines than the table holds stops there.
  for (const Line& l : lines) {
    if (t.EditValueCount + 2 > kMaxEditValues) break;
    const double mean = l.Sum / (double(l.Last - l.First + 1) * width);
    const float factor = mean > 0 ? float(overall / mean) : 1.0f;
    for (const int32_t k : {l.First, l.Last}) {
      const int32_t row = t.AppendRow();
      t.EditValuePositions[size_t(row)] = position(k);
      t.EditValues[size_t(row)] = factor;
    }
  }
  return true;
}
