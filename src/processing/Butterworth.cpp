#include "processing/Butterworth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <tuple>
#include <vector>

#include "processing/LaneFft.h"
#include "state/CurrentStep.h"

// The sections run one after another over the whole trace (each section's
// recursion is the same sequence of operations as sample by sample), on
// doubles; one trace, or kFftLanes traces in the lanes of a vector. The
// vector version is compiled once more for AVX2 without FMA, so the bits are
// the same in every version.

#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
#define VORLEN_LANE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORLEN_LANE_CLONES
#endif
#define VORLEN_INLINE inline __attribute__((always_inline))

namespace {

constexpr int kSections = 5;

typedef float V8 __attribute__((vector_size(32)));
typedef double V8d __attribute__((vector_size(64)));

// Coefficients of the five sections, [1..5].
struct SectionSet {
  double a0[6] = {}, b1[6] = {}, b2[6] = {}, b3[6] = {}, b4[6] = {};
};

void DesignSections(double dts, double fLow, double fHigh, SectionSet& c) {
  if (fLow < 0) fLow = 0;
  if (fHigh < fLow) fHigh = fLow;
  if (fLow * dts >= 0.5) fLow = 0.499999 / dts;
  if (fHigh * dts >= 0.5) fHigh = 0.4999999 / dts;
  auto tanSafe = [](double a) { return std::cos(a) == 0 ? 0.0 : std::tan(a); };
  const double h = tanSafe(std::numbers::pi * fLow * dts);
  const double m = tanSafe(std::numbers::pi * fHigh * dts);
  for (int s = 1; s <= kSections; ++s) {
    const double cs = std::cos(double(2 * (5 + s) - 1) * std::numbers::pi / 20.0);
    const double t = m * m * h * h;
    const double o = -2.0 * (m - h) * cs;
    const double u = m * h * o;
    const double v = (m - h) * (m - h);
    const double w = v + 2.0 * m * h;
    const double b = t + u + w + o + 1.0;
    if (b != 0) {
      c.a0[s] = v / b;
      c.b1[s] = (-4.0 - 2.0 * o + 2.0 * u + 4.0 * t) / b;
      c.b2[s] = (6.0 - 2.0 * w + 6.0 * t) / b;
      c.b3[s] = (4.0 * t + 2.0 * o - 4.0 - 2.0 * u) / b;
      c.b4[s] = (t + w + 1.0 - o - u) / b;
    } else {
      c.a0[s] = c.b1[s] = c.b2[s] = c.b3[s] = c.b4[s] = 0;
    }
  }
}

SectionSet ProgramSections() {
  SectionSet c;
  const auto& p = ButterworthSections;
  for (int s = 1; s <= kSections; ++s) {
    c.a0[s] = p.A0[size_t(s)];
    c.b1[s] = p.B1[size_t(s)];
    c.b2[s] = p.B2[size_t(s)];
    c.b3[s] = p.B3[size_t(s)];
    c.b4[s] = p.B4[size_t(s)];
  }
  return c;
}

void StoreProgramSections(const SectionSet& c) {
  auto& p = ButterworthSections;
  for (int s = 1; s <= kSections; ++s) {
    p.A0[size_t(s)] = c.a0[s];
    p.B1[size_t(s)] = c.b1[s];
    p.B2[size_t(s)] = c.b2[s];
    p.B3[size_t(s)] = c.b3[s];
    p.B4[size_t(s)] = c.b4[s];
  }
}

// Coefficients of one section at positions 1..count: per position for the
// time-variant filter (stride 5 per position: a0 b1 b2 b3 b4), otherwise one set.
struct SectionCoefficients {
  const double* values;  // a0 b1 b2 b3 b4 of position 1
  size_t stride;         // 0 for fixed corners
};

// The sets of the time-variant filter at every position of a trace, built
// once per corners and length: every trace of a run designs the same.
const std::vector<double>& VariantTable(int32_t n, int32_t total, double dts, double fHighEnd, double fLowEnd,
                                        double fHighStart, double fLowStart) {
  using Key = std::tuple<int32_t, int32_t, double, double, double, double, double>;
  thread_local Key key{-1, 0, 0, 0, 0, 0, 0};
  thread_local std::vector<double> table;
  const Key wanted{n, total, dts, fHighEnd, fLowEnd, fHighStart, fLowStart};
  if (wanted == key) return table;
  // Layout: [section 1..5][position 1..total][5 values].
  table.assign(size_t(kSections) * size_t(total) * 5, 0.0);
  SectionSet c;
  for (int32_t pos = 1; pos <= total; ++pos) {
    const float lo = float(fLowStart + (fLowEnd - fLowStart) * double(pos) / double(n));
    const float hi = float(fHighStart + (fHighEnd - fHighStart) * double(pos) / double(n));
    DesignSections(dts, double(lo), double(hi), c);
    for (int s = 1; s <= kSections; ++s) {
      double* e = table.data() + (size_t(s - 1) * size_t(total) + size_t(pos - 1)) * 5;
      e[0] = c.a0[s];
      e[1] = c.b1[s];
      e[2] = c.b2[s];
      e[3] = c.b3[s];
      e[4] = c.b4[s];
    }
  }
  key = wanted;
  return table;
}

// Traces as rows: row r is position r + 1, one element per lane.
template <class D>
VORLEN_INLINE void RunSection(const D* in, D* out, int32_t total, bool backward, SectionCoefficients c) {
  D x1{}, x2{}, x3{}, x4{}, y1{}, y2{}, y3{}, y4{};
  for (int32_t t = 0; t < total; ++t) {
    const int32_t r = backward ? total - 1 - t : t;
    const double* k = c.values + size_t(r) * c.stride;
    const D x0 = in[r];
    D v = k[0] * ((x0 - 2.0 * x2) + x4);
    v = v - k[4] * y4;
    v = v - k[3] * y3;
    v = v - k[2] * y2;
    const D y0 = v - k[1] * y1;
    out[r] = y0;
    x4 = x3;
    x3 = x2;
    x2 = x1;
    x1 = x0;
    y4 = y3;
    y3 = y2;
    y2 = y1;
    y1 = y0;
  }
}

template <class D>
VORLEN_INLINE void RunAllSections(D*& a, D*& b, int32_t total, bool backward, const SectionCoefficients* c) {
  for (int s = 0; s < kSections; ++s) {
    RunSection<D>(a, b, total, backward, c[s]);
    std::swap(a, b);
  }
}

template <class D>
D* DoubleRows(int which, size_t count) {
  thread_local std::vector<D> rows[2];
  if (rows[which].size() < count) rows[which].resize(count);
  return rows[which].data();
}

// One trace: in/fwd/out are positions 1..total of plain buffers.
void FilterOne(const float* in, float* fwd, float* out, int32_t n, int32_t total, const SectionCoefficients* c) {
  double* a = DoubleRows<double>(0, size_t(total));
  double* b = DoubleRows<double>(1, size_t(total));
  for (int32_t r = 0; r < total; ++r) a[r] = r < n ? double(in[r + 1]) : 0.0;
  RunAllSections<double>(a, b, total, false, c);
  for (int32_t r = 0; r < total; ++r) fwd[r + 1] = float(a[r]);
  for (int32_t r = 0; r < total; ++r) a[r] = double(fwd[r + 1]);
  RunAllSections<double>(a, b, total, true, c);
  for (int32_t r = 0; r < total; ++r) out[r + 1] = float(a[r]);
}

// kFftLanes traces; lanes >= Lanes are zeros and their results dropped.
VORLEN_LANE_CLONES void FilterLanes(float* const* In, float* const* Out, int Lanes, int32_t n, int32_t total,
                                    const SectionCoefficients* c) {
  V8d* a = DoubleRows<V8d>(0, size_t(total));
  V8d* b = DoubleRows<V8d>(1, size_t(total));
  for (int32_t r = 0; r < total; ++r) {
    V8 v{};
    if (r < n)
      for (int l = 0; l < Lanes; ++l) v[l] = In[l][r + 1];
    a[r] = __builtin_convertvector(v, V8d);
  }
  RunAllSections<V8d>(a, b, total, false, c);
  for (int32_t r = 0; r < total; ++r) {
    const V8 v = __builtin_convertvector(a[r], V8);
    for (int l = 0; l < Lanes; ++l) In[l][r + 1] = v[l];
    a[r] = __builtin_convertvector(v, V8d);
  }
  RunAllSections<V8d>(a, b, total, true, c);
  for (int32_t r = 0; r < total; ++r) {
    const V8 v = __builtin_convertvector(a[r], V8);
    for (int l = 0; l < Lanes; ++l) Out[l][r + 1] = v[l];
  }
}

}  // namespace

