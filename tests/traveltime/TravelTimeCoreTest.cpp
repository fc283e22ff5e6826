// The routines on a travel-time set: sorting by shot with numbering and
// repeat removal, CMP form, single-shot files, branches, span, interpolation,
// resampling and the plausibility check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "picking/PickFiles.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TempFolder.h"
#include "traveltime/TravelTimeCore.h"

namespace {

// Tag, the elevations and Distance are left as the record is created; tests that need shot numbers
// write Tag themselves, as no sort has run on their picks yet.
TPickRecord Pick(double sx, double sy, double rx, double ry, double t, int32_t code = 0) {
  TPickRecord p;
  p.ShotX = sx;
  p.ShotY = sy;
  p.ReceiverX = rx;
  p.ReceiverY = ry;
  p.Time = t;
  p.Code = code;
  return p;
}

// Takes the vector by value and moves it on, so a caller can keep its own copy, as the sort
// comparison does, or hand over a very long list without copying it. The pick count is not stored
// here: the routines take it as a separate argument.
TPickList ListOf(std::vector<TPickRecord> picks) {
  TPickList l;
  l.Picks = std::move(picks);
  return l;
}

// The exchange sorts and the numbering pass exactly as written down for the
// routine: the reference the fast sort must equal where shots lie apart.
void LiteralSortByShotPosition(TPickList& set, int32_t& count, bool renumber, bool useCodes) {
  // Plain vector indices from 0 are used here, while Pick(i) in the tests counts from 1.
  auto& p = set.Picks;
  const int n = count;
  // Clears the numbers of the whole vector, including picks beyond count.
  if (renumber)
    for (auto& q : p) q.Tag = 0;
  double sum = 0;
  for (int i = 0; i < n - 1; ++i) {
    sum += std::sqrt(p[i].ShotX * p[i].ShotX + p[i].ShotY * p[i].ShotY);
    for (int j = i + 1; j < n; ++j)
      if (p[j].ShotY < p[i].ShotY || (p[j].ShotY == p[i].ShotY && p[j].ShotX < p[i].ShotX)) std::swap(p[i], p[j]);
  }
  // The loop above stops one pick early, so the last distance is added here. This access and p[0]
  // below need at least one pick. In the comparison test the shots lie between about 1019.8 and
  // 1192.5 from the origin, so the mean falls in the decade from 1000 and tol is 0.01, far below
  // the 25 m between shots.
  sum += std::sqrt(p[n - 1].ShotX * p[n - 1].ShotX + p[n - 1].ShotY * p[n - 1].ShotY);
  const double tol = ShotPositionTolerance(sum / n);
  // Nearness is the sum of the x and y differences, not the straight distance: with tol 0.01,
  // shots 0.006 apart in both x and y give 0.012 and count as two.
  const auto near = [&](int a, int b) {
    return std::abs(p[b].ShotX - p[a].ShotX) + std::abs(p[b].ShotY - p[a].ShotY) <= tol;
  };
  // Codes are ordered before receivers and only among picks of nearby shots, so the order of the
  // shots themselves is kept.
  if (useCodes)
    for (int j = 0; j < n - 1; ++j)
      for (int k = j + 1; k < n; ++k)
        if (near(j, k) && p[k].Code < p[j].Code) std::swap(p[j], p[k]);
  // The key inside a shot is receiver x + y. With codes in use, a swap also needs equal codes;
  // without that condition this pass would undo the grouping by code made just before.
  for (int j = 0; j < n - 1; ++j)
    for (int k = j + 1; k < n; ++k)
      if (near(j, k) && p[k].ReceiverX + p[k].ReceiverY < p[j].ReceiverX + p[j].ReceiverY &&
          (!useCodes || p[k].Code == p[j].Code))
        std::swap(p[j], p[k]);
  // Numbering starts at 1. The reference shot position moves on only when a new shot begins, so a
  // shot's picks are measured against its first pick and a row of tiny steps cannot drift into one
  // long shot. The receiver and time references follow each kept pick.
  int shot = 1;
  if (renumber) p[0].Tag = 1;
  double rsx = p[0].ShotX, rsy = p[0].ShotY, rrx = p[0].ReceiverX, rry = p[0].ReceiverY, rt = p[0].Time;
  // The step forward stands at the end of the body: after an erase the next pick has slid into
  // place k and must be looked at there.
  for (int k = 1; k < count;) {
    const double c = std::abs(p[k].ShotX - rsx) + std::abs(p[k].ShotY - rsy);
    const double d = std::abs(p[k].ReceiverX - rrx) + std::abs(p[k].ReceiverY - rry);
    // Written before the distance is judged; a pick that opens a new shot gets the raised number
    // just below.
    if (renumber) p[k].Tag = shot;
    if (c > tol) {
      ++shot;
      if (renumber) p[k].Tag = shot;
      rsx = p[k].ShotX;
      rsy = p[k].ShotY;
    } else if (d <= 1e-10 && std::abs(p[k].Time - rt) <= 1e-10) {
      // A repeat is measured against the last kept pick of the same shot, so it is found only when
      // the sort has put it right behind its twin. A pick that opens a new shot takes the other
      // branch and cannot be dropped.
      p.erase(p.begin() + k);
      --count;
      continue;
    }
    rrx = p[k].ReceiverX;
    rry = p[k].ReceiverY;
    rt = p[k].Time;
    ++k;
  }
}

// The scripted prompter is a member and therefore exists before SetUp resets the program state;
// tests look up the messages of the routines in it.
class TravelTimeCore : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  ScopedScriptedPrompter prompter_;
};

