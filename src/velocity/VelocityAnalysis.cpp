#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "velocity/VelocityAnalysis.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "core/TraceFile.h"
#include "core/UnitFactors.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "velocity/MoveoutTime.h"
#include "velocity/VelocityModels.h"

namespace {

// Times this far beyond the trace are no sample at all (and no overflow).
constexpr double kFarBeyond = 1000000.0;

inline int32_t AnalysisSampleAt(double t, const TNmoGather& g) {
  if (std::fabs(t / g.TimeIncrement) >= kFarBeyond) return 0;
  return MoveoutSampleIndex(t, g.StartTime, g.TimeIncrement, g.Samples);
}

// Squared offset of trace k in base distance units.
double SquaredOffset(const TNmoGather& g, double CmpPosition, int32_t k, const TNmoUnits& u) {
  const double x = g.ProfileStart - CmpPosition + double(k - 1) * g.TraceIncrement;
  const double y = g.SourceReceiverDistance;
  return (x * x + y * y) / (u.DistanceFactor * u.DistanceFactor);
}

double SignedOffset(const TNmoGather& g, double CmpPosition, int32_t k, const TNmoUnits& u) {
  const double x = g.ProfileStart - CmpPosition + double(k - 1) * g.TraceIncrement;
  const double y = g.SourceReceiverDistance;
  const double r = std::sqrt(x * x + y * y) / u.DistanceFactor;
  return x < 0 ? -r : r;
}

// Zero-offset time of window element a; the analyses take no negative time.
inline double ElementTime(const TNmoGather& g, int32_t a) {
  const double t0 = MoveoutSampleTime(a, g.StartTime, g.TimeIncrement);
  return t0 < 0 ? 0 : t0;
}

// x + 1.5 * 2^52 keeps no fraction for |x| < 2^51, negative x too, so the
// addition rounds to the nearest integer, halves to even, in vector lanes.
// (2^52 alone rounds to halves below 0: a position of -0.3, which the time
// rule puts on the first sample, would fall before the trace.)
constexpr double kRoundingShift = 0x1.8p52;

// Rounded sample positions are formed with the reciprocal of dt; that differs
// from the quotient only where a position lies within a few units in the last
// place of a half, so such a position is flagged and its row redone with the
// division. Positions of 2^51 and beyond lie outside every trace anyway. A
// 0/1 word, so that the loops can or it together in vector lanes.
inline uint64_t NearHalf(double x, double r) { return uint64_t(0.5 - std::fabs(x - r) <= std::fabs(x) * 0x1p-50); }

// Index[e] := the sample position (0-based, rounded, halves to even) of time
// sqrt(T0Squared[e] + Q), Samples where that lies outside the trace (the
// padded zero behind it). The loop vectorises (the file is built without
// errno and trapping math, and without contraction so that every clone
// rounds alike). True when a position needs the division (see NearHalf).
__attribute__((target_clones("avx512f", "avx2", "default"))) bool MoveoutIndices(
    const double* T0Squared, double Q, double Start, double InvDt, double Samples, size_t Count, int32_t* Index) {
  uint64_t near = 0;
  for (size_t e = 0; e < Count; ++e) {
    const double x = (std::sqrt(T0Squared[e] + Q) - Start) * InvDt;
    const double r = (x + kRoundingShift) - kRoundingShift;
    near |= NearHalf(x, r);
    const double above = r >= 0 ? r : Samples;
    Index[e] = int32_t(above < Samples ? above : Samples);
  }
  return near != 0;
}

__attribute__((target_clones("avx512f", "avx2", "default"))) void MoveoutIndicesByDivision(
    const double* T0Squared, double Q, double Start, double Dt, double Samples, size_t Count, int32_t* Index) {
  for (size_t e = 0; e < Count; ++e) {
    const double x = (std::sqrt(T0Squared[e] + Q) - Start) / Dt;
    const double r = (x + kRoundingShift) - kRoundingShift;
    const double above = r >= 0 ? r : Samples;
    Index[e] = int32_t(above < Samples ? above : Samples);
  }
}

typedef double V8d __attribute__((vector_size(64)));
typedef float V8f __attribute__((vector_size(32)));

// Out[i] := the semblance Num[i] / Den[i] (0 where Den[i] is not above 0)
// over Traces, as a single, and Min and Max take in each Out[i] as std::min
// and std::max one after the other do. Eight at a time: the values are never
// -0 and a NaN is passed over either way, so extremes taken lane by lane and
// then together are the same.
__attribute__((target_clones("avx512f", "avx2", "default"))) void SemblanceRow(const double* Num, const double* Den,
                                                                              double Traces, size_t Count, float* Out,
                                                                              float& Min, float& Max) {
  float low = Min, high = Max;
  size_t i = 0;
  if (Count >= 8) {
    V8f lows = V8f{} + low, highs = V8f{} + high;
    for (; i + 8 <= Count; i += 8) {
      V8d num, den;
      std::memcpy(&num, Num + i, sizeof num);
      std::memcpy(&den, Den + i, sizeof den);
      V8d value = den > 0 ? num / den : V8d{};
      value /= Traces;
      const V8f out = __builtin_convertvector(value, V8f);
      std::memcpy(Out + i, &out, sizeof out);
      lows = out < lows ? out : lows;
      highs = highs < out ? out : highs;
    }
    for (int l = 0; l < 8; ++l) {
      low = std::min(low, lows[l]);
      high = std::max(high, highs[l]);
    }
  }
  for (; i < Count; ++i) {
    double value = Den[i] > 0 ? Num[i] / Den[i] : 0.0;
    value /= Traces;
    Out[i] = float(value);
    low = std::min(low, Out[i]);
    high = std::max(high, Out[i]);
  }
  Min = low;
  Max = high;
}

// S[e] += the samples at Index[j][e] of Trace[j], j = 0..N - 1 in this
// order, Q[e] += their squares: the sums of N traces one after the other,
// with one load and store of S and Q for the N.
template <int N>
void AddMoveoutSamples(const int32_t* const* Index, const float* const* Trace, size_t Count, double* S, double* Q) {
  for (size_t e = 0; e < Count; ++e) {
    double s = S[e], q = Q[e];
    for (int j = 0; j < N; ++j) {
      const double value = Trace[j][Index[j][e]];
      s += value;
      q += value * value;
    }
    S[e] = s;
    Q[e] = q;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VORLEN_SEMBLANCE_WIDE 1
bool HasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                          __builtin_cpu_supports("avx512dq");
  return has;
}

#define VORLEN_WIDE_TARGET __attribute__((target("avx512f,avx512vl,avx512dq")))
// GCC 12 takes the undefined lanes its own 512-bit intrinsics start from for
// uninitialised values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// The positions of MoveoutIndices for eight elements (lanes) at squared
// times A, with the same operations, but -16 for one before the trace (each
// of them reads a zero of the padded traces).
VORLEN_WIDE_TARGET inline __m256i MoveoutIndicesExact(__m512d A, __mmask8 Lanes, __m512d Start, __m512d InvDt,
                                                      __m512d Dt, __m512d Samples) {
  const __m512d shift = _mm512_set1_pd(kRoundingShift);
  const __m512d moved = _mm512_sub_pd(_mm512_sqrt_pd(A), Start);
  __m512d x = _mm512_mul_pd(moved, InvDt);
  __m512d r = _mm512_sub_pd(_mm512_add_pd(x, shift), shift);
  const __m512d distance = _mm512_sub_pd(_mm512_set1_pd(0.5), _mm512_abs_pd(_mm512_sub_pd(x, r)));
  // A position near a half takes the division for its eight elements: where
  // none is near, the reciprocal's positions are the quotient's (NearHalf).
  if (_mm512_cmp_pd_mask(distance, _mm512_mul_pd(_mm512_abs_pd(x), _mm512_set1_pd(0x1p-50)), _CMP_LE_OQ) & Lanes) {
    x = _mm512_div_pd(moved, Dt);
    r = _mm512_sub_pd(_mm512_add_pd(x, shift), shift);
  }
  // A position that is not a number takes the second operand, -16.
  return _mm512_cvttpd_epi32(_mm512_min_pd(_mm512_max_pd(r, _mm512_set1_pd(-16)), Samples));
}

// Sixteen elements from e of AddAllMoveoutSamplesWide (below) and their sums; none past Count.
struct WideBlock {
  __mmask8 lanesA, lanesB;
  __mmask16 lanes, notTiny;
  __m512d squaredA, squaredB, sumA, squaresA, sumB, squaresB;
  __m512 squared;
  float bound;
  size_t e;
};

struct WideConstants {
  __m512d start, inverse, dt, samples;
  __m512 startOverDt, inverseF, tiny, absMask;
  __m512i samplesI, beforeI;
  float blockScale;
};

VORLEN_WIDE_TARGET inline void StartWideBlock(WideBlock& k, const WideConstants& c, const double* T0Squared,
                                              const float* T0SquaredSingle, size_t e, size_t Count) {
  const size_t left = e < Count ? Count - e : 0;
  k.e = e;
  k.lanesA = left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1u);
  k.lanesB = left >= 16 ? __mmask8(0xFF) : left <= 8 ? __mmask8(0) : __mmask8((1u << (left - 8)) - 1u);
  k.lanes = __mmask16(k.lanesA | (unsigned(k.lanesB) << 8));
  k.squaredA = _mm512_maskz_loadu_pd(k.lanesA, T0Squared + e);
  k.squaredB = _mm512_maskz_loadu_pd(k.lanesB, T0Squared + e + 8);
  k.squared = _mm512_maskz_loadu_ps(k.lanes, T0SquaredSingle + e);
  // The squared times never decrease along the elements: the last one's is the largest.
  k.bound = left > 0 ? std::sqrt(T0SquaredSingle[e + std::min<size_t>(left, 16) - 1]) * c.blockScale : 0.0f;
  // Lanes outside count as sure; a tiny squared time is sure only with a trace's TraceQ not tiny.
  k.notTiny = __mmask16(_mm512_cmp_ps_mask(k.squared, c.tiny, _CMP_GE_OQ) | ~k.lanes);
  k.sumA = k.squaresA = k.sumB = k.squaresB = _mm512_setzero_pd();
}

// The samples at Positions (-16 .. Samples) where an estimate is not sure
// (Sure clear): there by the double rule instead, formed only for the eight
// lanes (A or B) that need it. Such positions may lie anywhere (extreme
// times move by more than dt from one element to the next): one read of 32
// where they lie within those of the first, else gathered.
VORLEN_WIDE_TARGET __attribute__((noinline)) __m512 UnsureSamples(const WideBlock& k, const WideConstants& c,
                                                                  double q, __mmask16 Sure, __m512i Positions,
                                                                  const float* trace) {
  const __m512d qd = _mm512_set1_pd(q);
  __m512i exact = Positions;
  if (__mmask8(Sure) != 0xFF)
    exact = _mm512_inserti64x4(exact,
                               MoveoutIndicesExact(_mm512_add_pd(k.squaredA, qd), k.lanesA, c.start, c.inverse, c.dt,
                                                   c.samples),
                               0);
  if (__mmask8(Sure >> 8) != 0xFF)
    exact = _mm512_inserti64x4(exact,
                               MoveoutIndicesExact(_mm512_add_pd(k.squaredB, qd), k.lanesB, c.start, c.inverse, c.dt,
                                                   c.samples),
                               1);
  Positions = _mm512_mask_blend_epi32(Sure, exact, Positions);
  const int32_t first = _mm_cvtsi128_si32(_mm512_castsi512_si128(Positions));
  const __m512i offset = _mm512_sub_epi32(Positions, _mm512_set1_epi32(first));
  if (_mm512_mask_cmpgt_epu32_mask(k.lanes, offset, _mm512_set1_epi32(31)) == 0)
    return _mm512_permutex2var_ps(_mm512_loadu_ps(trace + first), offset, _mm512_loadu_ps(trace + first + 16));
  const __m256 valuesA =
      _mm256_mmask_i32gather_ps(_mm256_setzero_ps(), k.lanesA, _mm512_castsi512_si256(Positions), trace, 4);
  const __m256 valuesB =
      _mm256_mmask_i32gather_ps(_mm256_setzero_ps(), k.lanesB, _mm512_extracti64x4_epi64(Positions, 1), trace, 4);
  return _mm512_insertf32x8(_mm512_castps256_ps512(valuesA), valuesB, 1);
}

// Trace p's samples of the block added to its sums. Limit: the block's
// limit of a sure fraction for the trace; QSure: 0xFFFF where the trace's
// TraceQ is not tiny, else 0.
VORLEN_WIDE_TARGET inline __attribute__((always_inline)) void AddWideTrace(WideBlock& k, const WideConstants& c,
                                                                           float qf, double q, const float* Limit,
                                                                           __mmask16 QSure, const float* trace) {
  const __m512 both = _mm512_add_ps(k.squared, _mm512_set1_ps(qf));
  // Fused: an estimate only picks between positions the exact rule gives.
  const __m512 x = _mm512_fmsub_ps(_mm512_sqrt_ps(both), c.inverseF, c.startOverDt);
  // x less its nearest integer, exactly.
  const __m512 fraction = _mm512_reduce_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __mmask16 sure =
      __mmask16(_mm512_cmp_ps_mask(_mm512_and_ps(fraction, c.absMask), _mm512_set1_ps(*Limit), _CMP_LT_OQ) |
                ~k.lanes) &
      (k.notTiny | QSure);
  // Before the trace (negative) a zero at -16, at or beyond its end one at Samples.
  const __m512i positions = _mm512_min_epi32(
      _mm512_max_epi32(_mm512_cvt_roundps_epi32(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC), c.beforeI),
      c.samplesI);
  __m512 values;
  if (__builtin_expect(sure == 0xFFFF, 1)) {
    // Each position is the exact rule's, so inside the trace the positions
    // never decrease and lie within 16 samples of the first (the moveout
    // time grows by at most dt from one element to the next: with the
    // estimates sure, the times are far too short for their rounding to
    // matter), and those outside it keep that. So all lie in the first's
    // run of sixteen samples and the next, read whole; a position picks its
    // sample by its low five bits, the run with bit 4 clear being the first
    // operand. (Lanes past Count pick any of them.)
    const int32_t first = _mm_cvtsi128_si32(_mm512_castsi512_si128(positions));
    values = _mm512_permutex2var_ps(_mm512_loadu_ps(trace + ((first + 16) & ~31)), positions,
                                    _mm512_loadu_ps(trace + ((first & ~31) | 16)));
  } else {
    values = UnsureSamples(k, c, q, sure, positions, trace);
  }
  const __m256 valuesA = _mm512_castps512_ps256(values);
  const __m256 valuesB = _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(values), 1));
  const __m512d a = _mm512_cvtps_pd(valuesA), b = _mm512_cvtps_pd(valuesB);
  k.sumA = _mm512_add_pd(k.sumA, a);
  k.sumB = _mm512_add_pd(k.sumB, b);
  // The square of a single is exact in double: fused, the sum rounds as the separate addition does.
  k.squaresA = _mm512_fmadd_pd(a, a, k.squaresA);
  k.squaresB = _mm512_fmadd_pd(b, b, k.squaresB);
}

