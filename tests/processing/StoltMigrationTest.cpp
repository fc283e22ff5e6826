// Stolt migration: diffractions collapse to their apex in 2D and 3D, the
// mapping keeps a real window real, and the limits of the velocity.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>

#include "TransformTestSupport.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "processing/FKTransforms.h"
#include "processing/FKTransforms3D.h"
#include "processing/StoltMigration.h"
#include "state/CurrentStep.h"
#include "state/ProgramState.h"

namespace {

class StoltMigration : public testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    CurrentStep.CurStepValue2 = 0.1f;  // m/ns
  }
  ScopedScriptedPrompter prompter_;
  ScopedRecordingProgress progress_;
};

float Ricker(double tau, double f) {
  const double a = std::pow(std::numbers::pi * f * tau, 2);
  return float(1000.0 * (1 - 2 * a) * std::exp(-a));
}

// The spectrum of a random nx x nt window in Transform.TransformArray.
TTransformArray& RandomSpectrum(int nx, int nt, uint32_t seed) {
  TTransformArray& a = Transform.TransformArray;
  ttest::FillFK(a, nx, nt, ttest::RandomValues(size_t(nx * nt), seed));
  float largest = 0;
  bool stop = false;
  FKTransform2D(largest, nx, nt, a, stop);
  return a;
}

// Two-way time of a point at depth v t0 / 2 seen from horizontal distance d.
double DiffractionTime(double t0, double d, double v) { return std::sqrt(t0 * t0 + std::pow(2 * d / v, 2)); }

TEST_F(StoltMigration, A2DDiffractionCollapsesToItsApex) {
  vtest::ProfileFixture project;
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 64;
  o.sampleCount = 256;
  const double dt = 0.5, dx = 0.1, t0 = 30.0;  // apex at trace 33, sample 61
  o.sample = [&](int t, int s) {
    return Ricker((s - 1) * dt - DiffractionTime(t0, (t - 33) * dx, 0.1), 0.15);
  };
  ptest::MakeCurrentProfile(project, "HYP", o, float(dt));
  float largest = 0, df = 0, dk = 0, step = 0;
  int32_t nx = 0, nt = 0;
  bool stop = false;
  ReadProfileForFK(1, 64, 1, 256, largest, df, dk, step, nx, nt, Transform.TransformArray, stop, kFKReadMigration);
  ASSERT_FALSE(stop);
  MigrateFKSpectrum2D(nx, nt, step, dk, df);
  float zero = 0;
  FKInverseTransform2D(zero, nx, nt, Transform.TransformArray, stop);
  int bestTrace = 0, bestSample = 0;
  float best = 0;
  for (int t = 1; t <= nt; ++t)
    for (int k = 1; k <= nx; ++k)
      if (std::fabs(Transform.TransformArray.At(t, 2 * k - 1)) > best) {
        best = std::fabs(Transform.TransformArray.At(t, 2 * k - 1));
        bestTrace = k;
        bestSample = t;
      }
  EXPECT_NEAR(bestTrace, 33, 1);
  EXPECT_NEAR(bestSample, 61, 2);
  // Focused: the apex holds far more than any sample away from it.
  EXPECT_GT(best, 3 * std::fabs(Transform.TransformArray.At(61, 2 * 45 - 1)));
}

TEST_F(StoltMigration, A3DPointDiffractorCollapsesToItsApex) {
  vtest::ProfileFixture project;
  const double dt = 0.5, t0 = 10.0;  // apex at line 9, trace 9, sample 21
  auto value = [&](int line, int trace, int s) {
    const double d = 0.1 * std::hypot(line - 9, trace - 9);
    return Ricker((s - 1) * dt - DiffractionTime(t0, d, 0.1), 0.3);
  };
  ttest::MakeCurrent3DProfile(project, 16, 16, 64, value);
  float largest = 0, df = 0, dkx = 0, dky = 0, step = 0;
  int32_t nt = 0, nx = 0, ny = 0;
  bool stop = false;
  FKMigration3DEngine(1, 64, 1, 16, 1, 16, largest, df, dkx, dky, step, nt, nx, ny, stop, kFKReadMigration);
  ASSERT_FALSE(stop);
  MigrateFKSpectrum3D(nt, nx, ny, step, dkx, dky, df);
  float zero = 0;
  FKInverseTransform3D(zero, nt, nx, ny, Transform.TransformCube, stop, false);
  const TTransformCube& c = Transform.TransformCube;
  int bt = 0, bx = 0, by = 0;
  float best = 0;
  for (int t = 1; t <= nt; ++t)
    for (int x = 1; x <= nx; ++x)
      for (int y = 1; y <= ny; ++y)
        if (std::fabs(c.At(t, x, 2 * y - 1)) > best) {
          best = std::fabs(c.At(t, x, 2 * y - 1));
          bt = t, bx = x, by = y;
        }
  EXPECT_NEAR(bx, 9, 1);
  EXPECT_NEAR(by, 9, 1);
  EXPECT_NEAR(bt, 21, 2);
}

// The spectrum of a real window maps onto the spectrum of a real window:
// negative frequencies and wavenumbers mirror their positive partners.
TEST_F(StoltMigration, ARealWindowStaysReal) {
  const int nx = 32, nt = 64;
  TTransformArray& a = RandomSpectrum(nx, nt, 21);
  MigrateFKSpectrum2D(nx, nt, 0.5f, 1.0f / (nx * 0.1f), 1.0f / (nt * 0.5f));
  float zero = 0;
  bool stop = false;
  FKInverseTransform2D(zero, nx, nt, a, stop);
  float re = 0, im = 0;
  for (int t = 1; t <= nt; ++t)
    for (int k = 1; k <= nx; ++k) {
      re = std::max(re, std::fabs(a.At(t, 2 * k - 1)));
      im = std::max(im, std::fabs(a.At(t, 2 * k)));
    }
  EXPECT_GT(re, 1.0f);
  EXPECT_LT(im, re * 1e-5f);
}