TEST_F(TravelTimeCore, ToleranceFollowsTheDecadeOfTheMeanShotDistance) {
  // Each decade starts at its round value: 99.9 still gives 1e-6, while 100 gives 0.001. The
  // tolerances are compared exactly, without a margin.
  const struct {
    double mean, tolerance;
  } cases[] = {{0, 1e-6}, {99.9, 1e-6}, {100, 0.001}, {999.9, 0.001}, {1000, 0.01}, {9999.9, 0.01}, {10000, 0.1}};
  for (const auto& c : cases) EXPECT_EQ(ShotPositionTolerance(c.mean), c.tolerance) << c.mean;
}

TEST_F(TravelTimeCore, SortEqualsTheLiteralRoutineWhereShotsLieApart) {
  // A fixed seed makes a failure repeatable. The generator runs on through both rounds, so the
  // round with codes gets another pick order than the one without.
  std::mt19937 random(7);
  for (bool useCodes : {false, true}) {
    std::vector<TPickRecord> picks;
    // Eight shots 25 m apart along a line, receivers unique within a shot
    // (so that equal keys cannot reorder), some repeated picks.
    std::vector<int> order(8 * 30);
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::shuffle(order.begin(), order.end(), random);
    for (int i : order) {
      // Index 67, for example, is shot 2, receiver 7: shot (1050, 201), receiver (1039, 181.75),
      // time 1.7 and code 49 % 3 = 1. The receiver sum grows by 7.25 per receiver, so it is
      // distinct within a shot.
      const int shot = i / 30, receiver = i % 30;
      picks.push_back(Pick(1000 + 25.0 * shot, 200 + 0.5 * shot, 990 + 7.0 * receiver, 180 + 0.25 * receiver,
                           1 + 0.1 * receiver, (receiver * 7) % 3));
      // Receivers 0, 11 and 22 of each shot are doubled, which makes 264 picks from 240 distinct
      // ones; the repeats have to be gone after the sort.
      if (receiver % 11 == 0) picks.push_back(picks.back());
    }
    TPickList fast = ListOf(picks), literal = ListOf(picks);
    int32_t fastCount = int32_t(picks.size()), literalCount = fastCount;
    SortPicksByShotPosition(fast, fastCount, true, useCodes, false);
    LiteralSortByShotPosition(literal, literalCount, true, useCodes);
    // Stops the test on a mismatch, since the loop reads both lists up to the same count.
    ASSERT_EQ(fastCount, literalCount);
    for (int32_t i = 1; i <= fastCount; ++i) {
      const TPickRecord &a = fast.Pick(i), &b = literal.Pick(i);
      // Exact comparison of the coordinates is right here, because sorting moves whole records and
      // computes no new positions.
      EXPECT_TRUE(a.ShotX == b.ShotX && a.ReceiverX == b.ReceiverX && a.Code == b.Code && a.Tag == b.Tag)
          << "pick " << i << " codes " << useCodes;
    }
  }
}

