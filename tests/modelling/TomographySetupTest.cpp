/*
 * Prepares small text files in the fixture's project and passes them to the functions that set up
 * a tomography run. The checks follow the data on its way in: the start raster gives the top rows,
 * the batch file gives parameter sets, and the data file is scanned, checked for its format and
 * converted to eight columns. Expected values are worked out from the few numbers written in each
 * test. Numbers reads a converted file back for comparison.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "TomographyFixture.h"
#include "modelling/runs/TomographySetup.h"

namespace {

using namespace ttest;

class TomographySetupTest : public mtest::ModellingTest {};

TEST_F(TomographySetupTest, SurfaceRowsOfTheStartRaster) {
  // Column 1: zero in rows 0..4, positive below; column 2: no zero; seismic
  // models count values up to 1 as air.
  const float values[2][8] = {{0, 0, 0, 0, 0, 5, 5, 5}, {3, 3, 3, 3, 3, 3, 3, 3}};
  std::string text;
  for (const auto& c : values) AppendRasterBlock(text, c, 8, 12, 4);
  std::ofstream(ModelPath("S.FDP"), std::ios::binary) << text;
  TTomographyParameters t;
  // NX and NZ count grid steps, so the raster holds NX + 1 = 2 columns of NZ + 1 = 8 rows.
  t.NX = 1;
  t.NZ = 7;
  std::vector<int32_t> top;
  ReadTopRowsFromRaster("S", t, 0, top);
  EXPECT_EQ(top[1], 5);
  EXPECT_EQ(top[2], 0);
  // The table keeps a minimum size even for two columns, and index kTopRowColumns must be valid in
  // it.
  ASSERT_GE(top.size(), size_t(kTopRowColumns) + 1);
  // A raster wider than the table gets a table that holds it.
  t.NX = 40000;
  // The file still has two columns; only the grid is wide. 40001 columns counted from 1, plus the
  // unused slot 0, need 40002 entries.
  ReadTopRowsFromRaster("S", t, 0, top);
  EXPECT_GE(top.size(), 40002u);
}

TEST_F(TomographySetupTest, BatchFileRunsAndFields) {
  struct Case {
    const char* text;
    int runs;
    bool extra;
  };
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += "line 1 2\r\n";
  // The run count comes from the last line read: three values, then two, give 2 runs. An empty
  // line ends the reading, so the third case stays at the one value of "iter 5". Semicolon, comma
  // and tab also separate values. Of seventeen lines sixteen are taken and the surplus is
  // reported.
  const Case cases[] = {
      {"iter 5 10 15\r\nthr 0.5 0.25\r\n", 2, false},
      {"iter;5,10\t20\r\n", 3, false},
      {"iter 5\r\n\r\nthr 1 2 3\r\n", 1, false},
      {seventeen.c_str(), 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(ModelPath("tomoA.txt"), std::ios::binary) << c.text;
    TTomographyBatch batch;
    ASSERT_TRUE(ReadTomographyBatchFile(ModelPath("tomoA.txt").string(), batch));
    EXPECT_EQ(batch.Runs, c.runs);
    EXPECT_EQ(batch.ExtraLines, c.extra);
  }
  // The labels a to p carry no meaning: the position of a line decides which parameter it sets,
  // and the run number picks the value in it.
  std::ofstream(ModelPath("tomoB.txt"), std::ios::binary)
      << "a 5 10\r\nb 0.5 0.25\r\nc 1 2\r\nd 0.1 0.2\r\ne 4.5 5.5\r\nf 20 30\r\ng 0 1\r\nh 0.02 0.03\r\n"
         "i 3 4\r\nj 2 3\r\nk 1 0\r\nl 1 0\r\nm 0 1\r\nn 1 0\r\no 0 1\r\np 1 0\r\n";
  TTomographyBatch batch;
  ASSERT_TRUE(ReadTomographyBatchFile(ModelPath("tomoB.txt").string(), batch));
  TTomographyParameters t;
  ApplyTomographyBatchRun(batch, 1, t);
  EXPECT_EQ(t.MaxIterations, 5);
  EXPECT_EQ(t.ConvergenceSearch, 4);  // 4.5 rounds to the even neighbour
  EXPECT_FALSE(t.BasedOnIterationModel);
  EXPECT_TRUE(t.StatisticalCriterion);
  EXPECT_TRUE(t.ForceFirstIteration);
  // The same record is used again, so run 2 must overwrite the flags set by run 1.
  ApplyTomographyBatchRun(batch, 2, t);
  EXPECT_EQ(t.MaxIterations, 10);
  EXPECT_FLOAT_EQ(t.Threshold, 0.25f);
  EXPECT_EQ(t.ConvergenceSearch, 6);
  EXPECT_FLOAT_EQ(t.MaxDefaultChange, 30);
  EXPECT_TRUE(t.BasedOnIterationModel);
  EXPECT_FLOAT_EQ(t.DefaultDataVariance, 0.03f);
  EXPECT_EQ(t.MaxBeamWidth, 4);
  EXPECT_EQ(t.AverageX, 3);
  EXPECT_EQ(t.AverageZ, 0);
  EXPECT_FALSE(t.StatisticalCriterion);
  EXPECT_TRUE(t.CheckNoRayArea);
  EXPECT_FALSE(t.Beam);
  EXPECT_TRUE(t.WeightedBeam);
  EXPECT_FALSE(t.ForceFirstIteration);
}

TEST_F(TomographySetupTest, ScansOffsetsAndTheShortFormat) {
  // The offset is cut to whole millions towards zero, for negative x as well.
  EXPECT_EQ(TomographyXOffsetOf(3456789), 3000000);
  EXPECT_EQ(TomographyXOffsetOf(-2500000), -2000000);
  EXPECT_EQ(TomographyXOffsetOf(999999), 0);
  const fs::path file = project_.root() / "ASCII" / "S.TOM";
  // Less the offset, x runs from 1 to 11. The first ray is hypot(10, 2) = 10.2 m long in 2 ms,
  // about 5099 m/s, and is faster than the second.
  std::ofstream(file, std::ios::binary) << "2 1 3000001 5 0 3000011 7 0\r\n\r\n4 1 3000002 0 0 3000010 1 0\r\n";
  TTomographyParameters t;
  ScanTomographyDataFile(file.string(), 0, false, 11, 3000000, t);
  EXPECT_FLOAT_EQ(t.DataRange[0], 1);
  EXPECT_FLOAT_EQ(t.DataRange[1], 11);
  EXPECT_FLOAT_EQ(t.DataRange[4], 0);  // y read as depth
  EXPECT_FLOAT_EQ(t.DataRange[5], 7);
  EXPECT_NEAR(t.RayMaxVelocity, 1000 * std::hypot(10, 2) / 2, 1e-2);
  EXPECT_TRUE(ChosenSecondCoordinateAlwaysZero(file.string(), 1));
  EXPECT_FALSE(ChosenSecondCoordinateAlwaysZero(file.string(), 0));
  // Starts as the opposite of the expected result, which shows that the check sets it.
  bool shortFormat = true;
  EXPECT_TRUE(CheckTomographyDataFormat(file.string(), false, shortFormat));
  EXPECT_FALSE(shortFormat);
  std::ofstream(file, std::ios::binary) << "2 1 0 5 10 7\r\n";
  EXPECT_TRUE(CheckTomographyDataFormat(file.string(), false, shortFormat));
  EXPECT_TRUE(shortFormat);
  EXPECT_FALSE(CheckTomographyDataFormat(file.string(), true, shortFormat));
  EXPECT_TRUE(prompter_->sawText("3D-tomography - wrong dataformat for " + file.string()));
}

}  // namespace

namespace {

// Rows without numbers are dropped, and the carriage return counts as white space, so both line
// endings give the same rows.
std::vector<std::vector<double>> Numbers(const std::string& file) {
  std::vector<std::vector<double>> rows;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::vector<double> row;
    double v;
    while (s >> v) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

TEST_F(TomographySetupTest, DataThroughThePickListKeepTheirNumbersAndLoseSteepRays) {
  const fs::path file = project_.root() / "ASCII" / "R.TOM";
  std::ofstream(file, std::ios::binary) << "1.5 2 0 0 1 10 0 2\r\n2.25 1 0 0 3 1 0 4.1\r\n";
  // The conversion replaces this path by that of the file it writes, so it is set back to the
  // source before each further call.
  std::string data = file.string();
  ASSERT_TRUE(ConvertTomographyDataFile(data, false, false, 0, false, 45));
  EXPECT_EQ(fs::path(data).filename(), "DUMMY.TOM");
  const auto rows = Numbers(data);
  ASSERT_EQ(rows.size(), 2u);
  // Compared as exact doubles: the written text must not lose digits such as those of 4.1.
  EXPECT_EQ(rows[0], (std::vector<double>{1.5, 2, 0, 0, 1, 10, 0, 2}));
  EXPECT_EQ(rows[1], (std::vector<double>{2.25, 1, 0, 0, 3, 1, 0, 4.1}));
  // The second ray is 42.3 degrees from the x and the depth axis (folded): refused at 40.
  data = file.string();
  // The second ray has dx 1 and dz 1.1, so 47.7 degrees folds to 42.3. The first, at 5.7 degrees,
  // stays.
  ASSERT_TRUE(ConvertTomographyDataFile(data, false, false, 0, true, 40));
  EXPECT_EQ(Numbers(data).size(), 1u);
  // The short format becomes eight columns, its second coordinate in y.
  std::ofstream(file, std::ios::binary) << "1.5 2 0 4 10 6\r\n";
  data = file.string();
  ASSERT_TRUE(ConvertTomographyDataFile(data, true, false, 0, false, 45));
  const auto shortRows = Numbers(data);
  ASSERT_EQ(shortRows.size(), 1u);
  EXPECT_EQ(shortRows[0], (std::vector<double>{1.5, 2, 0, 4, 0, 10, 6, 0}));
}

}  // namespace
