// The Yo-Yo section: pairing of the two wavenumber parts and its refusals.
// The f-k runs are stood in for by a flow runner that copies the input, the
// positive part as it is and the negative part negated.
#include <gtest/gtest.h>

#include "WholeFileTestSupport.h"
#include "core/WholeProfile.h"
#include "processing/FlowRunner.h"
#include "state/OneDProcessingState.h"

namespace {

using wtest::EditStepTest;

struct PartRunner : FlowRunnerServices {
  int runs = 0, failSide = 0;
  bool EditStep(bool& Error, bool& Cancel, bool& Handled) override {
    ++runs;
    Handled = true;
    const int32_t side = CurrentStep.CurStepParam5;
    EXPECT_EQ(CurrentStep.CurStepName, "fk filter-lineparts");
    if (side == failSide) {
      Error = true;
      return false;
    }
    EXPECT_TRUE(CopyProfileData(Files.DataFileNames[1], Files.OutputDataFileName, true, side == 3 ? 1.0f : -1.0f, 1));
    WriteParameterFile(false);
    (void)Cancel;
    return true;
  }
};

class YoYoTest : public EditStepTest {
 protected:
  YoYoTest() : before_(SetFlowRunnerServices(&runner)) {}
  ~YoYoTest() override { SetFlowRunnerServices(before_); }
  static constexpr int kSamples = 8;
  // Trace t: shot y = t, receiver y = 7 - t (midpoint 3.5), except trace 1,
  // whose midpoint lies outside the bin; shot x - receiver x alternates in
  // sign, trace 1 positive.
  void Survey() {
    MakeProfile(6, kSamples, [](int t, int s) { return float(100 * t + s); },
                [](int t, TTraceRecordWithSamples& h) {
                  h.ShotY = t;
                  h.ReceiverY = t == 1 ? 20 : 7 - t;
                  h.ShotX = 0;
                  h.ReceiverX = t % 2 == 1 ? -1 : 1;
                });
  }
  PartRunner runner;

 private:
  FlowRunnerServices* before_;
};

TEST_F(YoYoTest, PairsEachSelectedTraceByItsOwnOffsetSign) {
  Survey();
  Step("Yo-Yo section", 3.5f, 0.1f, 4, 0);  // velocity 0: no offset shift
  const wtest::WrittenProfile out = RunToOutput();
  EXPECT_EQ(runner.runs, 2);
  // Selected L = 2..6; n = 5; 2 * ns samples.
  const std::vector<int> L = {2, 3, 4, 5, 6};
  ASSERT_EQ(out.data.size(), L.size());
  EXPECT_EQ(out.header.NumberOfSamples, 2 * kSamples);
  for (size_t i = 0; i < L.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "output trace " << i + 1);
    const int own = L[i], mirror = L[L.size() - 1 - i];
    const bool positive = own % 2 == 1;  // shot x - receiver x = 1 for odd traces
    const int upTrace = positive ? mirror : own, downTrace = positive ? own : mirror;
    // Up reversed before the centre, down (negated) after it.
    for (int k = 1; k <= kSamples - 1; ++k) EXPECT_EQ(out.data[i][size_t(k - 1)], float(100 * upTrace + kSamples - k));
    for (int j = 1; j <= kSamples; ++j) EXPECT_EQ(out.data[i][size_t(kSamples + j - 1)], -float(100 * downTrace + j));
    // The centre takes the mean of its neighbours.
    EXPECT_EQ(out.data[i][size_t(kSamples - 1)], (float(100 * upTrace + 1) - float(100 * downTrace + 1)) / 2);
    EXPECT_EQ(out.traces[i].ShotY, downTrace);
  }
  EXPECT_EQ(CurrentStep.ProcessingFlowCount, 0);
  EXPECT_EQ(wtest::LastFlowEntry(out.header.HeaderProcessingFlow).Name(), "Yo-Yo section");
}

TEST_F(YoYoTest, StopsWhenAPartFailsOrTheTraceWouldBeTooLong) {
  for (const int failing : {3, 2}) {
    SCOPED_TRACE(failing == 3 ? "positive part fails" : "negative part fails");
    ResetProgramState();
    Survey();
    runner.failSide = failing;
    Step("Yo-Yo section", 3.5f, 0.1f, 4, 0);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(cancelFlag);
    EXPECT_FALSE(OutputExists());
  }
  runner.failSide = 0;
  ResetProgramState();
  MakeProfile(3, 40000, [](int, int) { return 1.0f; },
              [](int t, TTraceRecordWithSamples& h) { h.ShotY = t, h.ReceiverY = 7 - t; });
  Step("Yo-Yo section", 3.5f, 10, 4, 0);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(prompter->sawText("max. number of samples 65000 reached"));
  EXPECT_FALSE(OutputExists());
}

}  // namespace