VORLEN_WIDE_TARGET inline void StoreWideBlock(const WideBlock& k, double* S, double* Q) {
  _mm512_mask_storeu_pd(S + k.e, k.lanesA, k.sumA);
  _mm512_mask_storeu_pd(Q + k.e, k.lanesA, k.squaresA);
  _mm512_mask_storeu_pd(S + k.e + 8, k.lanesB, k.sumB);
  _mm512_mask_storeu_pd(Q + k.e + 8, k.lanesB, k.squaresB);
}

// MoveoutIndices and AddMoveoutSamples for all traces, sixteen elements at a
// time: S[e] and Q[e] (e < Count) get the sums of the samples at the moveout
// positions of every trace p (squared offset over squared velocity
// TraceQ[p]), added in trace order as the group passes add them, the sums
// held in registers from the first trace to the last.
//
// A position is first estimated in single precision (T0SquaredSingle holds
// the squared times as singles, TraceQSingle the TraceQ): the root times the
// inverse of dt less the start times it (formed once), in one fused step,
// with a bound on its error: where every estimate of the sixteen lies
// further than that bound from a half, each rounds to the integer the exact
// rule gives, and the double computation is left out. The error of an
// estimate is below 4.01 * 2^-24 (sqrt A + |start|) / dt (A the squared
// time: 2 units of 2^-24 sqrt A / dt from the squares' rounding to singles,
// their sum and the root, 2 of |start| / dt from the start's rounding and
// its product with the inverse, 1 from the inverse's rounding and 1 from the
// fused step, the double rule's own error far below 0.01). The bound taken,
// 5 * 2^-24 (sqrt T0 + sqrt TraceQ + |start|) / dt plus 2^-20, is larger
// (sqrt A <= sqrt T0 + sqrt TraceQ, T0 the largest squared time of the
// sixteen; the roundings in forming it are far below the margin of almost
// a unit), and in two parts: that of the sixteen, TraceBound[p] of the trace
// (formed by the caller). A huge, tiny or non-finite estimate fails it.
VORLEN_WIDE_TARGET void AddAllMoveoutSamplesWide(const double* T0Squared, const float* T0SquaredSingle,
                                                 const double* TraceQ, const float* TraceQSingle,
                                                 const float* TraceBound, const uint16_t* TraceQSure,
                                                 float* Limits, const float* const* Trace, size_t Traces,
                                                 double Start, double InvDt, double Dt, double Samples, size_t Count,
                                                 double* S, double* Q) {
  WideConstants c;
  c.start = _mm512_set1_pd(Start);
  c.inverse = _mm512_set1_pd(InvDt);
  c.dt = _mm512_set1_pd(Dt);
  c.samples = _mm512_set1_pd(Samples);
  c.startOverDt = _mm512_set1_ps(float(Start) * float(InvDt));
  c.inverseF = _mm512_set1_ps(float(InvDt));
  c.tiny = _mm512_set1_ps(0x1p-100f);
  c.absMask = _mm512_castsi512_ps(_mm512_set1_epi32(0x7FFFFFFF));
  c.samplesI = _mm512_set1_epi32(int32_t(Samples));
  c.beforeI = _mm512_set1_epi32(-16);
  c.blockScale = float(InvDt) * 0x1.4p-22f;
  // Two blocks side by side: their chains overlap (a second one past Count has no lanes).
  for (size_t e = 0; e < Count; e += 32) {
    WideBlock x, y;
    StartWideBlock(x, c, T0Squared, T0SquaredSingle, e, Count);
    StartWideBlock(y, c, T0Squared, T0SquaredSingle, e + 16, Count);
    // The limits of both for every trace at once, out of the trace loop.
    float *limitsX = Limits, *limitsY = Limits + Traces;
    for (size_t p = 0; p < Traces; ++p) {
      limitsX[p] = 0.5f - (x.bound + TraceBound[p]);
      limitsY[p] = 0.5f - (y.bound + TraceBound[p]);
    }
    for (size_t p = 0; p < Traces; ++p) {
      AddWideTrace(x, c, TraceQSingle[p], TraceQ[p], limitsX + p, TraceQSure[p], Trace[p]);
      AddWideTrace(y, c, TraceQSingle[p], TraceQ[p], limitsY + p, TraceQSure[p], Trace[p]);
    }
    StoreWideBlock(x, S, Q);
    StoreWideBlock(y, S, Q);
  }
}
#pragma GCC diagnostic pop
#else
#define VORLEN_SEMBLANCE_WIDE 0
#endif

