// 2D travel times out of 3D pick files: reading the records and choosing the
// picks of one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/ProgramState.h"
#include "state/TravelTimeState.h"
#include "support/TempFolder.h"
#include "traveltime/ThreeDPickExtraction.h"

namespace {

class ThreeDPickExtraction : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    folder_ = UniqueTempPath("traveltime-3d-extraction");
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Binary mode passes line ends to the reader exactly as the case spells them. Each call
  // overwrites the same file, and the temporary stream is closed before the path is returned.
  std::string Text(const std::string& content) {
    const auto path = folder_ / "picks.txt";
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  std::filesystem::path folder_;
};

// A record is eight values, wherever the lines break. An empty line ends the reading although a
// valid record follows, a ninth value on a line is ignored, and a text drops the record it stands
// in together with what comes after.
TEST_F(ThreeDPickExtraction, RecordsEndAtAnEmptyLineOrAText) {
  struct Case {
    const char* name;
    const char* content;
    size_t rows;
  };
  const Case cases[] = {
      {"empty third line", "1.5 2 0 0 0 10 0 0 extra\n2.5\t-1 0 0 0 20 0 0\n\n3 1 0 0 0 30 0 0\n", 2},
      {"a record over two lines", "1.5 2 0 0\n0 10 0 0\n2.5 1 0 0 0 20 0 0\r\n", 2},
      {"a text value", "1.5 2 0 0 0 10 0 0\n2.5 x 0 0 0 20 0 0\n3 1 0 0 0 30 0 0\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TExtractRow> rows;
    ASSERT_TRUE(ReadThreeDPickFile(Text(c.content), rows));
    ASSERT_EQ(rows.size(), c.rows);
    // Values come as time, code, shot x, y, z, then receiver x, y, z, so the sixth value, 10, is
    // the receiver's x.
    EXPECT_EQ(rows[0].Time, 1.5);
    EXPECT_EQ(rows[0].Code, 2);
    EXPECT_EQ(rows[0].ReceiverX, 10);
  }
  ScopedScriptedPrompter prompter;
  std::vector<TExtractRow> rows;
  const std::string missing = (folder_ / "none.txt").string();
  EXPECT_FALSE(ReadThreeDPickFile(missing, rows));
  EXPECT_TRUE(prompter->sawText("error during opening 3D-pick file " + missing));

  // Table cells round-trip; what a user typed wrong reads as 0.
  const TExtractRow r{12.3456789012345, -3, 1234567.125, 2, 3, 4, 5, 6};
  const auto cells = ExtractRowCells(r);
  EXPECT_EQ(cells[0], "12.3456789012");
  EXPECT_EQ(cells[1], "-3");
  const TExtractRow back = ExtractRowFromCells(cells);
  EXPECT_EQ(back.ShotX, 1234567.125);
  EXPECT_EQ(back.Code, -3);
  // A code typed as 2.6 is rounded to 3.
  EXPECT_EQ(ExtractRowFromCells({"", "2.6", "abc", "", "", "", "", ""}).Code, 3);
  EXPECT_EQ(ExtractRowFromCells({"", "2.6", "abc", "", "", "", "", ""}).ShotX, 0);
}

// The sign of Dv picks the side and its size the reach. At -5 the shot at 7 is 3 away and counts,
// the one at 4 is 6 away and does not, nor does the shot on the line. At 5 the line itself belongs
// to the range.
TEST_F(ThreeDPickExtraction, LineAndSideOfTheShots) {
  // Line y = 10 (x-direction) or x = 10 (y-direction).
  const std::vector<TExtractRow> rows = {
      {1, 1, 0, 10, 0, 20, 10, 0},      // shot on the line
      {2, 1, 0, 7, 0, 25, 10, 0},       // shot 3 on the negative side
      {3, 1, 0, 14, 0, 30, 10, 0},      // shot 4 on the positive side
      {4, 1, 0, 10, 0, 35, 10.000000001, 0},  // receiver 1e-9 off the line
      {5, 1, 0, 4, 0, 40, 10, 0},       // shot 6 on the negative side
  };
  struct Case {
    const char* name;
    const char* dv;
    std::vector<double> times;
  };
  const Case cases[] = {
      {"Dv = 0: shots on the line only", "0", {1}},
      {"Dv = -5: the negative side up to 5", "-5", {2}},
      {"Dv = 5: the positive side and the line", "5", {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The return value is the number of picks taken. Times double as row labels, so the comparison
    // below tells which rows were chosen.
    ASSERT_EQ(ExtractTwoDTravelTimes(rows, 10, std::stof(c.dv), false), int32_t(c.times.size()));
    for (size_t k = 0; k < c.times.size(); ++k)
      EXPECT_EQ(TravelTime.Sets[kTravelTimes].Pick(int32_t(k + 1)).Time, c.times[k]);
  }
  EXPECT_EQ(TravelTime.Sets[kTravelTimes].Header.PickTimeUnit, "ms");
  EXPECT_EQ(TravelTime.Sets[kTravelTimes].Header.PickDistanceUnit, GlobalSettings.ModDefDistDimChoice);

  // y-direction: shot (10, 20), receiver (10, 35) become (20, 10) and (35, 10).
  ASSERT_EQ(ExtractTwoDTravelTimes({{7, 2, 10, 20, 1, 10, 35, 2}}, 10, 0, true), 1);
  const TPickRecord& p = TravelTime.Sets[kTravelTimes].Pick(1);
  EXPECT_EQ(p.ShotX, 20);
  EXPECT_EQ(p.ShotY, 10);
  EXPECT_EQ(p.ReceiverX, 35);
  EXPECT_EQ(p.ReceiverY, 10);
  // The distance is the receiver's coordinate along the line, 35, and not the offset of 15 from
  // the shot.
  EXPECT_EQ(p.Distance, 35);
  EXPECT_EQ(p.Code, 2);
  // Swapping the axes leaves the heights alone.
  EXPECT_EQ(p.ShotZ, 1);
  EXPECT_EQ(p.ReceiverZ, 2);
}

// One row more than the list can hold, marked by its time of 99. The last kept pick must still
// have time 1, so the surplus row is dropped instead of overwriting it.
TEST_F(ThreeDPickExtraction, AFullListKeepsItsPicksAndWarns) {
  std::vector<TExtractRow> rows(size_t(kMaxPicks) + 1, TExtractRow{1, 1, 0, 0, 0, 5, 0, 0});
  rows.back().Time = 99;
  ScopedScriptedPrompter prompter;
  EXPECT_EQ(ExtractTwoDTravelTimes(rows, 0, 0, false), kMaxPicks);
  EXPECT_EQ(TravelTime.Sets[kTravelTimes].Pick(kMaxPicks).Time, 1);
  // Stops here if nothing was shown, since the next check reads the first entry.
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].kind, PromptKind::Warning);
}

}  // namespace
