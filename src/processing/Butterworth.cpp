#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <tuple>
#include <vector>

#include "processing/Butterworth.h"
#include "processing/LaneFft.h"
#include "processing/LaneVector.h"
#include "state/CurrentStep.h"

// The sections run one after another over the whole trace (each section's
// recursion is the same sequence of operations as sample by sample), on
// doubles; one trace, or kFftLanes traces in the lanes of vectors: one
// vector of eight with AVX-512, else two of four (AVX2 or plain). The file
// is compiled without contraction into FMA, so the bits are the same in
// every version.

namespace {

constexpr int kSections = 5;

typedef float V8 __attribute__((vector_size(32)));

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

typedef double V4d __attribute__((vector_size(32)));

using lanes::Load;
using lanes::Store;

// One section over rows 0..total-1 of a (input) into b (output), both with
// four rows of zeros before row 0: the input history is read back from a and
// the older outputs from b; only the last two outputs stay in registers. A
// row holds U vectors V of doubles, one double per trace. Coefficients of row
// r are at c.values + p * c.stride with p = r, or total - 1 - r when the rows
// run backwards through the trace.
template <class V, int U, bool Fixed>
VORLEN_LANE_INLINE void RunSection(const double* a, double* b, int32_t total, bool reversed, SectionCoefficients c) {
  constexpr int W = int(sizeof(V) / sizeof(double));
  constexpr int R = U * W;  // doubles per row
  V p[U], q[U];  // outputs two rows back and one row back
  for (int h = 0; h < U; ++h) p[h] = q[h] = V{};
  // Fixed corners: the coefficients are read once, not per row.
  double a0 = c.values[0], b1 = c.values[1], b2 = c.values[2], b3 = c.values[3], b4 = c.values[4];
  auto row = [&](int32_t r, const V* older, const V* newer, V* out) {
    if (!Fixed) {
      const double* k = c.values + size_t(reversed ? total - 1 - r : r) * c.stride;
      a0 = k[0];
      b1 = k[1];
      b2 = k[2];
      b3 = k[3];
      b4 = k[4];
    }
    for (int h = 0; h < U; ++h) {
      const int o = h * W;
      const V x0 = Load<V>(a + r * R + o), x2 = Load<V>(a + (r - 2) * R + o), x4 = Load<V>(a + (r - 4) * R + o);
      V v = a0 * ((x0 - 2.0 * x2) + x4);
      v = v - b4 * Load<V>(b + (r - 4) * R + o);
      v = v - b3 * Load<V>(b + (r - 3) * R + o);
      v = v - b2 * older[h];
      out[h] = v - b1 * newer[h];
      Store(b + r * R + o, out[h]);
    }
  };
  // Two rows per turn, so the last two outputs swap roles instead of moving.
  int32_t r = 0;
  for (; r + 1 < total; r += 2) {
    row(r, p, q, p);      // p becomes row r
    row(r + 1, q, p, q);  // q becomes row r + 1
  }
  if (r < total) row(r, p, q, p);
}

// The five sections of fixed corners in one pass over the rows, rows of one
// vector V, skewed: a turn computes section s for the row s - 1 rows behind
// section 1's, whose input section s - 1 gave the turn before. The five
// computations of a turn so depend only on earlier turns and overlap, where
// section after section each waits on its own last output. Every section does
// the operations of RunSection in the same order, on the same values: its
// input history and its own, the four rows before (zeros before row 0), held
// in registers in slot row mod 8; section 1's input is read back from a.
template <class V>
VORLEN_LANE_INLINE void RunFixedSectionsSkewed(const double* a, double* b, int32_t total,
                                               const SectionCoefficients* c) {
  constexpr int W = int(sizeof(V) / sizeof(double));
  double k[kSections][5];
  V h[kSections][8];  // section s's output of row r in h[s][r & 7]
  for (int s = 0; s < kSections; ++s) {
    for (int j = 0; j < 5; ++j) k[s][j] = c[s].values[j];
    for (V& v : h[s]) v = V{};
  }
  // Turn t, t & 7 == P: section s (0-based) takes row t - s when that is a row.
  const auto turn = [&]<int P, bool All>(int32_t t) VORLEN_LANE_INLINE_LAMBDA {
    // The coefficients are read where they are used: held in registers they
    // would push the histories out of them.
    const double(*e)[5] = k;
    asm("" : "+r"(e));
    for (int s = kSections - 1; s >= 0; --s) {
      const int32_t row = t - s;
      if (!All && (row < 0 || row >= total)) continue;
      const int slot = (P - s) & 7;  // row & 7
      const int back1 = (slot + 7) & 7, back2 = (slot + 6) & 7, back3 = (slot + 5) & 7, back4 = (slot + 4) & 7;
      V x0, x2, x4;
      if (s == 0) {
        x0 = Load<V>(a + row * W);
        x2 = Load<V>(a + (row - 2) * W);
        x4 = Load<V>(a + (row - 4) * W);
      } else {
        x0 = h[s - 1][slot];
        x2 = h[s - 1][back2];
        x4 = h[s - 1][back4];
      }
      V v = e[s][0] * ((x0 - 2.0 * x2) + x4);
      v = v - e[s][4] * h[s][back4];
      v = v - e[s][3] * h[s][back3];
      v = v - e[s][2] * h[s][back2];
      v = v - e[s][1] * h[s][back1];
      h[s][slot] = v;
      if (s == kSections - 1) Store(b + row * W, v);
    }
  };
  const auto edge = [&](int32_t t) VORLEN_LANE_INLINE_LAMBDA {
    switch (t & 7) {
      case 0: turn.template operator()<0, false>(t); break;
      case 1: turn.template operator()<1, false>(t); break;
      case 2: turn.template operator()<2, false>(t); break;
      case 3: turn.template operator()<3, false>(t); break;
      case 4: turn.template operator()<4, false>(t); break;
      case 5: turn.template operator()<5, false>(t); break;
      case 6: turn.template operator()<6, false>(t); break;
      default: turn.template operator()<7, false>(t); break;
    }
  };
  // Turns kSections - 1 .. total - 1 have every section on a row.
  int32_t t = 0;
  for (; t < std::min(kSections - 1, total + kSections - 1); ++t) edge(t);
  for (; (t & 7) != 0 && t + 1 <= total; ++t) edge(t);
  for (; t + 8 <= total; t += 8) {
    turn.template operator()<0, true>(t);
    turn.template operator()<1, true>(t + 1);
    turn.template operator()<2, true>(t + 2);
    turn.template operator()<3, true>(t + 3);
    turn.template operator()<4, true>(t + 4);
    turn.template operator()<5, true>(t + 5);
    turn.template operator()<6, true>(t + 6);
    turn.template operator()<7, true>(t + 7);
  }
  for (; t < total + kSections - 1; ++t) edge(t);
}

// The five sections; the result is in a afterwards.
template <class V, int U>
VORLEN_LANE_INLINE void RunAllSections(double*& a, double*& b, int32_t total, bool reversed, const SectionCoefficients* c) {
  bool fixed = true;
  for (int s = 0; s < kSections; ++s) fixed = fixed && c[s].stride == 0;
  // Row by row where the twenty vectors of history fit the registers.
  if constexpr (U == 1 && sizeof(V) == 64) {
    if (fixed) {
      RunFixedSectionsSkewed<V>(a, b, total, c);
      std::swap(a, b);
      return;
    }
  }
  for (int s = 0; s < kSections; ++s) {
    if (c[s].stride == 0)
      RunSection<V, U, true>(a, b, total, reversed, c[s]);
    else
      RunSection<V, U, false>(a, b, total, reversed, c[s]);
    std::swap(a, b);
  }
}

// Two work arrays of rows of `width` doubles, each with four rows of zeros
// before row 0.
void WorkRows(size_t rows, size_t width, double*& a, double*& b) {
  thread_local std::vector<double> work[2];
  const size_t need = (rows + 4) * width;
  for (auto& w : work) {
    if (w.size() < need) w.resize(need);
    std::fill(w.begin(), w.begin() + 4 * width, 0.0);
  }
  a = work[0].data() + 4 * width;
  b = work[1].data() + 4 * width;
}

// One trace: in/fwd/out are positions 1..total of plain buffers. The backward
// pass runs over the rows in reversed order.
void FilterOne(const float* in, float* fwd, float* out, int32_t n, int32_t total, const SectionCoefficients* c) {
  double *a, *b;
  WorkRows(size_t(total), 1, a, b);
  for (int32_t r = 0; r < total; ++r) a[r] = r < n ? double(in[r + 1]) : 0.0;
  RunAllSections<double, 1>(a, b, total, false, c);
  for (int32_t r = 0; r < total; ++r) fwd[r + 1] = float(a[r]);
  for (int32_t r = 0; r < total; ++r) a[r] = double(fwd[total - r]);
  RunAllSections<double, 1>(a, b, total, true, c);
  for (int32_t r = 0; r < total; ++r) out[total - r] = float(a[r]);
}

using lanes::Transpose;
using lanes::V8d;
using lanes::V8l;

// kFftLanes traces in U vectors V per row; lanes >= Lanes are zeros and
// their results dropped. Trace l is column l of the rows; where a row is one
// vector, blocks of eight rows are moved to and from the traces transposed
// in registers, the rest element by element.
template <class V, int U>
VORLEN_LANE_INLINE void FilterLanesAs(float* const* In, float* const* Out, int Lanes, int32_t n, int32_t total,
                                      const SectionCoefficients* c) {
  constexpr int L = kFftLanes;
  constexpr int W = int(sizeof(V) / sizeof(double));
  static_assert(U * W == L);
  constexpr bool Blocks = W == 8;
  double *a, *b;
  WorkRows(size_t(total), L, a, b);
  // Rows from the block moved last onwards, element by element.
  auto rowsFrom = [&](int32_t first, auto&& element) {
    for (int l = 0; l < L; ++l)
      for (int32_t r = first; r < total; ++r) element(l, r);
  };

  int32_t r = 0;
  if constexpr (Blocks) {
    for (; r + L <= n; r += L) {
      V8d m[L];
      for (int l = 0; l < L; ++l) m[l] = l < Lanes ? __builtin_convertvector(Load<V8>(In[l] + 1 + r), V8d) : V8d{};
      Transpose(m);
      for (int j = 0; j < L; ++j) Store(a + (r + j) * L, m[j]);
    }
  }
  rowsFrom(r, [&](int l, int32_t i) { a[i * L + l] = l < Lanes && i < n ? double(In[l][i + 1]) : 0.0; });
  RunAllSections<V, U>(a, b, total, false, c);

  // The backward pass reads the forward pass as stored (single precision),
  // in reversed order, from the other array.
  for (int32_t i = 0; i < total; ++i) {
    const double* row = a + i * L;
    double* back = b + (total - 1 - i) * L;
    for (int l = 0; l < L; ++l) back[l] = double(float(row[l]));
  }
  // The rows of a back to the traces: Block takes lane l's eight values of
  // rows r .. r + 7, Element one value.
  auto rowsToTraces = [&](auto&& Block, auto&& Element) {
    int32_t r = 0;
    if constexpr (Blocks) {
      for (; r + L <= total; r += L) {
        V8d m[L];
        for (int j = 0; j < L; ++j) m[j] = Load<V8d>(a + (r + j) * L);
        Transpose(m);
        for (int l = 0; l < Lanes; ++l) Block(l, r, m[l]);
      }
    }
    rowsFrom(r, [&](int l, int32_t i) {
      if (l < Lanes) Element(l, i, a[i * L + l]);
    });
  };
  rowsToTraces([&](int l, int32_t r, V8d v) { Store(In[l] + 1 + r, __builtin_convertvector(v, V8)); },
               [&](int l, int32_t i, double v) { In[l][i + 1] = float(v); });
  std::swap(a, b);
  RunAllSections<V, U>(a, b, total, true, c);
  rowsToTraces(
      [&](int l, int32_t r, V8d v) {
        Store(Out[l] + total - r - (L - 1),
              __builtin_convertvector(__builtin_shuffle(v, V8l{7, 6, 5, 4, 3, 2, 1, 0}), V8));
      },
      [&](int l, int32_t i, double v) { Out[l][total - i] = float(v); });
}

VORLEN_LANE_CLONES void FilterLanesNarrow(float* const* In, float* const* Out, int Lanes, int32_t n, int32_t total,
                                          const SectionCoefficients* c) {
  FilterLanesAs<V4d, 2>(In, Out, Lanes, n, total, c);
}

// All eight traces in one vector where the processor has it; the compiler
// contracts nothing into FMA here either (ISO mode), so the bits are the same.
VORLEN_LANE_WIDE void FilterLanesWide(float* const* In, float* const* Out, int Lanes, int32_t n, int32_t total,
                                      const SectionCoefficients* c) {
  FilterLanesAs<V8d, 1>(In, Out, Lanes, n, total, c);
}

void FilterLanes(float* const* In, float* const* Out, int Lanes, int32_t n, int32_t total,
                 const SectionCoefficients* c) {
  if (lanes::HasWideLanes())
    FilterLanesWide(In, Out, Lanes, n, total, c);
  else
    FilterLanesNarrow(In, Out, Lanes, n, total, c);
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
