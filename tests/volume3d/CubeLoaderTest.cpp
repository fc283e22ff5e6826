// Loading 3D files and DuroRev3O text data into the cube.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "CubeTestSupport.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "core/NumericBasics.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/DisplaySettings.h"
#include "state/QueryResults.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"

using namespace cubetest;

namespace {

// The tests write a small file from a recipe, set options in the global Volume3D, load the file
// and compare single cells, messages and geometry. LoadPrimary and LoadSlot return false when the
// load went through and true when it was refused or cancelled. Cells are addressed from 1 in each
// direction, and index 0 is a border of zeros. As settings outlive a load, loops over cases call
// ResetProgramState and then make the project current again.
class CubeLoaderTest : public CubeProjectTest {};

// A services stand-in that answers the size query and records the window calls.
struct RecordingServices : Cube3DLoadServices {
  // The answers are set by the test before it loads; the counters and texts below are what it
  // reads afterwards.
  bool rescale = false, subdivide = false, sliceFilters = false;
  int queries = 0, secondViewOff = 0;
  std::string adjustmentLabel;
  std::vector<std::string> captions;
  // The answer goes back through the global QueryResults, as the call returns nothing. Leaving
  // both choices false stands for a cancelled query.
  void ShowMax3DPointsQuery() override {
    ++queries;
    QueryResults.Max3DRescaleChosen = rescale;
    QueryResults.Max3DSubdivideChosen = subdivide;
  }
  void SecondViewOff() override { ++secondViewOff; }
  bool SliceFiltersOffered() override { return sliceFilters; }
  bool StartAdjustment(const std::string& label) override {
    adjustmentLabel = label;
    return true;
  }
  void SetCutDirectionCaptions(const std::string& x, const std::string& y, const std::string& z, bool, bool) override {
    captions = {x, y, z};
  }
};

// Installs the services for one scope and puts the previous ones back, also when a failed ASSERT
// leaves the test early. Declare it after the services object: locals are destroyed in reverse
// order, so the pointer is withdrawn before the object it points to goes.
struct ScopedServices {
  explicit ScopedServices(Cube3DLoadServices* s) : previous(SetCube3DLoadServices(s)) {}
  ~ScopedServices() { SetCube3DLoadServices(previous); }
  Cube3DLoadServices* previous;
};

}  // namespace

