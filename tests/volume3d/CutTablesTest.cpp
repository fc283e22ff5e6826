// The shift and normalisation tables, their files and the amplitude curve.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "CubeTestSupport.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "volume3d/data/CutTables.h"

namespace {

// Checks that the shift and normalisation tables survive saving and loading, and that area factors
// and amplitude curves come out right. The tables and the cube live in the global Volume3D, so
// SetUp resets the program state first and then points the project directory at a fresh temp
// folder, where the default file names land. Tables are saved for cube_oracle.py to read, or
// loaded from what it wrote, so a matching mistake in save and load can't hide. The amplitude test
// passes its cube and curve to the same script through files.
class CutTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    folder = UniqueTempPath("cuttables");
    std::filesystem::create_directories(folder);
    Dirs.ProjectDirectory = folder.string();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
  ScopedScriptedPrompter prompter;
};

std::vector<std::string> ScriptLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Indices start at 1, so each dimension is one larger than the count and the planes at index 0
// stay zero. The values repeat on each run and lie in -100..100: cell (1, 1, 1) is 37 + 11 + 5 =
// 53, less 100, so -47.
void MakeSmallCube(int nx, int ny, int nz) {
  TCube3D& c = Volume3D.Cube3DData;
  c.Size1 = nx + 1;
  c.Size2 = ny + 1;
  c.Size3 = nz + 1;
  c.Cells.assign(size_t(c.Size1) * c.Size2 * c.Size3, 0);
  Volume3D.CubeNX = nx;
  Volume3D.CubeNY = ny;
  Volume3D.CubeNZ = nz;
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j)
      for (int k = 1; k <= nz; ++k) c.At(i, j, k) = int16_t(((i * 37 + j * 11 + k * k * 5) % 201) - 100);
}

}  // namespace