void MirrorClosingRow(TNmoModel& m) {
  if (m.Count >= 1 && m.Count + 1 <= kVelocityModelRows) {
    m.Depths[size_t(m.Count + 1)] = m.Depths[size_t(m.Count)];
    m.Velocities[size_t(m.Count + 1)] = m.Velocities[size_t(m.Count)];
  }
}

}  // namespace

bool ReadNmoGather(const std::string& DataFileName, TNmoGather& Gather) {
  Gather = TNmoGather{};
  const int32_t ns = Profile.NumberOfSamples, traces = Profile.NumberOfTraces;
  if (ns < 1 || ns > kMaxSamples || traces < 1) return false;
  RecordFile f;
  if (!OpenTraceFileForReading(f, DataFileName)) return false;
  if (!CheckTraceFileLength(f, traces, DataFileName)) return false;
  Gather.Samples = ns;
  Gather.Traces = traces;
  Gather.StartTime = Profile.StartTime;
  Gather.TimeIncrement = Profile.TimeIncrement;
  Gather.ProfileStart = Profile.ProfileStart;
  Gather.TraceIncrement = Profile.TraceIncrement;
  Gather.SourceReceiverDistance = Profile.SourceReceiverDistance;
  try {
    Gather.Values.resize(size_t(ns) * size_t(traces));
    Gather.HeaderOffsets.resize(size_t(traces));
    Gather.HeaderDistances.resize(size_t(traces));
  } catch (const std::bad_alloc&) {
    ShowErrorAbort("not enough memory");
    Gather = TNmoGather{};
    return false;
  }
  auto data = std::make_unique<FilterArray>();
  for (int32_t k = 1; k <= traces; ++k) {
    if (!ReadTraceRecord(f, *data, ns)) {
      ShowErrorAbort(ShortTraceFileMessage(DataFileName));
      Gather = TNmoGather{};
      return false;
    }
    std::copy(data->begin() + 1, data->begin() + 1 + ns, Gather.Values.begin() + ptrdiff_t(k - 1) * ns);
    const TTraceRecordWithSamples& h = CurrentTraceHeader;
    const double dx = h.ShotX - h.ReceiverX, dy = h.ShotY - h.ReceiverY, dz = h.ShotZ - h.ReceiverZ;
    Gather.HeaderOffsets[size_t(k - 1)] = std::sqrt(dx * dx + dy * dy + dz * dz);
    Gather.HeaderDistances[size_t(k - 1)] = h.Distance;
  }
  return true;
}

