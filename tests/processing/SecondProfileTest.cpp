// The input combined with a second profile: inserted, mixed, refused.
#include <gtest/gtest.h>

#include "WholeFileTestSupport.h"
#include "processing/EditStepExecutor.h"
#include "processing/EditValueTable.h"
#include "state/TraceEditControls.h"

namespace {

// The whole part names the trace and the fraction the sample; the second profile starts at 1001,
// so a sum or a swapped trace is easy to tell.
float Input(int t, int s) { return float(t) + 0.001f * float(s); }
float Other(int t, int s) { return float(1000 + t) + 0.001f * float(s); }

class SecondProfileTest : public wtest::EditStepTest {
 protected:
  // SECOND.DAT beside the input, with its own header values.
  std::string MakeSecond(int traces, int samples, float dt, float start, double startX) {
    // The second header is written from the global Profile, which is therefore filled with the
    // second profile's values for a moment and put back before returning.
    const ProfileState saved = Profile;
    vtest::TraceFileOptions o;
    o.formatCode = 1;
    o.traceCount = traces;
    o.sampleCount = samples;
    o.sample = Other;
    const std::string data = project.WriteRawTraces("second", o).string();
    Profile.TimeIncrement = dt;
    Profile.StartTime = start;
    Profile.StartX = startX;
    Profile.TraceIncrement = 0.1f;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
    WriteParameterFile(false);
    Profile = saved;
    return data;
  }
  // The first sample is enough to identify a trace: 5.001 gives 5, 1005.001 gives 1005, and an
  // empty filler trace gives 0.
  static std::vector<int> Inputs(const wtest::WrittenProfile& out) {
    std::vector<int> v;
    for (const auto& d : out.data) v.push_back(int(std::floor(d[0])));
    return v;
  }
};

TEST_F(SecondProfileTest, InsertAttachedOrAtItsTrueDistance) {
  struct Case {
    bool attach;
    double secondStart;
    int zeros;
  };
  // The input's 100 traces at 0.1 end at 9.9. A second profile starting at 12.0 begins at trace
  // place 121, so places 101 to 120 are filled with 20 zero traces. When attached, it follows
  // directly.
  for (const Case& c : {Case{true, 0, 0}, Case{false, 12.0, 20}}) {
    ResetProgramState();
    const std::string second = MakeSecond(30, 8, 0.5f, 0, c.secondStart);
    MakeProfile(100, 8, Input);
    Files.SecondDataFileName = second;
    TraceEditControls.AttachSecondProfile = c.attach;
    TraceEditControls.TrueDistanceSecondLine = !c.attach;
    Step("insert profile");
    ASSERT_TRUE(Run());
    const std::vector<int> got = Inputs(Output());
    std::vector<int> expected;
    for (int t = 1; t <= 100; ++t) expected.push_back(t);
    expected.insert(expected.end(), size_t(c.zeros), 0);
    for (int t = 1; t <= 30; ++t) expected.push_back(1000 + t);
    EXPECT_EQ(got, expected);
    // The step reports how many traces were inserted, without the filler traces.
    EXPECT_EQ(CurrentStep.CurStepParam1, 30);
  }
}

TEST_F(SecondProfileTest, MixAlignsTheStartTimesAndKeepsTheInputBehindTheSecond) {
  const std::string second = MakeSecond(60, 20, 0.5f, 2.0f, 0);
  MakeProfile(100, 20, Input);
  Files.SecondDataFileName = second;
  Step("mix profile");
  ASSERT_TRUE(Run());
  const wtest::WrittenProfile out = Output();
  ASSERT_EQ(out.data.size(), 100u);
  EXPECT_EQ(out.header.NumberOfTraces, 100);
  // The second profile starts 2.0 later, which is 4 samples at 0.5, so the first four samples hold
  // the input alone.
  for (int s = 1; s <= 4; ++s) EXPECT_FLOAT_EQ(out.data[0][size_t(s - 1)], Input(1, s));
  // Sample 5 of the input meets sample 1 of the second: 1.005 + 1001.001 = 1002.006.
  EXPECT_FLOAT_EQ(out.data[0][4], Input(1, 5) + Other(1, 1));
  // The second profile ends at trace 60; behind it the input goes through unchanged and is not cut
  // off.
  for (int t = 61; t <= 100; ++t) EXPECT_FLOAT_EQ(out.data[size_t(t - 1)][7], Input(t, 8)) << t;
}

TEST_F(SecondProfileTest, RefusalsEndTheRunWithCancel) {
  struct Case {
    float dt2;
    bool named;
    // A null message marks the case that has to succeed.
    const char* message;
  };
  // Against the input's 0.5, an increment of 0.501 is off by 0.2 % and is refused.
  const Case cases[] = {
      {0.501f, true, "timeincrements of the original and second profile are not identical - use processingstep resampling"},
      {0.5f, false, "no second datafile choosen"},
      {0.5005f, true, nullptr},  // 0.1 % passes
  };
  for (const Case& c : cases) {
    // State and messages are cleared for each case, so neither a file name nor a text from the one
    // before can decide the result.
    ResetProgramState();
    prompter->clear();
    const std::string second = MakeSecond(3, 8, c.dt2, 0, 0);
    MakeProfile(3, 8, Input);
    Files.SecondDataFileName = c.named ? second : "";
    Step("mix profile");
    EXPECT_EQ(Run(), c.message == nullptr) << c.dt2;
    if (c.message) {
      EXPECT_TRUE(prompter->sawText(c.message));
      // A refusal has to raise the cancel flag as well as return false, and it leaves no output
      // file.
      EXPECT_TRUE(cancelFlag);
      EXPECT_FALSE(OutputExists());
    }
  }
}

}  // namespace