TEST_F(CutTablesTest, ShiftFileFieldByFieldBothWays) {
  // Four different values per entry expose swapped or shifted fields: entry 100 holds 100, 200,
  // -25 and 0. Multiples of 0.25 are exact in binary, so the script's text can be compared
  // literally.
  for (int e = 1; e <= kShift3DCutEntries; ++e) Volume3D.Shift3DCutTable[size_t(e)] = {e, 2 * e, e * -0.25, e % 2};
  const std::string file = Shift3DCutsFileName();
  EXPECT_EQ(FromStoredName(file).filename(), "shift3DCuts.fil");
  ASSERT_TRUE(SaveShift3DCuts(file));
  ScriptResult r = RunTestScript("cube_oracle.py", {"shiftfile", FromStoredName(file).string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto lines = ScriptLines(r.output);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[0], "1 2 -0.25 1");
  EXPECT_EQ(lines[99], "100 200 -25.0 0");

  const auto written = folder / "from_python.fil";
  r = RunTestScript("cube_oracle.py", {"makeshift", written.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(LoadShift3DCuts(written.string()));
  const TShift3DCutEntry& e7 = Volume3D.Shift3DCutTable[7];
  EXPECT_EQ(e7.StartCut, 7);
  EXPECT_EQ(e7.EndCut, 9);
  EXPECT_DOUBLE_EQ(e7.ShiftRange, 3.5);
  EXPECT_EQ(e7.ShiftMode, 1);
  EXPECT_EQ(Volume3D.Shift3DCutTable[0].EndCut, 0);
}

TEST_F(CutTablesTest, ShortOrMissingFilesLeaveTheTablesAsTheyWere) {
  Volume3D.Shift3DCutTable[1] = {4, 5, 1.5, 1};
  Volume3D.Normalize3DCutTable[1].Factor = 2.5f;
  const auto shortFile = folder / "short.fil";
  // Filled with ones rather than zeros, so that bytes leaking into a table from a failed load
  // would show. The 1999 bytes exceed the 400 of a normalisation file without curves, yet that
  // loader must refuse them too.
  std::ofstream(shortFile, std::ios::binary) << std::string(1999, '\x01');
  EXPECT_FALSE(LoadShift3DCuts(shortFile.string()));
  EXPECT_TRUE(prompter->sawText("error during reading file " + shortFile.string()));
  EXPECT_FALSE(LoadNormalize3DCuts(shortFile.string()));
  EXPECT_FALSE(LoadShift3DCuts((folder / "missing.fil").string()));
  EXPECT_EQ(Volume3D.Shift3DCutTable[1].StartCut, 4);
  EXPECT_FLOAT_EQ(Volume3D.Normalize3DCutTable[1].Factor, 2.5f);

  // A curve marker without its curve block is short as well.
  PrepareNormalize3DCurves();
  ASSERT_TRUE(SaveNormalize3DCuts(Normalize3DCutsFileName()));
  const auto full = folder / "normalize3DCuts.fil";
  std::filesystem::resize_file(full, 2884028 - 4);
  // Changed after the save, so 9 exists in memory alone. A loader that filled the table before
  // noticing the four missing bytes would bring back the saved factor.
  Volume3D.Normalize3DCutTable[3].Factor = 9;
  EXPECT_FALSE(LoadNormalize3DCuts(full.string()));
  EXPECT_FLOAT_EQ(Volume3D.Normalize3DCutTable[3].Factor, 9);
}

TEST_F(CutTablesTest, NormaliseFileWithAndWithoutCurves) {
  MakeSmallCube(2, 2, 4);
  ResetNormalize3DCutTable();
  Volume3D.Normalize3DCutTable[2].XEnd = 7;
  Volume3D.Normalize3DCutTable[2].Factor = 1.25f;
  ASSERT_TRUE(SaveNormalize3DCuts(Normalize3DCutsFileName()));
  const auto file = folder / "normalize3DCuts.fil";
  EXPECT_EQ(std::filesystem::file_size(file), 400u);
  ScriptResult r = RunTestScript("cube_oracle.py", {"normfile", file.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto lines = ScriptLines(r.output);
  // One header line and then the areas from 0 on, so area n is on line n + 1 and area 2 is
  // lines[3].
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "size 400 mode 0");
  EXPECT_EQ(lines[3], "2 0 7 0 0 1 4 1.25 0.0 0");

  // Switched on: every area carries its curve.
  Volume3D.Normalize3DCutMode = 1;
  EXPECT_TRUE(PrepareNormalize3DCurves());
  EXPECT_EQ(Volume3D.Normalize3DCutMode, 0);  // the reset chose the constant mode
  Volume3D.Normalize3DCutMode = 1;
  Volume3D.Normalize3DCutTable[4].Curve[3] = 2.5f;
  Volume3D.Normalize3DCutTable[4].SmoothRange = 0.75f;
  ASSERT_TRUE(SaveNormalize3DCuts(Normalize3DCutsFileName()));
  EXPECT_EQ(std::filesystem::file_size(file), 2884028u);
  r = RunTestScript("cube_oracle.py", {"normfile", file.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  lines = ScriptLines(r.output);
  EXPECT_EQ(lines[0], "size 2884028 mode 1");
  EXPECT_EQ(lines[5], "4 0 0 0 0 1 4 1.0 0.75 1 2.5 2.5");

  // Read back into tables without curves: the curves are created.
  ResetProgramState();
  Dirs.ProjectDirectory = folder.string();
  ASSERT_TRUE(LoadNormalize3DCuts(file.string()));
  EXPECT_EQ(Volume3D.Normalize3DCutMode, 1);
  // Asserted because the next line indexes the curve, which would run past the end of an empty
  // vector.
  ASSERT_EQ(Volume3D.Normalize3DCutTable[4].Curve.size(), size_t(kNormalizeCurveLength));
  EXPECT_FLOAT_EQ(Volume3D.Normalize3DCutTable[4].Curve[3], 2.5f);
  EXPECT_FLOAT_EQ(Volume3D.Normalize3DCutTable[4].SmoothRange, 0.75f);
}

TEST_F(CutTablesTest, ResetEmptiesTheAreasAndGenerateSetsTheFactor) {
  MakeSmallCube(3, 3, 4);
  PrepareNormalize3DCurves();
  auto& t = Volume3D.Normalize3DCutTable;
  t[1].SmoothRange = 3;
  t[1].Curve[2] = 7;
  // Resets the bounds, the factor and the curve values but keeps the smoothing range. ZEnd becomes
  // 4 because the cube has four samples.
  ResetNormalize3DCutTable();
  EXPECT_EQ(t[1].XEnd, 0);
  EXPECT_EQ(t[1].ZEnd, 4);
  EXPECT_FLOAT_EQ(t[1].Factor, 1);
  EXPECT_FLOAT_EQ(t[1].SmoothRange, 3);
  EXPECT_FLOAT_EQ(t[1].Curve[2], 0);

  // An all-zero area keeps its factor.
  for (int k = 1; k <= 4; ++k) Volume3D.Cube3DData.At(1, 1, k) = 0;
  // The z range is still 1 to 4 from the reset, so the area is exactly the four samples just
  // zeroed. Their mean of 0 can't serve as a divisor, hence the false result and the untouched
  // factor.
  t[1].XStart = t[1].XEnd = t[1].YStart = t[1].YEnd = 1;
  t[1].Factor = 1.5f;
  EXPECT_FALSE(GenerateNormalize3DCutArea(1, Volume3D.Cube3DData));
  EXPECT_FLOAT_EQ(t[1].Factor, 1.5f);

  t[2].XStart = 2, t[2].XEnd = 3, t[2].YStart = 1, t[2].YEnd = 2;
  ASSERT_TRUE(GenerateNormalize3DCutArea(2, Volume3D.Cube3DData));
  double sumAll = 0, sumArea = 0;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 4; ++k) {
        const double a = std::abs(Volume3D.Cube3DData.At(i, j, k));
        sumAll += a;
        if (i >= 2 && j <= 2) sumArea += a;
      }
  // The factor brings the area's mean absolute amplitude to that of the cube. The cube has 3 * 3 *
  // 4 = 36 samples, the zeroed column included, and the area 2 * 2 * 4 = 16; k needs no test above
  // because the area spans all samples.
  EXPECT_NEAR(t[2].Factor, (sumAll / 36) / (sumArea / 16), 1e-5);
}

TEST_F(CutTablesTest, AmplitudeCurveMatchesNumpy) {
  Profile.TimeIncrement = 0.5f;
  MakeSmallCube(5, 4, 30);
  const auto cube = folder / "cube.i16", curve = folder / "curve.f32", mean = folder / "mean.txt";
  cubetest::WriteBytes(cube, Volume3D.Cube3DData.Cells.data(), Volume3D.Cube3DData.Cells.size() * 2);
  struct Case {
    int mode;
    int box[6];
    float window;
    const char* expectedBox;  // after clamping; mode 1 takes all samples
  };
  // In the first case y start 0 is raised to 1 and z end 40 is cut to 30. The second asks for z 9
  // to 9, but mode 1 ignores that and covers 1 to 30.
  for (const Case& c : std::vector<Case>{{0, {2, 4, 0, 3, 5, 40}, 0, "2,4,1,3,5,30"},
                                         {1, {1, 5, 2, 4, 9, 9}, 2.0f, "1,5,2,4,1,30"}}) {
    SCOPED_TRACE(c.mode);
    std::vector<float> values;
    double m = 0;
    ComputeCubeAmplitudeCurve(Volume3D.Cube3DData, values, c.box[0], c.box[1], c.box[2], c.box[3], c.box[4],
                              c.box[5], c.mode, c.window, false, m);
    const int z0 = c.mode == 1 ? 1 : 5;
    const int n = 30 - z0 + 1;
    cubetest::WriteBytes(curve, values.data() + 1, size_t(n) * 4);
    // Seventeen digits bring a double back unchanged, and the temporary stream closes at the end
    // of the statement, so the script finds a complete file.
    std::ofstream(mean) << std::setprecision(17) << m;
    const ScriptResult r = RunTestScript(
        "cube_oracle.py", {"amplitude", cube.string(), "6", "5", "31", c.expectedBox, curve.string(), mean.string(),
                           std::to_string(c.mode), std::to_string(c.window), "0.5"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
  }
}
