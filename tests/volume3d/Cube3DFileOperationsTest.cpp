// Whole-file operations on a loaded 3D file: the spectral interpolation
// against numpy/scipy, its limits and header, the exchange of the x/y
// sorting, normalisation areas and the refusal of an output that is the input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CubeTestSupport.h"
#include "state/CurrentStep.h"
#include "platform/Paths.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "volume3d/data/Cube3DFileOperations.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"

namespace fs = std::filesystem;
using cubetest::CubeProjectTest;

namespace {

// The tests share one path: Small writes a file, LoadPrimary puts it into Volume3D (false means it
// went through), the processing label is set, and an operation writes a new file whose name lands
// in Cube3DFileNames[1]. ReadBack then reads that file from disk. Results are judged from global
// state: Flags.CancelFlag tells of a refusal, Volume3D describes the cube and Profile the header
// read last.
class Cube3DOperationsTest : public CubeProjectTest {
 protected:
  // 3 lines of 4 traces of 6 samples along x; sample s of trace t is 100 t + s.
  std::string Small(const std::string& name = "CUBE") {
    cubetest::Cube3DFileRecipe r;
    r.ensembles = cubetest::LinesOf({4, 4, 4});
    r.samples = 6;
    return cubetest::Write3DFile(project, name, r);
  }
  // Reading the header fills the global Profile, so checks on Profile after this call see the
  // header of this file. EXPECT is used because the ASSERT macros cannot stand in a function that
  // returns a value.
  TLineTraces ReadBack(const std::string& file) {
    TLineTraces t;
    EXPECT_TRUE(ReadLineHeader(file));
    EXPECT_TRUE(ReadLineTraces(file, t));
    return t;
  }
};

}  // namespace

TEST(SpectralInterpolationTest, MatchesNumpyLayoutAndScipyResample) {
  vtest::ProfileFixture folder;
  struct Case {
    int nx, ny, nt, fx, fy, fz;
  };
  // Odd and even lengths are mixed because only an even length has a Nyquist bin, and a factor of
  // 1 leaves its direction as it was. The first case turns 5 x 3 x 6 into 10 x 3 x 12 values.
  const Case cases[] = {{5, 3, 6, 2, 1, 2}, {4, 4, 8, 1, 2, 4}, {3, 5, 7, 2, 2, 2}, {2, 2, 16, 8, 1, 1}};
  for (const Case& c : cases) {
    std::vector<float> v(size_t(c.nx * c.ny * c.nt));
    // Scattered whole numbers from -1000 to 1000, which singles hold exactly; k = 1 gives 1916 -
    // 1000 = 916. The cast to int comes before the subtraction, as the unsigned type would wrap
    // below zero.
    for (size_t k = 0; k < v.size(); ++k) v[k] = float(int((k * 7919) % 2001) - 1000);
    std::vector<float> out;
    SpectralInterpolate(v, c.nx, c.ny, c.nt, c.fx, c.fy, c.fz, out);
    ASSERT_EQ(out.size(), size_t(c.nx * c.fx) * size_t(c.ny * c.fy) * size_t(c.nt * c.fz));
    const fs::path in = folder.root() / "in.bin", o = folder.root() / "out.bin";
    cubetest::WriteBytes(in, v.data(), v.size() * 4);
    cubetest::WriteBytes(o, out.data(), out.size() * 4);
    // The two files are bare 4-byte values without a shape, so the script is handed the sizes and
    // factors as well.
    const ScriptResult r = RunTestScript(
        "line_raster_oracle.py", {"spectral", in.string(), o.string(), std::to_string(c.nx), std::to_string(c.ny),
                                  std::to_string(c.nt), std::to_string(c.fx), std::to_string(c.fy), std::to_string(c.fz)});
    EXPECT_EQ(r.exitCode, 0) << c.nx << "x" << c.ny << "x" << c.nt << ": " << r.output;
  }
}

