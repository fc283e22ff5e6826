/*
 * Generates a random medium in a shared transform buffer and writes it column by column to a file.
 * Sparse random impulses are scattered over the grid; for fluctuations they are transformed,
 * weighted by a spectrum that depends on the correlation lengths, and transformed back, while the
 * discontinuous type grows a rectangle around each accepted impulse directly in the grid. Seeding
 * comes before the first draw, and the order of the draws fixes the result, so a changed loop
 * order or an extra draw gives another medium for the same seed. The shared buffer is emptied once
 * the medium is written or has failed.
 */
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "processing/RandomMedia.h"
#include "core/NumericBasics.h"
#include "core/ReplacingFile.h"
#include "platform/BinaryIO.h"
#include "platform/Prompter.h"
#include "processing/FKTransforms.h"
#include "processing/FKTransforms3D.h"
#include "state/TransformBuffers.h"

namespace {

// Source of the random values, with the state the normal generator carries from call to call. A
// new object for each medium starts with haveSpare_ at 0, so nothing left over from an earlier
// medium enters the sequence.
class Variates {
 public:
  // Uniform in [-1, 1) or normal.
  float Value(bool normal) { return normal ? Gauss() : float(2.0 * RandomUniform() - 1.0); }
  float Gauss() { return GaussRandom(spare_, haveSpare_); }

