// The cut geometry and the building of a cut from the cube.
#include <gtest/gtest.h>

#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGeometry.h"
#include "volume3d/display/CutGrid.h"

namespace {

// A cube of nx traces x ny lines x nz samples whose cell (i, j, k) holds
// 100 i + 10 j + k, lines along x unless told.
void MakeCube(int nx, int ny, int nz, bool alongX = true) {
  // The reset comes first, so direction flags, smoothing and tables must be set after MakeCube, or
  // they are lost.
  ResetProgramState();
  Volume3D.Max3DPointsX = nx;
  Volume3D.Max3DPointsY = ny;
  Profile.NumberOfSamples = uint16_t(nz);
  Profile.ProfileDirectionAxis = alongX ? "X" : "Y";
  Profile.ProfileConstantAxis = alongX ? "Y" : "X";
  Profile.TraceIncrement = 0.5f;
  Profile.LineIncrement = 2;
  Profile.TimeIncrement = 0.1f;
  Profile.StartTime = 5;
  Profile.ProfileStart = 100;
  Profile.LinePosition = 200;
  TCube3D& c = Volume3D.Cube3DData;
  // Cells count from 1, so each size is one larger than the number of points. The first index runs
  // along x whatever the line direction: 4 traces and 3 lines along y give Size1 = 4 and Size2 =
  // 5.
  c.Size1 = (alongX ? nx : ny) + 1;
  c.Size2 = (alongX ? ny : nx) + 1;
  c.Size3 = nz + 1;
  c.Cells.assign(size_t(c.Size1) * c.Size2 * c.Size3, 0);
  // The digits name the cell only while j and k stay below 10; in a deeper cube cells (2, 1, 20)
  // and (2, 2, 10) both hold 230.
  for (int i = 1; i < c.Size1; ++i)
    for (int j = 1; j < c.Size2; ++j)
      for (int k = 1; k < c.Size3; ++k) c.At(i, j, k) = int16_t(100 * i + 10 * j + k);
}

void Direction(CutDirection d) {
  // Exactly one flag ends up set. SetupCutGeometry has to run again after a change, because the
  // columns, rows and spacing depend on the direction.
  Volume3D.Show3DXCuts = d == CutDirection::X;
  Volume3D.Show3DYCuts = d == CutDirection::Y;
  Volume3D.Show3DSlices = d == CutDirection::Slice;
}

}  // namespace

TEST(CutGeometry, TableOfDirectionsAndOrientations) {
  // The h values belong to the columns, the v values to the rows, and scrollStart and spacing to
  // the axis across the cuts. An x-cut through lines along x has the 3 lines as columns (step 2
  // from 200) and the 4 traces as cuts (step 0.5 from 100). Turning the lines to y swaps these
  // roles, so the first and fourth rows agree.
  struct Case {
    CutDirection d;
    bool alongX;
    int columns, rows, count;
    double hInc, vInc, hStart, vStart, scrollStart, spacing;
  };
  // 4 traces per line, 3 lines, 6 samples.
  const std::vector<Case> cases = {
      {CutDirection::X, true, 3, 6, 4, 2, 0.1, 200, 5, 100, 0.5},
      {CutDirection::X, false, 4, 6, 3, 0.5, 0.1, 100, 5, 200, 2},
      {CutDirection::Y, true, 4, 6, 3, 0.5, 0.1, 100, 5, 200, 2},
      {CutDirection::Y, false, 3, 6, 4, 2, 0.1, 200, 5, 100, 0.5},
      {CutDirection::Slice, true, 4, 3, 6, 0.5, 2, 100, 200, 5, 0.1},
      {CutDirection::Slice, false, 3, 4, 6, 2, 0.5, 200, 100, 5, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.d) * 10 + c.alongX);
    MakeCube(4, 3, 6, c.alongX);
    Direction(c.d);
    // A value other than 1, so that the check below proves that the setup puts smoothing back to
    // 1.
    Cut3D.CutSmoothing = 7;
    SetupCutGeometry(1);
    EXPECT_EQ(Cut3D.CutColumns, c.columns);
    EXPECT_EQ(Cut3D.CutRows, c.rows);
    EXPECT_EQ(Cut3D.CutCount, c.count);
    // Compared as floats because the increments are assigned from float literals; 0.1f widened to
    // double is not the double 0.1.
    EXPECT_FLOAT_EQ(float(Cut3D.CutHIncrement), float(c.hInc));
    EXPECT_FLOAT_EQ(float(Cut3D.CutVIncrement), float(c.vInc));
    EXPECT_DOUBLE_EQ(Cut3D.CutHStart, c.hStart);
    EXPECT_DOUBLE_EQ(Cut3D.CutVStart, c.vStart);
    EXPECT_DOUBLE_EQ(Cut3D.ScrollStart, c.scrollStart);
    EXPECT_FLOAT_EQ(float(Cut3D.CutSpacing), float(c.spacing));
    EXPECT_DOUBLE_EQ(Cut3D.CutOrigin, c.scrollStart);
    // The last cut lies count - 1 spacings from the first: 100 + 3 * 0.5 = 101.5 in the first
    // case.
    EXPECT_NEAR(Cut3D.ScrollEnd, c.scrollStart + (c.count - 1) * c.spacing, 1e-6);
    // The window starts half a cell before the first point and ends half a cell after the last, so
    // each point sits in the middle of its cell. In the first case x starts at 200 - 1 = 199 and y
    // ends at 5 - 0.05 + 6 * 0.1 = 5.55.
    EXPECT_NEAR(Cut3D.WindowXStart[1], c.hStart - c.hInc / 2, 1e-6);
    EXPECT_NEAR(Cut3D.WindowYEnd[1], c.vStart - c.vInc / 2 + c.rows * c.vInc, 1e-5);
    EXPECT_EQ(Cut3D.CutSmoothing, 1);
    EXPECT_EQ(Cut3D.CutInterpolH, c.d == CutDirection::Slice ? 4 : 1);
  }
}