bool HeaderOffsetsIrregular(const TNmoGather& g) {
  const int32_t n = g.Traces;
  const double dx = g.TraceIncrement;
  if (n < 3 || g.HeaderDistances.size() < size_t(n) || !(std::fabs(dx) > 0)) return false;
  const auto position = [&](int32_t k) { return g.ProfileStart + double(k - 1) * dx; };
  const auto off = [&](int32_t k) { return std::fabs(g.HeaderDistances[size_t(k - 1)] - position(k)); };
  const double ends = 0.01 * std::fabs(dx);
  if (off(1) > ends || off(n) > ends) return false;
  for (int32_t k = 2; k < n; ++k)
    if (off(k) > 0.5 * std::fabs(dx)) return true;
  return false;
}

TNmoUnits CurrentNmoUnits() {
  TNmoUnits u;
  float distance = 1, time = 1, base = 1;
  std::string caption;
  DimensionFactors(distance, time, caption, true);
  DistanceUnitsPerBaseUnit(base);
  u.VelocityFactor = time > 0 ? time : 1;
  u.DistanceFactor = base > 0 ? base : 1;
  return u;
}

int32_t TrialVelocityCount(const TAnalysisSettings& s) {
  if (!(s.VelocityStep > 0)) return 0;
  const double n = std::nearbyint((double(s.MaxVelocity) - s.MinVelocity) / s.VelocityStep) + 1;
  return n >= 1 && n < 1e7 ? int32_t(n) : 0;
}

std::vector<int32_t> SelectedAnalysisTraces(const TAnalysisSettings& s, int32_t Traces) {
  std::vector<int32_t> out;
  const int32_t first = s.FirstTrace < 2 ? 1 : s.FirstTrace;
  const int32_t last = s.LastTrace > Traces ? Traces : s.LastTrace;
  const int32_t step = s.TraceStep < 1 ? 1 : s.TraceStep;
  if (step > Traces) return out;
  for (int32_t k = step; k <= last; k += step)
    if (k >= first) out.push_back(k);
  return out;
}

void PadAnalysisTraces(const TNmoGather& g, const std::vector<int32_t>& Traces, TMoveoutWindowData& out) {
  // Sixteen zeros before a trace and at least 32 behind it: a window of 32
  // samples read from any position -16 .. Samples stays on zeros and the
  // trace; whole runs of sixteen, so that every trace starts on 64 bytes.
  out.Stride = (g.Samples + 48 + 15) / 16 * 16;
  out.Values.assign(Traces.size() * size_t(out.Stride) + 16, 0.0f);
  const size_t misaligned = (reinterpret_cast<uintptr_t>(out.Values.data()) / sizeof(float)) % 16;
  out.Front = (16 - misaligned) % 16 + 16;
  for (size_t p = 0; p < Traces.size(); ++p) {
    const float* in = g.Trace(Traces[p]);
    std::copy(in, in + g.Samples, out.Values.begin() + ptrdiff_t(out.Front + p * size_t(out.Stride)));
  }
}


void SumMoveoutWindow(int32_t Mode, const TNmoGather& g, const TAnalysisSettings& s,
                      const std::vector<int32_t>& Traces, TMoveoutWindowData& d, double Velocity, int32_t Window,
                      std::vector<double>& Numerator, std::vector<double>& Denominator, std::vector<double>& Output,
                      bool Wide) {
  const int32_t ns = g.Samples, W = std::max(Window, 1);
  // Elements a of all windows: mode 1 centres the window on the sample,
  // mode 2 starts it there.
  const int32_t firstOffset = Mode == kSemblance ? -(W / 2) : 0;
  const int32_t aFirst = 1 + firstOffset, aLast = ns + firstOffset + W - 1;
  const size_t elements = size_t(aLast - aFirst + 1);
  std::vector<double>&S = d.S, &Q = d.Q, &t0Squared = d.T0Squared;
  // The same for every trial velocity (the window length and mode are too).
  if (t0Squared.size() != elements || d.T0First != aFirst) {
    d.T0First = aFirst;
    t0Squared.resize(elements);
    d.T0SquaredSingle.resize(elements);
    for (size_t e = 0; e < elements; ++e) {
      const double t = ElementTime(g, aFirst + int32_t(e));
      t0Squared[e] = t * t;
      d.T0SquaredSingle[e] = float(t0Squared[e]);
    }
  }
  const double v = Velocity, start = g.StartTime, dt = g.TimeIncrement, samples = double(g.Samples);
  const double inverse = 1.0 / dt;
  const auto traceQ = [&](size_t p) {
    return v > 0 ? SquaredOffset(g, s.CmpPosition, Traces[p], s.Units) / (v * v) : 0.0;
  };
  // Two passes per group of four traces: the sample of every element
  // (vectorised), then the sums of the four, trace after trace as one at a
  // time would add them.
  const auto inGroups = [&] {
    S.assign(elements, 0.0);
    Q.assign(elements, 0.0);
    constexpr size_t kGroup = 4;
    std::vector<int32_t>& index = d.Index;
    index.resize(kGroup * elements);
    for (size_t p = 0; p < Traces.size(); p += kGroup) {
      const size_t n = std::min(kGroup, Traces.size() - p);
      const int32_t* indices[kGroup];
      const float* traces[kGroup];
      for (size_t j = 0; j < n; ++j) {
        const double q = traceQ(p + j);
        int32_t* out = index.data() + j * elements;
        if (MoveoutIndices(t0Squared.data(), q, start, inverse, samples, elements, out))
          MoveoutIndicesByDivision(t0Squared.data(), q, start, dt, samples, elements, out);
        indices[j] = out;
        traces[j] = d.Trace(p + j);
      }
      switch (n) {
        case 4: AddMoveoutSamples<4>(indices, traces, elements, S.data(), Q.data()); break;
        case 3: AddMoveoutSamples<3>(indices, traces, elements, S.data(), Q.data()); break;
        case 2: AddMoveoutSamples<2>(indices, traces, elements, S.data(), Q.data()); break;
        default: AddMoveoutSamples<1>(indices, traces, elements, S.data(), Q.data()); break;
      }
    }
  };
#if VORLEN_SEMBLANCE_WIDE
  if (Wide && HasWideVectors()) {
    // The kernel stores every element's sums.
    S.resize(elements);
    Q.resize(elements);
    d.TraceQ.resize(Traces.size());
    d.TraceQSingle.resize(Traces.size());
    d.TraceBound.resize(Traces.size());
    d.TraceQSure.resize(Traces.size());
    d.TraceLimits.resize(2 * Traces.size());
    d.TracePointers.resize(Traces.size());
    // The trace's part of the kernel's bound on the error of its estimates
    // (the sixteen's is added there), 2^-20 for the rounding of the bound
    // and of its difference to a half.
    const float traceScale = float(inverse) * 0x1.4p-22f, startSize = std::fabs(float(start));
    for (size_t p = 0; p < Traces.size(); ++p) {
      d.TraceQ[p] = traceQ(p);
      d.TraceQSingle[p] = float(d.TraceQ[p]);
      d.TraceBound[p] = (std::sqrt(d.TraceQSingle[p]) + startSize) * traceScale + 0x1p-20f;
      d.TraceQSure[p] = d.TraceQSingle[p] >= 0x1p-100f ? 0xFFFF : 0;
      d.TracePointers[p] = d.Trace(p);
    }
    AddAllMoveoutSamplesWide(t0Squared.data(), d.T0SquaredSingle.data(), d.TraceQ.data(), d.TraceQSingle.data(),
                             d.TraceBound.data(), d.TraceQSure.data(), d.TraceLimits.data(), d.TracePointers.data(),
                             Traces.size(), start, inverse, dt, samples, elements, S.data(), Q.data());
  } else {
    inGroups();
  }
#else
  (void)Wide;
  inGroups();
#endif
  // Window sums from partial sums restarted every W elements: a window is
  // the tail of one block plus the head of the next, sums of at most W terms
  // each. Differences of running sums over the whole trace would cancel, and
  // a quiet window after a strong event came out as noise (semblance above 1).
  const bool semblance = Mode == kSemblance;
  const size_t w = size_t(W);
  std::vector<double>&headA = d.SumA, &headB = d.SumB, &tailA = d.TailA, &tailB = d.TailB;
  for (std::vector<double>* sums : {&headA, &tailA}) sums->resize(elements);
  for (std::vector<double>* sums : {&headB, &tailB}) sums->resize(semblance ? elements : 0);
  // Mode 1 sums S^2 and Q apart, mode 2 their difference element by element.
  const auto valueA = [&](size_t e) { return semblance ? S[e] * S[e] : S[e] * S[e] - Q[e]; };
  for (size_t from = 0; from < elements; from += w) {
    const size_t to = std::min(from + w, elements);
    double a = 0, b = 0;
    for (size_t e = from; e < to; ++e) {
      a += valueA(e);
      headA[e] = a;
      if (semblance) headB[e] = b += Q[e];
    }
    a = b = 0;
    for (size_t e = to; e-- > from;) {
      a += valueA(e);
      tailA[e] = a;
      if (semblance) tailB[e] = b += Q[e];
    }
  }
  // The loop below writes every sample of the mode's outputs; the other mode's stay zero.
  for (std::vector<double>* written : {&Numerator, &Denominator}) {
    if (semblance)
      written->resize(size_t(ns));
    else
      written->assign(size_t(ns), 0.0);
  }
  if (semblance)
    Output.assign(size_t(ns), 0.0);
  else
    Output.resize(size_t(ns));
  // Window i (0-based) runs over elements i .. i + W - 1.
  const auto window = [&](const std::vector<double>& head, const std::vector<double>& tail, size_t i) {
    return i % w == 0 ? head[i + w - 1] : tail[i] + head[i + w - 1];
  };
  for (size_t i = 0; i < size_t(ns); ++i) {
    if (semblance) {
      Numerator[i] = window(headA, tailA, i);
      Denominator[i] = window(headB, tailB, i);
    } else {
      Output[i] = std::max(window(headA, tailA, i), 0.0);
    }
  }
}