 private:
  float spare_ = 0;
  int32_t haveSpare_ = 0;
};

// Without a random start the seed is always 0, so the same layer on the same grid gives the same
// medium again.
void Seed(bool randomStart) {
  if (randomStart)
    Randomize();
  else
    RuntimeRandom.RandSeed = 0;
}

// Writes the columns of the medium; Value(record, z) for z = 1..NZ.
template <class ValueOf>
bool WriteMedium(const std::string& FileName, int64_t Records, int32_t NZ, float Mean, float Variance, ValueOf Value) {
  // The target is replaced only by Commit, which is reached after a successful open; an error on
  // the way ends the loop early and its message is shown.
  ReplacingFile f;
  bool ok = f.Open(FileName);
  std::vector<uint8_t> record(4 * size_t(NZ));
  for (int64_t r = 0; ok && r < Records && !f.Failed(); ++r) {
    for (int32_t z = 1; z <= NZ; ++z) {
      float v = Value(r, z);
      // The mean is added only where the value exceeds one percent of Variance, so empty cells
      // stay at their value near 0. With Variance 20 and Mean 100 a value of 5 becomes 105, while
      // 0.1 is below the limit of 0.2 and stays.
      if (Mean != 0 && std::fabs(v) > Variance * 0.01f) v += Mean;
      le::putF32(record.data(), 4 * size_t(z - 1), v);
    }
    f.Write(record.data(), int64_t(record.size()));
  }
  if (ok) ok = f.Commit();
  if (!ok) ShowErrorOk(f.FailureMessage());
  return ok;
}

// Shows one message at most, with the correlation lengths taking precedence, and sets Stop
// whenever it returns false.
bool CheckGrid(bool lengthsPositive, bool gridPositive, bool& Stop) {
  if (!lengthsPositive) {
    ShowErrorOk("correlationlengths must be greater than 0");
    Stop = true;
    return false;
  }
  if (!gridPositive) {
    ShowErrorOk("number of grid points or rasterincrement <= 0");
    Stop = true;
    return false;
  }
  return true;
}

float SpectralWeight2D(int32_t spatial, float x, float o, float k) {
  switch (spatial) {
    case kRandomWhite:
      return 2.0f * o >= k ? 0.5f : 0.0f;
    case kRandomNormal:
      return std::exp(-x * x / 4.0f);
    case kRandomExponential:
      return 1.0f / std::pow(1.0f + x * x, 1.5f);
    case kRandomSelfSimilar:
      return 1.0f / (1.0f + x * x);
    default:
      return 1.0f;
  }
}

// Weights the spectrum in place. The weight is computed for one quadrant and applied to its mirror
// images too, as the transform stores the negative wavenumbers in the upper half of each axis.
void ApplyRandomMediumFilter2D(TTransformArray& a, int32_t NX, int32_t NZ, float dkx, float dkz, float ax, float az,
                               int32_t spatial) {
  for (int32_t q = 1; q <= NX / 2; ++q) {
    for (int32_t r = 1; r <= NZ / 2; ++r) {
      const float kx = float(q) * dkx, kz = float(r) * dkz;
      // theta and o describe an ellipse with half axes 1 / (2 * ax) and 1 / (2 * az); o is its
      // radius in the direction of (kx, kz). Different correlation lengths thus stretch the
      // medium: along kx alone, x becomes 2 * ax * kx.
      const float theta = kx != 0 ? std::atan((kz / (2 * ax)) / (kx / (2 * az))) : 0.0f;
      const float c = std::cos(theta), s = std::sin(theta);
      const float o = std::sqrt(c * c / ((2 * ax) * (2 * ax)) + s * s / ((2 * az) * (2 * az)));
      const float k = std::sqrt(kx * kx + kz * kz);
      const float w = SpectralWeight2D(spatial, k / o, o, k);
      // With NX = 8, q = 1 reaches the pairs 1 and 8. Both columns of a pair get the same real
      // weight, which leaves the phase unchanged.
      for (int32_t row : {r, NZ - r + 1})
        for (int32_t pair : {q, NX - q + 1}) {
          a.At(row, 2 * pair - 1) *= w;
          a.At(row, 2 * pair) *= w;
        }
    }
  }
}

// The same weighting with an ellipsoid in place of the ellipse, its half axes being B along x, A
// along z and C along y. White uses doubled half axes and cuts at o, which matches the cut at 2 *
// o in 2D.
void ApplyRandomMediumFilter3D(TTransformCube& c, int32_t NX, int32_t NZ, int32_t NY, float dkx, float dkz, float dky,
                               float ax, float az, float ay, int32_t spatial) {
  const bool white = spatial == kRandomWhite;
  const float A = white ? 1 / az : 1 / (2 * az), B = white ? 1 / ax : 1 / (2 * ax), C = white ? 1 / ay : 1 / (2 * ay);
  for (int32_t i = 1; i <= NX / 2; ++i)
    for (int32_t j = 1; j <= NZ / 2; ++j)
      for (int32_t k = 1; k <= NY / 2; ++k) {
        const float kx = float(i) * dkx, kz = float(j) * dkz, ky = float(k) * dky;
        const float p1 = A * kx != 0 ? std::atan((kz / A) * (B / kx)) : 0.0f;
        // Second angle of the ellipsoid point in the direction of (kx, ky, kz); it builds on p1,
        // so p1 must be computed first.
        const float p2 = std::atan((B * std::cos(p1) / kx) * (ky / C));
        const float t1 = std::cos(p1) * std::cos(p2) * B, t2 = std::sin(p1) * std::cos(p2) * A, t3 = std::sin(p2) * C;
        const float o = std::sqrt(t1 * t1 + t2 * t2 + t3 * t3);
        const float kk = std::sqrt(kx * kx + kz * kz + ky * ky);
        const float x = kk / o;
        float w;
        if (white)
          w = kk <= o ? 0.5f : 0.0f;
        else if (spatial == kRandomNormal)
          w = x * x / 4 > 0 && x * x / 4 <= 10 ? 0.5f * std::exp(-x * x / 4) : 0.0f;
        else
          w = SpectralWeight2D(spatial, x, o, kk);
        // One octant is computed and its weight applied to all eight.
        for (int32_t y : {k, NY - k + 1})
          for (int32_t z : {j, NZ - j + 1})
            for (int32_t pair : {i, NX - i + 1}) {
              c.At(y, z, 2 * pair - 1) *= w;
              c.At(y, z, 2 * pair) *= w;
            }
      }
}

}  // namespace

// With Density 25 and P = 9 the discontinuous type gives 100 / 25 * 9 = 36, the fluctuations 100 /
// 46.875 * 9 = 19.2, rounded to 19. The result is at least 1, because the callers use it as a
// divisor; at 1 every cell holds an impulse.
int32_t RandomImpulseSpacing(int32_t Type, float Density, double P) {
  double G = 0;
  if (Density > 0 && Density <= 100) {
    const double D = Density;
    G = Type == kRandomDiscontinuous ? 100.0 / D : 100.0 / ((D + D * D / 100.0) * 1.5);
    G *= P;
    if (Density == 100 && Type != kRandomDiscontinuous) G = 1;
  }
  return std::max<int32_t>(int32_t(std::nearbyint(G)), 1);
}

