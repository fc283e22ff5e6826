// The gridding of 2D lines: raster settings and their parameter file, trace
// positions, the 3D file from lines (joined or gridded) with the scipy oracle.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/LongOperation.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "state/Volume3DState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"
#include "LineGridTestSupport.h"

namespace fs = std::filesystem;
using linegrid::LineRecipe;
using linegrid::WriteLine;

namespace {

class LineGridTest : public ::testing::Test {
 protected:
  // The default raster has 17 x 17 points at 1 m, from 0 to 16, and 16 samples for lines of 1 ns.
  // An interpolation range of one raster step gives a half width of 0, so nothing spreads to
  // neighbouring cells unless a test widens it.
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
    Volume3DState& v = Volume3D;
    v.TimeSliceXStart = 0, v.TimeSliceXEnd = 16, v.TimeSliceYStart = 0, v.TimeSliceYEnd = 16;
    v.TimeSliceXRaster = 1, v.TimeSliceYRaster = 1;
    v.TimeSliceXInterpolation = 1, v.TimeSliceYInterpolation = 1;
    v.TimeSliceTimeEnd = 15;
  }
  std::string Output(const std::string& name = "CUBE") const { return (project.rawData() / (name + ".DAT")).string(); }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

// Reads a written file back: header into Profile, traces into `line`.
TLineTraces ReadBack(const std::string& file) {
  TLineTraces line;
  EXPECT_TRUE(ReadLineHeader(file));
  EXPECT_TRUE(ReadLineTraces(file, line));
  return line;
}

// Dumps the cells as plain 16-bit values in memory order, with the index 0 planes included. The
// file carries no sizes, so the script has to be given them as arguments.
void WriteBytes(const fs::path& file, const CubeCells& cells) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(cells.data()), std::streamsize(cells.size() * 2));
}

}  // namespace

