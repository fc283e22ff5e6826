// The combined forward and reverse curve of a layer, checked against the
// analytic head waves of a two-layer refraction survey that an independent
// script writes as a pick file and checks again.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>

#include "picking/PickFiles.h"
#include "platform/Prompter.h"
#include "state/ProgramState.h"
#include "state/TravelTimeState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "traveltime/CombinedCurve.h"
#include "traveltime/TravelTimePlot.h"

namespace {

// Each test loads the survey, combines its picks and has the script judge the result. Program
// state is global, so SetUp resets it; messages go to the scripted prompter instead of a window.
class CombinedCurve : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    folder_ = UniqueTempPath("traveltime-combined");
    std::filesystem::create_directories(folder_);
  }
  // The folder name is the same for all tests of one process, so it is removed here to keep one
  // test's files out of the next.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The survey loaded and sorted as the window does it.
  void LoadSurvey(TPickList& set, int32_t& count) {
    const ScriptResult written = RunTestScript("refraction_survey.py", {"write", folder_.string()});
    ASSERT_EQ(written.exitCode, 0) << written.output;
    std::string name = (folder_ / "survey.PCK").string();
    bool error = false;
    LoadPickFile(count, set, error, name, true, false, false, 1, false);
    ASSERT_FALSE(error);
    // Inputs() and Check() take their frame from TravelTime.View, so the view is computed before
    // either is called.
    ComputeTravelTimeView(set, count, true);
  }

  // Shots 1 and 5 are the outer ones, at 0 and 240 m; tests of other shots overwrite the numbers
  // in their own copy.
  TCombineInputs Inputs() const {
    TCombineInputs in;
    in.Layer = 2;
    in.ForwardShot = 1;
    in.ReverseShot = 5;
    in.Frame = TravelTimeFrame(TravelTime.View);
    return in;
  }

  // The combined curve as distances and times, checked by the script.
  ScriptResult Check(const TPickList& combined, int32_t count, double shift, int32_t forwardShot = 1,
                     double start = 0, double end = 240) {
    // Picks are split by Tag alone: whatever does not carry forwardShot goes to the reverse curve.
    // A test with another forward shot must therefore pass its number, and the start and end that
    // belong to it.
    QJsonArray forward, reverse;
    const TProfileFrame frame = TravelTimeFrame(TravelTime.View);
    for (int32_t i = 1; i <= count; ++i) {
      const TPickRecord& p = combined.Pick(i);
      const QJsonArray point{frame.DistanceOf(p.ReceiverX, p.ReceiverY), p.Time};
      (p.Tag == forwardShot ? forward : reverse).append(point);
    }
    QJsonObject o{{"forward", forward}, {"reverse", reverse}, {"start", start}, {"end", end}};
    // The key is left out for an unshifted curve, so the script sees a shift only where a test
    // names one.
    if (shift != 0) o["shift"] = shift;
    const std::filesystem::path file = folder_ / "curve.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the script opens it.
    std::ofstream(file) << QJsonDocument(o).toJson().toStdString();
    return RunTestScript("refraction_survey.py", {"check", file.string()});
  }

  std::filesystem::path folder_;
  ScopedScriptedPrompter prompter_;
};