TEST_F(CubeLoaderTest, LinesGroupByEnsembleRunsAndEqualLengthsNeedEveryLineFull) {
  struct Case {
    const char* name;
    std::vector<int32_t> ensembles;
    // The number of lines is expected as the Y size and the longest line as the X size.
    int lines, longest;
    bool equal;
  };
  // The expected values count runs of equal numbers, not the span of the numbers: 5, 5, 7, 7, 7 is
  // two lines although 6 is left out. 70000 - 65536 is 4464, so numbers cut to 16 bits would join
  // the last case into one line of four traces.
  const std::vector<Case> cases = {
      {"one ensemble is one line", {4, 4, 4, 4}, 1, 4, true},
      {"4, 4, 4", LinesOf({4, 4, 4}), 3, 4, true},
      {"4, 3, 4", LinesOf({4, 3, 4}), 3, 4, false},
      // The last line counts as well, and so does a short first line.
      {"3, 4, 4", LinesOf({3, 4, 4}), 3, 4, false},
      {"4, 4, 3", LinesOf({4, 4, 3}), 3, 4, false},
      {"5, 5, 7, 7, 7", {5, 5, 7, 7, 7}, 2, 3, false},
      // Numbers beyond 16 bits group by their full value.
      {"70000 twice, 70001 twice", {70000, 70000, 70001, 70001}, 2, 2, true},
      {"70000 and 4464 differ", {70000, 70000, 4464, 4464}, 2, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from fresh state, so that sizes left by the case before cannot pass for the
    // result. The project has to be made current again after the reset.
    ResetProgramState();
    project.MakeCurrentProject();
    Cube3DFileRecipe recipe;
    recipe.ensembles = c.ensembles;
    const std::string file = Write3DFile(project, "LINES", recipe);
    EXPECT_FALSE(LoadPrimary(file));
    EXPECT_EQ(Volume3D.Max3DPointsY, c.lines);
    EXPECT_EQ(Volume3D.Max3DPointsX, c.longest);
    EXPECT_EQ(Volume3D.EqualLineLengths, c.equal);
  }
}

TEST_F(CubeLoaderTest, ShortLinesLeaveZerosBeyondTheirEnd) {
  Cube3DFileRecipe recipe;
  recipe.ensembles = LinesOf({10, 12, 12});
  const std::string file = Write3DFile(project, "SHORT", recipe);
  ASSERT_FALSE(LoadPrimary(file));
  const TCube3D& c = Volume3D.Cube3DData;
  EXPECT_EQ(Volume3D.CubeNX, 12);
  EXPECT_EQ(Volume3D.CubeNY, 3);
  // Trace 10 is the last of the short first line and its first sample is 1001.
  EXPECT_EQ(c.At(10, 1, 1), 100 * 10 + 1);
  EXPECT_EQ(c.At(11, 1, 1), 0);
  EXPECT_EQ(c.At(12, 1, 5), 0);
  EXPECT_EQ(c.At(1, 2, 1), 100 * 11 + 1);
}

// Lines of uneven length, enough traces to spread the load over several
// threads, loaded over a cube of the same size that holds other values: every
// cell is the trace's sample or, where no trace reaches, 0; and the flags of
// one trace anywhere in the file still warn.
TEST_F(CubeLoaderTest, RaggedLinesOverAnOldCubeSetEveryCell) {
  const std::string clipText =
      "warning - datavalues > 32767 found - clipping has been done - please decrase data values using arithmetic "
      "function multiplication";
  const std::string smallText =
      "warning - all datavalues < 10 - data resolution in 3D is very small - please increase data values using "
      "arithmetic function multiplication";
  struct Case {
    const char* name;
    bool alongX;
    int hotTrace;  // a trace with one sample beyond 32767, 0 none
    bool small;    // every value within 10
  } cases[] = {{"lines along x", true, 0, false},
               {"lines along y", false, 0, false},
               {"one clipped sample in the last trace", true, -1, false},
               {"one clipped sample in the first trace", false, 1, false},
               {"all values small", true, 0, true}};
  std::vector<int> lengths;
  // Lengths vary between 180 and 256 without repeating: 180, 233, 209 and so on. A line's first
  // trace can therefore only be found by adding up the lengths before it.
  for (int j = 0; j < 40; ++j) lengths.push_back(180 + (j * 53) % 77);
  // A line of a single trace is the extreme case, with nearly the whole row left to be zeroed.
  lengths[7] = 1;
  const std::vector<int32_t> ensembles = LinesOf(lengths);
  const int traces = int(ensembles.size()), lines = int(lengths.size()), samples = 3;
  const int longest = *std::max_element(lengths.begin(), lengths.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A hotTrace of -1 stands for the last trace, whose number is not known in the table. With 0
    // no trace matches, because traces count from 1.
    const int hot = c.hotTrace < 0 ? traces : c.hotTrace;
    // The ordinary values stay within 10000 and the small ones within 10, so clipping can come
    // only from the one sample of 40000, and the warning about small data only from the last case.
    auto value = [&](int t, int s) {
      if (t == hot && s == 2) return 40000.0f;
      return c.small ? float((t + s) % 21 - 10) : float((t * 7 + s * 3) % 20001 - 10000);
    };
    for (const bool fresh : {true, false}) {
      SCOPED_TRACE(fresh ? "fresh state" : "over an old cube");
      ResetProgramState();
      project.MakeCurrentProject();
      prompter->clear();
      // Each direction has one more index than it has points, for the border at 0.
      const size_t cellCount = size_t(longest + 1) * size_t(lines + 1) * size_t(samples + 1);
      // Any cell the load forgets keeps -777 and shows up as wrong. The old cube also has 1000
      // cells too many, so its size has to be corrected as well.
      if (!fresh) Volume3D.Cube3DData.Cells.assign(cellCount + 1000, int16_t(-777));
      Cube3DFileRecipe recipe;
      recipe.ensembles = ensembles;
      recipe.samples = samples;
      recipe.direction = c.alongX ? "X" : "y";
      recipe.constant = c.alongX ? "Y" : "x";
      recipe.sample = value;
      const std::string file = Write3DFile(project, "RAGGED", recipe);
      Load3DLineMemo memo;
      ASSERT_FALSE(LoadPrimary(file, &memo));
      const TCube3D& cube = Volume3D.Cube3DData;
      ASSERT_EQ(cube.Cells.size(), cellCount);
      int first = 1;  // trace of the line's first record
      std::vector<int> lineFirst;
      for (int len : lengths) {
        lineFirst.push_back(first);
        first += len;
      }
      int wrong = 0;
      // The loops start at 0 so that the border is checked too; it must be zero even over an old
      // cube.
      for (int i = 0; i <= longest; ++i) {
        for (int j = 0; j <= lines; ++j) {
          for (int k = 0; k <= samples; ++k) {
            const bool reached = i >= 1 && j >= 1 && k >= 1 && i <= lengths[size_t(j - 1)];
            const float v = reached ? value(lineFirst[size_t(j - 1)] + i - 1, k) : 0.0f;
            // The limits are symmetric, so the lowest cell value is -32767 and not -32768.
            const int16_t want = int16_t(std::clamp(v, -32767.0f, 32767.0f));
            // i runs along the line and j across the lines. For lines along y the position in the
            // line is therefore the second index of the cube.
            const int16_t got = c.alongX ? cube.At(i, j, k) : cube.At(j, i, k);
            // Every mismatch is counted, but only the first five are printed, to keep the output
            // readable when a whole line is off.
            if (got != want && ++wrong <= 5) ADD_FAILURE() << "cell " << i << ", " << j << ", " << k << ": " << got;
          }
        }
      }
      EXPECT_EQ(wrong, 0);
      // The warning must appear when one trace is clipped and stay away otherwise, whichever trace
      // it was.
      EXPECT_EQ(prompter->sawText(clipText), hot > 0);
      EXPECT_EQ(prompter->sawText(smallText), c.small);
      EXPECT_EQ(memo.lines.back(), "100 % finished");
    }
  }
}

TEST_F(CubeLoaderTest, NumpyWrittenFileGivesTheSameCubeInBothOrientations) {
  for (const char* orient : {"x", "y"}) {
    SCOPED_TRACE(orient);
    ResetProgramState();
    project.MakeCurrentProject();
    // The header of the file the script writes: 4 lines x 6 traces x 7 samples.
    Cube3DFileRecipe recipe;
    recipe.ensembles = LinesOf({6, 6, 6, 6});
    recipe.samples = 7;
    recipe.direction = orient[0] == 'x' ? "X" : "y";
    recipe.constant = orient[0] == 'x' ? "Y" : "x";
    // This call supplies the header that goes with the data; the script is then given the same
    // path and also writes the cube it expects.
    const std::string file = Write3DFile(project, "NUMPY", recipe);
    const auto expected = project.root() / "expected.bin";
    const ScriptResult r = RunTestScript("cube_oracle.py", {"write3d", file, expected.string(), orient});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_FALSE(LoadPrimary(file));
    const std::vector<char> want = ReadBytes(expected);
    const TCube3D& c = Volume3D.Cube3DData;
    // Two bytes per cell, border included: 7 x 5 x 8 = 280 cells make 560 bytes in either
    // orientation.
    ASSERT_EQ(want.size(), c.Cells.size() * 2);
    for (size_t i = 0; i < c.Cells.size(); ++i) {
      int16_t w = 0;
      // Copying the two bytes avoids reading a char buffer through a pointer of another type.
      std::memcpy(&w, want.data() + 2 * i, 2);
      ASSERT_EQ(c.Cells[i], w) << "cell " << i;
    }
    EXPECT_EQ(Volume3D.CubeNX, orient[0] == 'x' ? 6 : 4);
    EXPECT_EQ(Volume3D.CubeNY, orient[0] == 'x' ? 4 : 6);
  }
}

TEST_F(CubeLoaderTest, GeometryFollowsTheAxesAndLineIncrementZeroIsRewritten) {
  Cube3DFileRecipe recipe;
  recipe.ensembles = LinesOf({4, 4, 4});
  // Zero would put all lines at the same place, so the load replaces it by the trace increment of
  // 0.25.
  recipe.lineIncrement = 0;
  recipe.traceIncrement = 0.25f;
  recipe.direction = "y";
  recipe.constant = "x";
  const std::string file = Write3DFile(project, "GEOM", recipe);
  ASSERT_FALSE(LoadPrimary(file));
  EXPECT_TRUE(prompter->sawText("attention - profile increment = 0 - was set to traceincrement"));
  // Lines along y: x runs across the lines.
  EXPECT_EQ(Volume3D.CubeNX, 3);
  EXPECT_EQ(Volume3D.CubeNY, 4);
  EXPECT_DOUBLE_EQ(Volume3D.CubeXStart, 10.0);
  EXPECT_DOUBLE_EQ(Volume3D.CubeYStart, 20.0);
  EXPECT_FLOAT_EQ(Volume3D.CubeXIncrement, 0.25f);
  // Three lines from 10 at the replaced increment: 10 + 2 * 0.25.
  EXPECT_DOUBLE_EQ(Volume3D.CubeXEnd, 10.5);
  // Five samples at 0.5 end at 4 * 0.5.
  EXPECT_DOUBLE_EQ(Volume3D.CubeZEnd, 2.0);
  EXPECT_EQ(Volume3D.CubeXMax, 3);
  EXPECT_DOUBLE_EQ(Volume3D.RasterYOrigin, 20.0);
  // The header file holds the new increment.
  ResetProgramState();
  // The state has just been reset, so the increment checked below can only come from the header on
  // disk.
  Files.HeaderFileName = HeaderFileNameFromDataName(file);
  ReadParameterFile(1, 1, 0);
  EXPECT_FLOAT_EQ(Profile.LineIncrement, 0.25f);
}

TEST_F(CubeLoaderTest, ValuesRoundHalfToEvenClipAndWarn) {
  struct Case {
    float value;
    int16_t cell;
    const char* warning;
  };
  const char* kClip =
      "warning - datavalues > 32767 found - clipping has been done - please decrase data values using arithmetic "
      "function multiplication";
  const char* kSmall =
      "warning - all datavalues < 10 - data resolution in 3D is very small - please increase data values using "
      "arithmetic function multiplication";
  // Ties go to the even neighbour: 2.5 gives 2, -3.5 gives -4 and 1234.5 gives 1234. The last
  // value is neither small nor clipped, so it must load without a message.
  for (const Case& c : std::vector<Case>{{2.5f, 2, kSmall}, {-3.5f, -4, kSmall}, {40000, 32767, kClip},
                                         {-40000, -32767, kClip}, {1234.5f, 1234, nullptr}}) {
    SCOPED_TRACE(c.value);
    ResetProgramState();
    project.MakeCurrentProject();
    prompter->clear();
    Cube3DFileRecipe recipe;
    recipe.ensembles = LinesOf({2, 2});
    // All samples are alike, so one cell stands for the whole cube and the small-data warning
    // depends on this value alone.
    recipe.sample = [&](int, int) { return c.value; };
    ASSERT_FALSE(LoadPrimary(Write3DFile(project, "VALUES", recipe)));
    EXPECT_EQ(Volume3D.Cube3DData.At(1, 1, 1), c.cell);
    if (c.warning) {
      EXPECT_TRUE(prompter->sawText(c.warning));
    } else {
      EXPECT_TRUE(prompter->shown.empty());
    }
  }
}

// Whole traces go into the cells at once, straight from the stored singles
// where they can; every cell is still what the per-sample rule gives for the
// sample the trace reader returns (ties to even, clipping, stored NaN and
// infinities as 0), in every lane position, and so are the warnings.
TEST_F(CubeLoaderTest, WholeTraceCellsFollowThePerSampleRule) {
  const float inf = std::numeric_limits<float>::infinity();
  // The values sit around the borders of the rule: ties of both signs, both sides of 32767 and of
  // 10, a negative zero, a very small number and those that are not finite.
  const std::vector<float> values = {0.5f,     1.5f,      2.5f,     -0.5f,    -2.5f,    3.49999f, 32766.5f,
                                     -32766.5f, 32767.0f, 32767.4f, 32767.5f, -32768.0f, 40000.0f, -1e9f,
                                     inf,      -inf,      std::nanf(""), 1e-35f, -0.0f,   10.0f,    10.5f,
                                     -10.5f,   1234.5f,   -1235.5f, 7.0f,     0.25f,    -0.75f,   99.5f};
  struct Case {
    int formatCode, option;
    bool large;  // the values over 10 in magnitude are written
  } cases[] = {{3, 0, true}, {1, 0, true}, {2, 0, true}, {3, 1, true}, {3, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.formatCode) + " option " + std::to_string(c.option) +
                 (c.large ? "" : " small values"));
    ResetProgramState();
    project.MakeCurrentProject();
    prompter->clear();
    Cube3DFileRecipe recipe;
    recipe.ensembles = LinesOf({3, 3});
    recipe.samples = 37;  // four vectors of eight and a tail
    recipe.formatCode = c.formatCode;
    recipe.sample = [&](int t, int s) {
      // 37 samples run through all 28 values in each trace, and each trace starts five further on:
      // trace 1 with 3.49999, trace 2 with 32767.5. The same value so meets different positions in
      // a vector of eight.
      const float v = values[size_t(s - 1 + 5 * t) % values.size()];
      // Written as a negated comparison so that NaN is kept: it compares false with everything and
      // would fail a test for <= 10.
      return c.large || !(std::fabs(v) > 10.0f) ? v : 3.0f;
    };
    const std::string file = Write3DFile(project, "CELLS", recipe);
    // The samples as the trace reader returns them.
    std::vector<std::vector<float>> read;
    {
      // The expectation is built from what the reader returns, so whatever a format code does to
      // the numbers in storage is part of it. The reader's file object goes out of scope before
      // the load opens the same file.
      RecordFile f;
      ASSERT_TRUE(OpenTraceFileForReading(f, file));
      for (int t = 1; t <= 6; ++t) {
        ASSERT_TRUE(ReadTraceRecord(f, TraceData, 37));
        // TraceData is filled from index 1, so samples 1 to 37 are copied.
        read.emplace_back(TraceData.begin() + 1, TraceData.begin() + 38);
      }
    }
    Volume3D.Processing3DOptions[0] = c.option;
    ASSERT_FALSE(LoadPrimary(file));
    bool clipped = false, allSmall = true;
    for (int t = 1; t <= 6; ++t) {
      for (int s = 1; s <= 37; ++s) {
        float x = read[size_t(t - 1)][size_t(s - 1)];
        // Option 1 loads absolute values, and the sign is dropped before the limit is applied.
        if (c.option == 1) x = std::fabs(x);
        if (std::fabs(x) > 32767.0f) {
          x = SignOfSingle(x) * 32767.0f;
          clipped = true;
        }
        // Tested after clipping and with a strict comparison, so 10 itself still counts as small.
        if (std::fabs(x) > 10.0f) allSmall = false;
        // lrint follows the current rounding mode, which by default sends ties to the even number.
        const int16_t want = int16_t(std::lrint(x));
        // With three traces to a line, trace 5 is cell (2, 2).
        EXPECT_EQ(Volume3D.Cube3DData.At((t - 1) % 3 + 1, (t - 1) / 3 + 1, s), want) << "trace " << t << " sample " << s;
      }
    }
    // Checks the test data themselves: clipping must really occur in the cases with large values,
    // except for code 2, whose samples come back within the limit.
    EXPECT_EQ(clipped, c.formatCode != 2 && c.large);
    EXPECT_EQ(prompter->sawText("warning - datavalues > 32767 found - clipping has been done - please decrase data "
                                "values using arithmetic function multiplication"),
              clipped);
    EXPECT_EQ(prompter->sawText("warning - all datavalues < 10 - data resolution in 3D is very small - please "
                                "increase data values using arithmetic function multiplication"),
              allSmall);
  }
}