// With nx and ny at 1 this is a single trace. In the doubled length of 16 the tone needs equal
// halves in bins 4 and 12 to stay real.
TEST(SpectralInterpolationTest, ATimeAtNyquistStaysRealAndKeepsItsAmplitude) {
  // +-1000 alternating: all energy in the Nyquist bin. Moving that bin whole
  // to the upper half would give a complex tone whose real part halves.
  std::vector<float> v(8);
  for (int t = 0; t < 8; ++t) v[size_t(t)] = t % 2 ? -1000.0f : 1000.0f;
  std::vector<float> out;
  SpectralInterpolate(v, 1, 1, 8, 1, 1, 2, out);
  ASSERT_EQ(out.size(), 16u);
  // The input values return at the even outputs and the new ones between them are zero crossings,
  // a cosine with a period of four samples.
  const float want[4] = {1000, 0, -1000, 0};
  for (int t = 0; t < 16; ++t) EXPECT_NEAR(out[size_t(t)], want[t % 4], 0.05f) << t;
}

TEST_F(Cube3DOperationsTest, InterpolationWritesTheExpandedFileAndItsHeader) {
  const std::string file = Small();
  ASSERT_FALSE(cubetest::LoadPrimary(file));
  // The label becomes the two digits in the ending of the output name, here 05T.
  CurrentStep.ProcessingLabelNumber = 5;
  TCube3DOperation op;
  op.FactorX = 2, op.FactorZ = 2;
  Interpolate3DFile(op, Volume3D.Cube3DData);
  ASSERT_FALSE(Flags.CancelFlag);
  const std::string out = Volume3D.Cube3DFileNames[1];
  EXPECT_EQ(fs::path(FromStoredName(out)).filename().string(), "CUBE.05T");
  EXPECT_EQ(Volume3D.CubeNX, 8);
  EXPECT_EQ(Volume3D.CubeNZ, 12);
  // From here on Profile holds what was written to disk, no longer what the operation left in
  // memory.
  const TLineTraces t = ReadBack(out);
  EXPECT_EQ(Profile.NumberOfSamples, 12);
  // Each increment is divided by the factor of its direction: 0.5 / 2 in time and 1 / 2 along the
  // line, while the line increment of 2 stays because FactorY is left at 1.
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.25f);
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.5f);
  EXPECT_FLOAT_EQ(Profile.LineIncrement, 2);
  EXPECT_EQ(Profile.NumberOfTraces, 24);
  ASSERT_EQ(t.Count(), 24);
  EXPECT_EQ(t.Headers[8].EnsembleNumber, 2);
  EXPECT_EQ(t.Headers[8].TraceNumber, 9);
  bool found = false;
  for (const TProcessingFlowEntry& e : Profile.HeaderProcessingFlow)
    if (e.Name() == "interpolate 3D-file") {
      found = true;
      EXPECT_EQ(e.DialogCode, 10);
      EXPECT_EQ(e.IntPar[0], 2);
      EXPECT_EQ(e.IntPar[1], 1);
      EXPECT_EQ(e.IntPar[2], 2);
    }
  EXPECT_TRUE(found);
}

TEST_F(Cube3DOperationsTest, InterpolationRefusals) {
  struct Case {
    int fx, fy, fz;
    int32_t cubeNX;
    const char* message;
  };
  // Factors of 1 would change nothing and are refused, with no text checked. In the second case
  // 1025 points doubled make 2050, which is too many.
  const Case cases[] = {
      {1, 1, 1, 4, nullptr},
      {2, 1, 1, 1025, "max. number of 3D-points in one direction reached - interpolation too big"},
  };
  for (const Case& c : cases) {
    // gtest runs the set-up once for the whole test, so it is called by hand for each case.
    SetUp();
    prompter->clear();
    ASSERT_FALSE(cubetest::LoadPrimary(Small()));
    // Only the count in memory is raised, which reaches the limit without writing a file of that
    // size.
    Volume3D.CubeNX = c.cubeNX;
    CurrentStep.ProcessingLabelNumber = 3;
    TCube3DOperation op;
    op.FactorX = c.fx, op.FactorY = c.fy, op.FactorZ = c.fz;
    Interpolate3DFile(op, Volume3D.Cube3DData);
    EXPECT_TRUE(Flags.CancelFlag);
    if (c.message) {
      EXPECT_TRUE(prompter->sawText(c.message));
    }
    EXPECT_FALSE(fs::exists(project.procData() / "CUBE.03T"));
    // The flag is global and would otherwise carry the refusal into what runs next.
    Flags.CancelFlag = false;
  }
}

