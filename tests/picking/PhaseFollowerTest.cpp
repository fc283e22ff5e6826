/*
 * Runs the phase follower over small synthetic profiles whose peak sample is known for each trace,
 * and checks which traces get picks, at what times, and how the walk ends. The fixture writes the
 * profile, Follow starts the walk from a trace and a sample, and the picks land in the global list
 * that Traces and Times read back. The walk also reads global switches for autostart, stop rules
 * and cancelling, so these have to be set before Follow is called.
 */
#include "picking/PhaseFollower.h"

#include <filesystem>
#include <fstream>

#include "PickTestSupport.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PickUiState.h"

namespace {

using ptest::PickingTest;

class PhaseFollowerTest : public PickingTest {
 protected:
  void SetUp() override {
    PickingTest::SetUp();
    MapSlot1(400, 150);
    PickUi.PhaseFollowerActive = true;
    PickUi.PickColorPanelColor = 0x000000FF;
  }
  // Trace t carries its peak on sample Centre(t); its ensemble and marker by the fillers.
  void Profile50(std::function<double(int)> centre, std::function<int(int)> ensemble = {},
                 std::function<int(int)> marker = {}) {
    // Without fillers the whole profile is one ensemble and has no markers, so neither can
    // influence a walk. A centre of 30 is picked at time 29.
    file = WriteWaveletProfile("FOLLOW", 50, 100, std::move(centre), {}, [=](int t, TTraceRecordWithSamples& h) {
      h.EnsembleNumber = ensemble ? ensemble(t) : 1;
      h.Marker = int16_t(marker ? marker(t) : 0);
    });
  }
  struct Result {
    bool completed = false, stopped = false;
    int32_t trace = 0, sample = 0;
    double x = 0, time = 0;
  };
  Result Follow(int trace, int sample, int step = 1, bool fromClick = true, bool set = true, bool change = false,
                bool remove = false, int delay = 1, int window = 5) {
    Result r;
    r.trace = trace;
    r.sample = sample;
    int32_t w = window, s = step;
    // FollowPhase takes change, remove and set in another order than Follow does. r.trace and
    // r.sample go in as the start, and r.trace comes back as the last trace reached.
    FollowPhase(file, r.x, r.time, fromClick, r.completed, r.stopped, delay, change, remove, set, w, s,
                Picks.PickList, Picks.PickCount, image, work, r.sample, r.trace);
    return r;
  }
  std::vector<double> Times() const {
    std::vector<double> t;
    for (int j = 1; j <= Picks.PickCount; ++j) t.push_back(Picks.PickList.Pick(j).Time);
    return t;
  }
  static std::vector<int> Range(int from, int to, int step = 1) {
    std::vector<int> v;
    for (int t = from; t <= to; t += step) v.push_back(t);
    return v;
  }

  std::string file;
};

TEST_F(PhaseFollowerTest, StartsOnTheGridOfEveryNthTraceAndWalksToTheEnd) {
  Profile50([](int) { return 30.0; });
  // The start is rounded down to a multiple of the step, 23 to 20. For trace 3 that would be 0,
  // which is no trace, so the second walk starts at 5.
  Result r = Follow(23, 29, 5);
  EXPECT_EQ(Traces(), (std::vector<int>{20, 25, 30, 35, 40, 45, 50}));
  EXPECT_EQ(Times(), std::vector<double>(7, 29));
  EXPECT_TRUE(r.completed);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.trace, 50);
  EXPECT_EQ(r.x, 49);
  EXPECT_EQ(r.time, 29);
  SetList({});
  Follow(3, 29, 5);
  EXPECT_EQ(Traces(), Range(5, 50, 5));
}

