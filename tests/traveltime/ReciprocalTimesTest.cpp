// Reciprocal pairs among travel times and the comparison with a second set.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TempFolder.h"
#include "traveltime/ReciprocalTimes.h"

namespace {

// Arguments run shot x and y, receiver x and y, time, code, shot number. Heights keep the record's
// defaults, and the shot number goes into Tag.
TPickRecord Pick(double sx, double sy, double rx, double ry, double t, int32_t code, int32_t shot) {
  TPickRecord p;
  p.ShotX = sx;
  p.ShotY = sy;
  p.ReceiverX = rx;
  p.ReceiverY = ry;
  p.Time = t;
  p.Code = code;
  p.Tag = shot;
  return p;
}

class ReciprocalTimes : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // The expected list text below is written with decimal points, so the separator is fixed
    // before each test.
    SetDecimalSeparator('.');
  }
  ScopedScriptedPrompter prompter_;
};

// Picks 2 and 3 swap shot and receiver between 0 and 100, with times 40 and 41, hence a mean error
// of 1. Pick 4 has its shot on its own receiver and would be its own partner if a pick were
// compared with itself.
TEST_F(ReciprocalTimes, PairsAreFoundFromEitherSideAndNeverWithThemselves) {
  TPickList set;
  set.Picks = {Pick(0, 0, 50, 0, 20, 1, 1), Pick(0, 0, 100, 0, 40, 2, 1), Pick(100, 0, 0, 0, 41, 1, 2),
               Pick(100, 0, 100, 0, 0, 2, 2)};
  const struct {
    const char* name;
    int32_t shot, layer;
    std::vector<std::pair<int32_t, int32_t>> pairs;
  } cases[] = {{"all", 0, 0, {{2, 3}}},
               {"one shot from the other side", 2, 0, {{3, 2}}},
               {"one layer tests the second pick only", 0, 1, {{2, 3}}},
               {"one layer the second pick is not in", 0, 2, {}}};
  for (const auto& c : cases) {
    // Starting at -1 shows that the call sets the mean to 0 when it finds no pair.
    double mean = -1;
    const auto pairs = FindReciprocalPairs(set, 4, 0.5, c.shot, c.layer, mean);
    ASSERT_EQ(pairs.size(), c.pairs.size()) << c.name;
    for (size_t k = 0; k < pairs.size(); ++k) {
      EXPECT_EQ(pairs[k].First, c.pairs[k].first) << c.name;
      EXPECT_EQ(pairs[k].Second, c.pairs[k].second) << c.name;
    }
    EXPECT_DOUBLE_EQ(mean, pairs.empty() ? 0 : 1) << c.name;
  }
}

TEST_F(ReciprocalTimes, CoordinateDifferencesThatCancelDoNotMakeAPair) {
  // Signed sums of the coordinate differences are 0 for every test, yet the
  // shot of one lies 10 from the receiver of the other.
  TPickList set;
  // Receiver 1 minus shot 2 is (5, -5) and shot 1 minus receiver 2 is (-2, 2). Both add up to 0,
  // but their absolute values add up to 10 and 4, beyond the bin of 1.
  set.Picks = {Pick(0, 0, 10, -5, 5, 0, 1), Pick(5, 0, 2, -2, 5, 0, 2)};
  double mean = 0;
  EXPECT_TRUE(FindReciprocalPairs(set, 2, 1, 0, 0, mean).empty());
}

// Shot 1 has receivers at 10 and 14, a step of 4, so the bin is 2. The jump from 14 to 40 crosses
// into shot 2 and must not count as a step.
TEST_F(ReciprocalTimes, DefaultBinIsHalfTheMeanReceiverStepOfOneShot) {
  TPickList set;
  set.Picks = {Pick(0, 0, 10, 0, 1, 0, 1), Pick(0, 0, 14, 0, 1, 0, 1), Pick(50, 0, 40, 0, 1, 0, 2)};
  EXPECT_DOUBLE_EQ(DefaultReciprocalBin(set, 3), 2);
  set.Picks.resize(1);
  set.Picks.push_back(Pick(50, 0, 40, 0, 1, 0, 2));
  EXPECT_DOUBLE_EQ(DefaultReciprocalBin(set, 2), 0) << "every shot one pick";
}

TEST_F(ReciprocalTimes, ListFileHoldsThePairsAndTheMeanError) {
  const std::filesystem::path folder = UniqueTempPath("traveltime-reciprocal");
  std::filesystem::create_directories(folder);
  TPickList set;
  set.Picks = {Pick(0, 0, 100, 0, 40, 2, 1), Pick(100, 0, 0, 0, 41, 1, 2)};
  TReciprocalRequest request;
  request.OutputFile = (folder / "reciprocal.times").string();
  // One answer is scripted, the bin of the first run; the second run finds none left, which counts
  // as cancelling.
  prompter_->inputs = {"1"};
  bool written = false;
  EXPECT_TRUE(ComputeReciprocalTimes(set, 2, request, nullptr, written));
  EXPECT_TRUE(written);
  std::ifstream in(request.OutputFile, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string expected = "shot_x  shot_y  rec._x  rec._y  time\r\n"
                               "      0.000000      0.000000    100.000000      0.000000     40.000000\r\n"
                               "    100.000000      0.000000      0.000000      0.000000     41.000000\r\n" +
                               std::string(68, '-') + "\r\n\r\nmean reciprocal time error:     1.0000\r\n";
  EXPECT_EQ(text, expected);

  // A cancelled bin query leaves the list before it as it was, and nothing beside it.
  EXPECT_FALSE(ComputeReciprocalTimes(set, 2, request, nullptr, written));
  std::ifstream again(request.OutputFile, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()), expected);
  // The list itself is the single entry allowed, so a leftover temporary file would fail here.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(folder);
}

// Receiver 10 pairs with 10.0005 inside the tolerance of 0.001 and gives 5 - 4 = 1; receiver 20
// gives 9 - 12 = -3. Receiver 30 has no partner, and the picks at the shot would be a third match
// if zero offsets counted.
TEST_F(ReciprocalTimes, DifferencesCountMatchesAndSkipZeroOffsets) {
  TPickList set, second;
  set.Picks = {Pick(0, 0, 10, 0, 5, 0, 1), Pick(0, 0, 20, 0, 9, 0, 1), Pick(0, 0, 0, 0, 0, 0, 1),
               Pick(0, 0, 30, 0, 9, 0, 1)};
  second.Picks = {Pick(0, 0, 0, 0, 0, 0, 1), Pick(0, 0, 10.0005, 0, 4, 0, 1), Pick(0, 0, 20, 0, 12, 0, 1)};
  const TTravelTimeDifferences d = CompareTravelTimes(set, 4, second, 3, 0.001);
  EXPECT_EQ(d.Matches, 2);
  EXPECT_DOUBLE_EQ(d.Mean, (1 - 3) / 2.0);
  EXPECT_DOUBLE_EQ(d.MeanAbsolute, 2);
  EXPECT_DOUBLE_EQ(d.Rms, std::sqrt((1 + 9) / 2.0));
}

}  // namespace