TEST_F(Cube3DOperationsTest, AnOutputThatIsTheInputIsRefused) {
  Small();
  // The copy gets the very name that label 5 gives to the output of CUBE, and its header goes
  // along under the matching ending 05R.
  fs::copy_file(project.rawData() / "CUBE.DAT", project.procData() / "CUBE.05T");
  fs::copy_file(project.rawData() / "CUBE.PAR", project.procData() / "CUBE.05R");
  const std::string input = (project.procData() / "CUBE.05T").string();
  ASSERT_FALSE(cubetest::LoadPrimary(input));
  // Comparing the bytes shows that the refusal comes before the file is opened for writing, which
  // would already have emptied or changed it.
  const auto before = cubetest::ReadBytes(input);
  CurrentStep.ProcessingLabelNumber = 5;
  TCube3DOperation op;
  op.FactorZ = 2;
  Interpolate3DFile(op, Volume3D.Cube3DData);
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_TRUE(prompter->sawText("inputfile name = output file name - please change processing label"));
  EXPECT_EQ(cubetest::ReadBytes(input), before);
  EXPECT_EQ(Volume3D.Cube3DFileNames[1], input);
}

TEST_F(Cube3DOperationsTest, ZeroTracesStayZeroWhenChecked) {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({4, 4, 4});
  r.samples = 6;
  // Trace 6 is the second trace of the second line and the only one that is zero throughout.
  r.sample = [](int t, int s) { return t == 6 ? 0.0f : float(100 * t + s); };
  const std::string file = cubetest::Write3DFile(project, "Z", r);
  ASSERT_FALSE(cubetest::LoadPrimary(file));
  CurrentStep.ProcessingLabelNumber = 1;
  TCube3DOperation op;
  op.FactorX = 2, op.FactorY = 2;
  op.CheckZeroTracesAndGeometry = true;
  Interpolate3DFile(op, Volume3D.Cube3DData);
  ASSERT_FALSE(Flags.CancelFlag);
  const TLineTraces t = ReadBack(Volume3D.Cube3DFileNames[1]);
  // Input trace 6 is point (2, 2); it becomes points (3..4, 3..4) of 8 x 6.
  for (int x : {3, 4})
    for (int y : {3, 4}) {
      // Point p becomes 2p - 1 and 2p, so 2 becomes 3 and 4. Traces count from 0 here: x = 3, y =
      // 3 is 2 * 8 + 2 = 18.
      const int w = (y - 1) * 8 + x - 1;
      for (int s = 0; s < 6; ++s) EXPECT_EQ(t.Trace(w)[s], 0) << x << " " << y;
    }
  // A trace away from the gap must hold data, or an output of nothing but zeros would pass.
  EXPECT_NE(t.Trace(0)[2], 0);
}