// Builds the medium in Transform.TransformArray, rows along z and two columns for each x. Impulses
// go into the first column of a pair; the second stays 0 until the transform fills it.
bool GenerateRandomMedium2D(int32_t NX, int32_t NZ, float DeltaX, float DeltaZ, const TRandomMediumLayer& Layer,
                            const std::string& FileName, bool& Stop) {
  Seed(Layer.RandomStart);
  Stop = false;
  float ax = Layer.CorrelationX, az = Layer.CorrelationZ;
  if (!CheckGrid(ax > 0 && az > 0, DeltaX > 0 && DeltaZ > 0 && NZ > 0 && NX > 0, Stop)) return false;
  const bool fluctuations = Layer.Type != kRandomDiscontinuous;
  // Fluctuations are shaped on a grid measured in DeltaX along both axes.
  if (fluctuations) az = az * DeltaX / DeltaZ;
  // Scaling az keeps its length in cells: 0.5 at DeltaZ 0.05 is 10 cells, and with DeltaX 0.1 it
  // becomes 1.0, again 10 cells. The wavenumber step dkz must use the same increment as az.
  const float dkx = 1.0f / (float(NX) * DeltaX);
  const float dkz = 1.0f / (float(NZ) * (fluctuations ? DeltaX : DeltaZ));
  TTransformArray& a = Transform.TransformArray;
  try {
    a.Values.assign(1 + size_t(NZ) * 2 * size_t(NX), 0.0f);
  } catch (const std::bad_alloc&) {
    a = TTransformArray{};
    Stop = true;
    return false;
  }
  a.Rows = NZ;
  a.Columns = 2 * NX;
  const double P = double(ax) * double(az);
  const int32_t H = RandomImpulseSpacing(Layer.Type, Layer.Density, P / (double(DeltaX) * DeltaX));
  // Sparser impulses and larger correlation areas get stronger impulses: H = 4 and an area of 9
  // cells give 2 * 3 = 6. Spots are not filtered and need no factor.
  const float S = fluctuations ? float(std::sqrt(double(H)) * std::sqrt(P / (double(DeltaX) * DeltaX))) : 1.0f;
  const float sigma = Layer.Variance;
  Variates random;
  // The grid is cleared once before the scan, so spots reaching ahead of it survive.
  for (int32_t x = 1; x <= NX; ++x) {
    for (int32_t z = 1; z <= NZ; ++z) {
      // Both draws are made before the test, so a cell without an impulse uses up its random
      // numbers too.
      const float v = random.Value(Layer.Parameter == 1);
      const float u = random.Gauss() * 1000000.0f;
      // Negative draws work as well, since the remainder of a negative multiple is also 0.
      if (int64_t(std::nearbyint(u)) % H != 0) continue;
      if (fluctuations) {
        a.At(z, 2 * x - 1) = v * 0.5f * sigma * S;
        continue;
      }
      // White spots vary uniformly between half and one and a half times the correlation length.
      // The other distributions use normal draws, which can go below 0 and are therefore cut off
      // there.
      const bool normalSize = Layer.Spatial != kRandomWhite;
      const float wx = std::max(0.0f, ax * (1 + 0.5f * random.Value(normalSize)));
      const float wz = std::max(0.0f, az * (1 + 0.5f * random.Value(normalSize)));
      // Half widths in cells on either side of the centre: wx = 1.0 at DeltaX 0.1 gives 5, a spot
      // 11 cells wide before it is clipped at the grid borders.
      const int32_t hx = int32_t(std::nearbyint(wx * 0.5f / DeltaX)), hz = int32_t(std::nearbyint(wz * 0.5f / DeltaZ));
      const int32_t x0 = std::max(1, x - hx), x1 = std::min(NX, x + hx);
      const int32_t z0 = std::max(1, z - hz), z1 = std::min(NZ, z + hz);
      bool filled = false;
      // Up to 75 percent density a spot that would touch a filled cell is dropped, so spots do not
      // overlap. Above that it is kept and fills just the cells still empty around its centre.
      if (Layer.Density <= 75) {
        for (int32_t i = x0; i <= x1 && !filled; ++i)
          for (int32_t j = z0; j <= z1 && !filled; ++j) filled = a.At(j, 2 * i - 1) != 0;
      }
      if (filled) continue;
      const float value = v * 0.5f * sigma;
      a.At(z, 2 * x - 1) = value;
      for (int32_t i = x0; i <= x1; ++i)
        for (int32_t j = z0; j <= z1; ++j)
          if (a.At(j, 2 * i - 1) == 0) a.At(j, 2 * i - 1) = value;
    }
  }
  bool ok = true;
  if (fluctuations) {
    float largest = 0;
    // The value stored in largest by the forward transform is handed on to the inverse one, so
    // both calls must share the variable.
    FKTransform2D(largest, NX, NZ, a, Stop);
    if (!Stop) {
      ApplyRandomMediumFilter2D(a, NX, NZ, dkx, dkz, ax, az, Layer.Spatial);
      FKInverseTransform2DRealPart(largest, NX, NZ, a, Stop);
    }
    ok = !Stop;
  }
  // Record r counts from 0 and x from 1, so the real part of x = r + 1 lies in column 2 * r + 1.
  if (ok)
    ok = WriteMedium(FileName, NX, NZ, Layer.Mean, sigma,
                     [&](int64_t r, int32_t z) { return a.At(z, 2 * int32_t(r) + 1); });
  if (!ok) Stop = true;
  a = TTransformArray{};
  return ok;
}

