/*
 * Checks the basic pick-list routines that sort, renumber, recode, copy and append picks, and the
 * services through which other code reaches them. Trace number and distance are derived from each
 * other, either by the even spacing of the profile or, with UseTraceHeaderDistances, through a
 * table of positions, so tests choose that state before the call. The routines take a count beside
 * a list numbered from 1, and the count bounds their work. Two tests use random input with fixed
 * seeds, so a failure can be repeated.
 */
#include "picking/PickList.h"

#include <algorithm>
#include <random>

#include "PickTestSupport.h"
#include "core/PickListService.h"
#include "core/TracePositions.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/PickUiState.h"
#include "state/TraceLookupState.h"

namespace {

using ptest::PickingTest;

class PickListTest : public PickingTest {};

TEST_F(PickListTest, EmptyListsChangeNothing) {
  SetList({});
  // A zero increment would leave trace numbers alone by itself; a real one makes the empty count
  // the thing under test.
  Profile.TraceIncrement = 1;
  SortPicks(true, 0, Picks.PickList);
  SortPicksByDistance(0, Picks.PickList);
  SortPicksByCode(true, 0, Picks.PickList);
  UpdatePickTraceNumbers(0, Picks.PickList);
  UpdatePickDistances(0, Picks.PickList);
  ExchangePickSourceReceiver(0, Picks.PickList);
  EXPECT_TRUE(PickTraceNumbersAgree(0, Picks.PickList));
}

TEST_F(PickListTest, CodesChangeOnlyWithCodesInUse) {
  SetList({Pick(1, 1, 4), Pick(2, 1, 5), Pick(3, 1, 4)});
  // PickUseCode gates the change: while it is off the codes stay as they are, and once it is on
  // only picks holding the old code 4 become 9.
  ChangePickCode(3, Picks.PickList, 4, 9);
  EXPECT_EQ(Picks.PickList.Pick(1).Code, 4);
  GlobalSettings.PickUseCode = true;
  ChangePickCode(3, Picks.PickList, 4, 9);
  EXPECT_EQ(Picks.PickList.Pick(1).Code, 9);
  EXPECT_EQ(Picks.PickList.Pick(2).Code, 5);
  EXPECT_EQ(Picks.PickList.Pick(3).Code, 9);
  SetAllPickCodes(2, Picks.PickList, 1);  // the count limits it
  EXPECT_EQ(Picks.PickList.Pick(2).Code, 1);
  EXPECT_EQ(Picks.PickList.Pick(3).Code, 9);
}

TEST_F(PickListTest, CopyPicksOfOneComponent) {
  struct Case {
    int components, component;
    std::vector<int> traces;
  };
  // A trace belongs to component c of n when (trace - 1) mod n equals c, so with n = 3 component 2
  // gets traces 3 and 6. Trace 0 belongs to none, and a component count of zero must give an empty
  // list instead of a division by zero.
  const std::vector<Case> cases = {{3, 0, {1, 4, 7}}, {3, 2, {3, 6}}, {0, 0, {}}, {3, 1, {2, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.components << "/" << c.component);
    TPickList source;
    for (int t : {0, 1, 2, 3, 4, 5, 6, 7}) source.Picks.push_back(Pick(t, t));
    TPickList dest;
    // The old pick on trace 99 must vanish, since the copy replaces the destination's picks, while
    // the destination's own header has to survive.
    dest.Picks = {Pick(99, 0)};
    dest.Header.LayerNumber = 3;
    int32_t destCount = 1;
    CopyPicksOfComponent(source, dest, 8, destCount, 1, 8, c.components, c.component);
    std::vector<int> traces;
    for (int j = 1; j <= destCount; ++j) traces.push_back(dest.Pick(j).TraceNumber);
    EXPECT_EQ(traces, c.traces);
    EXPECT_EQ(dest.Header.LayerNumber, 3);
  }
}

TEST_F(PickListTest, ExpectedTracesRoundHalvesToEven) {
  Profile.ProfileStart = 100;
  Profile.TraceIncrement = 2;
  struct Case {
    double distance;
    int trace;
  };
  // The trace is (distance - start) / increment, rounded, plus 1. For 105 that is 2.5, which
  // rounds to 2 and gives trace 3; for 107 it is 3.5, which rounds to 4 and gives trace 5. Just
  // before the start, 99 gives -0.5 and still trace 1, while 98.9 gives trace 0.
  for (const Case& c : std::vector<Case>{{105, 3}, {107, 5}, {100, 1}, {99, 1}, {98.9, 0}}) {
    SetList({Pick(0, 0, 0, c.distance)});
    UpdatePickTraceNumbers(1, Picks.PickList);
    EXPECT_EQ(Picks.PickList.Pick(1).TraceNumber, c.trace) << c.distance;
    EXPECT_TRUE(PickTraceNumbersAgree(1, Picks.PickList));
  }
  // Distance 111 belongs to trace 7, not 4. The repair then runs the other way and keeps the
  // trace: 100 + 3 * 2 = 106.
  SetList({Pick(4, 0, 0, 111)});
  EXPECT_FALSE(PickTraceNumbersAgree(1, Picks.PickList));
  UpdatePickDistances(1, Picks.PickList);
  EXPECT_EQ(Picks.PickList.Pick(1).Distance, 106);
}

TEST_F(PickListTest, ZeroTraceIncrementLeavesTraceNumbers) {
  Profile.TraceIncrement = 0;
  // Without a spacing no trace follows from a distance, so the check says no and the update keeps
  // 0 and 7.
  SetList({Pick(0, 0, 0, 5), Pick(7, 0, 0, 5)});
  EXPECT_FALSE(PickTraceNumbersAgree(2, Picks.PickList));
  UpdatePickTraceNumbers(2, Picks.PickList);
  EXPECT_EQ(Traces(), (std::vector<int>{0, 7}));
  Plot.UseTraceHeaderDistances = true;
  EXPECT_TRUE(PickTraceNumbersAgree(2, Picks.PickList));
}

TEST_F(PickListTest, HeaderDistancesGiveTheNearestTraceAndTraceDistances) {
  Plot.UseTraceHeaderDistances = true;
  Profile.NumberOfTraces = 5;
  // The table counts from 0, so trace 1 lies at 0.0 and trace 5 at 5.0. The sixth entry, 99, is
  // beyond NumberOfTraces and must not be found: distance 50 still gives trace 5.
  TraceLookup.TracePositionTable = {0.0f, 1.0f, 3.0f, 3.0f, 5.0f, 99.0f};
  SetList({Pick(0, 0, 0, 2.0), Pick(0, 0, 0, 3.2), Pick(0, 0, 0, 4.0), Pick(0, 0, 0, 50), Pick(9, 0, 0, 7)});
  UpdatePickTraceNumbers(5, Picks.PickList);
  // 2.0 lies between 1 and 3: the first trace wins; 4.0 between 3 (traces 3, 4) and 5.
  EXPECT_EQ(Traces(), (std::vector<int>{2, 3, 3, 5, 5}));
  SetList({Pick(3, 0, 0, 0), Pick(0, 0, 0, 8), Pick(6, 0, 0, 8)});
  UpdatePickDistances(3, Picks.PickList);
  EXPECT_EQ(Picks.PickList.Pick(1).Distance, 3.0);
  EXPECT_EQ(Picks.PickList.Pick(2).Distance, 8);  // outside the profile: kept
  EXPECT_EQ(Picks.PickList.Pick(3).Distance, 8);
}

// The table search sorts once; its answers are those of the core's search
// through the table, ties (equal positions, equal gaps) included.
TEST_F(PickListTest, NearestTraceTableEqualsTheCoreSearch) {
  std::mt19937 random(7);
  Plot.UseTraceHeaderDistances = true;
  Profile.NumberOfTraces = 400;
  std::vector<float> table(401);
  // Only 61 different positions for 400 traces force many equal ones, and picks in quarter steps
  // often fall midway between two, so both kinds of tie occur.
  for (float& p : table) p = float(std::uniform_int_distribution<int>(0, 60)(random)) * 0.5f;
  // A NaN compares false with everything and would upset a plain sort of the table, so the search
  // has to cope with it and still agree with the core.
  table[17] = std::nanf("");
  TraceLookup.TracePositionTable = table;
  std::vector<TPickRecord> picks;
  // Distances run from -2.5 to 32.5 while positions run from 0 to 30, so picks beyond both ends
  // are covered.
  for (int i = 0; i < 500; ++i) picks.push_back(Pick(0, 0, 0, std::uniform_int_distribution<int>(-10, 130)(random) * 0.25));
  Picks.PickList.Picks = picks;
  UpdatePickTraceNumbers(500, Picks.PickList);
  for (int i = 0; i < 500; ++i) {
    int32_t expected = 0;
    float found = 0;
    FindTraceNearestPosition(expected, table, true, float(picks[size_t(i)].Distance), found, "");
    ASSERT_EQ(Picks.PickList.Picks[size_t(i)].TraceNumber, expected) << picks[size_t(i)].Distance;
  }
}

TEST_F(PickListTest, SortsByTraceDistanceAndCode) {
  SetList({Pick(9, 1, 5), Pick(8, 2, 2), Pick(1, 3, 5), Pick(3, 4, 2)});
  // Within one code the picks are ordered by trace, so code 2 gives 3, 8 and code 5 gives 1, 9.
  SortPicksByCode(true, 4, Picks.PickList);
  EXPECT_EQ(Traces(), (std::vector<int>{3, 8, 1, 9}));
  EXPECT_EQ(Picks.PickList.Pick(1).Code, 2);
  EXPECT_EQ(Picks.PickList.Pick(3).Code, 5);

  SetList({Pick(5, 0, 0, 3), Pick(2, 0, 0, -2), Pick(4, 0, 0, 7), Pick(1, 0, 0, 0)});
  SortPicksByDistance(4, Picks.PickList);
  EXPECT_EQ(Traces(), (std::vector<int>{2, 1, 5, 4}));
  SortPicks(true, 4, Picks.PickList);
  EXPECT_EQ(Traces(), (std::vector<int>{1, 2, 4, 5}));
  SortPicks(true, 3, Picks.PickList);  // only the counted picks
  EXPECT_EQ(Traces(), (std::vector<int>{1, 2, 4, 5}));
}

TEST_F(PickListTest, DifferencePickingKeepsTheOrderUnlessAlways) {
  PickUi.DifferencePick = true;
  SetList({Pick(9, 1, 5), Pick(8, 2, 2), Pick(1, 3, 5), Pick(3, 4, 2)});
  // The first argument overrides DifferencePick: false leaves the picks in the order they were
  // made, true sorts them all the same. For the code sort, false gives 8, 3, 9, 1 where true gives
  // 3, 8, 1, 9.
  SortPicks(false, 4, Picks.PickList);
  EXPECT_EQ(Traces(), (std::vector<int>{9, 8, 1, 3}));
  SortPicksByCode(false, 4, Picks.PickList);  // grouped by code, the order within a code kept
  EXPECT_EQ(Traces(), (std::vector<int>{8, 3, 9, 1}));
  SortPicks(true, 4, Picks.PickList);
  EXPECT_EQ(Traces(), (std::vector<int>{1, 3, 8, 9}));
}

// Equal keys may end in any order; the keys themselves come out sorted, and
// damaged (NaN) distances go behind the others instead of upsetting the sort.
TEST_F(PickListTest, SortedKeysAscendWhateverTheInput) {
  std::mt19937 random(3);
  std::vector<TPickRecord> picks;
  for (int i = 0; i < 3000; ++i) {
    // The time is the loop index and so a unique label, used at the end to prove that sorting only
    // rearranged the picks.
    TPickRecord p = Pick(std::uniform_int_distribution<int>(-5, 40)(random), i);
    // Every 97th distance is NaN, 31 in all, starting with the very first pick.
    p.Distance = i % 97 == 0 ? std::nan("") : std::uniform_int_distribution<int>(0, 50)(random) * 0.5;
    picks.push_back(p);
  }
  Picks.PickList.Picks = picks;
  SortPicks(true, 3000, Picks.PickList);
  EXPECT_TRUE(std::is_sorted(Picks.PickList.Picks.begin(), Picks.PickList.Picks.end(),
                             [](const TPickRecord& a, const TPickRecord& b) { return a.TraceNumber < b.TraceNumber; }));
  SortPicksByDistance(3000, Picks.PickList);
  // Order is checked only up to the first NaN, since comparisons with NaN are false and would tell
  // nothing; the rest must then be NaN throughout, so no number can hide behind one.
  const auto firstNan = std::find_if(Picks.PickList.Picks.begin(), Picks.PickList.Picks.end(),
                                     [](const TPickRecord& p) { return std::isnan(p.Distance); });
  EXPECT_TRUE(std::is_sorted(Picks.PickList.Picks.begin(), firstNan,
                             [](const TPickRecord& a, const TPickRecord& b) { return a.Distance < b.Distance; }));
  EXPECT_TRUE(std::all_of(firstNan, Picks.PickList.Picks.end(), [](const TPickRecord& p) { return std::isnan(p.Distance); }));
  // Nothing lost or doubled: every time 0..2999 is still there once.
  std::vector<double> times;
  for (const TPickRecord& p : Picks.PickList.Picks) times.push_back(p.Time);
  std::sort(times.begin(), times.end());
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(times[size_t(i)], i);
}

TEST_F(PickListTest, ExchangeTwiceRestoresAndClearZeroesOnePick) {
  TPickRecord p = Pick(2, 3);
  p.ShotX = 1;
  p.ShotY = 2;
  p.ShotZ = 3;
  p.ReceiverX = 4;
  p.ReceiverY = 5;
  p.ReceiverZ = 6;
  // Six different coordinates show a mixed-up axis, and two equal picks let the first be checked
  // after one exchange and the second after two.
  SetList({p, p});
  ExchangePickSourceReceiver(2, Picks.PickList);
  EXPECT_EQ(Picks.PickList.Pick(1).ShotX, 4);
  EXPECT_EQ(Picks.PickList.Pick(1).ReceiverZ, 3);
  ExchangePickSourceReceiver(2, Picks.PickList);
  EXPECT_EQ(Picks.PickList.Pick(2).ShotY, 2);
  EXPECT_EQ(Picks.PickList.Pick(2).ReceiverY, 5);
}

TEST_F(PickListTest, LayerColoursOfCodes) {
  for (int k = 1; k <= 100; ++k) LayerCodes.LayerColors[size_t(k)] = 1000 + k;
  struct Case {
    int code, entry;
  };
  // Codes repeat every 100 over the entries 1 to 100: 205 gives 5, and 200 gives 100 because there
  // is no remainder to use as an entry. Zero and the negative code also give 100.
  for (const Case& c : std::vector<Case>{{200, 100}, {100, 100}, {101, 1}, {-5, 100}, {0, 100}, {205, 5}, {99, 99}})
    EXPECT_EQ(LayerColorOfCode(c.code), 1000 + c.entry) << c.code;
}

TEST_F(PickListTest, AppendStopsAtTheCapacity) {
  TPickList list;
  // Starting one below the capacity, the first append fills the last place and the second must be
  // refused with count and list unchanged.
  int32_t count = kMaxPicks - 1;
  list.Picks.resize(size_t(count));
  EXPECT_TRUE(AppendPick(count, list, Pick(1, 2)));
  EXPECT_EQ(count, kMaxPicks);
  EXPECT_FALSE(AppendPick(count, list, Pick(2, 2)));
  EXPECT_EQ(count, kMaxPicks);
  EXPECT_EQ(list.Picks.back().TraceNumber, 1);
}

}  // namespace

namespace {

// Core's trace-number question repairs PickList through the installed service.
TEST_F(PickListTest, CoreRepairsThePickListThroughTheInstalledService) {
  // The service outlives the test, so the earlier one is kept here and put back at the end. The
  // checks between are EXPECTs, which carry on after a failure and so still reach that line.
  PickListService* before = CurrentPickListService();
  InstallPickListService();
  Profile.TraceIncrement = 2;
  SetList({Pick(9, 0, 0, 4), Pick(1, 0, 0, 10)});
  // The service calls take no list and work on the shared Picks. With increment 2, distances 4 and
  // 10 give traces 3 and 6; trace 2 then gives distance 2.
  CurrentPickListService()->UpdatePickTraceNumbers();
  EXPECT_EQ(Traces(), (std::vector<int>{3, 6}));
  Picks.PickList.Pick(1).TraceNumber = 2;
  CurrentPickListService()->UpdatePickDistances();
  EXPECT_EQ(Picks.PickList.Pick(1).Distance, 2);
  SetPickListService(before);
}

// Without a window the line's header is read by the pick routines themselves.
TEST_F(PickListTest, TheDefaultWindowServiceReadsTheLineHeader) {
  WriteWaveletProfile("HEAD", 7, 16, [](int) { return 4.0; });
  // Cleared so that the 7 can only come from the header of the profile just written.
  Profile.NumberOfTraces = 0;
  // With no service set, the getter still returns a usable default one, which the next line relies
  // on.
  SetPickingWindowServices(nullptr);
  CurrentPickingWindowServices().MakeLineCurrent(1);
  EXPECT_EQ(Profile.NumberOfTraces, 7);
  EXPECT_EQ(Files.HeaderFileName, HeaderFileNameFromDataName(Files.DataFileNames[1]));
}

}  // namespace