namespace {

bool AnalysisRaster(int32_t Mode, const TNmoGather& g, const TAnalysisSettings& s, TAnalysisRaster& r,
                    const std::function<bool(int32_t, int32_t)>& Progress, bool Wide) {
  r = TAnalysisRaster{};
  r.Mode = Mode;
  const int32_t NV = TrialVelocityCount(s);
  if (NV < 1 || g.Samples < 1 || !(g.TimeIncrement > 0)) return false;
  const std::vector<int32_t> traces = SelectedAnalysisTraces(s, g.Traces);
  if (traces.empty()) return false;
  const int32_t ns = g.Samples, N = int32_t(traces.size());
  const int32_t W = std::max<int32_t>(1, int32_t(std::nearbyint(s.TimeWindow / g.TimeIncrement)));
  r.Samples = ns;
  r.Velocities = NV;
  r.TracesPerPanel = Mode == kConstantVelocityPanels ? N : 1;
  r.Traces = NV * r.TracesPerPanel;
  r.Values.assign(size_t(r.Traces) * size_t(ns), 0.0f);
  std::vector<double> num, den, out;
  TMoveoutWindowData window;
  if (Mode != kConstantVelocityPanels) PadAnalysisTraces(g, traces, window);
  double largest = 0;
  for (int32_t k = 1; k <= NV; ++k) {
    const double v = (double(k - 1) * s.VelocityStep + s.MinVelocity) / s.Units.VelocityFactor;
    if (Mode == kConstantVelocityPanels) {
      for (int32_t p = 0; p < N; ++p) {
        const int32_t trace = traces[size_t(p)];
        const float* in = g.Trace(trace);
        const double q = v > 0 ? SquaredOffset(g, s.CmpPosition, trace, s.Units) / (v * v) : 0.0;
        float* o = r.Values.data() + (size_t(k - 1) * size_t(N) + size_t(p)) * size_t(ns);
        for (int32_t j = 1; j <= ns; ++j) {
          const double t0 = ElementTime(g, j);
          const int32_t n = AnalysisSampleAt(std::sqrt(t0 * t0 + q), g);
          o[j - 1] = n > 0 ? in[n - 1] : 0.0f;
          r.MinValue = std::min(r.MinValue, o[j - 1]);
          r.MaxValue = std::max(r.MaxValue, o[j - 1]);
        }
      }
    } else {
      SumMoveoutWindow(Mode, g, s, traces, window, v, W, num, den, out, Wide);
      float* o = r.Values.data() + size_t(k - 1) * size_t(ns);
      if (Mode == kSemblance) {
        SemblanceRow(num.data(), den.data(), double(N), size_t(ns), o, r.MinValue, r.MaxValue);
      } else {
        for (int32_t i = 0; i < ns; ++i) {
          o[i] = float(out[size_t(i)]);
          largest = std::max(largest, std::fabs(out[size_t(i)]));
        }
      }
    }
    if (Progress && !Progress(k, NV)) return false;
  }
  if (Mode == kCorrelation) {
    for (float& value : r.Values) {
      if (largest != 0) value = float(2.0 * double(value) / largest);
      r.MinValue = std::min(r.MinValue, value);
      r.MaxValue = std::max(r.MaxValue, value);
    }
  }
  return true;
}

}  // namespace

bool ComputeAnalysisRaster(int32_t Mode, const TNmoGather& g, const TAnalysisSettings& s, TAnalysisRaster& r,
                           const std::function<bool(int32_t, int32_t)>& Progress) {
  return AnalysisRaster(Mode, g, s, r, Progress, true);
}

bool ComputeAnalysisRasterWithoutWideVectors(int32_t Mode, const TNmoGather& g, const TAnalysisSettings& s,
                                             TAnalysisRaster& r) {
  return AnalysisRaster(Mode, g, s, r, {}, false);
}

bool ComputeConstantVelocityStack(const std::vector<TNmoGather>& Ensembles, double TraceIncrement,
                                  const TAnalysisSettings& s, TAnalysisRaster& r,
                                  const std::function<bool(int32_t, int32_t)>& Progress) {
  r = TAnalysisRaster{};
  r.Mode = kConstantVelocityStack;
  const int32_t NV = TrialVelocityCount(s);
  if (NV < 1 || Ensembles.empty()) return false;
  const int32_t ns = Ensembles.front().Samples;
  const int32_t E = int32_t(Ensembles.size());
  r.Samples = ns;
  r.Velocities = NV;
  r.TracesPerPanel = E;
  r.Traces = NV * E;
  r.Values.assign(size_t(r.Traces) * size_t(ns), 0.0f);
  std::vector<double> sum(static_cast<size_t>(ns));
  for (int32_t k = 1; k <= NV; ++k) {
    const double v = (double(k - 1) * s.VelocityStep + s.MinVelocity) / s.Units.VelocityFactor;
    for (int32_t e = 0; e < E; ++e) {
      TNmoGather g = Ensembles[size_t(e)];
      g.TraceIncrement = TraceIncrement;
      std::fill(sum.begin(), sum.end(), 0.0);
      int32_t used = 0;
      for (int32_t l = 1; l <= g.Traces; ++l) {
        if (l < s.FirstTrace || l > s.LastTrace) continue;
        const float* in = g.Trace(l);
        const double q = v > 0 ? SquaredOffset(g, s.CmpPosition, l, s.Units) / (v * v) : 0.0;
        for (int32_t j = 1; j <= std::min(ns, g.Samples); ++j) {
          const double t0 = ElementTime(g, j);
          const int32_t n = AnalysisSampleAt(std::sqrt(t0 * t0 + q), g);
          if (n > 0) sum[size_t(j - 1)] += in[n - 1];
        }
        ++used;
      }
      float* o = r.Values.data() + (size_t(k - 1) * size_t(E) + size_t(e)) * size_t(ns);
      const double scale = used > 1 ? 1.0 / (used * 0.5) : 1.0;
      for (int32_t j = 0; j < ns; ++j) {
        o[j] = float(sum[size_t(j)] * scale);
        r.MinValue = std::min(r.MinValue, o[j]);
        r.MaxValue = std::max(r.MaxValue, o[j]);
      }
    }
    if (Progress && !Progress(k, NV)) return false;
  }
  return true;
}