TEST_F(TravelTimeCore, SortMergesRepeatsAndNearbyShotsAndFollowsTheLine) {
  struct Case {
    const char* name;
    std::vector<TPickRecord> picks;
    // Picks left after merging, which is also the length of the two vectors below.
    int32_t count;
    std::vector<int32_t> shots;       // shot number of each pick after the sort
    std::vector<double> receiverSum;  // receiver x + y of each pick after the sort
  };
  // In the third case the mean shot distance is about 5006.7, so the tolerance is 0.01: the shots
  // at 5000 and 5000.005 become shot 1, with their receivers ordered 5010, 5030, and the shot at
  // 5020 becomes shot 2. Near the origin the tolerance is 1e-6, yet two picks of one shot merge
  // only if position and time agree within 1e-10.
  const Case cases[] = {
      {"repeat within 1e-10 collapses",
       {Pick(0, 0, 10, 0, 5), Pick(0, 0, 10, 0, 5 + 1e-11), Pick(0, 0, 20, 0, 6)}, 2, {1, 1}, {10, 20}},
      {"time 0.001 apart stays", {Pick(0, 0, 10, 0, 5), Pick(0, 0, 10, 0, 5.001)}, 2, {1, 1}, {10, 10}},
      {"shots 0.005 apart near 5000 are one shot",
       {Pick(5000.005, 0, 5030, 0, 3), Pick(5000, 0, 5010, 0, 1), Pick(5020, 0, 5000, 0, 2)}, 3, {1, 1, 2},
       {5010, 5030, 5000}},
      {"line along y sorts by y",
       {Pick(5, 30, 5, 40, 1), Pick(5, 10, 5, 0, 1), Pick(5, 20, 5, 25, 1)}, 3, {1, 2, 3}, {5, 30, 45}},
      {"line along x sorts by x",
       {Pick(30, 5, 40, 5, 1), Pick(10, 5, 0, 5, 1), Pick(20, 5, 25, 5, 1)}, 3, {1, 2, 3}, {5, 30, 45}},
  };
  for (const Case& c : cases) {
    TPickList set = ListOf(c.picks);
    int32_t count = int32_t(c.picks.size());
    SortPicksByShotPosition(set, count, true, false, false);
    // A wrong count would send the loop past the end of the expected values.
    ASSERT_EQ(count, c.count) << c.name;
    for (int32_t i = 1; i <= count; ++i) {
      EXPECT_EQ(set.Pick(i).Tag, c.shots[size_t(i - 1)]) << c.name << " pick " << i;
      EXPECT_DOUBLE_EQ(set.Pick(i).ReceiverX + set.Pick(i).ReceiverY, c.receiverSum[size_t(i - 1)]) << c.name;
    }
  }
}

TEST_F(TravelTimeCore, RepeatedPositionsGoWhateverTheirTime) {
  // Pick 2 goes although its time is 9 instead of 1. Pick 4 equals pick 1 in position and time but
  // stays, because the pick at receiver 2 lies between them.
  TPickList set = ListOf({Pick(0, 0, 1, 0, 1), Pick(0, 0, 1, 0, 9), Pick(0, 0, 2, 0, 1), Pick(0, 0, 1, 0, 1)});
  int32_t count = 4;
  RemoveRepeatedPositions(count, set);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(set.Pick(2).ReceiverX, 2);
  EXPECT_EQ(set.Pick(3).ReceiverX, 1);  // only the pick kept just before counts
}

