// Diffraction semblance: signs with a one-trace aperture, their envelope, the
// norm and a diffractor's apex.
#include "MigrationTestSupport.h"
#include "processing/DiffractionSemblance.h"
#include "processing/FrequencyFilters.h"
#include "ProcessingTestSupport.h"

namespace {

using namespace wtest;

// Every fifth sample is exactly 0, so the tests also cover the case where no sign exists. The
// phase moves with the trace number, so neighbouring traces differ.
float Wave(int t, int s) { return s % 5 == 0 ? 0.0f : float(std::sin(0.7 * s + 0.3 * t)); }

class SemblanceTest : public WholeFileTest {
 protected:
  // Runs the step on whatever profile the test made before, then restores the header globals. That
  // lets a test call it several times on the same input with other settings.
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
  // The aperture of 0.05 is smaller than the trace spacing, so a trace is compared only with
  // itself and its amplitude cancels out. The norm changes nothing here, as the signs already peak
  // at 1.
  const WrittenProfile out = Run("semblance", 0.1f, 0.05f, 100, 0, 0, 1);
  ASSERT_EQ(out.data.size(), 4u);
  EXPECT_EQ(out.header.DataFormatCode, 1);
  for (int t = 1; t <= 4; ++t)
    for (int s = 1; s <= 32; ++s) {
      const float in = Wave(t, s);
      // Exact comparison: a zero input has to give 0, not the result of dividing zero by zero.
      EXPECT_EQ(out.data[size_t(t - 1)][size_t(s - 1)], in == 0 ? 0.0f : (in > 0 ? 1.0f : -1.0f)) << t << "/" << s;
    }
}

TEST_F(SemblanceTest, NormToOneAndInputScale) {
  // The factor 3 makes the two scalings distinguishable: with the norm the peak must be 1, without
  // it the peak must return to the input's level of 3.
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

// Cancel at the status update after trace 100: the output holds the first
// 100 traces, normed over them, and its header says so.
TEST_F(SemblanceTest, CancelKeepsTheTracesDone) {
  // Status updates come every 50 traces, so the second one falls after trace 100 and leaves 60 of
  // the 160 traces undone.
  MakeProfile(160, 16, Wave);
  progress->cancelAfterPoints = 2;
  Run("semblance", 0.1f, 0.05f, 100, 0, 0, 1);
  EXPECT_TRUE(Flags.CancelFlag);
  const WrittenProfile out = Output();
  EXPECT_EQ(out.header.NumberOfTraces, 100);
  ASSERT_EQ(out.data.size(), 100u);
  // The last trace written, at its first sample: sin(0.7 + 30) is about -0.66, so the expected
  // sign is -1.
  EXPECT_EQ(out.data[99][0], Wave(100, 1) > 0 ? 1.0f : -1.0f);
  EXPECT_EQ(out.header.HeaderProcessingFlow[0].Name(), "semblance");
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

// The envelope stage against scipy: the band-passed signs of each trace
// through scipy.signal.hilbert give the same shape, up to the common norm.
TEST_F(SemblanceTest, EnvelopeEqualsScipyHilbertOfTheFilteredSigns) {
  const int traces = 4, n = 64;
  const float f0 = 100;
  MakeProfile(traces, n, Wave);
  // Read before the run, while Profile describes the input just made.
  const float dt = Profile.TimeIncrement;
  const WrittenProfile out = Run("semblance", 0.1f, 0.05f, f0, 0, 1, 1);
  ASSERT_EQ(out.data.size(), size_t(traces));
  std::vector<std::string> cases;
  auto in = std::make_unique<FilterArray>(), filtered = std::make_unique<FilterArray>();
  for (int t = 1; t <= traces; ++t) {
    // Both arrays are reused for each trace, so they are cleared to keep values of the previous
    // trace out of the filter and its result.
    in->fill(0);
    filtered->fill(0);
    for (int s = 1; s <= n; ++s) {
      const float w = Wave(t, s);
      (*in)[size_t(s)] = w == 0 ? 0.0f : (w > 0 ? 1.0f : -1.0f);
    }
    // Repeats the filtering that comes before the envelope: no low cut, and an upper flank from 2
    // * f0 to 3 * f0, here 200 to 300. If the step's own corners change, these must follow, or the
    // shapes no longer agree.
    FrequencyFilterTrace(*in, *filtered, n, dt * 1000, 0, 0, 2 * f0, 3 * f0, false, 0, 0);
    cases.push_back(std::to_string(n) + Join(std::vector<float>(filtered->begin() + 1, filtered->begin() + 1 + n)));
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("migration_oracle.py", "hilbert", cases, results));
  std::vector<std::vector<double>> expected;
  // One maximum over all traces, because the step norms the whole profile by a single value.
  // Scaling each trace by its own maximum would hide level differences between traces. An envelope
  // has no negative values, so no absolute value is needed.
  double largest = 0;
  for (const std::string& r : results) {
    expected.push_back(Numbers(r));
    ASSERT_EQ(expected.back().size(), size_t(n));
    for (double v : expected.back()) largest = std::max(largest, v);
  }
  // Guards the division below against a reference that is zero everywhere.
  ASSERT_GT(largest, 0);
  for (int t = 0; t < traces; ++t)
    for (int s = 0; s < n; ++s)
      EXPECT_NEAR(out.data[size_t(t)][size_t(s)], expected[size_t(t)][size_t(s)] / largest, 2e-5) << t << "/" << s;
}

}  // namespace