TNmoModel CurrentNmoModel() {
  TNmoModel m;
  m.Depths = VelocityModels.Vel1DTimes;
  m.Velocities = VelocityModels.Vel1DVelocities;
  m.Count = VelocityModels.Vel1DCount;
  return m;
}

void StoreNmoModel(const TNmoModel& m) {
  VelocityModels.Vel1DTimes = m.Depths;
  VelocityModels.Vel1DVelocities = m.Velocities;
  VelocityModels.Vel1DCount = m.Count;
}

TModelLayers ModelLayers(const TNmoModel& m, const TNmoUnits& u, int32_t Layers) {
  TModelLayers out;
  for (int32_t k = 1; k <= Layers && 2 * k <= kVelocityModelRows; ++k) {
    const double w =
        (double(m.Velocities[size_t(2 * k - 1)]) + m.Velocities[size_t(2 * k)]) * 0.5 / u.VelocityFactor;
    const double h = std::max(0.0, double(m.Depths[size_t(2 * k)]) - m.Depths[size_t(2 * k - 1)]) / u.DistanceFactor;
    out.Velocity.push_back(w);
    out.Thickness.push_back(h);
  }
  return out;
}

double ModelRmsVelocityAt(const TModelLayers& L, double T0) {
  if (!(T0 > 0) || L.Velocity.empty()) return 0;
  double sum = 0, T = 0;
  for (size_t k = 0; k < L.Velocity.size(); ++k) {
    const double w = L.Velocity[k];
    const double dt = w > 0 ? 2 * L.Thickness[k] / w : 0;
    if (T + dt >= T0 || k + 1 == L.Velocity.size()) {
      sum += w * w * (T0 - T);
      break;
    }
    sum += w * w * dt;
    T += dt;
  }
  return sum > 0 ? std::sqrt(sum / T0) : 0;
}

namespace {

// One VSP trace: muted behind the direct arrival of the model and shifted by it.
bool CorridorTrace(const TNmoGather& g, const TModelLayers& layers, const TNmoCorrectionSettings& s, int32_t j,
                   float* out) {
  const int32_t ns = g.Samples;
  const double dt = g.TimeIncrement;
  const double offset = g.HeaderOffsets.size() >= size_t(j) ? g.HeaderOffsets[size_t(j - 1)] / s.Units.DistanceFactor
                                                           : 0.0;
  // The direct arrival: the walk goes down the layers one time step a step.
  size_t k = 0;
  double z = 0, bottom = layers.Thickness.empty() ? 0 : layers.Thickness[0];
  double T = -1;
  for (int32_t q = 1; q <= ns; ++q) {
    z += dt * layers.Velocity[k];
    if (bottom <= z && k + 1 < layers.Velocity.size()) bottom += layers.Thickness[++k];
    if (z >= offset) {
      T = q * dt;
      break;
    }
  }
  if (T < 0) return false;
  const int32_t N = int32_t(std::lround(s.CorridorWidth / dt)), O = int32_t(std::lround(s.CorridorTaper / dt));
  const double taper = O >= 1 ? 3.14159265358979323846 / O : 0;
  const int64_t M = std::llround((T - g.StartTime) / dt) + 1;
  std::vector<float> muted(g.Trace(j), g.Trace(j) + ns);
  for (int32_t q = 1; q <= ns; ++q) {
    float& v = muted[size_t(q - 1)];
    if (q <= M) v = 0;
    else if (q <= M + O) v = float(v * (0.5 - 0.5 * std::cos(double(q - M) * taper)));
    else if (q >= M + N) v = 0;
  }
  for (int32_t q = 1; q <= ns; ++q) {
    const int32_t n = AnalysisSampleAt(MoveoutSampleTime(q, g.StartTime, dt) - T, g);
    out[q - 1] = n > 0 ? muted[size_t(n - 1)] : 0.0f;
  }
  return true;
}

// The VSP corridor stack: every trace muted and shifted by its own arrival.
void CorrectVspGather(const TNmoGather& g, const TModelLayers& layers, const TNmoCorrectionSettings& s,
                      std::vector<float>& Corrected, int32_t& UsedTraces, std::vector<float>& Stack) {
  const int32_t ns = g.Samples;
  std::vector<double> sum(size_t(ns), 0.0);
  for (int32_t j = 1; j <= g.Traces; ++j) {
    const size_t base = Corrected.size();
    Corrected.resize(base + size_t(ns), 0.0f);
    float* out = Corrected.data() + base;
    if (!CorridorTrace(g, layers, s, j, out)) {
      Corrected.resize(base);
      continue;
    }
    ++UsedTraces;
    for (int32_t q = 0; q < ns; ++q) sum[size_t(q)] += out[q];
  }
  const double scale = UsedTraces > 1 ? 1.0 / (double(UsedTraces) * 0.5) : 1.0;
  for (int32_t q = 0; q < ns; ++q) Stack[size_t(q)] = float(sum[size_t(q)] * scale);
}

// Index[q] for q in From..To - 1 (0-based) of one trace at squared offset
// Off2: the rounded position of sqrt(T0[q]^2 + Off2 Slowness2[q]) as
// AnalysisSampleAt rounds it (T0[q] itself where Slowness2[q] is 0, as it is
// for every T0[q] <= 0), Samples outside the trace. Vectorised as
// MoveoutIndices; true when a position needs the division (see NearHalf).
__attribute__((target_clones("avx512f", "avx2", "default"))) bool NmoIndices(
    const double* T0, const double* Slowness2, double Off2, double Start, double InvDt, double Samples, size_t From,
    size_t To, int32_t* Index) {
  uint64_t near = 0;
  for (size_t q = From; q < To; ++q) {
    const double a = T0[q], s2 = Slowness2[q];
    const double moved = std::sqrt(a * a + Off2 * s2);
    const double x = ((s2 > 0 ? moved : a) - Start) * InvDt;
    const double r = (x + kRoundingShift) - kRoundingShift;
    near |= NearHalf(x, r);
    const double above = r >= 0 ? r : Samples;
    Index[q] = int32_t(above < Samples ? above : Samples);
  }
  return near != 0;
}

// Out[q] for q in From..To - 1 of one trace of Samples samples by the rule
// of AnalysisSampleAt; Index is scratch of To entries. True when a position
// needs the division: the caller then redoes the trace exactly.
bool CorrectTraceRows(const double* T0, const double* Slowness2, double Off2, double Start, double InvDt,
                      int32_t Samples, const float* In, size_t From, size_t To, int32_t* Index, float* Out) {
  const bool near = NmoIndices(T0, Slowness2, Off2, Start, InvDt, double(Samples), From, To, Index);
  for (size_t q = From; q < To; ++q) {
    const int32_t i = Index[q];
    const float value = In[i < Samples ? i : 0];
    Out[q] = i < Samples ? value : 0.0f;
  }
  return near;
}

void CorrectTraceRowsExactly(const TNmoGather& g, const double* T0, const double* Slowness2, double Off2,
                             const float* In, size_t From, size_t To, float* Out) {
  for (size_t q = From; q < To; ++q) {
    const double a = T0[q];
    const double t = a > 0 && Slowness2[q] > 0 ? std::sqrt(a * a + Off2 * Slowness2[q]) : a;
    const int32_t n = AnalysisSampleAt(t, g);
    Out[q] = n > 0 ? In[n - 1] : 0.0f;
  }
}

}  // namespace

