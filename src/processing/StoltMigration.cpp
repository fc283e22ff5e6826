#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "processing/StoltMigration.h"
#include "core/LongOperation.h"
#include "core/UnitFactors.h"
#include "processing/FKTransforms.h"
#include "processing/LaneVector.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct StoltGrid {
  int32_t NT = 0;
  double Velocity = 0, KzStep = 0, FrequencyStep = 0;
};

// Row (from 1) of frequency index i of an FFT-ordered axis of n points.
int32_t RowOfIndex(int32_t i, int32_t n) { return i >= 0 ? i + 1 : n + i + 1; }

// Where each vertical wavenumber m (and -m) of a column at horizontal
// wavenumber magnitude kh takes its value from: the frequency n (and -n) that
// the dispersion relation gives it (Source[m], -1 for none) and the weight
// (Weight[m]). Zero wavenumber maps every frequency onto itself and negative
// frequencies stay on their own side.
struct ColumnMap {
  std::vector<int32_t> Source;
  std::vector<float> Weight;
};

VORLEN_LANE_CLONES void MapSources(const StoltGrid& g, double kh, int32_t* source, float* weight) {
  const int32_t half = g.NT / 2;
  for (int32_t m = 0; m < half; ++m) {
    const double kz = kTwoPi * m * g.KzStep;
    const double r = std::sqrt(kh * kh + kz * kz);
    const double omega = 0.5 * g.Velocity * r;
    const double n = std::nearbyint(omega / (kTwoPi * g.FrequencyStep));
    source[m] = n >= 0 && n < half ? int32_t(n) : -1;
    weight[m] = r == 0 ? 0.0f : float(kz / r);
  }
}

void MakeColumnMap(const StoltGrid& g, double kh, ColumnMap& map) {
  map.Source.resize(size_t(g.NT / 2));
  map.Weight.resize(size_t(g.NT / 2));
  MapSources(g, kh, map.Source.data(), map.Weight.data());
}

// One column of NT complex values (interleaved from in[0]) into out by its map.
void MapColumn(const StoltGrid& g, const ColumnMap& map, const float* in, float* out) {
  const int32_t half = g.NT / 2;
  std::fill(out, out + 2 * size_t(g.NT), 0.0f);
  for (int32_t m = 0; m < half; ++m) {
    const int32_t n = map.Source[size_t(m)];
    if (n < 0) continue;
    const float s = map.Weight[size_t(m)];
    const size_t up = 2 * size_t(RowOfIndex(n, g.NT) - 1), to = 2 * size_t(RowOfIndex(m, g.NT) - 1);
    out[to] = s * in[up];
    out[to + 1] = s * in[up + 1];
    if (m == 0) continue;
    const size_t down = 2 * size_t(RowOfIndex(-n, g.NT) - 1), mirror = 2 * size_t(RowOfIndex(-m, g.NT) - 1);
    out[mirror] = s * in[down];
    out[mirror + 1] = s * in[down + 1];
  }
}

void MapColumn(const StoltGrid& g, double kh, const float* in, float* out) {
  ColumnMap map;
  MakeColumnMap(g, kh, map);
  MapColumn(g, map, in, out);
}

bool PrepareGrid(StoltGrid& g, float velocity, int32_t NT, float TimeStep, float FrequencyStep) {
  if (!(velocity > 0) || NT < 1 || !(TimeStep > 0) || !(FrequencyStep > 0)) return false;
  g.NT = NT;
  g.Velocity = velocity;
  g.KzStep = 2.0 / (double(NT) * double(TimeStep) * double(velocity));
  g.FrequencyStep = FrequencyStep;
  return true;
}

}  // namespace

float StoltVelocity(bool MayDouble) {
  float v = CurrentStep.CurStepValue2;
  if (MayDouble && CurrentStep.CurStepParam4 == 1) v *= 2.0f;
  float distanceFactor = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(distanceFactor, timeFactor, caption, false);
  return timeFactor != 0 ? v / timeFactor : v;
}

void MigrateFKSpectrum2D(int32_t NX, int32_t NT, float TimeStep, float WavenumberStep, float FrequencyStep) {
  StoltGrid g;
  TTransformArray& a = Transform.TransformArray;
  if (!PrepareGrid(g, StoltVelocity(true), NT, TimeStep, FrequencyStep)) return;
  if (a.Rows != NT || a.Columns != 2 * NX) return;
  // Wavenumber k (pair k + 1) and its mirror -k (pair NX - k + 1) share their
  // map: a block of low pairs goes with the block of their mirrors.
  const size_t length = 2 * size_t(NT), stride = FKColumnBlockStride(NT);
  std::vector<float> block(1 + kColumnBlock * stride), mirrors(1 + kColumnBlock * stride), column(length);
  ColumnMap map;
  const int32_t half = NX / 2;
  for (int32_t p0 = 1; p0 <= half; p0 += kColumnBlock) {
    const int32_t count = std::min(kColumnBlock, half - p0 + 1);
    const int32_t kLow = std::max(p0 - 1, 1), kHigh = p0 + count - 2;
    const int32_t mirrorFirst = NX - kHigh + 1, mirrorCount = kHigh - kLow + 1;
    FKGatherColumnBlock(a, p0, count, block.data());
    if (mirrorCount > 0) FKGatherColumnBlock(a, mirrorFirst, mirrorCount, mirrors.data());
    for (int32_t b = 0; b < count; ++b) {
      const int32_t k = p0 + b - 1;
      MakeColumnMap(g, kTwoPi * k * double(WavenumberStep), map);
      float* values = block.data() + 1 + b * stride;
      MapColumn(g, map, values, column.data());
      std::copy(column.begin(), column.end(), values);
      if (k == 0) continue;
      float* mirror = mirrors.data() + 1 + size_t(NX - k + 1 - mirrorFirst) * stride;
      MapColumn(g, map, mirror, column.data());
      std::copy(column.begin(), column.end(), mirror);
    }
    FKScatterColumnBlock(a, p0, count, block.data());
    if (mirrorCount > 0) FKScatterColumnBlock(a, mirrorFirst, mirrorCount, mirrors.data());
  }
}

