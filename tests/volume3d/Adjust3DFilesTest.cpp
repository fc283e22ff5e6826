// Bringing 3D files onto one raster: the zero pads, the offered increment,
// the refused increments and the padded file.
#include <gtest/gtest.h>

#include <filesystem>

#include "CubeTestSupport.h"
#include "platform/Paths.h"
#include "processing/WholeFileAlgorithms.h"
#include "state/CurrentStep.h"
#include "volume3d/data/Adjust3DFiles.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"

namespace fs = std::filesystem;
using cubetest::CubeProjectTest;

TEST(Adjust3DFilesTest, ZeroPads) {
  // c is the number of traces in the file and n the number wanted; d is the spacing. A positive
  // pad adds zero traces, a negative one drops traces.
  struct Case {
    const char* what;
    int32_t c, n;
    double fileStart, fileEnd, rangeStart, rangeEnd, d;
    int32_t leading, trailing;
  };
  // In each row c + leading + trailing equals n. The fifth would get a lead of 0.25 / 0.25 = 1 and
  // so 6 traces for 5 places, hence lead 0. The last starts with one on either side, 4 of 7; the
  // missing three go to lead, trail, lead, giving 3 and 2.
  const Case cases[] = {
      {"same raster", 5, 5, 0, 1, 0, 1, 0.25, 0, 0},
      {"range 1.0 before the file", 5, 9, 0, 1, -1, 1, 0.25, 4, 0},
      {"file beyond the range end", 8, 5, 0, 1.75, 0, 1, 0.25, 0, -3},
      {"file before the range start", 5, 3, 0, 1, 0.5, 1, 0.25, -2, 0},
      {"one too many: the lead gives way", 5, 5, 0.25, 1.25, 0, 1.25, 0.25, 0, 0},
      {"too few: lead and trail grow by turns", 2, 7, 0.25, 0.5, 0, 0.75, 0.25, 3, 2},
  };
  for (const Case& c : cases) {
    const TZeroPads p = ZeroPadsFor(c.c, c.n, c.fileStart, c.fileEnd, c.rangeStart, c.rangeEnd, c.d);
    EXPECT_EQ(p.Leading, c.leading) << c.what;
    EXPECT_EQ(p.Trailing, c.trailing) << c.what;
  }
}

TEST(Adjust3DFilesTest, OfferedRasterIncrement) {
  // Each wanted value divides the line distance 0.5 a whole number of times: 20, 10, 5 and 1. A
  // trace distance above the line distance falls back to the line distance.
  const struct {
    double line, trace, want;
  } cases[] = {{0.5, 0.02, 0.025}, {0.5, 0.05, 0.05}, {0.5, 0.1, 0.1}, {0.5, 2.0, 0.5}};
  for (const auto& c : cases) EXPECT_NEAR(SuggestedAdjustRasterIncrement(c.line, c.trace), c.want, 1e-12) << c.trace;
}

namespace {

class AdjustFileTest : public CubeProjectTest {
 protected:
  // 3 lines of 4 traces along x from (10, 20), 1 apart both ways.
  std::string Small() {
    cubetest::Cube3DFileRecipe r;
    r.ensembles = cubetest::LinesOf({4, 4, 4});
    r.samples = 6;
    r.lineIncrement = 1;
    return cubetest::Write3DFile(project, "CUBE", r);
  }
};

}  // namespace

TEST_F(AdjustFileTest, IncrementsThatAreNotAWholeDivisorOrNotPositiveAreRefused) {
  struct Case {
    double r;
    const char* message;
  };
  // A line distance of 1 divided by 0.3 is 3.33, not a whole number of steps; zero and negative
  // increments get their own message.
  const Case cases[] = {{0.3, "profileincrement must be a multiple of the new traceincrement"},
                        {0, "the raster increment must be greater than 0"},
                        {-0.5, "the raster increment must be greater than 0"}};
  const std::string file = Small();
  for (const Case& c : cases) {
    // Cleared for each case, so that a message left by the previous one cannot satisfy the check.
    prompter->clear();
    Volume3D.Cube3DFileNames[1] = file;
    bool flipped = false;
    // True means failure. The file name must then stay as it was, and no output with the label 04T
    // may appear.
    EXPECT_TRUE(ResampleAndExpand3DFile(1, 4, c.r, flipped)) << c.r;
    EXPECT_TRUE(prompter->sawText(c.message)) << c.r;
    EXPECT_EQ(Volume3D.Cube3DFileNames[1], file);
    EXPECT_FALSE(fs::exists(project.procData() / "CUBE.04T"));
  }
}