bool TNmoView::Update(const TNmoGather& g, const TNmoModel& m, const TNmoCorrectionSettings& s) {
  ChangedFrom = 1;
  ChangedTo = 0;
  const int32_t ns = g.Samples;
  const auto fail = [&] {
    Valid = false;
    Corrected.clear();
    UsedTraces = 0;
    Stack.assign(size_t(std::max(ns, 0)), 0.0f);
  };
  if (ns < 1 || !(g.TimeIncrement > 0)) {
    fail();
    return true;
  }
  const int32_t layerCount = s.Vsp ? std::max<int32_t>(1, (m.Count + 1) / 2) : std::max<int32_t>(1, m.Count / 2);
  const TModelLayers layers = ModelLayers(m, s.Units, layerCount);
  for (double w : layers.Velocity)
    if (!(w > 0)) {
      ShowErrorAbort("velocity <= 0");
      fail();
      return false;
    }
  if (s.Vsp) {
    fail();
    CorrectVspGather(g, layers, s, Corrected, UsedTraces, Stack);
    ChangedTo = ns;
    return true;
  }
  const bool same = Valid && Source == g.Values.data() && Samples == ns && Traces == g.Traces &&
                    StartTime == g.StartTime && TimeIncrement == g.TimeIncrement &&
                    ProfileStart == g.ProfileStart && TraceIncrement == g.TraceIncrement &&
                    SourceReceiverDistance == g.SourceReceiverDistance && FirstTrace == s.FirstTrace &&
                    LastTrace == s.LastTrace && CmpPosition == s.CmpPosition &&
                    DistanceFactor == s.Units.DistanceFactor;
  // The velocity depends on the sample only: one RMS velocity per sample.
  NewSlowness.resize(size_t(ns));
  T0.resize(size_t(ns));
  Index.resize(size_t(ns));
  for (int32_t q = 1; q <= ns; ++q) {
    T0[size_t(q - 1)] = MoveoutSampleTime(q, g.StartTime, g.TimeIncrement);
    const double V = ModelRmsVelocityAt(layers, T0[size_t(q - 1)]);
    NewSlowness[size_t(q - 1)] = V > 0 ? 1.0 / (V * V) : 0.0;
  }
  size_t from = 0, to = size_t(ns);
  if (same) {
    // A drag of one row changes the RMS velocity from that row's time on only.
    while (from < to && NewSlowness[from] == Slowness[from]) ++from;
    while (to > from && NewSlowness[to - 1] == Slowness[to - 1]) --to;
  } else {
    Valid = true;
    Source = g.Values.data();
    Samples = ns;
    Traces = g.Traces;
    StartTime = g.StartTime;
    TimeIncrement = g.TimeIncrement;
    ProfileStart = g.ProfileStart;
    TraceIncrement = g.TraceIncrement;
    SourceReceiverDistance = g.SourceReceiverDistance;
    FirstTrace = s.FirstTrace;
    LastTrace = s.LastTrace;
    CmpPosition = s.CmpPosition;
    DistanceFactor = s.Units.DistanceFactor;
    Offsets.clear();
    TraceNumbers.clear();
    for (int32_t j = std::max(1, s.FirstTrace); j <= std::min(g.Traces, s.LastTrace); ++j) {
      const double off = SignedOffset(g, s.CmpPosition, j, s.Units);
      TraceNumbers.push_back(j);
      Offsets.push_back(off * off);
    }
    UsedTraces = int32_t(TraceNumbers.size());
    Corrected.assign(size_t(UsedTraces) * size_t(ns), 0.0f);
    Stack.assign(size_t(ns), 0.0f);
    Sum.assign(size_t(ns), 0.0);
  }
  Slowness.swap(NewSlowness);
  if (from >= to) return true;
  // Past 2^51 samples and at a start further back than the far limit the
  // vectorised rounding would not be the rule's; such gathers go the exact way.
  const double dt = g.TimeIncrement;
  const bool fast = std::fabs(g.StartTime / dt) + double(ns) + 2 < kFarBeyond;
  for (size_t u = 0; u < TraceNumbers.size(); ++u) {
    const float* in = g.Trace(TraceNumbers[u]);
    float* out = Corrected.data() + u * size_t(ns);
    if (!fast || CorrectTraceRows(T0.data(), Slowness.data(), Offsets[u], g.StartTime, 1.0 / dt, ns, in, from, to,
                                  Index.data(), out))
      CorrectTraceRowsExactly(g, T0.data(), Slowness.data(), Offsets[u], in, from, to, out);
  }
  // The stack of the changed samples, summed in trace order as a full pass does.
  std::fill(Sum.begin() + ptrdiff_t(from), Sum.begin() + ptrdiff_t(to), 0.0);
  for (size_t u = 0; u < TraceNumbers.size(); ++u) {
    const float* out = Corrected.data() + u * size_t(ns);
    for (size_t q = from; q < to; ++q) Sum[q] += out[q];
  }
  const double scale = UsedTraces > 1 ? 1.0 / (double(UsedTraces) * 0.5) : 1.0;
  for (size_t q = from; q < to; ++q) Stack[q] = float(Sum[q] * scale);
  ChangedFrom = int32_t(from) + 1;
  ChangedTo = int32_t(to);
  return true;
}

bool NmoCorrectGather(const TNmoGather& g, const TNmoModel& m, const TNmoCorrectionSettings& s,
                      std::vector<float>& Corrected, int32_t& UsedTraces, std::vector<float>& Stack) {
  TNmoView view;
  const bool ok = view.Update(g, m, s);
  Corrected = std::move(view.Corrected);
  Stack = std::move(view.Stack);
  UsedTraces = view.UsedTraces;
  return ok;
}

std::vector<TVelocityPick> PicksFromModel(const TNmoModel& m, const TNmoUnits& u, bool Mean) {
  std::vector<TVelocityPick> picks;
  float sumTime = 0, layerTime = 0, velocity = 0, sumWeighted = 0;
  double t = 0;
  for (int32_t k = 1; k <= CompleteLayers(m); ++k) {
    const int32_t i = 2 * k;
    const float thickness = m.Depths[size_t(i)] - m.Depths[size_t(i - 1)];
    const float v = m.Velocities[size_t(i)];
    if (v > 0) t += 2.0 * (double(thickness) / u.DistanceFactor) / double(v) * u.VelocityFactor;
    AccumulateLayerVelocity(sumTime, layerTime, velocity, v, thickness, sumWeighted, Mean ? 1 : 0);
    picks.push_back({t, double(velocity)});
  }
  return picks;
}