// The one-pass migration and inverse of the half spectrum gives the samples
// of the mapping of the whole spectrum and its real-part inverse bit for bit,
// signed zeros included: random windows, windows that are mostly 0 (zero
// wavenumber rows mapped by weight 0), and velocities that map nothing.
TEST_F(StoltMigration, OnePassMigrationGivesTheSamplesOfMappingThenInverse) {
  struct Case {
    const char* name;
    int nx, nt;
    float velocity;
    int doubled;
    int zeros;  // 1: one spike among signed zeros, 2: only negative zeros
  } const cases[] = {
      {"random", 64, 128, 0.1f, 0, 0},   {"doubled", 32, 64, 0.07f, 1, 0},      {"fast", 16, 256, 2.0f, 0, 0},
      {"slow", 128, 32, 0.01f, 0, 0},    {"narrow", 2, 16, 0.1f, 0, 0},         {"spike", 32, 64, 0.1f, 0, 1},
      {"negative zeros", 16, 32, 0.1f, 0, 2}, {"no velocity", 16, 32, 0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    CurrentStep.CurStepValue2 = c.velocity;
    CurrentStep.CurStepParam4 = c.doubled;
    std::vector<float> window = ttest::RandomValues(size_t(c.nx * c.nt), uint32_t(c.nx + c.nt));
    for (size_t i = 0; i < window.size() && c.zeros > 0; ++i)
      window[i] = c.zeros == 1 && i == size_t(c.nt / 3 * c.nx + c.nx / 2) ? 1000.0f : c.zeros == 2 || i % 7 == 0 ? -0.0f : 0.0f;
    const float dt = 0.5f, dk = 1.0f / (c.nx * 0.1f), df = 1.0f / (c.nt * dt);
    TTransformArray& a = Transform.TransformArray;
    float largest = 0, zero = 0;
    bool stop = false;
    ttest::FillFK(a, c.nx, c.nt, window);
    FKTransform2D(largest, c.nx, c.nt, a, stop);
    MigrateFKSpectrum2D(c.nx, c.nt, dt, dk, df);
    FKInverseTransform2DRealPart(zero, c.nx, c.nt, a, stop);
    const TTransformArray plain = a;
    ttest::FillFK(a, c.nx, c.nt, window);
    FKTransform2D(largest, c.nx, c.nt, a, stop, false);
    MigrateAndInvertFKSpectrum2D(c.nx, c.nt, dt, dk, df, stop);
    ASSERT_FALSE(stop) << c.name;
    for (int t = 1; t <= c.nt; ++t)
      for (int k = 1; k <= c.nx; ++k)
        ASSERT_EQ(std::bit_cast<uint32_t>(a.At(t, 2 * k - 1)), std::bit_cast<uint32_t>(plain.At(t, 2 * k - 1)))
            << c.name << " sample " << t << " trace " << k;
  }
}

TEST_F(StoltMigration, ZeroWavenumberKeepsEveryFrequencyOnItsRow) {
  const int nx = 8, nt = 32;
  TTransformArray& a = RandomSpectrum(nx, nt, 4);
  const TTransformArray before = a;
  MigrateFKSpectrum2D(nx, nt, 0.5f, 1.0f / (nx * 0.1f), 1.0f / (nt * 0.5f));
  for (int t = 1; t <= nt; ++t) {
    const bool nyquistRow = t == nt / 2 + 1;  // no vertical wavenumber maps there
    EXPECT_EQ(a.At(t, 1), nyquistRow ? 0.0f : before.At(t, 1)) << t;
    EXPECT_EQ(a.At(t, 2), nyquistRow ? 0.0f : before.At(t, 2)) << t;
  }
  // The wavenumber Nyquist keeps its (cleared) values.
  EXPECT_EQ(a.At(5, 2 * (nx / 2 + 1) - 1), before.At(5, 2 * (nx / 2 + 1) - 1));
}

TEST_F(StoltMigration, VelocityLimitsAndDoubling) {
  const int nx = 16, nt = 32;
  TTransformArray& a = RandomSpectrum(nx, nt, 8);
  const TTransformArray spectrum = a;
  const float dk = 1.0f / (nx * 0.1f), df = 1.0f / (nt * 0.5f);
  for (float v : {0.0f, -0.1f}) {
    CurrentStep.CurStepValue2 = v;
    MigrateFKSpectrum2D(nx, nt, 0.5f, dk, df);
    EXPECT_EQ(a.Values, spectrum.Values) << v;
  }
  CurrentStep.CurStepValue2 = 0.2f;
  MigrateFKSpectrum2D(nx, nt, 0.5f, dk, df);
  const std::vector<float> twice = a.Values;
  a = spectrum;
  CurrentStep.CurStepValue2 = 0.1f;
  CurrentStep.CurStepParam4 = 1;
  MigrateFKSpectrum2D(nx, nt, 0.5f, dk, df);
  EXPECT_EQ(a.Values, twice);
  EXPECT_NE(a.Values, spectrum.Values);

  // The 3D mapping never doubles, and a velocity of 0 leaves the cube alone.
  TTransformCube& c = Transform.TransformCube;
  c.N1 = 8, c.N2 = 4, c.N3 = 4;
  c.Values = ttest::RandomValues(1 + 8 * 4 * 8, 9);
  const std::vector<float> cube = c.Values;
  CurrentStep.CurStepValue2 = 0;
  MigrateFKSpectrum3D(8, 4, 4, 0.5f, 1, 1, 0.25f);
  EXPECT_EQ(c.Values, cube);
}

}  // namespace