TEST_F(TravelTimeCore, CmpFormWithBinZeroKeepsExactMidpointsAndTurnsForwardIntoReverse) {
  TPickList set = ListOf({Pick(0, 0, 10, 0, 4, 2), Pick(0, 0, 15, 0, 5, 2)});
  TPickList scratch;
  // The scratch count starts at 7 so that the 0 expected afterwards must come from the routine.
  int32_t count = 2, scratchCount = 7;
  SortTravelTimesToCmp(set, count, 0, scratch, scratchCount);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(scratchCount, 0);
  // Shot 0 and receiver 15 have the midpoint 7.5, which becomes the shot position. The offset 15
  // is then taken off it, so the receiver lands at -7.5, on the reverse side of the shot.
  EXPECT_DOUBLE_EQ(set.Pick(2).ShotX, 7.5);
  EXPECT_DOUBLE_EQ(set.Pick(2).ReceiverX, 7.5 - 15);
  EXPECT_DOUBLE_EQ(set.Pick(2).Distance, set.Pick(2).ReceiverX);
  EXPECT_LT(PickPositionSum(set.Pick(1)), 0);
  EXPECT_EQ(set.Pick(1).Code, 0);
  // A bin rounds the midpoints to its multiples.
  set = ListOf({Pick(0, 0, 15, 0, 5)});
  count = 1;
  // With bin 2 the midpoint 7.5 is 3.75 bins, rounds to 4 bins and gives 8.
  SortTravelTimesToCmp(set, count, 2, scratch, scratchCount);
  EXPECT_DOUBLE_EQ(set.Pick(1).ShotX, 8);
}

TEST_F(TravelTimeCore, SingleShotNamesKeepEveryDigit) {
  const struct {
    std::string base;
    double scale, position;
    std::string name;
  } cases[] = {{"LINEA", 10, 12.5, "LINE0125"},
               {"LINEA", 1, 123456, "LINE123456"},
               {"LINEA", 1, 123457, "LINE123457"},
               {"AB", 1, 2.5, "AB0002"},  // halves go to even
               {"AB", 1, 3.5, "AB0004"}};
  // At most four letters of the base are used, followed by position times scale as a whole number
  // padded to four digits: 12.5 * 10 gives 0125. Longer numbers are not cut, so 123456 keeps its
  // six digits.
  for (const auto& c : cases) EXPECT_EQ(SingleShotFileName(c.base, c.scale, c.position), c.name);

  const std::filesystem::path project = UniqueTempPath("traveltime-single-shots");
  std::filesystem::create_directories(project / "LINEDATA");
  Dirs.ProjectDirectory = project.string();
  TPickList set = ListOf({Pick(123456, 0, 123460, 0, 1), Pick(123457, 0, 123460, 0, 1)});
  TPickList scratch;
  int32_t count = 2, scratchCount = 0;
  // The two shots lie 1 apart and differ only in the sixth digit. If digits were dropped both
  // would get one name, and the second file would replace the first.
  SaveSingleShotTravelTimes(set, count, 1, "LINEA", false, scratch, scratchCount);
  EXPECT_TRUE(std::filesystem::exists(project / "LINEDATA" / "LINE123456.PCK"));
  EXPECT_TRUE(std::filesystem::exists(project / "LINEDATA" / "LINE123457.PCK"));
  std::filesystem::remove_all(project);
}