void MigrateAndInvertFKSpectrum2D(int32_t NX, int32_t NT, float TimeStep, float WavenumberStep, float FrequencyStep,
                                  bool& Stop) {
  StoltGrid g;
  TTransformArray& a = Transform.TransformArray;
  const bool migrate =
      PrepareGrid(g, StoltVelocity(true), NT, TimeStep, FrequencyStep) && a.Rows == NT && a.Columns == 2 * NX;
  ColumnMap map;
  std::vector<float> in;
  // A real window's spectrum has F(f, -k) = conj F(-f, k), and so has its
  // mapping, except on row 0 (m = 0 maps only onto itself): there column -k
  // takes F(n, -k) = conj F(-n, k). What MigrateFKSpectrum2D leaves in
  // column -k is thus known from column k, and the wavenumbers above the
  // Nyquist need no mapping.
  const FKColumnPreparer prepare = [&](int32_t k, float* column) {
    const bool ownMirror = k == 0 || k == NX / 2;
    if (migrate && k < NX / 2) {
      MakeColumnMap(g, kTwoPi * k * double(WavenumberStep), map);
      in.assign(column, column + 2 * size_t(NT));
      MapColumn(g, map, in.data(), column);
      const int32_t n = map.Source[0];
      if (!ownMirror && n >= 0) {
        const float s = map.Weight[0];
        const size_t up = 2 * size_t(RowOfIndex(n, NT) - 1), down = 2 * size_t(RowOfIndex(-n, NT) - 1);
        const float mirrorRe = s * in[down], mirrorIm = s * (in[down + 1] * -1.0f);
        column[0] = 0.5f * (s * in[up] + mirrorRe);
        column[1] = 0.5f * (s * in[up + 1] - mirrorIm);
      }
    }
    // Elsewhere the symmetric part of a column is the column itself.
    if (ownMirror) FKConjugateSymmetricPart(column, column, NT);
  };
  float zero = 0;
  FKInverseTransform2DRealPartOfColumns(zero, NX, NT, a, Stop, prepare);
}

void MigrateFKSpectrum3D(int32_t NT, int32_t NX, int32_t NY, float TimeStep, float KxStep, float KyStep,
                         float FrequencyStep) {
  SetProgressBar(NY / 2, 10);
  Flags.CancelFlag = false;
  StoltGrid g;
  TTransformCube& c = Transform.TransformCube;
  if (!PrepareGrid(g, StoltVelocity(false), NT, TimeStep, FrequencyStep)) return;
  if (c.N1 != NT || c.N2 != NX || c.N3 != NY) return;
  const size_t stride = size_t(NX) * 2 * size_t(NY);
  std::vector<float> in(2 * size_t(NT)), out(2 * size_t(NT));
  auto migrate = [&](int32_t x, int32_t yPair, double kh) {
    float* first = &c.At(1, x, 2 * yPair - 1);
    for (int32_t t = 0; t < NT; ++t) {
      in[2 * size_t(t)] = first[t * stride];
      in[2 * size_t(t) + 1] = first[t * stride + 1];
    }
    MapColumn(g, kh, in.data(), out.data());
    for (int32_t t = 0; t < NT; ++t) {
      first[t * stride] = out[2 * size_t(t)];
      first[t * stride + 1] = out[2 * size_t(t) + 1];
    }
  };
  // Index 0 up to the last below the Nyquist on both axes, each with its mirror.
  for (int32_t b = 0; b < NY / 2; ++b) {
    const double ky = kTwoPi * b * double(KyStep);
    for (int32_t e = 0; e < NX / 2; ++e) {
      const double kx = kTwoPi * e * double(KxStep);
      const double kh = std::sqrt(kx * kx + ky * ky);
      const int32_t xs[2] = {RowOfIndex(e, NX), RowOfIndex(-e, NX)};
      const int32_t ys[2] = {RowOfIndex(b, NY), RowOfIndex(-b, NY)};
      for (int xi = 0; xi < (e == 0 ? 1 : 2); ++xi)
        for (int yi = 0; yi < (b == 0 ? 1 : 2); ++yi) migrate(xs[xi], ys[yi], kh);
    }
    const int32_t B = b + 1;
    if (B % 10 == 0) {
      ReportProgress(B, 10,
                     "perform migration for ky: " + std::to_string(B) + " of " + std::to_string(NY / 2) +
                         " data points",
                     Flags.CancelFlag);
      if (Flags.CancelFlag) return;
    }
  }
}
