#include "picking/PickEditing.h"

#include "PickTestSupport.h"
#include "picking/PickTraceAccess.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PickUiState.h"
#include "state/TraceBuffers.h"

namespace {

using ptest::PickingTest;

enum class Edit { Set, Remove, Change };

class PickEditingTest : public PickingTest {
 protected:
  void SetUp() override {
    PickingTest::SetUp();
    // 30 traces, a flat reflector peaking on sample 21 (time 20); shot x 100 + t.
    file = WriteWaveletProfile("FLAT", 30, 64, [](int) { return 21.0; }, {}, [](int t, TTraceRecordWithSamples& h) {
      h.ShotX = 100 + t;
      h.ReceiverY = -t;
      h.Distance = 500 + t;
    });
    MapSlot1(400, 150);
    PickUi.PickColorPanelColor = 0x000000FF;
    GlobalSettings.PickSymbolSetting = 1;
    Picks.PickVelocity = 0.1f;
    Picks.CurrentPickCode = 3;
  }
  // A mouse event over trace `trace` at `time` (the cursor's distance on the trace).
  void Mouse(Edit edit, int trace, double time, bool dragging = false, bool continuous = false,
             bool window3D = false, double x = -1) {
    PickTraceFile f;
    ASSERT_TRUE(f.Open(file));
    if (trace >= 1 && trace <= Profile.NumberOfTraces) {
      ASSERT_TRUE(f.Read(trace));
    }
    double cursorX = x >= 0 ? x : trace - 1;
    float amplitude = 7;
    int32_t sample = 1, t = trace;
    AddPick(window3D, file, cursorX, time, amplitude, t, sample, image, work, 1, Picks.PickCount, Picks.PickList,
            edit == Edit::Set, edit == Edit::Remove, edit == Edit::Change, dragging, false, continuous,
            PickUi.SpeedCMPProcessing);
  }
  std::vector<double> Times() const {
    std::vector<double> t;
    for (int j = 1; j <= Picks.PickCount; ++j) t.push_back(Picks.PickList.Pick(j).Time);
    return t;
  }
  void SetTraces(std::initializer_list<int> traces, double time = 10) {
    Picks.PickList.Picks.clear();
    for (int t : traces) Picks.PickList.Picks.push_back(Pick(t, time, 3));
    Picks.PickCount = int32_t(traces.size());
  }