TEST_F(LineGridTest, ParameterFileRoundTripsThroughAnIndependentParser) {
  Volume3DState& v = Volume3D;
  // Neighbouring fields get different values, so two lines swapped in the file would show. The
  // magnitudes run from 0.000125 to 5.5e6 and include negative numbers, which puts the number
  // format to the test as well.
  v.TimeSliceXStart = -1234.5, v.TimeSliceXEnd = 0.000125, v.TimeSliceYStart = 5e6, v.TimeSliceYEnd = 5.5e6;
  v.TimeSliceXRaster = 0.25f, v.TimeSliceYRaster = 2, v.TimeSliceTimeBegin = 10, v.TimeSliceTimeEnd = 20;
  v.TimeSliceXInterpolation = 3, v.TimeSliceYInterpolation = 50;
  v.TimeSliceCount = 4, v.TimeSliceFileNumber = -3, v.TimeSliceSorting = 2, v.TimeSliceSumming = 3;
  v.TimeSliceInterpolation = 1;
  Files.TimeSliceBaseName = "Straße";
  ASSERT_TRUE(WriteTimeSliceParameters("", true));
  const ScriptResult r = RunTestScript("line_raster_oracle.py", {"parmread", (project.root() / "PARM.TSL").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output,
            "-1234.5 0.000125 5000000.0 5500000.0 0.25 2.0 10.0 20.0 3.0 50.0 4 -3 2 3 1|Straße\n");

  // Now the other direction: the script writes and the program reads. A mistake shared by the
  // program's own writer and reader would cancel out in a plain round trip, but not here.
  const fs::path python = project.root() / "py.tsl";
  ASSERT_EQ(RunTestScript("line_raster_oracle.py", {"parmwrite", python.string()}).exitCode, 0);
  ReadTimeSliceParameters(python.string(), false);
  EXPECT_DOUBLE_EQ(v.TimeSliceXStart, -12.5);
  EXPECT_DOUBLE_EQ(v.TimeSliceYEnd, 4000000.5);
  EXPECT_FLOAT_EQ(v.TimeSliceXRaster, 0.25f);
  EXPECT_FLOAT_EQ(v.TimeSliceTimeEnd, 30);
  EXPECT_FLOAT_EQ(v.TimeSliceYInterpolation, 8);
  EXPECT_EQ(v.TimeSliceCount, 3);
  EXPECT_EQ(v.TimeSliceFileNumber, 7);
  EXPECT_EQ(v.TimeSliceSorting, 2);
  EXPECT_EQ(v.TimeSliceInterpolation, 1);
  EXPECT_EQ(Files.TimeSliceBaseName, "Strasseß");
}

TEST_F(LineGridTest, ShortOrMissingParameterFileKeepsWhatItDoesNotHold) {
  Volume3D.TimeSliceCount = 9;
  Files.TimeSliceBaseName = "keep";
  ReadTimeSliceParameters((project.root() / "absent.tsl").string(), false);
  EXPECT_EQ(Volume3D.TimeSliceCount, 9);
  {
    // Only the first two numbers are there, 10 and 20 in exponent form. Reading must stop at the
    // end of the file without zeroing the rest: the y end keeps its 16 from SetUp, and the count
    // and base name keep what was set above.
    std::ofstream out(project.root() / "short.tsl", std::ios::binary);
    out << " 1.00000000000000E+0001\r\n 2.00000000000000E+0001\r\n";
  }
  ReadTimeSliceParameters((project.root() / "short.tsl").string(), false);
  EXPECT_DOUBLE_EQ(Volume3D.TimeSliceXStart, 10);
  EXPECT_DOUBLE_EQ(Volume3D.TimeSliceXEnd, 20);
  EXPECT_DOUBLE_EQ(Volume3D.TimeSliceYEnd, 16);
  EXPECT_EQ(Volume3D.TimeSliceCount, 9);
  EXPECT_EQ(Files.TimeSliceBaseName, "keep");
}

TEST_F(LineGridTest, TracePositionsFollowTheLineFromStartToEnd) {
  struct Case {
    double x0, y0, x1, y1;
    int sorting;
    double wantX, wantY;  // trace 2 (from 0), trace increment 1.5
  };
  // Trace 2 lies 2 * 1.5 = 3 m from the start. From x = 10 down to 0 that is 7, and on the
  // diagonal of length 5 it is 3 * 3/5 = 1.8 and 3 * 4/5 = 2.4. Sortings 1 to 3 take the position
  // from the trace header and ignore the line's end points.
  const Case cases[] = {
      {10, 5, 0, 5, 0, 7, 5},            // high to low x
      {3, 10, 3, 0, 0, 3, 7},            // high to low y, constant x
      {3, 0, 3, 10, 0, 3, 3},            // along y upwards
      {0, 0, 3, 4, 0, 1.8, 2.4},         // diagonal
      {0, 0, 3, 4, 1, 100, 200},         // receiver
      {0, 0, 3, 4, 2, 150, 250},         // midpoint of shot and receiver
      {0, 0, 3, 4, 3, 7, 8},             // CMP
  };
  CurrentTraceHeader.ReceiverX = 100, CurrentTraceHeader.ReceiverY = 200;
  CurrentTraceHeader.ShotX = 200, CurrentTraceHeader.ShotY = 300;
  CurrentTraceHeader.CMPX = 7, CurrentTraceHeader.CMPY = 8;
  Profile.TraceIncrement = 1.5f;
  for (const Case& c : cases) {
    Profile.StartX = c.x0, Profile.StartY = c.y0, Profile.EndX = c.x1, Profile.EndY = c.y1;
    Volume3D.TimeSliceSorting = c.sorting;
    double x = 0, y = 0;
    GetTraceXYCoordinates(2, "X", "Y", x, y);
    EXPECT_NEAR(x, c.wantX, 1e-9) << c.x0 << " " << c.y0 << " sorting " << c.sorting;
    EXPECT_NEAR(y, c.wantY, 1e-9) << c.x0 << " " << c.y0 << " sorting " << c.sorting;
  }
}

TEST_F(LineGridTest, InterpolationRangesAndWeights) {
  struct Case {
    float raster, range;
    int square;
    int half;
  };
  // The expected half width is the range over twice the raster, cut down to whole cells: 79 / 2 =
  // 39.5 gives 39, 2 / 4 gives 0 and 1.25 / 1 gives 1.
  const Case cases[] = {{2, 2, 0, 0}, {2, 4, 0, 1}, {1, 79, 0, 39}, {1, 80, 0, 40}, {0.5f, 1.25f, 0, 1}};
  for (const Case& c : cases) {
    Volume3D.TimeSliceXRaster = Volume3D.TimeSliceYRaster = c.raster;
    Volume3D.TimeSliceXInterpolation = Volume3D.TimeSliceYInterpolation = c.range;
    const TRasterInterpolation r = RasterInterpolationFromSettings();
    EXPECT_EQ(r.HalfX, c.half) << c.range;
    EXPECT_EQ(r.HalfY, c.half) << c.range;
  }
  // The weight is 1 / distance in cells, or 1 / distance squared when the last argument is true:
  // the offset (3, 4) is 5 cells away and gives 0.2 or 0.04. The offset (0, 0) would divide by
  // zero, so it has a fixed weight of 1, the same as a direct neighbour.
  EXPECT_FLOAT_EQ(InterpolationWeight(0, 0, false), 1);
  EXPECT_FLOAT_EQ(InterpolationWeight(0, -1, false), 1);
  EXPECT_FLOAT_EQ(InterpolationWeight(1, 1, false), 1 / std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(InterpolationWeight(3, 4, false), 0.2f);
  EXPECT_FLOAT_EQ(InterpolationWeight(1, 1, true), 0.5f);
  EXPECT_FLOAT_EQ(InterpolationWeight(3, 4, true), 0.04f);
}

TEST_F(LineGridTest, RasterSliceInterpolationMatchesScipy) {
  // A sparse raster: values on every fifth row, a few gaps.
  const int nx = 23, ny = 31;
  // Runs once with each kind of weight. In the raw data y runs fastest (i * ny + j), and the 0.25
  // added to each value keeps it from being zero, which stands for a gap.
  for (int square = 0; square <= 1; ++square) {
    std::vector<float> raw(size_t(nx * ny), 0.0f);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; j += 5)
        if ((i * 7 + j) % 11 != 0) raw[size_t(i * ny + j)] = float(((i * 37 + j * 11) % 200) - 100) + 0.25f;
    std::vector<double> result;
    InterpolateRasterSlice(raw.data(), nx, ny, 2, 4, square == 1, result);
    std::vector<float> rounded(result.size());
    // The comparison is made on whole numbers. Under the default rounding mode nearbyint takes
    // halves to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    for (size_t k = 0; k < result.size(); ++k) rounded[k] = float(std::nearbyint(result[k]));
    const fs::path in = project.root() / "raster.bin", out = project.root() / "result.bin";
    // The unnamed streams are closed at the end of their statements, so both files are complete on
    // disk before the script starts.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(raw.data()), std::streamsize(raw.size() * 4));
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(rounded.data()), std::streamsize(rounded.size() * 4));
    const ScriptResult r = RunTestScript("line_raster_oracle.py",
                                         {"slices", in.string(), out.string(), std::to_string(nx), std::to_string(ny),
                                          "2", "4", std::to_string(square)});
    EXPECT_EQ(r.exitCode, 0) << r.output;
  }
}