int32_t ButterworthPadding(int32_t n) {
  int32_t pad = 50;
  if (n > kMaxSamples - 51) pad = std::max(kMaxSamples - n, 0);
  return pad;
}

void ButterworthCoefficients(int32_t Sections, double dts, double fLow, double fHigh) {
  SectionSet c;
  DesignSections(dts, fLow, fHigh, c);
  StoreProgramSections(c);
}

void ButterworthBandpassLanes(float* const* In, float* const* Out, int Lanes, int32_t n, bool TimeVariant,
                              bool& DesignFlag, double dts, double fHighEnd, double fLowEnd, double fHighStart,
                              double fLowStart) {
  Lanes = std::clamp(Lanes, 0, kFftLanes);
  n = std::clamp(n, 0, kMaxSamples);
  const int32_t total = n + ButterworthPadding(n);
  if (DesignFlag) ButterworthCoefficients(kSections, dts, fLowStart, fHighStart);
  DesignFlag = false;
  if (Lanes == 0 || total == 0) return;

  SectionSet fixed;
  double fixedValues[kSections][5];
  SectionCoefficients coefficients[kSections];
  if (TimeVariant && n > 0) {
    const std::vector<double>& table = VariantTable(n, total, dts, fHighEnd, fLowEnd, fHighStart, fLowStart);
    for (int s = 0; s < kSections; ++s) coefficients[s] = {table.data() + size_t(s) * size_t(total) * 5, 5};
    // The sections last designed are those of position 1, which the
    // backward pass reaches last; a later run without design uses them.
    SectionSet first;
    for (int s = 1; s <= kSections; ++s) {
      const double* e = coefficients[s - 1].values;
      first.a0[s] = e[0];
      first.b1[s] = e[1];
      first.b2[s] = e[2];
      first.b3[s] = e[3];
      first.b4[s] = e[4];
    }
    StoreProgramSections(first);
  } else {
    fixed = ProgramSections();
    for (int s = 1; s <= kSections; ++s) {
      fixedValues[s - 1][0] = fixed.a0[s];
      fixedValues[s - 1][1] = fixed.b1[s];
      fixedValues[s - 1][2] = fixed.b2[s];
      fixedValues[s - 1][3] = fixed.b3[s];
      fixedValues[s - 1][4] = fixed.b4[s];
      coefficients[s - 1] = {fixedValues[s - 1], 0};
    }
  }
  if (Lanes == 1)
    FilterOne(In[0], In[0], Out[0], n, total, coefficients);
  else
    FilterLanes(In, Out, Lanes, n, total, coefficients);
}

void ButterworthBandpass(FilterArray& InTrace, FilterArray& OutTrace, int32_t n, bool TimeVariant, bool& DesignFlag,
                         double dts, double fHighEnd, double fLowEnd, double fHighStart, double fLowStart) {
  float* in[1] = {InTrace.data()};
  float* out[1] = {OutTrace.data()};
  ButterworthBandpassLanes(in, out, 1, n, TimeVariant, DesignFlag, dts, fHighEnd, fLowEnd, fHighStart, fLowStart);
}