TEST_F(CombinedCurve, AutomaticCombinationGivesTheAnalyticHeadWavesBetweenTheOuterShots) {
  TPickList set, combined;
  int32_t count = 0, combinedCount = 0;
  LoadSurvey(set, count);
  TCombineInputs in = Inputs();
  ASSERT_TRUE(CombineForwardReverseCurves(set, count, in, true, combined, combinedCount));
  for (int32_t i = 1; i <= combinedCount; ++i) {
    // Every pick of the curve carries its curve's shot.
    const TPickRecord& p = combined.Pick(i);
    // Tag and ShotX are checked together, because a pick taken over from another shot must receive
    // both the number and the position of the curve it joins.
    EXPECT_TRUE((p.Tag == 1 && p.ShotX == 0) || (p.Tag == 5 && p.ShotX == 240)) << i;
  }
  const ScriptResult r = Check(combined, combinedCount, 0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(prompter_->shown.empty());
}

TEST_F(CombinedCurve, InnerShotsTakeTheBranchesOfShotsOutsideThemToo) {
  TPickList set, combined;
  int32_t count = 0, combinedCount = 0;
  LoadSurvey(set, count);
  TCombineInputs in = Inputs();
  in.ForwardShot = 2;  // at 60 m
  in.ReverseShot = 4;  // at 180 m
  ASSERT_TRUE(CombineForwardReverseCurves(set, count, in, true, combined, combinedCount));
  // Only the stretch between the two chosen shots is checked, with shot 2 as the forward Tag
  // instead of the default 1.
  const ScriptResult r = Check(combined, combinedCount, 0, 2, 60, 180);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(CombinedCurve, BalanceEqualisesTheReciprocalTimesOfAShiftedShot) {
  TPickList set, combined;
  int32_t count = 0, combinedCount = 0;
  LoadSurvey(set, count);
  // Only shot 5 is delayed, so the times from shot 1 to 5 and from 5 to 1, equal by reciprocity,
  // now differ by 3.
  constexpr double kShift = 3;
  for (int32_t i = 1; i <= count; ++i)
    if (set.Pick(i).Tag == 5) set.Pick(i).Time += kShift;
  TCombineInputs in = Inputs();
  ASSERT_TRUE(CombineForwardReverseCurves(set, count, in, true, combined, combinedCount));
  // The unbalanced curve has to fail first; otherwise the pass after balancing would not show that
  // the script notices the shift.
  EXPECT_NE(Check(combined, combinedCount, 0).exitCode, 0);
  BalanceCombinedPicks(in, combined, combinedCount);
  const ScriptResult r = Check(combined, combinedCount, kShift);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(CombinedCurve, CollectionTakesTheLayerPicksWithTheirOwnShotsAndNoExtension) {
  TPickList set, combined;
  int32_t count = 0, combinedCount = 0;
  LoadSurvey(set, count);
  TCombineInputs in = Inputs();
  // With false the picks are only collected: they keep the Tag of their own shot and no points are
  // added, unlike the automatic combination.
  ASSERT_TRUE(CombineForwardReverseCurves(set, count, in, false, combined, combinedCount));
  bool ownShots = false;
  for (int32_t i = 1; i <= combinedCount; ++i) {
    const TPickRecord& p = combined.Pick(i);
    EXPECT_EQ(std::abs(p.Code), 2);
    EXPECT_NE(PickPositionSum(p), 0) << "no extension points";
    // One pick from a shot other than 1 and 5 is enough to show that the inner shots were
    // collected and not relabelled.
    ownShots = ownShots || (p.Tag != 1 && p.Tag != 5);
  }
  EXPECT_TRUE(ownShots);
}

TEST_F(CombinedCurve, WrongShotNumbersAreCorrectedWithAMessage) {
  TPickList set, combined;
  int32_t count = 0, combinedCount = 0;
  LoadSurvey(set, count);
  // Equal shot numbers lead to a correction: 5 and 5 moves the forward shot to 1, 1 and 1 moves
  // the reverse shot to 5. Layer 7 has no picks, so there the numbers stay as given.
  const struct {
    int32_t layer, forward, reverse;
    std::string message;
    int32_t forwardAfter, reverseAfter;
  } cases[] = {{2, 5, 5, "forward shotnumber wrong - automatically set to min.number", 1, 5},
               {2, 1, 1, "Reverse shotnumber wrong - automatically set to max.number", 1, 5},
               {7, 1, 5, "no forward traveltimes assigned", 1, 5}};
  for (const auto& c : cases) {
    // Messages of the case before would otherwise satisfy sawText for this one.
    prompter_->clear();
    TCombineInputs in = Inputs();
    in.Layer = c.layer;
    in.ForwardShot = c.forward;
    in.ReverseShot = c.reverse;
    // A corrected number still ends the call with false. The new numbers come back in the inputs,
    // ready for another call.
    EXPECT_FALSE(CombineForwardReverseCurves(set, count, in, true, combined, combinedCount));
    EXPECT_TRUE(prompter_->sawText(c.message)) << c.message;
    EXPECT_EQ(in.ForwardShot, c.forwardAfter) << c.message;
    EXPECT_EQ(in.ReverseShot, c.reverseAfter) << c.message;
  }
}

TEST_F(CombinedCurve, ManualPicksAreMergedPerPositionAndExtendedToBothShots) {
  // Forward shot 1 at 0, reverse shot 2 at 100; two stacked picks at 40.
  TPickList combined;
  const auto pick = [](double sx, double rx, double t, int32_t shot) {
    TPickRecord p;
    p.ShotX = sx;
    p.ReceiverX = rx;
    p.Time = t;
    p.Code = 2;
    p.Tag = shot;
    return p;
  };
  // Worked through: the times 20 and 24 at 40 merge to 22, leaving five picks. Each curve gains a
  // zero time at its own shot and a point at the other: 30 + (100 - 60) / 2 = 50 for shot 1, and
  // 25 + (50 - 0) / 2 = 50 for shot 2. That makes nine.
  combined.Picks = {pick(0, 20, 10, 1), pick(0, 40, 20, 1), pick(0, 40, 24, 1), pick(0, 60, 30, 1),
                    pick(100, 80, 10, 2), pick(100, 50, 25, 2)};
  int32_t count = 6;
  TCombineInputs in;
  in.Layer = 2;
  in.ForwardShot = 1;
  in.ReverseShot = 2;
  in.Frame = {0, 0, 0};
  ASSERT_TRUE(CombineManualPicks(in, combined, count));
  // The stacked pair becomes one pick of time 22; each curve is extended
  // to both shots with its own velocity (2 for both).
  const struct {
    int32_t shot;
    double receiver, time;
  } expected[] = {{1, 0, 0}, {1, 20, 10}, {1, 40, 22}, {1, 60, 30}, {1, 100, 50},
                  {2, 0, 50}, {2, 50, 25}, {2, 80, 10}, {2, 100, 0}};
  ASSERT_EQ(count, 9);
  for (const auto& e : expected) {
    // The search runs over the whole list, so the order of the result is left open; the count of
    // nine above rules out extra picks.
    bool found = false;
    for (int32_t i = 1; i <= count; ++i) {
      const TPickRecord& p = combined.Pick(i);
      found = found || (p.Tag == e.shot && p.ReceiverX == e.receiver && std::abs(p.Time - e.time) < 1e-9);
    }
    EXPECT_TRUE(found) << "shot " << e.shot << " receiver " << e.receiver;
  }

  TPickList empty;
  int32_t none = 0;
  EXPECT_FALSE(CombineManualPicks(in, empty, none));
  EXPECT_TRUE(prompter_->sawText("no forward and/or reverse traveltimes found"));
}

TEST_F(CombinedCurve, MeanOrMedianOfCollectedTimes) {
  // The median is the sample at position n div 2, counted from 1 in ascending order, without
  // averaging the middle pair: three times give the first, four give the second. The mean of 1 to
  // 4 is 2.5, and an empty list gives 0.
  const struct {
    std::vector<float> times;
    bool median;
    float expected;
  } cases[] = {{{3, 1, 2}, true, 1}, {{4, 1, 3, 2}, true, 2}, {{4, 1, 3, 2}, false, 2.5f}, {{}, false, 0}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(MeanOrMedianTime(c.times, int32_t(c.times.size()), c.median), c.expected);
}

}  // namespace
