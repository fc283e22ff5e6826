// Diffraction semblance: signs with a one-trace aperture, their envelope, the
// norm and a diffractor's apex.
#include "MigrationTestSupport.h"
#include "processing/DiffractionSemblance.h"

namespace {

using namespace wtest;

float Wave(int t, int s) { return s % 5 == 0 ? 0.0f : float(std::sin(0.7 * s + 0.3 * t)); }

class SemblanceTest : public WholeFileTest {
 protected:
  WrittenProfile Run(const std::string& step, float v, float width, float f0, int32_t mode, int32_t envelope,
                     int32_t norm, int32_t threeD = 0) {
    Step(step, v, width, f0, 0, mode, envelope);
    CurrentStep.CurStepParam3 = threeD;
    CurrentStep.CurStepParam4 = norm;
    Flags.CancelFlag = false;
    DiffractionSemblance(Flags.CancelFlag, step, CurrentStepParameters(), *buffer);
    RestoreCurrentHeaderGlobals();
    return Output();
  }
  std::unique_ptr<FilterArray> buffer = std::make_unique<FilterArray>();
};

TEST_F(SemblanceTest, OneTraceApertureGivesTheSigns) {
  MakeProfile(4, 32, Wave);
  const WrittenProfile out = Run("semblance", 0.1f, 0.05f, 100, 0, 0, 1);
  ASSERT_EQ(out.data.size(), 4u);
  EXPECT_EQ(out.header.DataFormatCode, 1);
  for (int t = 1; t <= 4; ++t)
    for (int s = 1; s <= 32; ++s) {
      const float in = Wave(t, s);
      EXPECT_EQ(out.data[size_t(t - 1)][size_t(s - 1)], in == 0 ? 0.0f : (in > 0 ? 1.0f : -1.0f)) << t << "/" << s;
    }
}

TEST_F(SemblanceTest, NormToOneAndInputScale) {
  MakeProfile(9, 48, [](int t, int s) { return 3 * mtest::Diffractor(t, s, 5, 10, 0.1, 0.5, 0, 0.1); });
  for (int32_t mode : {0, 1}) {
    const WrittenProfile normed = Run("semblance", 0.1f, 0.8f, 100, mode, 0, 1);
    float largest = 0;
    for (const auto& t : normed.data)
      for (float v : t) largest = std::max(largest, std::fabs(v));
    EXPECT_FLOAT_EQ(largest, 1.0f) << mode;
    const WrittenProfile scaled = Run("semblance", 0.1f, 0.8f, 100, mode, 0, 0);
    largest = 0;
    for (const auto& t : scaled.data)
      for (float v : t) largest = std::max(largest, std::fabs(v));
    EXPECT_NEAR(largest, 3.0f, 1e-3) << mode;
  }
}

// The envelope of the signs is never negative and keeps the norm.
TEST_F(SemblanceTest, EnvelopeOfTheSignsIsNotSigned) {
  MakeProfile(4, 64, Wave);
  const WrittenProfile out = Run("semblance", 0.1f, 0.05f, 100, 0, 1, 1);
  ASSERT_EQ(out.data.size(), 4u);
  float largest = 0;
  for (const auto& t : out.data)
    for (float v : t) {
      EXPECT_GE(v, 0.0f);
      largest = std::max(largest, v);
    }
  EXPECT_FLOAT_EQ(largest, 1.0f);
}

}  // namespace
