/*
 * Checks the operations that work through a whole pick list: thinning it into the edit-value
 * table, dropping doubles, outliers and steep rays, mirroring it, and shifting its times by a
 * second list. The operations take the count and the list together, and the removing ones must
 * bring the count down with the picks. Several also read the profile, the code setting or the
 * difference-picking switch, so tests set that state before the call. Trace numbers and times then
 * serve as labels that show which picks survived and in what order.
 */
#include "picking/PickListOperations.h"

#include <cmath>

#include "PickTestSupport.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/PickUiState.h"

namespace {

using ptest::PickingTest;

class PickListOperationsTest : public PickingTest {
 protected:
  // Puts the times on traces 1, 2, 3 and so on, so no two picks share a trace, and sets list and
  // count together because the operations are given both.
  void SetTimes(std::initializer_list<double> times) {
    Picks.PickList.Picks.clear();
    int t = 1;
    for (double time : times) Picks.PickList.Picks.push_back(Pick(t++, time));
    Picks.PickCount = int32_t(times.size());
  }
  // Reads through the 1-based Pick(j) and stops at PickCount, so entries beyond the count would
  // not show.
  std::vector<double> Times() const {
    std::vector<double> t;
    for (int j = 1; j <= Picks.PickCount; ++j) t.push_back(Picks.PickList.Pick(j).Time);
    return t;
  }
};

TEST_F(PickListOperationsTest, EditValuesThinLongListsToTheirCapacity) {
  Profile.TraceIncrement = 0.5f;
  Profile.ProfileStart = 2;
  struct Case {
    int picks, entries, firstPosition;
    bool warned;
  };
  // The step is the smallest that fits the capacity: 100000 / 32000 is 3.125, so every 4th pick is
  // kept, which gives 25000 entries starting with pick 4. One pick over the capacity already
  // doubles the step, and 32001 / 2 rounds down to 16000.
  for (const Case& c : std::vector<Case>{{32000, 32000, 1, false}, {32001, 16000, 2, true}, {100000, 25000, 4, true}}) {
    SCOPED_TRACE(c.picks);
    prompter->clear();
    Picks.PickList.Picks.resize(size_t(c.picks));
    for (int i = 1; i <= c.picks; ++i) Picks.PickList.Pick(i) = Pick(i, i * 0.25, 0, 2 + 0.5 * (i - 1));
    Picks.PickCount = c.picks;
    PicksToEditValues(c.picks, Picks.PickList, true);
    EXPECT_EQ(EditValueTable.EditValueCount, c.entries);
    EXPECT_EQ(EditValueTable.EditValues[1], float(c.firstPosition * 0.25));
    EXPECT_EQ(EditValueTable.EditValuePositions[1], float(2 + 0.5 * (c.firstPosition - 1)));
    EXPECT_EQ(EditValueTable.EditValueTraceNumbers[1], c.firstPosition);
    EXPECT_EQ(prompter->sawText("max.number 32000 of edit values reached - picks are automatically smoothed"),
              c.warned);
  }
  prompter->clear();
  // The list still holds the 100000 picks of the last case, so the thinning would warn again if
  // the last argument did not silence it.
  PicksToEditValues(100000, Picks.PickList, false);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(PickListOperationsTest, DoublePicksOnOneTrace) {
  SetList({Pick(3, 1), Pick(3, 2), Pick(3, 3), Pick(4, 4)});
  // Without a time limit the first pick of a trace stays and the later ones go, however far apart
  // they are.
  RemoveDoublePicks(Picks.PickCount, Picks.PickList, false, 0, 0);
  EXPECT_EQ(Traces(), (std::vector<int>{3, 4}));
  EXPECT_EQ(Times(), (std::vector<double>{1, 4}));
  EXPECT_EQ(Picks.PickList.Picks.size(), 2u);

  // Within a time limit, each pick against the one before it.
  SetList({Pick(3, 1), Pick(3, 2), Pick(3, 5), Pick(3, 5.5)});
  // The limit is inclusive: 2 is exactly 1 after 1 and goes, 5 is 3 after 2 and stays, 5.5 goes
  // again.
  RemoveDoublePicks(Picks.PickCount, Picks.PickList, true, 1, 0);
  EXPECT_EQ(Times(), (std::vector<double>{1, 5}));

  // With codes: only picks of the code, later ones against every earlier kept one.
  GlobalSettings.PickUseCode = true;
  SetList({Pick(3, 1, 7), Pick(5, 1, 7), Pick(3, 1.5, 2), Pick(3, 9, 7), Pick(3, 1.2, 7), Pick(5, 9, 7)});
  // Doubles need not be neighbours here: trace 3 at 1.2 falls because of the first pick at time 1,
  // although others lie between them. The pick of code 2 at 1.5 is within the limit too but is
  // left alone. Without the limit, the next call also drops both picks at 9.
  RemoveDoublePicks(Picks.PickCount, Picks.PickList, true, 1, 7);
  EXPECT_EQ(Times(), (std::vector<double>{1, 1, 1.5, 9, 9}));
  RemoveDoublePicks(Picks.PickCount, Picks.PickList, false, 0, 7);
  EXPECT_EQ(Times(), (std::vector<double>{1, 1, 1.5}));
  SetList({});
  RemoveDoublePicks(Picks.PickCount, Picks.PickList, false, 0, 7);
  EXPECT_EQ(Picks.PickCount, 0);
}

TEST_F(PickListOperationsTest, OnlyPairsOnOneTraceStayOrderedByTime) {
  SetList({Pick(1, 9), Pick(1, 4), Pick(2, 1), Pick(3, 2), Pick(3, 8), Pick(4, 1)});
  RemoveNonDoublePicks(Picks.PickCount, Picks.PickList);
  EXPECT_EQ(Traces(), (std::vector<int>{1, 1, 3, 3}));
  EXPECT_EQ(Times(), (std::vector<double>{4, 9, 2, 8}));
  // Three picks on one trace hold only one pair, so one pick has to go; which one is left open.
  SetList({Pick(5, 1), Pick(5, 2), Pick(5, 3)});
  RemoveNonDoublePicks(Picks.PickCount, Picks.PickList);
  EXPECT_EQ(Traces(), (std::vector<int>{5, 5}));
}

TEST_F(PickListOperationsTest, OutliersAgainstTheMedian) {
  SetTimes({10, 12, 11, 50000});
  RemoveOutlierPicks(true, Picks.PickCount, Picks.PickList);  // median of an even count: 12
  EXPECT_EQ(Times(), (std::vector<double>{10, 12, 11}));
  // Neighbouring outliers catch a loop that steps past the pick moving up into a freed place.
  SetTimes({10, 50000, 60000, 12, 11, 13});  // two outliers in a row
  RemoveOutlierPicks(true, Picks.PickCount, Picks.PickList);
  EXPECT_EQ(Times(), (std::vector<double>{10, 12, 11, 13}));
  // Difference picking keeps its pairs unless asked.
  PickUi.DifferencePick = true;
  SetTimes({10, 12, 11, 50000});
  RemoveOutlierPicks(false, Picks.PickCount, Picks.PickList);
  EXPECT_EQ(Picks.PickCount, 4);
  // A median of 0 or below takes no pick for an outlier.
  SetTimes({0, 0, 5, 0});
  // DifferencePick is still on, so the first argument must be true for the median to be looked at
  // in this and the next call.
  RemoveOutlierPicks(true, Picks.PickCount, Picks.PickList);
  EXPECT_EQ(Picks.PickCount, 4);
  SetTimes({-3, -2, 4});
  RemoveOutlierPicks(true, Picks.PickCount, Picks.PickList);
  EXPECT_EQ(Picks.PickCount, 3);
}

TEST_F(PickListOperationsTest, FlipTwiceRestoresAndRedraws) {
  Profile.ProfileStart = 2;
  Profile.ProfileEnd = 40;
  Profile.NumberOfTraces = 20;
  SetList({Pick(1, 5, 0, 2), Pick(7, 5, 0, 14.5)});
  // Trace t becomes 20 + 1 - t, so 7 turns into 14, and distance d becomes 2 + 40 - d, so 14.5
  // turns into 27.5.
  FlipPicksInX(image, work, 1, false, Picks.PickList, Picks.PickCount);
  EXPECT_EQ(Traces(), (std::vector<int>{20, 14}));
  EXPECT_EQ(Picks.PickList.Pick(1).Distance, 40);
  EXPECT_EQ(Picks.PickList.Pick(2).Distance, 27.5);
  // The slot is mapped only before the flip that asks for a redraw, and the single repaint is
  // counted over both flips.
  MapSlot1();
  FlipPicksInX(image, work, 1, true, Picks.PickList, Picks.PickCount);
  EXPECT_EQ(Traces(), (std::vector<int>{1, 7}));
  EXPECT_EQ(Picks.PickList.Pick(2).Distance, 14.5);
  EXPECT_EQ(window.repaints, 1);
}

TEST_F(PickListOperationsTest, SecondaryPicksMoveThePicks) {
  TPickList secondary;
  secondary.Picks = {Pick(1, 2, 0, 10), Pick(2, 6, 0, 20), Pick(3, 4, 0, 30)};
  int32_t secondaryCount = 3;
  SetList({Pick(1, 100, 0, 15), Pick(2, 100, 0, 20), Pick(3, 100, 0, 27.5), Pick(4, 100, 0, 5), Pick(5, 100, 0, 35)});
  // The secondary time at a pick's distance is added to its time. At 27.5 it is 6 + 0.75 * (4 - 6)
  // = 4.5, at 5 it is the first pick's 2, and at 35 the last pick's 4.
  CorrectPicksForSecondaryPicks(image, work, 1, 1, 5, Picks.PickCount, secondaryCount, Picks.PickList, secondary,
                                false, false, false);
  // Linear between the neighbours; beyond the ends the end pick's time.
  EXPECT_EQ(Times(), (std::vector<double>{104, 106, 104.5, 102, 104}));
  EXPECT_EQ(window.madeCurrent, std::vector<int>{1});
  // Only First..Last.
  CorrectPicksForSecondaryPicks(image, work, 1, 2, 2, Picks.PickCount, secondaryCount, Picks.PickList, secondary,
                                false, false, true);
  // The shift adds to the already moved times, so pick 2 goes from 106 to 112.
  EXPECT_EQ(Times(), (std::vector<double>{104, 112, 104.5, 102, 104}));
}

TEST_F(PickListOperationsTest, RaysTooFarFromEveryAxisGo) {
  // A source away from the origin makes sure the angle is taken from the difference between
  // receiver and source, not from the receiver alone.
  auto ray = [](double dx, double dy, double dz) {
    TPickRecord p;
    p.ShotX = 100;
    p.ShotY = 200;
    p.ShotZ = 300;
    p.ReceiverX = 100 + dx;
    p.ReceiverY = 200 + dy;
    p.ReceiverZ = 300 + dz;
    return p;
  };
  const double c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
  // A ray stays if it is within the limit of at least one axis. The second is 30 degrees from x
  // and 60 from z, the last 45 from x and y, so both go at 10 degrees. The third has no length and
  // therefore no direction, and is kept.
  SetList({ray(5, 0, 0), ray(c, 0, s), ray(0, 0, 0), ray(0, 1, 0.1), ray(3, 3, 0)});
  RestrictPicksToMaxAngle(Picks.PickCount, Picks.PickList, 10);
  ASSERT_EQ(Picks.PickCount, 3);
  EXPECT_EQ(Picks.PickList.Pick(1).ReceiverX, 105);
  EXPECT_EQ(Picks.PickList.Pick(2).ReceiverX, 100);  // source and receiver in one place
  EXPECT_EQ(Picks.PickList.Pick(3).ReceiverY, 201);  // 5.7 degrees from the y axis
  SetList({ray(3, 3, 0)});
  RestrictPicksToMaxAngle(Picks.PickCount, Picks.PickList, 46);  // 45 degrees is below 46
  EXPECT_EQ(Picks.PickCount, 1);
}

}  // namespace