// Nine lines along x, 2 m apart in y, gridded at 1 m with 4 m across the lines.
class GriddedLinesTest : public LineGridTest {
 protected:
  // Line l lies at y = 2 * l and so in raster row 2 * l + 1. The odd rows hold data and the even
  // rows are empty until the interpolation fills them. The 17 traces reach each column, while the
  // 12 samples end before the 16 of the cube.
  std::vector<std::string> NineLines() {
    std::vector<std::string> lines;
    for (int l = 0; l < 9; ++l) {
      LineRecipe s;
      s.name = "L" + std::to_string(l);
      s.x0 = 0, s.x1 = 16, s.y0 = s.y1 = 2 * l;
      s.traces = 17;
      s.samples = 12;
      // The half added at sample 3 gives the conversion to 16-bit cells something to round; the
      // other samples are whole numbers. The line number is captured by value because the function
      // outlives the loop pass in the recipe.
      s.sample = [l](int t, int k) { return float(((l * 131 + t * 17 + k * 29) % 400) - 200 + (k == 3 ? 0.5f : 0.0f)); };
      lines.push_back(WriteLine(project, s));
    }
    return lines;
  }
};

TEST_F(GriddedLinesTest, RasterInterpolationMatchesScipyAndTheFileHoldsTheCube) {
  Volume3D.TimeSliceYInterpolation = 5;  // rows -2..2
  Volume3D.TimeSliceXInterpolation = 3;  // columns -1..1
  for (int square = 0; square <= 1; ++square) {
    Volume3D.TimeSliceInterpolation = square;
    TGenerate3DRequest q;
    q.Type = 1;
    q.Lines = NineLines();
    q.OutputDataFileName = Output("G" + std::to_string(square));
    TCube3D result, raw;
    // Starts as the opposite of the expected outcome, so the check below also proves that the call
    // sets it.
    bool error = true;
    Generate3DFileFromLines(q, result, raw, error);
    ASSERT_FALSE(error);
    const int nx = 17, ny = 17, nt = 16;
    // At() counts points from 1, so each dimension is one larger than its number of points and
    // index 0 stays unused.
    ASSERT_EQ(raw.Size1, nx + 1);
    ASSERT_EQ(raw.Size3, nt + 1);
    const fs::path rawFile = project.root() / "raw.bin", resultFile = project.root() / "res.bin";
    WriteBytes(rawFile, raw.Cells);
    WriteBytes(resultFile, result.Cells);
    // The script gets the cube before and after interpolation and works out the second from the
    // first on its own. The arguments 1 and 2 are the half widths in cells that the ranges 3 and 5
    // give at a raster of 1.
    const ScriptResult r = RunTestScript(
        "line_raster_oracle.py", {"interp", rawFile.string(), resultFile.string(), std::to_string(nx), std::to_string(ny),
                                  std::to_string(nt), "1", "2", std::to_string(square)});
    EXPECT_EQ(r.exitCode, 0) << r.output;

    const TLineTraces file = ReadBack(q.OutputDataFileName);
    EXPECT_EQ(Profile.NumberOfTraces, nx * ny);
    EXPECT_EQ(Profile.NumberOfSamples, nt);
    EXPECT_EQ(Profile.ProfileDataType, 3);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, 1);
    EXPECT_FLOAT_EQ(Profile.LineIncrement, 1);
    EXPECT_EQ(Profile.ProfileDirectionAxis, "X");
    ASSERT_EQ(file.Count(), nx * ny);
    // Traces are stored row by row with x running fastest. Index 18 is column 18 % 17 + 1 = 2 in
    // row 18 / 17 + 1 = 2, and index 288 is the last trace, at (17, 17). The row number is stored
    // as the ensemble number.
    for (int w : {0, 18, 100, 288}) {
      const int i = w % nx + 1, j = w / nx + 1;
      EXPECT_EQ(file.Headers[size_t(w)].EnsembleNumber, j);
      EXPECT_EQ(file.Headers[size_t(w)].TraceNumber, w + 1);
      for (int t = 1; t <= nt; ++t) EXPECT_EQ(file.Trace(w)[t - 1], result.At(i, j, t)) << w << " " << t;
    }
    // Samples beyond the 12 of the lines stay empty; the lines lie in the raw cube unchanged.
    EXPECT_EQ(raw.At(5, 3, 13), 0);
    EXPECT_EQ(raw.At(5, 3, 4), int16_t(std::nearbyint(((1 * 131 + 5 * 17 + 4 * 29) % 400) - 200)));
  }
}

