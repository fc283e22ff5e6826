// The cut filters: neighbourhoods against scipy, and the small cases where
// ties, borders and limits decide.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "CubeTestSupport.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "volume3d/display/CutFilters.h"
#include "volume3d/display/CutGrid.h"

namespace {

// The values are listed column by column: with 7 rows, index 7 is column 2, row 1. There must be
// columns * rows of them. The reset drops what the previous case left, so the grids are ensured
// again before cells are written.
void SetGrid(int columns, int rows, const std::vector<int32_t>& values) {
  ResetProgramState();
  EnsureCutGrids();
  Cut3D.CutColumns = columns;
  Cut3D.CutRows = rows;
  for (int c = 1; c <= columns; ++c)
    for (int r = 1; r <= rows; ++r) CutGridAt(c, r) = values[size_t((c - 1) * rows + (r - 1))];
}

// Reads the cut back in the order SetGrid takes it, so a result can be compared directly with a
// list or written out beside the input.
std::vector<int32_t> Grid() {
  std::vector<int32_t> out;
  for (int c = 1; c <= Cut3D.CutColumns; ++c)
    for (int r = 1; r <= Cut3D.CutRows; ++r) out.push_back(CutGridAt(c, r));
  return out;
}

}  // namespace

TEST(CutFilters, NeighbourhoodFiltersMatchScipyGenericFilter) {
  const auto folder = UniqueTempPath("cutfilters");
  std::filesystem::create_directories(folder);
  const int columns = 9, rows = 7;
  // The fixed seed repeats the same grid from run to run, so a failure can be reproduced.
  std::mt19937 rng(3);
  std::uniform_int_distribution<int32_t> value(-40, 40);  // small range: many ties in magnitude
  std::vector<int32_t> input(size_t(columns * rows));
  for (auto& v : input) v = value(rng);
  const auto in = folder / "in.i32", out = folder / "out.i32";
  cubetest::WriteBytes(in, input.data(), input.size() * 4);
  // The types are 0 for median, 1 for dilation and 2 for erosion. Kind 0, which works along lines,
  // is left to the small cases below.
  for (int type = 0; type <= 2; ++type) {
    for (int kind = 1; kind <= 3; ++kind) {
      SCOPED_TRACE(type * 10 + kind);
      // FilterCutGrid changes the grid in place, so the input has to be set again for each
      // combination.
      SetGrid(columns, rows, input);
      FilterCutGrid(type, kind);
      const std::vector<int32_t> got = Grid();
      cubetest::WriteBytes(out, got.data(), got.size() * 4);
      // The script gets the input and our result with the shape and the filter, and reports a
      // mismatch by its exit code.
      const ScriptResult r = RunTestScript("cube_oracle.py", {"filter", in.string(), out.string(),
                                                              std::to_string(columns), std::to_string(rows),
                                                              std::to_string(type), std::to_string(kind)});
      EXPECT_EQ(r.exitCode, 0) << r.output;
    }
  }
  std::filesystem::remove_all(folder);
}

TEST(CutFilters, SmallCasesOfMedianMorphologyAndLines) {
  struct Case {
    const char* name;
    int columns, rows;
    std::vector<int32_t> in;
    int type, kind;
    std::vector<int32_t> out;
  };
  // Dilation takes the value of largest magnitude with its sign. In {5, -5, 1} the last column
  // sees only -5 and 1 and becomes -5, while the first two meet 5 before the equal -5. The line
  // dilation raises 5 between 100 and 100 but leaves it beside 3.
  const std::vector<Case> cases = {
      {"one point median", 1, 1, {7}, 0, 2, {7}},
      {"one point dilation", 1, 1, {-7}, 1, 3, {-7}},
      {"cross dilation keeps the sign", 3, 1, {10, -50, 20}, 1, 1, {-50, -50, -50}},
      {"cross erosion of that", 3, 1, {-50, -50, -50}, 2, 1, {-50, -50, -50}},
      {"equal magnitudes: first in scan order", 3, 1, {5, -5, 1}, 1, 1, {5, 5, -5}},
      {"even count takes the upper middle", 2, 1, {1, 9}, 0, 1, {9, 9}},
      {"constant stays", 2, 2, {4, 4, 4, 4}, 0, 3, {4, 4, 4, 4}},
      {"line dilation closes a gap", 3, 1, {100, 5, 100}, 1, 0, {100, 100, 100}},
      {"line dilation keeps a step", 3, 1, {100, 5, 3}, 1, 0, {100, 5, 3}},
      {"line erosion removes a peak", 3, 1, {5, 100, -7}, 2, 0, {5, 5, -7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetGrid(c.columns, c.rows, c.in);
    FilterCutGrid(c.type, c.kind);
    EXPECT_EQ(Grid(), c.out);
  }
}

TEST(CutFilters, SharpeningAndSquareValues) {
  struct Case {
    const char* name;
    int columns, rows;
    std::vector<int32_t> in;
    int mode;
    std::vector<int32_t> out;
  };
  // Modes 0 and 1 sharpen, 10 and 11 square. Squaring to the maximum divides by it and keeps the
  // sign: 50 * 50 / 100 = 25, and -100 stays -100.
  const std::vector<Case> cases = {
      {"one point has no gradient", 1, 1, {50}, 0, {0}},
      {"a constant cut becomes zeros", 2, 2, {9, 9, 9, 9}, 1, {0, 0, 0, 0}},
      // G = 10, 15, 20 (mean differences to the neighbours), mean 15: 7, 20,
      // 0, then scaled by 30 / 27 back to the amplitude sum: 8, 22, 0.
      {"values scale with their edge strength", 3, 1, {10, 20, 0}, 0, {8, 22, 0}},
      {"square to the maximum", 3, 1, {100, 50, -100}, 10, {100, 25, -100}},
      {"square to the mean stays within 32000", 2, 1, {30000, 1}, 11, {32000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetGrid(c.columns, c.rows, c.in);
    SharpenOrSquareCutGrid(c.mode);
    EXPECT_EQ(Grid(), c.out);
  }
}

TEST(CutFilters, SharpeningClampsInsteadOfWrapping) {
  // G = 0, 4e9, 4e9 against a mean of 2.67e9: the edge values grow past 32 bits.
  SetGrid(3, 1, {2000000000, 2000000000, -2000000000});
  // Mode 1 counts the largest difference to a neighbour where mode 0 takes the mean, so the middle
  // column has 4e9 and not 2e9. The outer value grows to -2e9 * 4 / 2.67, about -3e9, and must
  // stop at INT32_MIN.
  SharpenOrSquareCutGrid(1);
  EXPECT_EQ(Grid(), (std::vector<int32_t>{0, INT32_MAX, INT32_MIN}));
}