TEST_F(AdjustFileTest, PaddingPlacesTheTracesInTheCommonRange) {
  struct Case {
    const char* what;
    TAdjustRange range;
    int32_t nx, ny;
    // Output trace (from 0) -> input trace (from 1), 0 for a zero trace.
    std::vector<std::pair<int32_t, int32_t>> expect;
  };
  const Case cases[] = {
      {"one zero line and trace before, last trace cut", {9, 12, 19, 22}, 4, 4, {{0, 0}, {4, 0}, {5, 1}, {7, 3}, {9, 5}, {15, 11}}},
      {"range starts inside the file: first traces dropped", {11, 13, 20, 22}, 3, 3, {{0, 2}, {2, 4}, {3, 6}, {8, 12}}},
  };
  for (const Case& c : cases) {
    // Padding rewrites the file under its own name, so each case needs a fresh project and cube.
    SetUp();
    const std::string file = Small();
    // Read before the call, because afterwards the same path holds the padded traces.
    TLineTraces original;
    ASSERT_TRUE(ReadLineHeader(file));
    ASSERT_TRUE(ReadLineTraces(file, original));
    Volume3D.Cube3DFileNames[1] = file;
    EXPECT_FALSE(IncludeZeroTraces3DFile(1, false, c.range, false, Volume3D.Cube3DData)) << c.what;
    TLineTraces t;
    ASSERT_TRUE(ReadLineHeader(file));
    ASSERT_TRUE(ReadLineTraces(file, t));
    ASSERT_EQ(t.Count(), c.nx * c.ny) << c.what;
    EXPECT_EQ(Profile.NumberOfTraces, c.nx * c.ny) << c.what;
    EXPECT_DOUBLE_EQ(Profile.ProfileStart, c.range.XStart) << c.what;
    EXPECT_DOUBLE_EQ(Profile.LinePosition, c.range.YStart) << c.what;
    for (const auto& [w, k] : c.expect) {
      // Ensembles count the output lines from 1: trace 9 with 4 traces per line gives 9 / 4 + 1 =
      // 3.
      EXPECT_EQ(t.Headers[size_t(w)].EnsembleNumber, w / c.nx + 1) << c.what << " " << w;
      for (int s = 0; s < 6; ++s)
        EXPECT_EQ(t.Trace(w)[s], k == 0 ? 0.0f : original.Trace(k - 1)[s]) << c.what << " " << w;
    }
    EXPECT_FALSE(fs::exists(FromStoredName(Dirs.ProjectDirectory + "\\DUMMYDAT.DAT")));
  }
}

TEST_F(AdjustFileTest, AScratchFileThatCannotBeWrittenLeavesTheTargetAsItWas) {
  const std::string file = Small();
  const auto before = cubetest::ReadBytes(FromStoredName(file));
  // A folder where the scratch file belongs: it cannot be put in place.
  fs::create_directories(fs::path(FromStoredName(Dirs.ProjectDirectory + "\\DUMMYDAT.DAT")) / "x");
  Volume3D.Cube3DFileNames[1] = file;
  // Returns true for the failure; the user is told, and the target keeps its bytes and its name.
  EXPECT_TRUE(IncludeZeroTraces3DFile(1, false, {9, 12, 19, 22}, false, Volume3D.Cube3DData));
  EXPECT_FALSE(prompter->shown.empty());
  EXPECT_EQ(cubetest::ReadBytes(FromStoredName(file)), before);
  EXPECT_EQ(Volume3D.Cube3DFileNames[1], file);
}

TEST_F(AdjustFileTest, ResamplingAndExpansionFillTheLinesBetween) {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({4, 4, 4});
  r.samples = 6;
  const std::string file = cubetest::Write3DFile(project, "CUBE", r);  // lines 2 apart
  Volume3D.Cube3DFileNames[1] = file;
  // Starts as true so that the check for false below shows that the call sets it.
  bool flipped = true;
  WholeFileAlgorithms algorithms;  // the expansion step, as the program installs it
  WholeFileServices* previousRoutines = SetWholeFileServices(&algorithms);
  // The result is kept and judged only after the previous services are back, since a failing
  // ASSERT here would leave a pointer to the local algorithms.
  const bool failed = ResampleAndExpand3DFile(1, 4, 1.0, flipped);
  SetWholeFileServices(previousRoutines);
  ASSERT_FALSE(failed);
  EXPECT_FALSE(flipped);
  const std::string out = Volume3D.Cube3DFileNames[1];
  EXPECT_EQ(fs::path(FromStoredName(out)).filename().string(), "CUBE.04T");
  T3DFileRaster raster;
  ASSERT_TRUE(Analyse3DFileGeometry(out, raster));
  EXPECT_EQ(raster.PointsX, 4);
  EXPECT_EQ(raster.PointsY, 5);
  EXPECT_DOUBLE_EQ(raster.YIncrement, 1);
}

TEST_F(AdjustFileTest, AFileWithLinesAlongYIsTurnedToLinesAlongX) {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({3, 3});
  r.samples = 6;
  r.direction = "Y", r.constant = "X";
  r.lineIncrement = 1;
  const std::string file = cubetest::Write3DFile(project, "YCUBE", r);
  T3DFileRaster before;
  ASSERT_TRUE(Analyse3DFileGeometry(file, before));
  EXPECT_EQ(before.Orientation, 1);
  EXPECT_EQ(before.PointsX, 2);
  EXPECT_EQ(before.PointsY, 3);
  Volume3D.Cube3DFileNames[1] = file;
  CurrentStep.ProcessingLabelNumber = 3;
  // The file's own extent, so nothing is padded or cut and only the turning changes the trace
  // order.
  const TAdjustRange range{before.XStart, before.XEnd, before.YStart, before.YEnd};
  ASSERT_FALSE(IncludeZeroTraces3DFile(1, true, range, false, Volume3D.Cube3DData));
  EXPECT_EQ(Volume3D.Cube3DFileNames[1], file);
  T3DFileRaster after;
  ASSERT_TRUE(Analyse3DFileGeometry(file, after));
  EXPECT_EQ(after.Orientation, 0);
  EXPECT_EQ(after.PointsX, 2);
  EXPECT_EQ(after.PointsY, 3);
  TLineTraces t;
  ASSERT_TRUE(ReadLineTraces(file, t));
  ASSERT_EQ(t.Count(), 6);
  // Point (x 2, y 1) was input trace 4 (second line along y, first place).
  EXPECT_EQ(t.Trace(1)[0], 401.0f);
}
