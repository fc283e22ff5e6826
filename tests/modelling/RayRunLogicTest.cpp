/*
 * Tests the steps of a ray run by direct calls, without opening the modelling window: comparing
 * and merging travel times, splitting and naming data shots, converting and building rasters, and
 * checking the shot geometry. Much of the input and the outcome passes through shared program
 * state and project files, not through arguments. Each test therefore sets that state first, calls
 * one step, and then reads back the state, the files or the messages shown.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <tuple>

#include "GridFixture.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/runs/DataTraveltimeRuns.h"
#include "modelling/runs/NetworkRaytracerRun.h"
#include "modelling/runs/RayRunDriver.h"
#include "modelling/runs/TraveltimePanel.h"
#include "picking/PickFiles.h"
#include "state/GlobalSettings.h"
#include "state/ModellingWindowState.h"
#include "state/RayRunState.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;
using gtest_grid::GridTest;

namespace {

using mtest::TimePick;

// Picks is an ordinary vector counted from 0, but the tests read it through Pick(), which counts
// from 1.
TPickList List(std::initializer_list<TPickRecord> picks) {
  TPickList l;
  l.Picks = picks;
  return l;
}

class RayRunLogicTest : public GridTest {};

TEST_F(RayRunLogicTest, DifferenceStatisticsAgreeWithNumpyOnTheSamePairs) {
  // Data picks: one whose source and receiver coincide (passed over), one
  // without a partner, one with two partners (the first counts), one just
  // inside the tolerance in y.
  TPickList data = List({TimePick(0, 0, 3), TimePick(0, 10, 12.5), TimePick(0, 20, 21), TimePick(0, 30, 28.25),
                         TimePick(5, 40, 40, 2, 0.2, 0), TimePick(5, 77, 1)});
  TPickList calc = List({TimePick(0, 10.2, 12), TimePick(0, 20, 20.5), TimePick(0, 20, 25), TimePick(0, 30.1, 30),
                         TimePick(5, 40, 39.5, 2, 0, 0), TimePick(0, 0, 3)});
  const float tolerance = 0.25f;
  // Four pairs remain, with data minus calculated times of 0.5, 0.5, -1.75 and 0.5, so the mean is
  // -0.0625 and the mean of the absolute values 0.8125. If the later partner at x = 20 were taken,
  // its difference would be -4 instead of 0.5.
  const TTraveltimeStatistics s =
      ComputeTraveltimeStatistics(data, int32_t(data.Picks.size()), calc, int32_t(calc.Picks.size()), false, 0, true,
                                  0, tolerance);
  bool error = false;
  // The script gets the same two lists as pick files, so it has to find the pairs by itself and
  // does not repeat the result of the C++ code.
  SavePickFile(int32_t(data.Picks.size()), data, error, "DATA");
  ASSERT_FALSE(error);
  SavePickFile(int32_t(calc.Picks.size()), calc, error, "CALC");
  ASSERT_FALSE(error);
  const ScriptResult r = RunTestScript("ray_statistics_oracle.py", {"stats", LineData("DATA.PCK").string(),
                                                                    LineData("CALC.PCK").string(), "0.25"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::istringstream in(r.output);
  // If the script prints nothing readable, the count stays 0 and the comparison with 4 pairs
  // fails.
  int count = 0;
  double mean = 0, absMean = 0, rms = 0, minAbs = 0, maxAbs = 0;
  in >> count >> mean >> absMean >> rms >> minAbs >> maxAbs;
  EXPECT_EQ(s.Count, 4);
  EXPECT_EQ(s.Count, count);
  EXPECT_NEAR(s.Mean, mean, 1e-5);
  EXPECT_NEAR(s.AbsMean, absMean, 1e-5);
  EXPECT_NEAR(s.Rms, rms, 1e-5);
  EXPECT_NEAR(s.MinAbs, minAbs, 1e-5);
  EXPECT_NEAR(s.MaxAbs, maxAbs, 1e-5);

  // By the x projection alone the y offset of shot 2 does not matter either,
  // and only the highlighted shot counts when asked.
  const TTraveltimeStatistics x = ComputeTraveltimeStatistics(data, 6, calc, 6, true, 2, false, 0, tolerance);
  // Shot 2 has two data picks, but the one at 77 has no partner. The pair left gives 40 - 39.5 =
  // 0.5, which also fixes the sign: data minus calculated.
  EXPECT_EQ(x.Count, 1);
  EXPECT_NEAR(x.Mean, 0.5, 1e-6);
}

TEST_F(RayRunLogicTest, KeepEarlierTravelTimesTakesTheEarlierPassOnlyWhenCountsAgree) {
  TPickList first = List({TimePick(0, 1, 5), TimePick(0, 2, 3)});
  // The positions differ from those of the first list on purpose: times are compared by place in
  // the list, not by coordinates.
  TPickList second = List({TimePick(9, 9, 4), TimePick(9, 9, 6)});
  int32_t n1 = 2, n2 = 2;
  // The smaller time wins at each place, 4 from the second list and 3 from the first. The merged
  // list is also saved under the given name.
  KeepEarlierTravelTimes(first, second, n1, "KEEP", n2);
  EXPECT_DOUBLE_EQ(first.Pick(1).Time, 4);
  EXPECT_DOUBLE_EQ(first.Pick(1).ReceiverX, 1);  // positions stay
  EXPECT_DOUBLE_EQ(first.Pick(2).Time, 3);
  ASSERT_TRUE(fs::exists(LineData("KEEP.PCK")));

  TPickList third = List({TimePick(0, 1, 5)});
  int32_t n3 = 1;
  // One pick against two: places cannot be matched, so the time 5 stays although the other list
  // starts with 4, and no file is written.
  KeepEarlierTravelTimes(third, second, n3, "NOSAVE", n2);
  EXPECT_DOUBLE_EQ(third.Pick(1).Time, 5);
  EXPECT_FALSE(fs::exists(LineData("NOSAVE.PCK")));
}

// A run ends where the number changes, so shot 1 coming back after shot 2 forms a third run and is
// not joined to the first. First and Last count from 1 and both belong to the run.
TEST_F(RayRunLogicTest, DataShotsAreRunsOfOneShotNumber) {
  struct Case {
    std::vector<int32_t> shots;
    std::vector<std::pair<int32_t, int32_t>> want;
  } cases[] = {
      {{1, 1, 1, 1, 2, 2, 2, 2, 3, 3}, {{1, 4}, {5, 8}, {9, 10}}},
      {{1, 1, 1, 2}, {{1, 3}, {4, 4}}},
      {{1, 1, 2, 2, 1, 1}, {{1, 2}, {3, 4}, {5, 6}}},
  };
  for (const Case& c : cases) {
    TPickList l;
    for (int32_t s : c.shots) l.Picks.push_back(TimePick(0, 1, 1, s));
    const auto got = SplitDataShots(l, int32_t(l.Picks.size()));
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].First, c.want[k].first);
      EXPECT_EQ(got[k].Last, c.want[k].second);
    }
  }
}

// A name is made of up to four characters of the template, the letter of the axis and eight
// characters of number. The increment sets the factor: with 0.5 the position 12.5 becomes 125,
// with 0.05 the position -3.25 becomes -325, with the zeros put before the sign. A number that is
// too long keeps its first eight digits, as 123456789 does.
TEST_F(RayRunLogicTest, ShotNamesFromPositionFactorAndCounter) {
  struct Case {
    std::string tmpl;
    double deltaX;
    double x, y, z;
    std::string want;
  } cases[] = {
      {"line", 0.5, 12.5, 0, 0, "linex00000125"},
      {"linetest", 0.05, -3.25, 0, 0, "linex0000-325"},
      {"li", 0.001, 123456.789, 0, 0, "lix12345678"},
      {"line", 2, 7.5, 0, 0, "linex00000008"},  // halves to even
  };
  for (const Case& c : cases) {
    // A namer remembers the shot before, so each case needs a new one; otherwise an unchanged x
    // could turn the name to another axis.
    TDataShotNamer namer(c.tmpl, c.deltaX, false);
    EXPECT_EQ(namer.Name(c.x, c.y, c.z), c.want) << c.x;
  }
  // Same x: the changed depth names the second shot; numbered names count.
  TDataShotNamer namer("line", 0.5, false);
  EXPECT_EQ(namer.Name(10, 0, 1), "linex00000100");
  EXPECT_EQ(namer.Name(10, 0, 2.5), "linez00000025");
  TDataShotNamer numbered("abcdef", 1, true);
  // With numbering on, the position 10 does not enter the name: the number is the count of names
  // given so far.
  EXPECT_EQ(numbered.Name(10, 0, 0), "abcdx00000001");
  EXPECT_EQ(numbered.Name(20, 0, 0), "abcdx00000002");
}

TEST_F(RayRunLogicTest, PermittivityRasterBecomesVelocities) {
  SetRaster(1, 1, 1.0);
  ModelRecords.ModelParameters.WaveType = 0;
  GlobalSettings.LightSpeed = 0.3f;
  struct Case {
    double top;
    bool converted;
  } cases[] = {{30, true}, {30.01, false}};
  // The limit includes 30. A single cell above it is enough to leave the whole raster unconverted.
  for (const Case& c : cases) {
    WriteRaster("GRID", 2, 2, [&](int i, int j) { return i == 1 && j == 1 ? c.top : 9.0; });
    // The output of the pass before must go, or the second case would find a file it did not
    // write.
    fs::remove(ModelPath("GRID.FDP1"));
    // Starting from the opposite value shows that the call sets the flag in both cases.
    bool converted = !c.converted;
    ConvertPermittivityRaster(converted);
    EXPECT_EQ(converted, c.converted);
    EXPECT_EQ(fs::exists(ModelPath("GRID.FDP1")), c.converted);
    if (c.converted) {
      // 9 with LightSpeed 0.3 gives 100; the 30 gives 1000 * 0.3 / sqrt(30).
      const std::string text = mtest::ReadText(ModelPath("GRID.FDP1"));
      EXPECT_EQ(text.substr(0, 26), "     54.7723    100.0000\r\n") << text;
    }
  }
}

TEST_F(RayRunLogicTest, NetworkShotGeometryChecksShowEveryFailure) {
  SetRaster(10, 10, 1.0);
  TRayRasterParameters& r = Raster();
  r.SourceX = 10;  // on the border passes
  r.SourceZ = -1;
  r.ReceiverXStart = 0;
  r.ReceiverXEnd = 11;
  r.ReceiverZStart = 0;
  r.ReceiverZEnd = 10.01;
  r.SourceY = 99;  // not tested in two dimensions
  CheckNetworkShotGeometry(false);
  EXPECT_TRUE(RayRuns.RayRunError);
  // The check goes on after a failure, so one call reports the source and both receiver faults, in
  // this order. The source x on the border and the y value add no message.
  ASSERT_EQ(prompter_->shown.size(), 3u);
  EXPECT_EQ(prompter_->shown[0].text, "source outside z-borders");
  EXPECT_EQ(prompter_->shown[1].text, "receivers outside x-borders");
  EXPECT_EQ(prompter_->shown[2].text, "receivers outside z-borders");
}

// Planes between two cuts; the window's model, unsaved edit included, stays.
TEST_F(RayRunLogicTest, ThreeDimensionalRasterKeepsTheModelInMemory) {
  TLayerModel& m = Model();
  m.XMin = 0;
  m.XMax = 20;
  m.ZMin = 0;
  m.ZMax = 20;
  m.WaveType = 10;
  SetLayer(1, {{0, 0, 1000}, {20, 0, 1000}});
  for (auto [name, y, depth] : {std::tuple{"CUTA", 0.0f, 5.0f}, std::tuple{"CUTB", 10.0f, 15.0f}}) {
    // The y position is saved with each cut and places it in the third dimension. After the loop
    // the model in memory keeps the 10 of the second cut.
    m.YCoord = y;
    SetLayer(2, {{0, depth, 2000}, {20, depth, 2000}});
    ModellingWindow.FileNameEdit = name;
    ASSERT_TRUE(SaveCurrentModel());
  }
  LayerModels.ModelFileName = ModelPath("CUTA.MOD").string();
  // Depth 7 is in neither cut file, so finding it again after the run proves that the model in
  // memory was not replaced by a loaded one.
  SetLayer(2, {{0, 7, 2000}, {20, 7, 2000}});  // not saved
  TRayRasterParameters& r = Raster();
  SetRaster(4, 4, 5.0);
  r.YMin = 0;
  r.YMax = 10;
  // Two intervals over 10 m give three planes, at y = 0, 5 and 10.
  r.NY = 2;
  InitFDParameters(ModelRecords.ModelParameters);
  RayRasterToFDParameters(r, ModelRecords.ModelParameters, 10);
  ModellingWindow.FileNameEdit = "PLANES";
  ModellingWindow.GridRayTracingSelected = true;
  ModellingWindow.PlotUnitsPerPixelX = ModellingWindow.PlotUnitsPerPixelZ = 0.1f;
  bool error = true;
  RasterRayModelIn3D({"CUTA.MOD", "CUTB.MOD"}, false, false, error);
  EXPECT_FALSE(error);
  EXPECT_FLOAT_EQ(Model().Layers[2].Points[1].Z, 7);
  EXPECT_FLOAT_EQ(Model().YCoord, 10);
  // Three planes of five columns of five layer numbers; the middle plane
  // has the reflector halfway, at 10 m (row 2).
  const std::string fdi = mtest::ReadText(ModelPath("PLANES.FDI"));
  std::istringstream in(fdi);
  std::vector<int> n;
  for (double v; in >> v;) n.push_back(int(v));
  ASSERT_EQ(n.size(), 75u);
  // Each plane has 25 values, so index 25 begins the first column of the middle plane. Its
  // reflector lies at (5 + 15) / 2 = 10 m, and with 5 m spacing the point in row 2 is exactly on
  // it and already counts as layer 2.
  const std::vector<int> middle(n.begin() + 25, n.begin() + 30);
  EXPECT_EQ(middle, (std::vector<int>{1, 1, 2, 2, 2}));
}

}  // namespace