TEST_F(GriddedLinesTest, TimeIncrementScaleTakesEverySecondSample) {
  TGenerate3DRequest q;
  q.Type = 1;
  q.Lines = NineLines();
  q.OutputDataFileName = Output();
  q.TimeIncrementScale = 2;
  TCube3D result, raw;
  bool error = true;
  Generate3DFileFromLines(q, result, raw, error);
  ASSERT_FALSE(error);
  const TLineTraces file = ReadBack(q.OutputDataFileName);
  EXPECT_EQ(Profile.NumberOfSamples, 8);  // (15 + 1) div 2
  // The header's time step has to grow with the scale, or the kept samples would be read at half
  // their times. Cells 1 to 6 draw on samples 2 to 12 of the line, and 12 is its last.
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 2);
  // Line 2 (y = 4, row 5), trace 3 (x = 2, column 3): sample t is the line's sample 2t.
  for (int t = 1; t <= 6; ++t)
    EXPECT_EQ(raw.At(3, 5, t), int16_t(((2 * 131 + 3 * 17 + 2 * t * 29) % 400) - 200)) << t;
  EXPECT_EQ(raw.At(3, 5, 7), 0);  // sample 14 is beyond the 12 of the line
}

TEST_F(LineGridTest, CombiningTracesInOneCellAndClipping) {
  struct Case {
    float first, second;
    bool maxAbs;
    float scaling;
    int16_t want;
    bool clipWarning;
  };
  // The first value comes from line A and the second from line B, in the order of the request.
  // Without AddByMaxAbs the mean replaces the old value only if its magnitude is larger: (100 +
  // 300) / 2 = 200 beats 100, but (-300 + 100) / 2 = -100 does not beat -300.
  const Case cases[] = {
      {100, -300, true, 1, -300, false},  // the larger magnitude wins
      {-300, 100, true, 1, -300, false},
      {100, 300, false, 1, 200, false},   // the mean is larger than the old value
      {-300, 100, false, 1, -300, false}, // the mean -100 is not
      {20000, 0, false, 2, 32767, true},  // 40000 after scaling
  };
  for (const Case& c : cases) {
    // Drops the texts of the case before, so that a clip warning found below belongs to this run.
    prompter->clear();
    LineRecipe a, b;
    a.name = "A", b.name = "B";
    a.x0 = 0, a.x1 = 4, a.y0 = a.y1 = 3;   // along x through (2, 3)
    b.x0 = b.x1 = 2, b.y0 = 1, b.y1 = 5;   // along y through (2, 3)
    a.traces = b.traces = 5;
    a.samples = b.samples = 4;
    const float first = c.first, second = c.second;
    // Trace 3 is the crossing on both lines: x = 2 counted from 0 on A, and y = 3 counted from 1
    // on B. The point (2, 3) is cell (3, 4), and as the other traces are zero, that cell alone
    // shows how two values are combined.
    a.sample = [first](int t, int) { return t == 3 ? first : 0.0f; };
    b.sample = [second](int t, int) { return t == 3 ? second : 0.0f; };
    TGenerate3DRequest q;
    q.Type = 1;
    q.Lines = {WriteLine(project, a), WriteLine(project, b)};
    q.OutputDataFileName = Output();
    q.AddByMaxAbs = c.maxAbs;
    q.InputScaling = c.scaling;
    Volume3D.TimeSliceTimeEnd = 3;
    TCube3D result, raw;
    bool error = true;
    Generate3DFileFromLines(q, result, raw, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(raw.At(3, 4, 2), c.want) << c.first << " " << c.second;
    EXPECT_EQ(prompter->sawText("warning - datavalues > 32767 found - clipping has been done - please decrase data scaling"),
              c.clipWarning);
  }
}

TEST_F(LineGridTest, RefusalsLeaveNoFile) {
  LineRecipe s;
  s.name = "L";
  s.x0 = 0, s.x1 = 4, s.y0 = s.y1 = 1;
  const std::string line = WriteLine(project, s);
  struct Case {
    const char* what;
    std::function<void(TGenerate3DRequest&)> set;
    const char* message;
  };
  // Each case spoils one thing in a request that is otherwise valid, so the message can be tied to
  // that change. An end of 2048 from 0 at step 1 makes 2049 points, one more than the limit
  // allows.
  const Case cases[] = {
      {"no lines", [](TGenerate3DRequest& q) { q.Lines.clear(); }, "no 2D-lines choosen"},
      {"xy range", [](TGenerate3DRequest&) { Volume3D.TimeSliceXEnd = -1; },
       "error for defining the xy-range of the 3D-cube"},
      {"raster", [](TGenerate3DRequest&) { Volume3D.TimeSliceYRaster = 0; }, "x- or y-raster increment <= 0"},
      {"x points", [](TGenerate3DRequest&) { Volume3D.TimeSliceXEnd = 2048; },
       "number of points in x-direction too big (max.:2048)- please decrease range or increase rasterincrement"},
      {"time points", [](TGenerate3DRequest&) { Volume3D.TimeSliceTimeEnd = 2048; },
       "number of points in time-direction too big (max.:2048)- please reduce timeend or increase timeincrement of "
       "2D-lines"},
      {"missing line", [](TGenerate3DRequest& q) { q.Lines.push_back(q.Lines[0] + "X"); },
       nullptr},
  };
  for (const Case& c : cases) {
    // Restores the raster settings that the case before has changed. Without this the first bad
    // value would stay and hide the refusals after it. The line file written above remains usable.
    SetUp();
    prompter->clear();
    TGenerate3DRequest q;
    q.Type = 1;
    q.Lines = {line};
    q.OutputDataFileName = Output();
    c.set(q);
    TCube3D result, raw;
    bool error = false;
    Generate3DFileFromLines(q, result, raw, error);
    EXPECT_TRUE(error) << c.what;
    // The missing line has no text to compare; its refusal is checked by the error flag and the
    // absent output only.
    if (c.message) {
      EXPECT_TRUE(prompter->sawText(c.message)) << c.what;
    }
    EXPECT_FALSE(fs::exists(q.OutputDataFileName)) << c.what;
  }
  // 2047 points pass: the limit is 2048.
  Volume3D.TimeSliceXEnd = 2047;
  TGenerate3DRequest q;
  q.Type = 1;
  q.Lines = {line};
  q.OutputDataFileName = Output();
  TCube3D result, raw;
  bool error = true;
  Generate3DFileFromLines(q, result, raw, error);
  EXPECT_FALSE(error);
}

TEST_F(LineGridTest, MemoryQuestionCountsBothCubesAndAnExistingFileIsKeptOnNo) {
  LineRecipe s;
  s.name = "L";
  s.x0 = 0, s.x1 = 4, s.y0 = s.y1 = 1;
  TGenerate3DRequest q;
  q.Type = 1;
  q.Lines = {WriteLine(project, s)};
  q.OutputDataFileName = Output();
  // 18 x 18 x 17 cells of 2 bytes: one cube 11,016 bytes, both 22,032.
  ScopedFakeSystemInfo machine;
  // One cube of 11,016 bytes would stay below the 16,000, and only both together pass it, so the
  // question comes up only if both are counted. It speaks of 0 Mbyte because 22,032 bytes is less
  // than one.
  machine->total = 20000;  // 80 %: 16,000
  prompter->answers = {PromptAnswer::No};
  TCube3D result, raw;
  bool error = false;
  Generate3DFileFromLines(q, result, raw, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText(
      "needed memory of 0 Mbyte exceeds 80 % of physical memory - do you want to proceed nevertheless?"));
  // With plenty of memory again, the answers below can only go to the question about the existing
  // file.
  machine->total = 1ull << 30;

  { std::ofstream(q.OutputDataFileName) << "old"; }
  Flags.CancelFlag = false;  // as every start of a run does
  prompter->clear();
  prompter->answers = {PromptAnswer::No};
  Generate3DFileFromLines(q, result, raw, error);
  EXPECT_TRUE(error);
  // Three bytes is the length of the text written above, so the refused run has not truncated the
  // file.
  EXPECT_EQ(fs::file_size(q.OutputDataFileName), 3u);
  prompter->answers = {PromptAnswer::Yes};
  Flags.CancelFlag = false;
  Generate3DFileFromLines(q, result, raw, error);
  EXPECT_FALSE(error);
  EXPECT_GT(fs::file_size(q.OutputDataFileName), 3u);
}

TEST_F(LineGridTest, TypeTwoGridsXAndYLinesApartAndClampsTheTimeFilter) {
  // One line along x at y = 4 and one along y at x = 4, both 16000 everywhere.
  LineRecipe a, b;
  a.name = "AX", b.name = "BY";
  a.x0 = 0, a.x1 = 8, a.y0 = a.y1 = 4;
  b.x0 = b.x1 = 4, b.y0 = 0, b.y1 = 8;
  a.traces = b.traces = 9;
  a.samples = b.samples = 6;
  a.sample = b.sample = [](int, int) { return 16000.0f; };
  Volume3DState& v = Volume3D;
  v.TimeSliceXEnd = 8, v.TimeSliceYEnd = 8, v.TimeSliceTimeEnd = 5;
  v.TimeSliceXInterpolation = 5, v.TimeSliceYInterpolation = 5;  // +-2 across the lines only
  TGenerate3DRequest q;
  q.Type = 2;
  q.Lines = {WriteLine(project, a), WriteLine(project, b)};
  q.OutputDataFileName = Output();
  TCube3D result, raw;
  bool error = true;
  Generate3DFileFromLines(q, result, raw, error);
  ASSERT_FALSE(error);
  // Rows 3..7 next to the x line, columns 3..7 next to the y line; no spread along a line's own direction.
  EXPECT_EQ(result.At(1, 3, 1), 16000);
  // The x line lies in row 5, so a half width of 2 reaches row 3 but not row 2. Column 1 is 4
  // cells from the y line in column 5, so the value there can only come from the x line. The
  // checks in row 9 do the same for the y line.
  EXPECT_EQ(result.At(1, 2, 1), 0);
  EXPECT_EQ(result.At(3, 9, 1), 16000);
  EXPECT_EQ(result.At(2, 9, 1), 0);

  q.MeanFilter = true;
  q.MeanFilterSize = 2;  // five samples of 16000 over sqrt(5) lie beyond the 16-bit range
  // The first run left its output in place, so this one has to be allowed to replace it.
  prompter->answers = {PromptAnswer::Yes};
  Generate3DFileFromLines(q, result, raw, error);
  ASSERT_FALSE(error);
  EXPECT_EQ(result.At(5, 5, 3), 32767);
  // At the first sample the window holds only samples 1 to 3, and the sum is divided by the root
  // of the samples present: 48000 / sqrt(3) gives 27713, which needs no clamping. In the middle,
  // 80000 / sqrt(5) is about 35777 and stops at 32767.
  EXPECT_EQ(result.At(5, 5, 1), int16_t(std::nearbyint(48000 / std::sqrt(3.0))));
}

TEST_F(LineGridTest, JoinedLinesArePaddedToTheCommonRange) {
  LineRecipe a, b;
  a.name = "J1", b.name = "J2";
  a.x0 = 0, a.x1 = 4, a.y0 = a.y1 = 0, a.traces = 5;
  b.x0 = 1, b.x1 = 3, b.y0 = b.y1 = 2, b.traces = 3;  // one trace shorter at both ends
  b.sample = [](int t, int s) { return float(1000 + 10 * t + s); };
  TGenerate3DRequest q;
  q.Type = 0;
  q.Lines = {WriteLine(project, a), WriteLine(project, b)};
  q.OutputDataFileName = Output("JOIN");
  q.LineIncrement = 2;
  bool error = true;
  std::vector<std::string> joined;
  RunGenerate3DFile(q, false, error, &joined);
  ASSERT_FALSE(error);
  EXPECT_EQ(Volume3D.Cube3DFileNames[1], q.OutputDataFileName);
  const TLineTraces file = ReadBack(q.OutputDataFileName);
  EXPECT_EQ(Profile.NumberOfTraces, 10);
  EXPECT_EQ(Profile.ProfileDataType, 3);
  EXPECT_FLOAT_EQ(Profile.LineIncrement, 2);
  ASSERT_EQ(file.Count(), 10);
  const int ensembles[] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(file.Headers[size_t(k)].EnsembleNumber, ensembles[k]) << k;
  // The second line covers x = 1..3 of the common 0..4, so its five traces start at index 5 with
  // an empty one and end at index 9 with another. Index 6 is its trace 1, with 1000 + 10 + 1, and
  // index 8 its trace 3, whose third sample is 1000 + 30 + 3.
  EXPECT_EQ(file.Trace(5)[0], 0);
  EXPECT_EQ(file.Trace(6)[0], 1011);
  EXPECT_EQ(file.Trace(8)[2], 1033);
  EXPECT_EQ(file.Trace(9)[0], 0);
  ASSERT_EQ(joined.size(), 2u);
  // The entry gives the common start 0 after padding, not the line's own start of 1.
  EXPECT_EQ(joined[1], "J2.DAT / profiledir.-start:0 / profile-const.:2");

  prompter->clear();
  q.LineIncrement = 0;
  RunGenerate3DFile(q, false, error, &joined);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("line increment = 0"));
}