TEST_F(PhaseFollowerTest, StaysOnThePhaseAsItDipsAndJumps) {
  // One sample deeper every fourth trace, then a jump of three samples at trace 31.
  Profile50([](int t) { return 20.0 + t / 4 + (t > 30 ? 3 : 0); });
  // t / 4 is an integer division, so the depth moves in whole samples. The walk starts at trace 2,
  // which makes pick j belong to trace j + 1.
  Follow(2, 20);
  ASSERT_EQ(Picks.PickCount, 49);
  for (int j = 1; j <= 49; ++j) {
    const int t = j + 1;
    ASSERT_EQ(Picks.PickList.Pick(j).Time, 19 + t / 4 + (t > 30 ? 3 : 0)) << "trace " << t;
  }
}

TEST_F(PhaseFollowerTest, LeavingTheImageEndsTheWalk) {
  MapSlot1(400, 60);  // times up to 50 are inside
  Profile50([](int t) { return 20.0 + t; });
  // Trace 31 has its peak at time 50, still inside; trace 32 would be at 51. Running out of the
  // image counts as completed, not as stopped.
  Result r = Follow(5, 25);
  EXPECT_EQ(Traces(), Range(5, 31));
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.trace, 31);
  EXPECT_TRUE(PointInsideImage(image, 1, 50, 30));
  EXPECT_FALSE(PointInsideImage(image, 1, 51, 30));
}

TEST_F(PhaseFollowerTest, StopRules) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<int> traces;
    bool completed;
  };
  const std::vector<Case> cases = {
      {"last pick stop", [] { PickUi.LastPickStop = true; }, Range(10, 39), false},
      {"autostop at a new ensemble", [] {
         // No comment line contains this word, so trace 25 no longer stops the walk and it reaches
         // the new ensemble at trace 30.
         PickUi.AutoStop = true;
         GlobalSettings.ConstructionChangeMarker = "bridge";
       }, Range(10, 29), false},
      {"autostop at a construction change", [] { PickUi.AutoStop = true; }, Range(10, 24), false},
      {"no rule", [] {}, Range(10, 50), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset wipes the project, the mapping and the follower switch that SetUp made, so all
    // three are set again before the rule of the case.
    ResetProgramState();
    project.MakeCurrentProject();
    // A marker of 101 points to the first line of this file and 102 to the second.
    std::ofstream(project.root() / "COMMENT.FIL", std::ios::binary) << "gps\r\nconstruction change at 25\r\n";
    MapSlot1(400, 150);
    PickUi.PhaseFollowerActive = true;
    // Ensembles change at trace 11, before the phase was once inside, and at
    // trace 30; trace 25 marks a construction change, trace 40 a GPS fix.
    Profile50([](int) { return 30.0; }, [](int t) { return t <= 10 ? 1 : (t < 30 ? 2 : 3); },
              [](int t) { return t == 25 ? 102 : (t == 40 ? 101 : 0); });
    c.set();
    SetList({Pick(40, 29)});  // the last pick of the list
    Result r = Follow(10, 29);
    std::vector<int> traces = Traces();
    // Takes out one pick on trace 40, the one set beforehand. Without a rule the walk adds its own
    // there, so 10 to 50 remains complete.
    traces.erase(std::find(traces.begin(), traces.end(), 40));
    EXPECT_EQ(traces, c.traces);
    EXPECT_EQ(r.completed, c.completed);
    EXPECT_EQ(r.stopped, !c.completed);
  }
}

TEST_F(PhaseFollowerTest, AutostartGoesBackToTheStartOfTheEnsembleOrToAConstructionChange) {
  std::ofstream(project.root() / "COMMENT.FIL", std::ios::binary) << "construction change\r\n";
  Profile50([](int) { return 30.0; }, [](int t) { return t <= 15 ? 1 : 2; }, [](int t) { return t == 22 ? 101 : 0; });
  PickUi.AutoStart = true;
  // Ensemble 2 starts at trace 16, but going back from 40 meets the construction change at 22
  // first. From 20 there is no such marker on the way, so the start is 16.
  Follow(40, 29);
  EXPECT_EQ(Picks.PickList.Pick(1).TraceNumber, 22);
  SetList({});
  Follow(20, 29);
  EXPECT_EQ(Picks.PickList.Pick(1).TraceNumber, 16);
  SetList({});
  Follow(20, 29, 1, false);  // the continue button does not look back
  EXPECT_EQ(Picks.PickList.Pick(1).TraceNumber, 20);
}