TEST(CutGeometry, DuroSlicesRunDownwardFromTheTop) {
  MakeCube(2, 2, 5);
  Volume3D.Cube3DFileKinds[1] = 1;
  // The expected start 12 is StartTime 5 plus this top of 7. The spacing turns negative, so the
  // fifth slice lies at 11.6, and ScrollEnd is smaller than ScrollStart.
  Volume3D.Cube3DZTop[1] = 7;
  Direction(CutDirection::Slice);
  SetupCutGeometry(1);
  EXPECT_FLOAT_EQ(float(Cut3D.CutSpacing), -0.1f);
  EXPECT_DOUBLE_EQ(Cut3D.ScrollStart, 12.0);
  EXPECT_NEAR(Cut3D.ScrollEnd, 12.0 - 4 * 0.1, 1e-6);
}

TEST(CutGeometry, StartStepLimitsTheWindowsToTwentyFive) {
  struct Case {
    int count, step, windows;
  };
  // The rows agree with a step of count / 25 rounded up and a window count of count / step rounded
  // down: 2048 / 25 = 81.92 gives 82, and 2048 / 82 = 24.98 gives 24.
  for (const Case& c : std::vector<Case>{{25, 1, 25}, {26, 2, 13}, {2048, 82, 24}}) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(StartCutStep(c.count, true), c.step);
    EXPECT_EQ(StartCutStep(c.count, false), 1);
    // The scroll state is filled by hand, without a cube. With spacing 1 from position 1,
    // positions and cut numbers are the same.
    Cut3D.CutStep = c.step;
    Cut3D.CutSpacing = 1;
    Cut3D.ScrollStart = Cut3D.CutOrigin = 1;
    Cut3D.ScrollEnd = c.count;
    Cut3D.CutCount = c.count;
    EXPECT_EQ(CutWindowCount(), c.windows);
  }
}

TEST(CutGeometry, AveragesTruncateAndStopAtTheCubeEnds) {
  MakeCube(3, 2, 2);
  Direction(CutDirection::X);
  SetupCutGeometry(1);
  // x-cut n: cube [n][c][r]; set trace 1 = 3, trace 2 = 4 (negated below).
  for (int sign : {1, -1}) {
    for (int j = 1; j <= 2; ++j)
      for (int k = 1; k <= 2; ++k) {
        Volume3D.Cube3DData.At(1, j, k) = int16_t(3 * sign);
        Volume3D.Cube3DData.At(2, j, k) = int16_t(4 * sign);
        // The large value in cut 3 would show at once if the average took in one cut too many.
        Volume3D.Cube3DData.At(3, j, k) = int16_t(1000 * sign);
      }
    Cut3D.CutSmoothing = 2;  // cut 1 averages cuts 1 and 2 only
    BuildCutGrid(Volume3D.Cube3DData, 1);
    // The sum 7 over 2 cuts truncates towards zero, to 3 and, for the negated cube, to -3;
    // rounding down would give -4. The divisor is the number of cuts that exist, since cut 0 is
    // left out.
    EXPECT_EQ(CutGridAt(1, 1), 3 * sign);
    EXPECT_EQ(CutGridAt(2, 2), 3 * sign);
    // The point value keeps the fraction that the integer grid drops.
    EXPECT_FLOAT_EQ(GetCutPointValue(1, 1, 1, 1), 3.5f * sign);
  }
  Cut3D.CutSmoothing = 1;
  BuildCutGrid(Volume3D.Cube3DData, 3);
  // The cube still holds the negated values of the loop's second pass.
  EXPECT_EQ(CutGridAt(2, 1), -1000);
  EXPECT_EQ(GetCutPointValue(3, 3, 1, 1), 0.0f);  // column beyond the cut
}