TEST_F(TravelTimeCore, ZeroTimesAtEveryShotAndAWarningWhenTheListIsFull) {
  TPickList set = ListOf({Pick(0, 0, 10, 0, 4), Pick(0, 0, 20, 0, 5), Pick(50, 0, 40, 0, 3), Pick(50, 0, 50, 0, 2)});
  set.Pick(1).Tag = set.Pick(2).Tag = 1;
  set.Pick(3).Tag = set.Pick(4).Tag = 2;
  int32_t count = 4;
  // The 1.5 is the elevation for the inserted pick. Shot 1 has no receiver at its own position, so
  // a pick at 0 is added; shot 2 already has one at 50, whose time changes from 2 to 0.
  EXPECT_TRUE(InsertShotZeroTimes(set, count, true, 1.5, false));
  ASSERT_EQ(count, 5);  // one new pick at shot 1; shot 2's own zero-offset pick got time 0
  int zeros = 0;
  for (int32_t i = 1; i <= count; ++i)
    if (set.Pick(i).Time == 0) {
      ++zeros;
      EXPECT_EQ(set.Pick(i).ReceiverX, set.Pick(i).ShotX);
      // Only the new pick of shot 1 is held to the given elevation; shot 2's pick existed before
      // and its elevation is not checked.
      if (set.Pick(i).ShotX == 0) {
        EXPECT_EQ(set.Pick(i).ReceiverZ, 1.5);
      }
    }
  EXPECT_EQ(zeros, 2);

  // One pick short of the capacity: the first shot still gets its zero
  // time, the second cannot, and that is said.
  std::vector<TPickRecord> many(size_t(kMaxPicks - 1), Pick(0, 0, 1, 0, 1));
  // No receiver may sit on its shot, or that shot would need no new pick. Shot 1 at 0 has
  // receivers from 1 on; shot 2 at 5000 has receivers from 524288 on. All times are at least 1, so
  // no zero time is there beforehand.
  for (size_t i = 0; i < many.size(); ++i) {
    many[i].ReceiverX = 1 + double(i);
    many[i].Time = 1 + double(i);
    many[i].Tag = i < many.size() / 2 ? 1 : 2;
    if (many[i].Tag == 2) many[i].ShotX = 5000;
  }
  // Moved, as the list holds over a million records.
  set = ListOf(std::move(many));
  count = kMaxPicks - 1;
  EXPECT_FALSE(InsertShotZeroTimes(set, count, false, 0, false));
  EXPECT_TRUE(prompter_->sawText("max.number of picks of 1048576 reached"));
  EXPECT_EQ(count, kMaxPicks);
}

TEST_F(TravelTimeCore, BranchesSpanAndInterpolation) {
  // Shot 1 at 0 (forward picks), shot 2 at 100 (reverse picks); layer 2.
  TPickList set = ListOf({Pick(0, 0, 20, 0, 10, 2), Pick(0, 0, 40, 0, 20, -2), Pick(0, 0, 60, 0, 25, 1),
                          Pick(100, 0, 50, 0, 30, 2), Pick(100, 0, 80, 0, 15, 2)});
  for (int i = 1; i <= 3; ++i) set.Pick(i).Tag = 1;
  for (int i = 4; i <= 5; ++i) set.Pick(i).Tag = 2;
  TShotBranches b;
  // The -2 counts as layer 2, while the pick at 60 with code 1 is left out, so the forward branch
  // ends at pick 2. Velocities come from the branch ends: (40 - 20) / (20 - 10) = 2 forward and
  // (80 - 50) / (30 - 15) = 2 reverse.
  EvaluateShotBranches(set, 5, 1, 2, 2, TProfileFrame{0, 0, 0}, b);
  EXPECT_TRUE(b.ForwardFound && b.ReverseFound);
  EXPECT_EQ(b.FirstForward, 1);
  EXPECT_EQ(b.LastForward, 2);
  EXPECT_EQ(b.FirstReverse, 4);
  EXPECT_EQ(b.LastReverse, 5);
  EXPECT_EQ(b.LargestShot, 2);
  EXPECT_FLOAT_EQ(b.ForwardVelocity, 2);
  EXPECT_FLOAT_EQ(b.ReverseVelocity, 2);

  int32_t first = 0, last = 0;
  FindForwardReverseShotRange(set, 5, 2, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);

  float xmin = 0, ymin = 0, origin = 0;
  // The receivers spread over 40 in y and just 1 in x, and the origin is the smallest y, 10. In
  // the other set all lie on y = 0 and the smallest x, 20, is taken.
  TPickList alongY = ListOf({Pick(3, 0, 3, 50, 1), Pick(3, 0, 4, 10, 1)});
  GetReceiverSpan(alongY, 2, xmin, ymin, origin);
  EXPECT_EQ(origin, 10);
  GetReceiverSpan(set, 5, xmin, ymin, origin);
  EXPECT_EQ(origin, 20);

  const struct {
    float d;
    bool forward;
    float start, expected;
  } cases[] = {{30, true, -1, 15},    // between the forward picks at 20 and 40
               {70, true, -1, 25},    // beyond the last: its time, no extrapolation
               {65, false, -1, 22.5}, // reverse branch between 50 and 80
               {10, false, -1, 30}};  // before the first reverse pick
  for (const auto& c : cases) {
    float t = c.start;
    // Codes do not restrict the search here: for distance 70 the last forward pick is the one at
    // 60, though its code is 1. Distance 30 lies halfway between times 10 and 20, and 65 halfway
    // between 30 and 15. The start value -1 must be overwritten in each case.
    InterpolateBranchTime(set, 5, c.d, t, 0, 0, 0, c.forward, 1, 2);
    EXPECT_FLOAT_EQ(t, c.expected) << c.d;
  }
  // No candidate at all: 0, whatever the time held before.
  TPickList onlyForward = ListOf({Pick(0, 0, 20, 0, 10)});
  float t = 99;
  InterpolateBranchTime(onlyForward, 1, 5, t, 0, 0, 0, false, 1, 1);
  EXPECT_EQ(t, 0);
}