TEST_F(PhaseFollowerTest, ChangeAndRemoveModes) {
  Profile50([](int) { return 30.0; });
  SetList({Pick(12, 40), Pick(14, 40)});
  // Change mode moves the picks on 12 and 14 to the phase and also fills the traces without a
  // pick: 10 to 50 makes 41.
  Follow(10, 29, 1, true, false, true, false);  // change
  EXPECT_EQ(Picks.PickCount, 41);
  EXPECT_EQ(Times(), std::vector<double>(41, 29));
  SetList({Pick(12, 29), Pick(14, 29), Pick(30, 29)});
  Follow(10, 29, 1, true, false, false, true);  // remove
  EXPECT_EQ(Picks.PickCount, 0);
}

TEST_F(PhaseFollowerTest, TheWindowSeesProgressAndCanStopTheFollower) {
  Profile50([](int) { return 30.0; });
  PickUi.PhaseFollowerDelay = 7;
  // The last argument is the number of traces between two yields; the length of each pause comes
  // from PhaseFollowerDelay.
  Follow(10, 29, 1, true, true, false, false, 4);
  // Every fourth trace from 12 to 48: a pause, the window to the front, its events, a pause.
  EXPECT_EQ(window.eventRounds, 10);
  EXPECT_EQ(window.broughtToFront, 10);
  EXPECT_EQ(window.pauses, std::vector<int>(20, 7));

  // Releasing the follower button stops it; so does the cancel flag.
  struct Case {
    std::function<void()> stop;
    bool stopped;
  };
  for (const Case& c : std::vector<Case>{{[] { PickUi.PhaseFollowerActive = false; }, false},
                                         {[] { Flags.CancelFlag = true; }, true}}) {
    // Each case leaves its switch changed, so both are put back before the next walk.
    SetList({});
    PickUi.PhaseFollowerActive = true;
    Flags.CancelFlag = false;
    window.onEvents = c.stop;
    Result r = Follow(10, 29, 1, true, true, false, false, 1);
    EXPECT_EQ(Traces(), Range(10, 11));
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.stopped, c.stopped);
  }
  // A click arriving while it yields starts no second walk.
  SetList({});
  Flags.CancelFlag = false;
  PickUi.PhaseFollowerActive = true;
  int nested = 0;
  window.onEvents = [&] {
    // Only the first round of events tries a second walk. Had it run, traces from 30 on would hold
    // two picks.
    if (nested++ == 0) Follow(30, 29);
  };
  Follow(10, 29, 1, true, true, false, false, 1);
  EXPECT_EQ(Traces(), Range(10, 50));
}

TEST_F(PhaseFollowerTest, PointInsideTheDataArea) {
  struct Case {
    std::function<void()> set;
    float time, distance;
    bool inside;
  };
  const std::vector<Case> cases = {
      {[] {}, 0, 0, true},
      {[] {}, -1, 0, false},
      {[] {}, 140, 180, true},
      {[] {}, 141, 180, false},
      {[] {}, 0, 181, false},
      {[] { Plot.PlotRotated90 = true; }, 180, 140, true},
      {[] { Plot.PlotFlipYAxis = true; }, 141, 0, false},  // flipped: above the top
      {[] {
         Plot.PlotUseReductionVelocity = true;
         Plot.MediumVelocity = 1;
         Profile.ShotPosition = 0;
       }, 150, 20, true},
  };
  // The mapping leaves distances 0 to 180 and times 0 to 140 inside. Rotation swaps the two
  // limits. With the reduction velocity, time 150 at distance 20 becomes 150 - 20 / 1 = 130 and
  // falls inside.
  for (size_t i = 0; i < cases.size(); ++i) {
    ResetProgramState();
    MapSlot1(200, 150);
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    cases[i].set();
    EXPECT_EQ(PointInsideImage(image, 1, cases[i].time, cases[i].distance), cases[i].inside) << i;
  }
}

}  // namespace