TEST_F(Cube3DOperationsTest, ExchangingTheSortingTwiceGivesTheFileBack) {
  const std::string file = Small();
  ASSERT_FALSE(cubetest::LoadPrimary(file));
  const TLineTraces original = ReadBack(file);
  const std::string axes = Profile.ProfileDirectionAxis + Profile.ProfileConstantAxis;
  CurrentStep.ProcessingLabelNumber = 1;
  TCube3DOperation op;
  op.CheckZeroTracesAndGeometry = true;
  FlipXYSorting3DFile(op, Volume3D.Cube3DData);
  ASSERT_FALSE(Flags.CancelFlag);
  const std::string flipped = Volume3D.Cube3DFileNames[1];
  const TLineTraces once = ReadBack(flipped);
  EXPECT_EQ(Profile.ProfileDirectionAxis, "Y");
  // The two increments change places together with the axes.
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 2);
  EXPECT_FLOAT_EQ(Profile.LineIncrement, 1);
  // Lines along y now: trace 2 of the new file is point (1, 2), input trace 5.
  EXPECT_EQ(once.Trace(1)[0], original.Trace(4)[0]);
  EXPECT_EQ(once.Headers[1].EnsembleNumber, 1);
  // The new lines have 3 traces each, so entry 3 opens the second line.
  EXPECT_EQ(once.Headers[3].EnsembleNumber, 2);

  // The operation works on the loaded file, so the flipped one has to be loaded first; the new
  // label keeps its output apart from its input.
  ASSERT_FALSE(cubetest::LoadPrimary(flipped));
  CurrentStep.ProcessingLabelNumber = 2;
  FlipXYSorting3DFile(op, Volume3D.Cube3DData);
  ASSERT_FALSE(Flags.CancelFlag);
  const TLineTraces twice = ReadBack(Volume3D.Cube3DFileNames[1]);
  EXPECT_EQ(Profile.ProfileDirectionAxis + Profile.ProfileConstantAxis, axes);
  // Exchanging only moves samples and calculates nothing, so they must agree exactly.
  EXPECT_EQ(twice.Samples, original.Samples);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(twice.Headers[size_t(k)].EnsembleNumber, original.Headers[size_t(k)].EnsembleNumber);
}

TEST_F(Cube3DOperationsTest, NormalisationTakesTheLowestNumberedArea) {
  const std::string file = Small();
  ASSERT_FALSE(cubetest::LoadPrimary(file));
  const TLineTraces original = ReadBack(file);
  Volume3DState& v = Volume3D;
  v.Normalize3DCutMode = 0;
  v.Normalize3DCutTable[1] = {};
  v.Normalize3DCutTable[2] = {};
  // Area 1 lies inside area 2, so points (2, 1) and (3, 1) belong to both. The table is used from
  // index 1.
  v.Normalize3DCutTable[1].XStart = 2, v.Normalize3DCutTable[1].XEnd = 3, v.Normalize3DCutTable[1].YStart = 1,
  v.Normalize3DCutTable[1].YEnd = 1, v.Normalize3DCutTable[1].Factor = 2;
  v.Normalize3DCutTable[2].XStart = 1, v.Normalize3DCutTable[2].XEnd = 4, v.Normalize3DCutTable[2].YStart = 1,
  v.Normalize3DCutTable[2].YEnd = 3, v.Normalize3DCutTable[2].Factor = 0.5f;
  CurrentStep.ProcessingLabelNumber = 7;
  TCube3DOperation op;
  Normalize3DCutsIntoFile(op, v.Cube3DData);
  ASSERT_FALSE(Flags.CancelFlag);
  const TLineTraces t = ReadBack(v.Cube3DFileNames[1]);
  // Only the factor of area 1 counts: 201 becomes 402. Applying both factors would give 201 again.
  EXPECT_FLOAT_EQ(t.Trace(1)[0], 2 * original.Trace(1)[0]);    // (2, 1): area 1
  EXPECT_FLOAT_EQ(t.Trace(0)[0], 0.5f * original.Trace(0)[0]); // (1, 1): area 2
  // Trace 9 is 2 * 4 + 1, which is point (2, 3), covered by area 2 alone.
  EXPECT_FLOAT_EQ(t.Trace(9)[3], 0.5f * original.Trace(9)[3]);
}

// Numbers outside the range go to its nearer end, and text without a number gives 0.
TEST(ProcessingLabelTest, TypedLabelsAreHeldTo0To99) {
  const std::pair<const char*, int32_t> cases[] = {{"120", 99}, {"-3", 0}, {"abc", 0}, {"", 0}, {"7", 7}, {"99", 99}};
  for (const auto& [text, want] : cases) EXPECT_EQ(ProcessingLabelFromText(text), want) << text;
}