TEST_F(LineGridTest, JoinStopsAtALineThatDoesNotOpen) {
  LineRecipe a;
  a.name = "J1";
  a.x0 = 0, a.x1 = 4;
  const std::string first = WriteLine(project, a);
  a.name = "J2";
  const std::string second = WriteLine(project, a);
  // The file is written first and then removed, so its path is a proper one and the line before it
  // in the list still opens.
  fs::remove(second);
  TGenerate3DRequest q;
  q.Type = 0;
  q.Lines = {first, second};
  q.OutputDataFileName = Output("JOIN");
  q.LineIncrement = 1;
  bool error = false;
  RunGenerate3DFile(q, false, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("error during reading file " + second));
  // A join that fails at the second line must leave no partial output behind, and the cube's file
  // name must stay empty so that it does not point to a file that is not there.
  EXPECT_FALSE(fs::exists(q.OutputDataFileName));
  EXPECT_TRUE(Volume3D.Cube3DFileNames[1].empty());
}

TEST_F(LineGridTest, SortingByLinePositionKeepsTheListOrderOfTheLines) {
  std::vector<std::string> names;
  // All lines run along x, so their y is the position to sort by. The order given, C, A, B with y
  // = 4, 9, 1, is neither sorted by position nor by name, so the expected B, C, A can only come
  // from the positions in the headers.
  for (auto [name, y] : std::vector<std::pair<std::string, double>>{{"C", 4}, {"A", 9}, {"B", 1}}) {
    LineRecipe s;
    s.name = name;
    s.x0 = 0, s.x1 = 4, s.y0 = s.y1 = y;
    WriteLine(project, s);
    names.push_back(name + ".DAT");
  }
  SortLinesByPosition(project.rawData().string(), names);
  EXPECT_EQ(names, (std::vector<std::string>{"B.DAT", "C.DAT", "A.DAT"}));
}