TEST(CutGeometry, CutsOfEachDirectionReproduceTheCubeWithSmoothingOne) {
  for (CutDirection d : {CutDirection::X, CutDirection::Y, CutDirection::Slice}) {
    MakeCube(4, 3, 5);
    Direction(d);
    SetupCutGeometry(1);
    const int n = 2;
    BuildCutGrid(Volume3D.Cube3DData, n);
    for (int c = 1; c <= Cut3D.CutColumns; ++c)
      for (int r = 1; r <= Cut3D.CutRows; ++r) {
        // The cut number takes the place of the index across the cut, and column and row fill the
        // other two in order. Column 3, row 4 of y-cut 2 is cell (3, 2, 4), which holds 324.
        const int i = d == CutDirection::X ? n : c;
        const int j = d == CutDirection::X ? c : d == CutDirection::Y ? n : r;
        const int k = d == CutDirection::Slice ? n : r;
        ASSERT_EQ(CutGridAt(c, r), 100 * i + 10 * j + k) << int(d) << " " << c << " " << r;
      }
  }
}

TEST(CutGeometry, AutoScaleMakesTheRangeSymmetric) {
  ResetProgramState();
  // The grid is written by hand here instead of by BuildCutGrid, so it must be allocated before
  // the first CutGridAt.
  EnsureCutGrids();
  Cut3D.CutColumns = 2;
  Cut3D.CutRows = 1;
  CutGridAt(1, 1) = -100;
  CutGridAt(2, 1) = 300;
  Plot.AutoScale = true;
  Plot.AutoScaleSymmetry = true;
  EXPECT_TRUE(AutoScaleCutGrid(1));
  // The symmetric range takes the larger magnitude, 300, on both sides of zero.
  EXPECT_FLOAT_EQ(Plot.AmplitudeZeroLevel, 0);
  EXPECT_FLOAT_EQ(Plot.PlotScale, 2048.0f / 300);
  // This fits the mean of the magnitudes, (100 + 300) / 2; the signed mean would be 100.
  EXPECT_FLOAT_EQ(Cut3D.LineMeanAmplitude[1], 200);
  Plot.AutoScaleSymmetry = false;
  AutoScaleCutGrid(30);  // windows beyond twelve have no mean slot
  // Without symmetry the zero level moves to the middle of -100 to 300, and the scale uses half
  // the width, 200.
  EXPECT_FLOAT_EQ(Plot.AmplitudeZeroLevel, 100);
  EXPECT_FLOAT_EQ(Plot.PlotScale, 2048.0f / 200);
}

TEST(CutGeometry, ShiftTableModesAndRounding) {
  ResetProgramState();
  Profile.TraceIncrement = 1;
  Volume3D.Shift3DCutTable[1] = {10, 20, 2.5, 0};
  Volume3D.Shift3DCutTable[2] = {3, 9, -3, 1};
  Volume3D.Shift3DCutTable[3] = {3, 9, 7, 1};  // hidden by entry 2
  struct Case {
    int line, shift;
  };
  for (const Case& c : std::vector<Case>{{10, 2}, {11, 0}, {12, 2}, {14, 2}, {21, 0}, {3, -3}, {9, -3}, {2, 0}}) {
    EXPECT_EQ(Shift3DCutTraces(c.line), c.shift) << c.line;
  }
}