// Differs from the 2D way in having fluctuations only, so both z and y are rescaled to DeltaX and
// no spots are drawn.
bool GenerateRandomMedium3D(int32_t NX, int32_t NZ, int32_t NY, float DeltaX, float DeltaZ, float DeltaY,
                            const TRandomMediumLayer& Layer, const std::string& FileName, bool& Stop) {
  Seed(Layer.RandomStart);
  Stop = false;
  if (Layer.Type == kRandomDiscontinuous) {
    ShowErrorOk("for 3D only random type fluctuations allowed");
    Stop = true;
    return false;
  }
  float ax = Layer.CorrelationX, az = Layer.CorrelationZ, ay = Layer.CorrelationY;
  if (!CheckGrid(ax > 0 && az > 0 && ay > 0,
                 DeltaX > 0 && DeltaZ > 0 && DeltaY > 0 && NZ > 0 && NX > 0 && NY > 0, Stop))
    return false;
  az = az * DeltaX / DeltaZ;
  ay = ay * DeltaX / DeltaY;
  const float dkx = 1.0f / (float(NX) * DeltaX), dkz = 1.0f / (float(NZ) * DeltaX), dky = 1.0f / (float(NY) * DeltaX);
  TTransformCube& c = Transform.TransformCube;
  try {
    c.Values.assign(1 + size_t(NY) * size_t(NZ) * 2 * size_t(NX), 0.0f);
  } catch (const std::bad_alloc&) {
    c = TTransformCube{};
    Stop = true;
    return false;
  }
  // The cube is ordered y, z, x. The transforms take their sizes in this order, unlike this
  // function's own parameters.
  c.N1 = NY;
  c.N2 = NZ;
  c.N3 = NX;
  const double cell = double(DeltaX) * DeltaX * DeltaX;
  const double P = double(ax) * double(ay) * double(az);
  const int32_t H = RandomImpulseSpacing(kRandomFluctuations, Layer.Density, P / cell);
  // H = 8 and a correlation volume of 27 cells give about 2 * 5.2 = 10.4.
  const float S = float(std::pow(double(H), 0.333) * std::sqrt(P / cell));
  const float sigma = Layer.Variance;
  Variates random;
  for (int32_t y = 1; y <= NY; ++y)
    for (int32_t x = 1; x <= NX; ++x)
      for (int32_t z = 1; z <= NZ; ++z) {
        const float v = random.Value(Layer.Parameter == 1);
        const float u = random.Gauss() * 1000000.0f;
        if (int64_t(std::nearbyint(u)) % H == 0) c.At(y, z, 2 * x - 1) = v * 0.5f * sigma * S;
      }
  float largest = 0;
  FKTransform3D(largest, NY, NZ, NX, c, Stop, false);
  if (!Stop) {
    ApplyRandomMediumFilter3D(c, NX, NZ, NY, dkx, dkz, dky, ax, az, ay, Layer.Spatial);
    FKInverseTransform3D(largest, NY, NZ, NX, c, Stop, false);
  }
  bool ok = !Stop;
  // The columns run along x within one y plane. With NX = 100, record 250 is y = 3 and x = 51,
  // stored in column 101.
  if (ok)
    ok = WriteMedium(FileName, int64_t(NY) * NX, NZ, Layer.Mean, sigma, [&](int64_t r, int32_t z) {
      return c.At(int32_t(r / NX) + 1, z, 2 * int32_t(r % NX) + 1);
    });
  if (!ok) Stop = true;
  c = TTransformCube{};
  return ok;
}