void ModelFromVelocityPicks(std::vector<TVelocityPick>& Picks, bool Mean, const TNmoUnits& u, TNmoModel& m) {
  if (Picks.empty()) return;
  if (int32_t(Picks.size()) > kMaxVelocityPicks) Picks.resize(size_t(kMaxVelocityPicks));
  std::stable_sort(Picks.begin(), Picks.end(),
                   [](const TVelocityPick& a, const TVelocityPick& b) { return a.Time < b.Time; });
  // Per time unit while the rows are built.
  std::vector<TVelocityPick> p = Picks;
  for (TVelocityPick& q : p) {
    q.Velocity /= u.VelocityFactor;
    if (!(q.Velocity > 0)) q.Velocity = 0.001;
  }
  std::vector<double> depth(kVelocityModelRows + 2, 0.0), vel(kVelocityModelRows + 2, 0.0);
  depth[1] = 0;
  vel[1] = p[0].Velocity;
  depth[2] = p[0].Velocity * p[0].Time * 0.5;
  vel[2] = p[0].Velocity;
  int32_t f = 1;
  size_t i = 1;
  while (i < p.size()) {
    const double z = depth[size_t(f + 1)];
    const TVelocityPick &cur = p[i], &prev = p[i - 1];
    double zi = 0, w = 0;
    bool ok = false;
    if (Mean) {
      zi = cur.Velocity * cur.Time * 0.5;
      if (zi - z > 0) {
        ok = true;
        w = cur.Time > prev.Time ? 2 * (zi - z) / (cur.Time - prev.Time) : vel[size_t(f + 1)];
      }
    } else {
      const double a = cur.Velocity * cur.Velocity * 0.5 * cur.Time;
      const double b = prev.Velocity * prev.Velocity * 0.5 * prev.Time;
      const double half = (cur.Time - prev.Time) * 0.5;
      // Two picks at one time give no layer either (Dix divides by the time).
      if (a > b && half > 0) {
        ok = true;
        w = std::sqrt((a - b) / half);
        zi = z + half * w;
      }
    }
    if (!ok) {
      ShowErrorAbort("choosen velocity too small - calculated layer velocity <= 0");
      p.erase(p.begin() + ptrdiff_t(i));
      Picks.erase(Picks.begin() + ptrdiff_t(i));
      continue;
    }
    depth[size_t(f + 2)] = z;
    vel[size_t(f + 2)] = w;
    depth[size_t(f + 3)] = zi;
    vel[size_t(f + 3)] = w;
    f += 2;
    ++i;
  }
  m.Count = f + 2;
  depth[size_t(f + 2)] = depth[size_t(f + 1)];
  vel[size_t(f + 2)] = vel[size_t(f + 1)];
  for (int32_t r = 1; r <= m.Count; ++r) {
    m.Velocities[size_t(r)] = float(vel[size_t(r)] * u.VelocityFactor);
    m.Depths[size_t(r)] = float(depth[size_t(r)] * u.DistanceFactor);
  }
  MirrorClosingRow(m);
}

int32_t EditModelAtPoint(TNmoModel& m, double d, double v, ModelEditOperation op, DragTarget target,
                         VelocitySide side, bool& Changed) {
  Changed = false;
  const int32_t count = m.Count;
  int32_t s = 0;
  const bool firstDeeper = op == ModelEditOperation::Insert ||
                           (op == ModelEditOperation::Change && target == DragTarget::Velocity &&
                            side == VelocitySide::InLayer);
  if (firstDeeper) {
    s = count + 1;
    for (int32_t r = 1; r <= count; ++r)
      if (double(m.Depths[size_t(r)]) > d) {
        s = r;
        break;
      }
  } else {
    double best = 0;
    for (int32_t r = 1; r <= count - 1; ++r) {
      if (!(m.Depths[size_t(r)] > 0)) continue;
      const double distance = std::fabs(double(m.Depths[size_t(r)]) - d);
      if (s == 0 || distance < best - 0.001) {
        s = r;
        best = distance;
      }
    }
  }
  if (op == ModelEditOperation::Insert) {
    // The two new rows and the closing row behind them must fit the table.
    const int32_t highest = s > count ? s + 2 : count + 2;
    if (count > kVelocityModelRows - 2 || highest > kVelocityModelRows) {
      ShowErrorAbort("max. number of layers reached");
      return -1;
    }
  }
  // A row behind the table (a click below a full model) is left alone.
  if (s > kVelocityModelRows) return 0;
  if (firstDeeper && s == count + 1) {
    m.Velocities[size_t(s)] = count >= 1 ? m.Velocities[size_t(count)] : float(v);
    m.Depths[size_t(s)] = float(d);
  }
  if (op == ModelEditOperation::Remove && s > 0) {
    if (count >= s + 3) {
      m.Depths[size_t(s)] = m.Depths[size_t(s + 2)];
      for (int32_t r = s + 1; r <= count - 2; ++r) {
        m.Depths[size_t(r)] = m.Depths[size_t(r + 2)];
        m.Velocities[size_t(r)] = m.Velocities[size_t(r + 2)];
      }
    }
    m.Count = std::max(count - 2, 0);
    MirrorClosingRow(m);
    Changed = true;
  } else if (op == ModelEditOperation::Insert && s > 0) {
    if (s > count) {
      m.Depths[size_t(s + 1)] = m.Depths[size_t(s + 2)] = float(d);
      m.Velocities[size_t(s + 1)] = m.Velocities[size_t(s + 2)] = float(v);
    } else {
      for (int32_t r = count; r >= s; --r) {
        m.Depths[size_t(r + 2)] = m.Depths[size_t(r)];
        m.Velocities[size_t(r + 2)] = m.Velocities[size_t(r)];
      }
      const float oldDepth = m.Depths[size_t(s)];
      m.Depths[size_t(s + 1)] = float(d);
      m.Velocities[size_t(s + 1)] = float(v);
      m.Depths[size_t(s + 2)] = oldDepth;
      m.Velocities[size_t(s + 2)] = float(v);
      m.Depths[size_t(s)] = float(d);
    }
    m.Count = count + 2;
    MirrorClosingRow(m);
    Changed = true;
  }
  return s;
}

void DragModelRow(TNmoModel& m, int32_t s, double v, double z, DragTarget target, VelocitySide side) {
  if (s < 1 || s + 1 > kVelocityModelRows) return;
  auto positive = [](double value) { return float(value > 0 ? value : 0.001); };
  if (target == DragTarget::Boundary) {
    const float depth = float(z > 0 ? z : 0.0001);
    m.Depths[size_t(s)] = m.Depths[size_t(s + 1)] = depth;
  } else {
    switch (side) {
      case VelocitySide::Upper: m.Velocities[size_t(s)] = positive(v); break;
      case VelocitySide::Lower: m.Velocities[size_t(s + 1)] = positive(v); break;
      case VelocitySide::AtBoundary: m.Velocities[size_t(s)] = m.Velocities[size_t(s + 1)] = positive(v); break;
      case VelocitySide::InLayer:
        if (s > 1) {
          const double gradient = double(m.Velocities[size_t(s)]) - m.Velocities[size_t(s - 1)];
          m.Velocities[size_t(s)] = positive(v);
          m.Velocities[size_t(s - 1)] = positive(v - gradient);
        }
        break;
    }
  }
  MirrorClosingRow(m);
}

int32_t NearestPickInTime(const std::vector<TVelocityPick>& Picks, double Time) {
  int32_t best = -1;
  double distance = 0;
  for (size_t i = 0; i < Picks.size(); ++i) {
    const double d = std::fabs(Picks[i].Time - Time);
    if (best < 0 || d < distance) {
      best = int32_t(i);
      distance = d;
    }
  }
  return best;
}