TEST(CutGeometry, ShiftMovesRowsOfCutsAlongTheLinesAndFillsZeros) {
  MakeCube(4, 3, 2);
  // Replaces the 0.5 set by MakeCube, so that a shift of 1.0 is one whole trace.
  Profile.TraceIncrement = 1;
  Direction(CutDirection::Y);  // along the lines when they run along x
  SetupCutGeometry(1);
  Volume3D.Shift3DCutActive = true;
  Volume3D.Shift3DCutTable[1] = {2, 2, 1.0, 1};  // one trace forward
  Volume3D.Shift3DCutTable[2] = {3, 3, -1.0, 1};
  BuildCutGrid(Volume3D.Cube3DData, 2);
  ShiftCutGrid(2, 1);
  EXPECT_EQ(CutGridAt(1, 1), 0);
  EXPECT_EQ(CutGridAt(2, 1), 100 * 1 + 20 + 1);
  EXPECT_EQ(CutGridAt(4, 2), 100 * 3 + 20 + 2);
  // ShiftCutGrid works on the grid in place, so each check starts from a freshly built cut.
  BuildCutGrid(Volume3D.Cube3DData, 3);
  ShiftCutGrid(3, 1);
  EXPECT_EQ(CutGridAt(1, 1), 100 * 2 + 30 + 1);
  EXPECT_EQ(CutGridAt(4, 1), 0);
  // x-cuts run across such lines and are not shifted.
  Direction(CutDirection::X);
  SetupCutGeometry(1);
  BuildCutGrid(Volume3D.Cube3DData, 2);
  ShiftCutGrid(2, 1);
  EXPECT_EQ(CutGridAt(1, 1), 200 + 10 + 1);
  // Slices shift each row (line) along the columns.
  Direction(CutDirection::Slice);
  SetupCutGeometry(1);
  BuildCutGrid(Volume3D.Cube3DData, 1);
  ShiftCutGrid(1, 1);
  EXPECT_EQ(CutGridAt(1, 1), 100 + 10 + 1);
  EXPECT_EQ(CutGridAt(1, 2), 0);
  EXPECT_EQ(CutGridAt(2, 2), 100 + 20 + 1);
  EXPECT_EQ(CutGridAt(3, 3), 400 + 30 + 1);
}

TEST(CutGeometry, NormalisationRegionsByFactorAndCurve) {
  MakeCube(4, 3, 5);
  Direction(CutDirection::X);
  SetupCutGeometry(1);
  Volume3D.Normalize3DCutActive = true;
  auto& t = Volume3D.Normalize3DCutTable;
  t[1] = {};
  // For x-cuts the X range selects cut numbers and the Y range selects columns: only columns 1 and
  // 2 of cut 2 are scaled.
  t[1].XStart = 2;
  t[1].XEnd = 2;
  t[1].YStart = 1;
  t[1].YEnd = 2;
  t[1].Factor = 0.5f;
  t[2] = t[1];
  t[2].Factor = 3;  // the first containing region wins
  BuildCutGrid(Volume3D.Cube3DData, 2);
  NormalizeCutGrid(2);
  EXPECT_EQ(CutGridAt(1, 1), 106);  // 211 * 0.5 = 105.5 -> 106 (halves to even)
  EXPECT_EQ(CutGridAt(3, 1), 231);  // column 3 lies outside
  BuildCutGrid(Volume3D.Cube3DData, 1);
  NormalizeCutGrid(1);
  EXPECT_EQ(CutGridAt(1, 1), 111);  // cut 1 lies outside

  Volume3D.Normalize3DCutMode = 1;
  t[0].Curve.assign(kNormalizeCurveLength, 0);
  t[1].Curve.assign(kNormalizeCurveLength, 0);
  // In mode 1 the factor of a row is curve 0 divided by the curve of the region, 4 / 2 = 2, so 211
  // becomes 422. The index into the curve is the row.
  t[0].Curve[1] = 4;
  t[1].Curve[1] = 2;  // row 1 doubled
  t[0].Curve[2] = 4;  // row 2: area curve 0 keeps factor 1
  BuildCutGrid(Volume3D.Cube3DData, 2);
  NormalizeCutGrid(2);
  EXPECT_EQ(CutGridAt(1, 1), 422);
  EXPECT_EQ(CutGridAt(1, 2), 212);
}

TEST(CutGeometry, SlicesFollowWritesToTheCube) {
  MakeCube(3, 2, 40);
  Direction(CutDirection::Slice);
  SetupCutGeometry(1);
  BuildCutGrid(Volume3D.Cube3DData, 20);
  EXPECT_EQ(CutGridAt(2, 1), 200 + 10 + 20);
  // Written after slice 20 was built. Slice 21 must show the new value even if the builder kept
  // neighbouring slices from that earlier read.
  Volume3D.Cube3DData.At(2, 1, 21) = -7;
  BuildCutGrid(Volume3D.Cube3DData, 21);
  EXPECT_EQ(CutGridAt(2, 1), -7);
  // Another cube of the same sizes is another cube.
  Volume3D.Cube3DData2 = Volume3D.Cube3DData;
  Volume3D.Cube3DData2.At(2, 1, 21) = 5;
  BuildCutGrid(Volume3D.Cube3DData2, 21);
  EXPECT_EQ(CutGridAt(2, 1), 5);
  // Going back to the first cube must not return the slice just built from the copy.
  BuildCutGrid(Volume3D.Cube3DData, 21);
  EXPECT_EQ(CutGridAt(2, 1), -7);
}