TEST_F(CubeLoaderTest, EnvelopeOptionMatchesScipyHilbertOfThePaddedTrace) {
  Cube3DFileRecipe recipe;
  recipe.ensembles = LinesOf({3, 3});
  recipe.samples = 50;  // padded to 64
  recipe.timeIncrement = 0.8f;
  recipe.sample = [](int t, int s) {
    // Trace 4 is lifted by 34000. An envelope is at least as large as its trace, so it passes
    // 32767 and the clipping is compared too.
    return float(3000.0 * std::sin(0.35 * s + t) * std::exp(-0.002 * (s - 20) * (s - 20)) + (t == 4 ? 34000 : 0));
  };
  const std::string file = Write3DFile(project, "ENV", recipe);
  Volume3D.Processing3DOptions[0] = 2;
  ASSERT_FALSE(LoadPrimary(file));
  std::vector<float> traces;
  std::vector<int16_t> cells;
  for (int t = 1; t <= 6; ++t) {
    const int i = (t - 1) % 3 + 1, j = (t - 1) / 3 + 1;
    for (int s = 1; s <= 50; ++s) {
      // Samples and cells are collected in the same order, trace by trace, so the script can pair
      // 300 values by position.
      traces.push_back(recipe.sample(t, s));
      cells.push_back(Volume3D.Cube3DData.At(i, j, s));
    }
  }
  const auto in = project.root() / "traces.f32", out = project.root() / "cube.i16";
  WriteBytes(in, traces.data(), traces.size() * 4);
  WriteBytes(out, cells.data(), cells.size() * 2);
  const ScriptResult r = RunTestScript("cube_oracle.py", {"envelope", in.string(), out.string(), "50"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(CubeLoaderTest, AbsoluteValuesOptionAndOverlayMerge) {
  Cube3DFileRecipe recipe;
  recipe.ensembles = LinesOf({2, 2});
  recipe.sample = [](int, int) { return -100.0f; };
  const std::string first = Write3DFile(project, "FIRST", recipe);
  Volume3D.Processing3DOptions[0] = 1;
  ASSERT_FALSE(LoadPrimary(first));
  EXPECT_EQ(Volume3D.Cube3DData.At(1, 1, 1), 100);

  recipe.sample = [](int, int) { return -51.0f; };
  const std::string second = Write3DFile(project, "SECOND", recipe);
  struct Case {
    int option;
    bool alwaysMax;
    int16_t cell;
  };
  // Half the sum of 100 and -51 is 24.5, which becomes 24. With the maximum chosen, the value of
  // larger magnitude is kept, here 100.
  for (const Case& c : std::vector<Case>{{0, false, 24}, {0, true, 100}, {2, false, 100}}) {
    SCOPED_TRACE(c.option);
    // Each merge overwrites the cell, so the starting value is put back for every case.
    Volume3D.Cube3DData.At(1, 1, 1) = 100;
    Volume3D.Processing3DOptions[1] = c.option;
    Volume3D.OverlayUseAlwaysMaxValue = c.alwaysMax;
    Volume3D.OverlaySecond3DFile = true;
    // The second file is loaded into the cube of the first, which is what makes it a merge. Its
    // option is the entry at index 1, while index 0 belongs to the first file.
    EXPECT_FALSE(LoadSlot(second, 2, Volume3D.Cube3DData));
    if (c.option == 2) {
      // The envelope of a constant trace is not -51; the larger magnitude stays.
      EXPECT_GE(std::abs(Volume3D.Cube3DData.At(1, 1, 1)), 51);
    } else {
      EXPECT_EQ(Volume3D.Cube3DData.At(1, 1, 1), c.cell);
    }
  }
}

TEST_F(CubeLoaderTest, MemoryNeedBeyondEightyPercentOrTheGroupLimitIsRefused) {
  Cube3DFileRecipe recipe;
  recipe.ensembles = LinesOf({4, 4, 4});
  const std::string file = Write3DFile(project, "MEM", recipe);
  // 2 x 5 x 4 x 6 = 240 bytes.
  EXPECT_EQ(Cube3DMemoryNeed(4, 3, 5), 240u);
  struct Case {
    uint64_t total;
    std::optional<uint64_t> limit;
    bool refused;
  };
  // 80 % of 300 is exactly the 240 bytes needed, which still passes; 80 % of 299 is 239.2 and does
  // not. A limit of 200 refuses the load however much memory the machine has.
  for (const Case& c : std::vector<Case>{{300, std::nullopt, false}, {299, std::nullopt, true},
                                         {1ull << 40, 200, true}, {1ull << 40, 1ull << 20, false}}) {
    SCOPED_TRACE(c.total);
    ScopedFakeSystemInfo machine;
    machine->total = c.total;
    machine->limit = c.limit;
    prompter->clear();
    Load3DLineMemo memo;
    EXPECT_EQ(LoadPrimary(file, &memo), c.refused);
    // The need is given in whole kilobytes, so 240 bytes read as 0.
    EXPECT_EQ(prompter->sawText("needed memory of 0 kybte exceeds 80 % of physical memory - use 2D-filter compress "
                                "for 3D-dataset"),
              c.refused);
    ASSERT_FALSE(memo.lines.empty());
  }
}

TEST_F(CubeLoaderTest, RescaleKeepsTheLastSampleOfEachGroupAndCancelAborts) {
  Cube3DFileRecipe recipe;
  recipe.ensembles = LinesOf({2});
  recipe.samples = 5000;
  recipe.formatCode = 1;
  // Each sample holds its own number, so a cell tells directly which sample it was taken from.
  recipe.sample = [](int, int s) { return float(s); };
  const std::string file = Write3DFile(project, "LONG", recipe);
  RecordingServices services;
  ScopedServices scope(&services);
  services.rescale = true;
  ASSERT_FALSE(LoadPrimary(file));
  EXPECT_EQ(services.queries, 1);
  // 5000 samples are grouped by 3, which leaves 1666 whole groups; the last two samples are
  // dropped. The time increment grows from 0.5 to 1.5 to match.
  EXPECT_EQ(Volume3D.RescaleFactorZ, 3);
  EXPECT_EQ(Volume3D.CubeNZ, 1666);
  EXPECT_FLOAT_EQ(Volume3D.CubeZIncrement, 1.5f);
  EXPECT_EQ(Volume3D.Cube3DData.At(1, 1, 1), 3);
  // Cell k takes sample 3k: cell 1 holds 3 and cell 1666 holds 4998.
  EXPECT_EQ(Volume3D.Cube3DData.At(2, 1, 1666), 4998);
  // The answer is used up by the load, so a later file cannot be rescaled without asking.
  EXPECT_FALSE(QueryResults.Max3DRescaleChosen);

  // Now neither choice is made, which counts as a cancel.
  services.rescale = false;
  EXPECT_TRUE(LoadPrimary(file));
}

TEST_F(CubeLoaderTest, SecondFileOfOtherSamplesIsRefusedAndOfOtherTracesGoesToAdjustment) {
  Cube3DFileRecipe recipe;
  recipe.ensembles = LinesOf({3, 3});
  ASSERT_FALSE(LoadPrimary(Write3DFile(project, "PRIMARY", recipe)));
  // Installed only after the first file, so the counts belong to the second file alone.
  RecordingServices services;
  ScopedServices scope(&services);

  recipe.samples = 6;
  const std::string samples = Write3DFile(project, "SAMPLES", recipe);
  recipe.samples = 5;
  recipe.ensembles = LinesOf({4, 4});
  const std::string traces = Write3DFile(project, "TRACES", recipe);

  // 6 samples against 5 cannot be shown together. The second view is switched off and the sizes of
  // the first file stay in force.
  EXPECT_TRUE(LoadSlot(samples, 2, Volume3D.Cube3DData2));
  EXPECT_TRUE(prompter->sawText("second line must have the same number of samples"));
  EXPECT_EQ(services.secondViewOff, 1);
  EXPECT_EQ(Volume3D.Max3DPointsX, 3);

  // The answer is queued before the load, which asks for a processing label and hands it on to the
  // adjustment.
  prompter->inputs.push_back("07");
  // Lines of 4 traces against 3 are no reason for refusal: the load succeeds and starts the
  // adjustment.
  EXPECT_FALSE(LoadSlot(traces, 2, Volume3D.Cube3DData2));
  EXPECT_TRUE(Volume3D.AdjustStartedOnLoad);
  EXPECT_EQ(services.adjustmentLabel, "07");
}

TEST_F(CubeLoaderTest, ProjectReconstructLeavesOnlyMarksInTheCube) {
  Cube3DFileRecipe recipe;
  recipe.ensembles = LinesOf({2, 2});
  const std::string file = Write3DFile(project, "RECON", recipe);
  ASSERT_FALSE(LoadPrimary(file));
  int amax = 0;
  // Remembers the largest magnitude of the plain cube, from which the height of the marks is
  // derived below.
  for (int16_t v : Volume3D.Cube3DData.Cells) amax = std::max(amax, std::abs(int(v)));
  ASSERT_GT(amax, 0);

  Volume3D.Processing3DOptions[0] = 4;
  Volume3D.ReconstructParameters[1].NominalFrequency = 0;
  const CubeCells before = Volume3D.Cube3DData.Cells;
  // A frequency of 0 gives a message but does not fail the load; the cube then holds the plain
  // data, as before.
  ASSERT_FALSE(LoadPrimary(file));
  EXPECT_TRUE(prompter->sawText("nominal frequency <= 0"));
  EXPECT_EQ(Volume3D.Cube3DData.Cells, before);

  Volume3D.ReconstructParameters[1] = {};
  Volume3D.ReconstructParameters[1].NominalFrequency = 100;
  Volume3D.ReconstructParameters[1].Velocity = 0.1f;
  Volume3D.ReconstructParameters[1].ThresholdFactor1 = 1.5f;
  Volume3D.ReconstructParameters[1].ThresholdFactor2 = 2;
  Volume3D.ReconstructParameters[1].CellSize = 1;
  ASSERT_FALSE(LoadPrimary(file));
  // The largest sample is 405, the fifth of trace 4, so a mark is 0.8 * 405 = 324.
  const int16_t mark = int16_t(std::nearbyint(0.8f * float(amax)));
  for (int16_t v : Volume3D.Cube3DData.Cells) EXPECT_TRUE(v == 0 || v == mark) << v;
}

namespace {

// The stream is closed on return, so the text is complete on disk before a load reads it. An
// existing file is replaced.
void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p);
  out << text;
}

}  // namespace

TEST_F(CubeLoaderTest, DuroGridReadsBesideTheDescriptionAndScalesSmallValues) {
  const auto dir = project.root() / "work";
  std::filesystem::create_directories(dir);
  // nx 2, ny 2, nz 3: columns of 3 points, x fastest; the last line is missing.
  WriteText(dir / "grid.hd", "1\ngrid.txt\n0 1 0 1 5 0 0\n2 2 3\n1 1 0.5\n");
  std::string points;
  // Eleven of the twelve points are written, with values from 0.01 to 0.11 that would all round to
  // 0 without a scale factor.
  for (int n = 1; n <= 11; ++n) points += "0 0 0 " + std::to_string(n * 0.01) + "\n";
  WriteText(dir / "grid.txt", points);
  const std::string data = (dir / "grid.txt").string();
  ASSERT_FALSE(LoadPrimary(data, nullptr, 1));
  EXPECT_EQ(Volume3D.Cube3DFileNames[1], data);
  EXPECT_FLOAT_EQ(Volume3D.Cube3DValueFactor[1], 1000.0f);
  EXPECT_FLOAT_EQ(Volume3D.Cube3DZTop[1], 5.0f);
  EXPECT_EQ(Volume3D.CubeNX, 2);
  EXPECT_EQ(Volume3D.CubeNY, 2);
  EXPECT_EQ(Volume3D.Cube3DData.At(1, 1, 1), 10);
  // Points fill a column downwards before x moves on, so column (2, 1) starts with point 4: 0.04 *
  // 1000 = 40.
  EXPECT_EQ(Volume3D.Cube3DData.At(2, 1, 1), 40);
  EXPECT_EQ(Volume3D.Cube3DData.At(2, 2, 2), 110);
  // This is the twelfth point, the one the file does not have, and it stays 0.
  EXPECT_EQ(Volume3D.Cube3DData.At(2, 2, 3), 0);
  EXPECT_EQ(Profile.DataContent, "xyz-data");
  EXPECT_TRUE(std::filesystem::exists(dir / "grid.PAR"));
}

TEST_F(CubeLoaderTest, DuroDescriptionsThatWouldHarmOrCannotSizeAreRefused) {
  const auto dir = project.root() / "work";
  std::filesystem::create_directories(dir);
  WriteText(dir / "pts.PAR", "0 0 0 1\n");
  struct Case {
    const char* name;
    std::string description;
  };
  // The first description names pts.PAR as its data, which is also the name the new header would
  // get. The others give a grid without any points along y, a negative number of samples, or end
  // before the sizes.
  for (const Case& c : std::vector<Case>{{"header over the data", "1\npts.PAR\n0 1 0 1 0 0\n1 1 1\n1 1 1\n"},
                                         {"no points along y", "1\npts.txt\n0 1 0 1 0 0\n2 0 3\n1 1 1\n"},
                                         {"negative samples", "3\npts.txt\n0 1 0 1 0 0\n2 2 -3\n1 1 1\n"},
                                         {"too short", "1\npts.txt\n"}}) {
    SCOPED_TRACE(c.name);
    prompter->clear();
    WriteText(dir / "bad.hd", c.description);
    EXPECT_TRUE(LoadPrimary((dir / "bad.txt").string(), nullptr, 1));
    EXPECT_TRUE(prompter->sawText("error during reading file"));
  }
  // The data must have survived, so the refusal has to come before the header is written.
  std::ifstream kept(dir / "pts.PAR");
  std::string line;
  std::getline(kept, line);
  EXPECT_EQ(line, "0 0 0 1");
}

TEST_F(CubeLoaderTest, DuroScatteredPointsMatchNumpyBruteForce) {
  const auto dir = project.root() / "work";
  std::filesystem::create_directories(dir);
  const auto hd = dir / "scat.hd", pts = dir / "scat.txt";
  // Scattered: 3 x 2 x 4 nodes from 12 points, one of them exactly on a node.
  WriteText(hd, "3\nscat.txt\n0 2 0 1 0.5 0\n3 2 4\n1 1 0.25\n");
  std::string text;
  for (int p = 0; p < 23; ++p) {
    // Some points fall beyond the last node: point 2 has y = 1.22 where the nodes end at 1, and
    // point 6 has z = 1.28 where they end at 1.25.
    const double x = std::fmod(p * 0.37, 2.2), y = std::fmod(p * 0.61, 1.3), z = 0.5 + std::fmod(p * 0.13, 0.9);
    const double v = 400 * std::sin(p * 1.7) + 20;
    text += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " " + std::to_string(v) + "\n";
  }
  text += "1 1 0.75 333\n";  // on node (2, 2, 2); 24 points in all
  WriteText(pts, text);
  // The file named here need not exist: the description beside it, with the same base name, points
  // to scat.txt.
  ASSERT_FALSE(LoadPrimary((dir / "scat.dat").string(), nullptr, 1));
  // A point on a node gives its own value, unmixed with its neighbours. Its z index is (0.75 -
  // 0.5) / 0.25 + 1 = 2.
  EXPECT_EQ(Volume3D.Cube3DData.At(2, 2, 2), 333);
  const auto out = project.root() / "scat.i16";
  WriteBytes(out, Volume3D.Cube3DData.Cells.data(), Volume3D.Cube3DData.Cells.size() * 2);
  const ScriptResult r = RunTestScript("cube_oracle.py", {"scattered", hd.string(), pts.string(), out.string(), "1"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(CubeLoaderTest, EnvelopeSlicesAreFilteredPlaneByPlaneWithClampedValues) {
  Cube3DFileRecipe recipe;
  recipe.ensembles = LinesOf({3, 3, 3});
  recipe.samples = 2;
  // One spike in the middle of the first plane.
  recipe.sample = [](int t, int s) { return s == 1 && t == 5 ? 30000.0f : 20.0f; };
  const std::string file = Write3DFile(project, "SLICES", recipe);
  ASSERT_FALSE(LoadPrimary(file));
  RecordingServices services;
  ScopedServices scope(&services);
  services.sliceFilters = true;
  // The filter is switched on after the first load, so it acts on the second cube only.
  Volume3D.LoadFilters.MedianFilter = true;
  Volume3D.LoadFilters.FilterSize = 2;
  ASSERT_FALSE(LoadSlot(file, 2, Volume3D.Cube3DData2));
  // The median of one spike among values of 20 is 20; an average would have left a trace of the
  // 30000.
  EXPECT_EQ(Volume3D.Cube3DData2.At(2, 2, 1), 20);
  EXPECT_EQ(Volume3D.Cube3DData2.At(2, 2, 2), 20);
}

TEST_F(CubeLoaderTest, SubdividedLinesLoadOnePartAtATime) {
  Cube3DFileRecipe recipe;
  recipe.ensembles = LinesOf({5000});
  recipe.samples = 2;
  recipe.traceIncrement = 0.5f;
  recipe.sample = [](int t, int) { return float(t % 30000); };
  const std::string file = Write3DFile(project, "PARTS", recipe);
  RecordingServices services;
  ScopedServices scope(&services);
  services.subdivide = true;
  ASSERT_FALSE(LoadPrimary(file));
  // 5000 traces are cut into three parts of 1666.
  EXPECT_EQ(Volume3D.SubdivisionCount, 3);
  EXPECT_EQ(Volume3D.CubeNX, 1666);
  EXPECT_EQ(Volume3D.Cube3DData.At(1666, 1, 1), 1666);
  EXPECT_DOUBLE_EQ(Volume3D.CubeXStart, 10.0);

  Volume3D.CurrentSubdivision = 2;
  ASSERT_FALSE(LoadSlot(file, 1, Volume3D.Cube3DData, true));
  EXPECT_EQ(services.queries, 1);  // the next part asks nothing
  // Part 2 goes on where part 1 ended, with traces 1667 to 3332 in cells 1 to 1666, and its start
  // moves by 1666 * 0.5 to 843.
  EXPECT_EQ(Volume3D.Cube3DData.At(1, 1, 1), 1667);
  EXPECT_EQ(Volume3D.Cube3DData.At(1666, 1, 2), 3332);
  EXPECT_DOUBLE_EQ(Volume3D.CubeXStart, 10.0 + 1666 * 0.5);
}

TEST_F(CubeLoaderTest, SquareValuesOverTheWholeCube) {
  Cube3DFileRecipe recipe;
  recipe.ensembles = LinesOf({3});
  recipe.samples = 1;
  recipe.sample = [](int t, int) { return t == 1 ? 100.0f : t == 2 ? 50.0f : -100.0f; };
  const std::string file = Write3DFile(project, "SQUARE", recipe);
  Volume3D.LoadFilters.SquareAmplitudes = true;
  ASSERT_FALSE(LoadPrimary(file));
  const TCube3D& c = Volume3D.Cube3DData;
  // A value is multiplied by its magnitude and divided by the largest one, so the sign is kept: 50
  // * 50 / 100 = 25, and -100 stays -100. The outer parentheses keep the commas in the braces from
  // being read as macro arguments.
  EXPECT_EQ(std::vector<int16_t>({c.At(1, 1, 1), c.At(2, 1, 1), c.At(3, 1, 1)}), (std::vector<int16_t>{100, 25, -100}));
  // Squared to the mean (about 6673) the strong value passes the limit of 32000.
  Volume3D.LoadFilters.SquareAmplitudesUseMean = true;
  recipe.sample = [](int t, int) { return t == 1 ? 20000.0f : 10.0f; };
  prompter->clear();
  ASSERT_FALSE(LoadPrimary(Write3DFile(project, "SQUARE", recipe)));
  // 20000 * 20000 / 6673 is about 59940, which is held to 32000. c refers to the cube itself and
  // so shows the second load.
  EXPECT_EQ(c.At(1, 1, 1), 32000);
  EXPECT_TRUE(prompter->sawText("warning - datavalues > 32767 found - clipping has been done - please decrase data "
                                "values using arithmetic function multiplication"));
}