TEST_F(TravelTimeCore, ResamplingGivesForwardThenReverseSamples) {
  TPickList set = ListOf({Pick(0, 0, 0, 0, 0), Pick(0, 0, 10, 0, 5), Pick(0, 0, 20, 0, 10), Pick(20, 0, 0, 0, 10),
                          Pick(20, 0, 10, 0, 5)});
  for (int i = 1; i <= 3; ++i) set.Pick(i).Tag = 1;
  for (int i = 4; i <= 5; ++i) set.Pick(i).Tag = 2;
  TPickList scratch;
  int32_t count = 5;
  // Receivers run from 0 to 20, so a spacing of 5 gives five positions for each direction and ten
  // samples in all.
  ResamplePicksEquidistant(set, scratch, count, 5);
  ASSERT_EQ(count, 10);
  const float forward[] = {0, 2.5f, 5, 7.5f, 10};
  const float reverse[] = {10, 7.5f, 5, 5, 5};  // beyond the last reverse pick: its time
  for (int j = 0; j < 5; ++j) {
    EXPECT_FLOAT_EQ(float(set.Pick(j + 1).Time), forward[j]) << j;
    // After resampling ShotX no longer holds a position but the direction: 1 for forward samples,
    // -1 for reverse ones.
    EXPECT_EQ(set.Pick(j + 1).ShotX, 1.0);
    EXPECT_FLOAT_EQ(float(set.Pick(j + 6).Time), reverse[j]) << j;
    EXPECT_EQ(set.Pick(j + 6).ShotX, -1.0);
    EXPECT_FLOAT_EQ(float(set.Pick(j + 6).ReceiverX), 5.0f * j);
  }
}

TEST_F(TravelTimeCore, PlausibilityCheckCountsDoublesAndConvertsMicroseconds) {
  Profile.DistanceDimension = "METER";
  // The micro sign is spelled as its two UTF-8 bytes, which keeps the unit independent of the
  // encoding of the source.
  Profile.TimeDimension = "\xC2\xB5s";
  TPickList set = ListOf({Pick(0, 0, 10, 0, 1000), Pick(0, 0, 10, 0, 2000), Pick(30, 0, 20, 0, 3000)});
  set.Pick(1).Tag = set.Pick(2).Tag = 1;
  set.Pick(3).Tag = 2;
  int32_t count = 3;
  // Picks 1 and 2 share shot and receiver and make one double despite different times. Shot 1 is
  // forward and shot 2, at 30 with its receiver at 20, is reverse, so no direction is missing.
  // Time 3000 becomes 3, and the third pick is still in third place.
  CheckForwardReversePicks(set, count);
  EXPECT_TRUE(prompter_->sawText("1 double picks found"));
  EXPECT_FALSE(prompter_->sawText("forward or reverse shot number = 0"));
  EXPECT_DOUBLE_EQ(set.Pick(3).Time, 3);
  // Without this, messages of the first call could satisfy the checks on the second.
  prompter_->clear();
  Profile.DistanceDimension = "CM";
  TPickList forwardOnly = ListOf({Pick(0, 0, 10, 0, 1)});
  count = 1;
  // Both messages must come from this one call, so the first finding may not end the check.
  CheckForwardReversePicks(forwardOnly, count);
  EXPECT_TRUE(prompter_->sawText("forward or reverse shot number = 0"));
  EXPECT_TRUE(prompter_->sawText("distance dimension must be either METER or FOOT"));
}

}  // namespace
