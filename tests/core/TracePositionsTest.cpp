#include <gtest/gtest.h>

#include "core/TracePositions.h"
#include "display/DisplaySettings.h"
#include "platform/Prompter.h"
#include "support/ProfileFixture.h"

namespace {

class TraceHeaderDistanceRangeTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  // Writes a profile and makes it the saved input the range is read with.
  std::string Write(const std::string& name, int traces, double increment,
                    vtest::HeaderFiller header = {}) {
    vtest::TraceFileOptions o;
    o.formatCode = 1;
    o.traceCount = traces;
    o.sampleCount = 4;
    o.distanceIncrement = increment;
    o.header = std::move(header);
    std::string file = project.WriteRawTraces(name, o).string();
    SaveCurrentHeaderGlobals();
    return file;
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  float minD = 5, maxD = 6;
  bool failed = false;
};

TEST_F(TraceHeaderDistanceRangeTest, SpansAllTraceDistances) {
  std::string file = Write("RANGE", 4, 0.5, [](int t, TTraceRecordWithSamples& h) {
    h.Distance = t == 3 ? -7.25 : (t - 1) * 0.5;
  });
  Display.UseTraceHeaderDistances = true;
  GetTraceHeaderDistanceRange(file, minD, maxD, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(minD, -7.25f);
  EXPECT_EQ(maxD, 1.5f);
  EXPECT_TRUE(Display.UseTraceHeaderDistances);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(TraceHeaderDistanceRangeTest, AllZeroDistancesSwitchHeaderDistancesOff) {
  std::string file = Write("ZERO", 3, 0.0);
  Display.UseTraceHeaderDistances = true;
  GetTraceHeaderDistanceRange(file, minD, maxD, failed);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(Display.UseTraceHeaderDistances);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "all traceheader distancies 0 - reset");
  EXPECT_EQ(prompter->shown[0].kind, PromptKind::Information);
}

TEST_F(TraceHeaderDistanceRangeTest, MissingShortOrUnnamedFiles) {
  std::string file = Write("FEW", 2, 1.0);
  Display.UseTraceHeaderDistances = true;

  std::string empty;
  GetTraceHeaderDistanceRange(empty, minD, maxD, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(minD, 5.0f);
  EXPECT_EQ(maxD, 6.0f);

  std::string missing = (project.rawData() / "NONE.DAT").string();
  GetTraceHeaderDistanceRange(missing, minD, maxD, failed);
  EXPECT_TRUE(failed);

  // Fewer traces on disk than the header promises: no trustworthy range.
  Profile.InputNumberOfTraces = 3;
  GetTraceHeaderDistanceRange(file, minD, maxD, failed);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(Display.UseTraceHeaderDistances);
  EXPECT_TRUE(prompter->shown.empty());
}

}  // namespace