  std::string file;
};

TEST_F(PickEditingTest, SetTakesTheTraceHeaderAndTheWindowValues) {
  Mouse(Edit::Set, 5, 12.5);
  ASSERT_EQ(Picks.PickCount, 1);
  const TPickRecord& p = Picks.PickList.Pick(1);
  EXPECT_EQ(p.TraceNumber, 5);
  EXPECT_EQ(p.Distance, 4);
  EXPECT_EQ(p.Time, 12.5);
  EXPECT_EQ(p.Amplitude, 7);
  EXPECT_EQ(p.ShotX, 105);
  EXPECT_EQ(p.ReceiverY, -5);
  EXPECT_EQ(p.Velocity, 0.1f);
  EXPECT_EQ(p.Code, 3);
  EXPECT_EQ(image.pixelColor(10 + 4, 10 + 12), QColor(255, 0, 0)) << "drawn";  // time 12.5 rounds to 12
  Plot.UseTraceHeaderDistances = true;
  Mouse(Edit::Set, 6, 1);
  EXPECT_EQ(Picks.PickList.Pick(2).Distance, 506);
  // Left of trace 1, right of the last trace, or a full list: nothing.
  Mouse(Edit::Set, 0, 1);
  Mouse(Edit::Set, 31, 1);
  EXPECT_EQ(Picks.PickCount, 2);
  Picks.PickList.Picks.resize(size_t(kMaxPicks));
  Picks.PickCount = kMaxPicks;
  Mouse(Edit::Set, 7, 1);
  EXPECT_EQ(Picks.PickCount, kMaxPicks);
}

TEST_F(PickEditingTest, ContinuousPickingAdvancesAndFillsSkippedTraces) {
  Mouse(Edit::Set, 10, 20, false, true);
  Mouse(Edit::Set, 14, 24, true, true);
  EXPECT_EQ(Traces(), (std::vector<int>{10, 11, 12, 13, 14}));
  EXPECT_EQ(Times(), (std::vector<double>{20, 21, 22, 23, 24}));
  EXPECT_EQ(Picks.PickList.Pick(3).ShotX, 112);  // from the trace header
  // Right to left adds nothing, nor does the same trace again.
  Mouse(Edit::Set, 12, 30, true, true);
  Mouse(Edit::Set, 14, 30, true, true);
  EXPECT_EQ(Picks.PickCount, 5);
  // Trace-header distances: no filling.
  Plot.UseTraceHeaderDistances = true;
  Mouse(Edit::Set, 17, 30, true, true);
  EXPECT_EQ(Traces(), (std::vector<int>{10, 11, 12, 13, 14, 17}));
}

TEST_F(PickEditingTest, TheThreeDWindowDrawsItselfAndRefusesOnlyTheSameTrace) {
  Mouse(Edit::Set, 10, 20, false, true, true);
  Mouse(Edit::Set, 8, 20, true, true, true);  // going back is allowed there
  Mouse(Edit::Set, 8, 20, true, true, true);
  EXPECT_EQ(Traces(), (std::vector<int>{10, 8, 8}));
  PickUi.PickAutoCorrect3D = true;
  Mouse(Edit::Set, 8, 20, true, true, true);
  Mouse(Edit::Set, 12, 20, true, true, true);  // no filling in the 3D window
  EXPECT_EQ(Traces(), (std::vector<int>{10, 8, 8, 12}));
  EXPECT_EQ(window.repaints, 0);
}

TEST_F(PickEditingTest, AutoCorrectionPutsNewPicksOnThePhase) {
  PickUi.PickAutoCorrect = true;
  PickUi.CorrectPicks = 0;  // "correct to max."
  Mouse(Edit::Set, 5, 19);  // sample 20, on the rising flank of the peak
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_EQ(Picks.PickList.Pick(1).Time, 20);
  EXPECT_EQ(Picks.PickList.Pick(1).Amplitude, 100.0f);
  EXPECT_EQ(window.madeCurrent, std::vector<int>{1});
  // Every pick of a continuous step, the filled ones too.
  Mouse(Edit::Set, 6, 19, false, true);
  Mouse(Edit::Set, 9, 21, true, true);
  EXPECT_EQ(Times(), (std::vector<double>{20, 20, 20, 20, 20}));
}

TEST_F(PickEditingTest, RemovalOfTheNearestPick) {
  SetTraces({1, 2, 3, 4, 5, 6});
  Mouse(Edit::Remove, 2, 11);
  EXPECT_EQ(Traces(), (std::vector<int>{1, 3, 4, 5, 6}));
  EXPECT_EQ(Picks.PickEditAnchor, 1);
  // Dragged in continuous mode: everything from the anchor on up to the pick found.
  Mouse(Edit::Remove, 5, 10, true, true);
  EXPECT_EQ(Traces(), (std::vector<int>{1, 6}));
  EXPECT_EQ(Picks.PickEditAnchor, 1);
  // A pick found left of the anchor, or right of the cursor trace: nothing.
  SetTraces({1, 2, 3, 4});
  Picks.PickEditAnchor = 3;
  Mouse(Edit::Remove, 2, 10, true, true);
  EXPECT_EQ(Picks.PickCount, 4);
  Picks.PickEditAnchor = 0;
  Mouse(Edit::Remove, 3, 10, true, true, false, 3.4);  // nearest pick on trace 4, cursor on trace 3
  EXPECT_EQ(Picks.PickCount, 4);
}

TEST_F(PickEditingTest, RemovalWithCodesFindsOnlyTheCurrentCode) {
  GlobalSettings.PickUseCode = true;
  SetTraces({1, 2, 3, 4, 5, 6});
  Picks.PickList.Pick(2).Code = 8;
  Picks.PickList.Pick(4).Code = 8;
  Mouse(Edit::Remove, 2, 10);  // pick 2 is of code 8: of the picks on traces 1 and 3 the first goes
  EXPECT_EQ(Traces(), (std::vector<int>{2, 3, 4, 5, 6}));
  SetTraces({1, 2, 3, 4, 5, 6});
  Picks.PickList.Pick(3).Code = 8;
  Picks.PickEditAnchor = 1;
  Mouse(Edit::Remove, 5, 10, true, true);
  EXPECT_EQ(Traces(), (std::vector<int>{1, 3, 6}));
  EXPECT_EQ(Picks.PickEditAnchor, 5 - 3);
}

TEST_F(PickEditingTest, ChangeMovesTheNearestPick) {
  SetTraces({1, 2, 3});
  Mouse(Edit::Change, 2, 15);
  EXPECT_EQ(Times(), (std::vector<double>{10, 15, 10}));
  EXPECT_EQ(Picks.PickList.Pick(2).Amplitude, 7);
  EXPECT_EQ(Traces(), (std::vector<int>{1, 2, 3}));
  PickUi.ChangePickPosition = true;
  Mouse(Edit::Change, 4, 16, false, false, false, 2.2);  // nearest pick on trace 3, cursor trace 4
  EXPECT_EQ(Traces(), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(Picks.PickList.Pick(3).Distance, 3);
  EXPECT_EQ(Picks.PickList.Pick(3).ShotX, 104);
}

TEST_F(PickEditingTest, DraggedChangeReplacesTheRunFromTheAnchor) {
  SetTraces({1, 2, 3, 4, 5, 6});
  Mouse(Edit::Change, 2, 20, false, true);
  EXPECT_EQ(Picks.PickEditAnchor, 2);
  Mouse(Edit::Change, 5, 30, true, true);
  EXPECT_EQ(Traces(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  const std::vector<double> times = Times();
  EXPECT_EQ(times[1], 20);
  EXPECT_NEAR(times[2], 20 + 10.0 / 3, 1e-12);
  EXPECT_NEAR(times[3], 20 + 20.0 / 3, 1e-12);
  EXPECT_EQ(times[4], 30);
  EXPECT_EQ(times[5], 10);
  EXPECT_EQ(Picks.PickEditAnchor, 5);
}

TEST_F(PickEditingTest, NearestPickSearches) {
  // Two picks on one trace: the nearer in time.
  SetTraces({5, 5});
  Picks.PickList.Pick(2).Time = 30;
  int32_t index = 0;
  EXPECT_EQ(FindNearestPick(1, false, true, 1, index, Picks.PickList, Picks.PickCount, 27, 4), 2);
  // 9.5 and 10.5 for a cursor at 10: the later one in the list.
  Picks.PickList.Pick(1).Distance = 9.5;
  Picks.PickList.Pick(2).Distance = 10.5;
  EXPECT_EQ(FindNearestPick(1, false, true, 1, index, Picks.PickList, Picks.PickCount, 0, 10), 2);
  // On the screen: the first of equally near picks.
  EXPECT_EQ(FindNearestPick(1, false, false, 1, index, Picks.PickList, Picks.PickCount, 20, 10), 1);
  // Only the current code; none at all.
  GlobalSettings.PickUseCode = true;
  Picks.PickList.Pick(1).Code = 9;
  EXPECT_EQ(FindNearestPick(1, true, false, 1, index, Picks.PickList, Picks.PickCount, 20, 10), 2);
  Picks.PickList.Pick(2).Code = 9;
  EXPECT_EQ(FindNearestPick(1, true, false, 1, index, Picks.PickList, Picks.PickCount, 20, 10), 0);
  // Without a mapping nothing is found.
  Slots.View[1].XUnitsPerPixel = 0;
  EXPECT_EQ(FindNearestPick(1, false, false, 1, index, Picks.PickList, Picks.PickCount, 20, 10), 0);
}

TEST_F(PickEditingTest, APreferredPositionKeepsTheChoiceNearIt) {
  // Three picks at one distance; times 10, 12, 11 for a cursor at 11.5.
  SetTraces({5, 5, 5});
  Picks.PickList.Pick(2).Time = 12;
  Picks.PickList.Pick(3).Time = 11;
  int32_t index = 0;
  EXPECT_EQ(FindNearestPick(1, false, true, 1, index, Picks.PickList, Picks.PickCount, 11.5, 4), 2);
  // Pass 1 chose the last pick (3); only picks nearer to the preferred position may replace it.
  EXPECT_EQ(FindNearestPick(1, false, true, 3, index, Picks.PickList, Picks.PickCount, 11.5, 4), 3);
  EXPECT_EQ(FindNearestPick(1, false, true, 2, index, Picks.PickList, Picks.PickCount, 11.5, 4), 2);
}

TEST_F(PickEditingTest, PickOnATrace) {
  SetTraces({4, 7, 4});
  Picks.PickList.Pick(3).Time = 33;
  Picks.PickList.Pick(3).Code = 1;
  int32_t index = 0;
  float time = 0;
  EXPECT_TRUE(FindPickOnTrace(Picks.PickCount, Picks.PickList, 4, false, index, time, 0));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(time, 33);
  EXPECT_TRUE(FindPickOnTrace(Picks.PickCount, Picks.PickList, 4, true, index, time, 0));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(FindPickOnTrace(Picks.PickCount, Picks.PickList, 5, false, index, time, 0));
  EXPECT_EQ(index, 1);
}

TEST_F(PickEditingTest, InterpolationBetweenTwoPicksOrAlongTheProfile) {
  SetTraces({10, 20});
  Picks.PickList.Pick(2).Time = 40;
  InterpolatePicksBetween(file, image, work, 1, 1, 2, Picks.PickCount, Picks.PickList, false, false, 3);
  EXPECT_EQ(Traces(), (std::vector<int>{10, 20, 12, 15, 18}));
  EXPECT_EQ(Times(), (std::vector<double>{10, 40, 16, 25, 34}));
  EXPECT_EQ(Picks.PickList.Pick(4).Distance, 14);
  EXPECT_EQ(Picks.PickList.Pick(4).ShotX, 115);
  EXPECT_EQ(Picks.PickList.Pick(4).Amplitude, 100.0f * ptest::Wavelet(26 - 21));

  // Keeping the end last; times exchanged when the start lies further along.
  SetTraces({10, 14});
  Picks.PickList.Pick(1).Time = 20;
  Picks.PickList.Pick(1).Distance = 50;
  InterpolatePicksBetween(file, image, work, 1, 1, 2, Picks.PickCount, Picks.PickList, true, true, 1);
  EXPECT_EQ(Traces(), (std::vector<int>{10, 11, 12, 13, 14}));
  EXPECT_EQ(Times(), (std::vector<double>{20, 12.5, 15, 17.5, 10}));

  // A single pick spreads over the whole profile at its time.
  SetTraces({7});
  InterpolatePicksBetween(file, image, work, 1, 0, 1, Picks.PickCount, Picks.PickList, false, true, 5);
  EXPECT_EQ(Traces(), (std::vector<int>{7, 5, 10, 15, 20, 25, 30}));
  EXPECT_EQ(Times(), std::vector<double>(7, 10));
}

TEST_F(PickEditingTest, AFullListKeepsItsEndPickWhenFilling) {
  Picks.PickList.Picks.assign(size_t(kMaxPicks - 3), Pick(1, 1));
  Picks.PickList.Picks.push_back(Pick(2, 10));
  Picks.PickList.Picks.push_back(Pick(9, 10));
  Picks.PickCount = kMaxPicks - 1;
  InterpolatePicksBetween(file, image, work, 1, kMaxPicks - 2, kMaxPicks - 1, Picks.PickCount, Picks.PickList, false,
                          true, 1);
  EXPECT_EQ(Picks.PickCount, kMaxPicks);
  EXPECT_EQ(Picks.PickList.Pick(kMaxPicks).TraceNumber, 9);
  EXPECT_EQ(Picks.PickList.Pick(kMaxPicks - 1).TraceNumber, 3);
}

TEST_F(PickEditingTest, ReductionVelocityCorrectsTheCursorTimeToTheTrace) {
  Plot.PlotUseReductionVelocity = true;
  Plot.MediumVelocity = 0.5f;
  Profile.ShotPosition = 0;
  Mouse(Edit::Set, 5, 12, false, false, false, 3.7);  // trace 5 lies at 4, the cursor 0.3 left of it
  EXPECT_NEAR(Picks.PickList.Pick(1).Time, 12 + 0.3 / 0.5, 1e-9);
  double time = 12;
  ReductionTimeCorrection(3.7, 4, time);
  EXPECT_NEAR(time, 12.6, 1e-9);
  Profile.ShotPosition = 10;  // left of the shot: the other way
  time = 12;
  ReductionTimeCorrection(3.7, 4, time);
  EXPECT_NEAR(time, 11.4, 1e-9);
}

TEST_F(PickEditingTest, CmpDisplayKeepsTheSortNumber) {
  PickUi.SpeedCMPProcessing = true;
  PickUi.CMPSortNumbers1.resize(30);
  PickUi.CMPTracePositions.resize(30);
  for (int i = 0; i < 30; ++i) {
    PickUi.CMPSortNumbers1[size_t(i)] = 30 - i;
    PickUi.CMPTracePositions[size_t(i)] = 1000 + i;
  }
  Mouse(Edit::Set, 4, 12);  // shown position 4 holds sort number 27
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_EQ(Picks.PickList.Pick(1).TraceNumber, 27);
  EXPECT_EQ(Picks.PickList.Pick(1).Distance, 1026);
  int32_t trace = 0;
  double position = -1;
  FindTraceOfCMPNumber(27, trace, position);
  EXPECT_EQ(trace, 4);
  EXPECT_EQ(position, 3);
  FindTraceOfCMPNumber(99, trace, position);
  EXPECT_EQ(trace, 4);
}

}  // namespace
