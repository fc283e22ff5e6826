// The cut engine against the straightforward cut builder it replaced: every
// cut of every direction, in every scan order, equals the plain reading of
// the cube, on loaded 3D files and on random cubes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "CubeTestSupport.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGeometry.h"
#include "volume3d/display/CutGrid.h"

using namespace cubetest;

namespace {

// The former BuildCutGrid: every point read straight from the cube, cut by
// cut; result [column - 1][row - 1].
std::vector<int32_t> ReferenceCutGrid(const TCube3D& cube, int32_t n) {
  const Cut3DState& c = Cut3D;
  const CutDirection d = CurrentCutDirection();
  std::vector<int32_t> grid(size_t(std::max(0, c.CutColumns)) * size_t(std::max(0, c.CutRows)), 0);
  auto at = [&](int32_t col, int32_t r) -> int32_t& { return grid[size_t(col - 1) * size_t(c.CutRows) + size_t(r - 1)]; };
  const int32_t limitColumns = d == CutDirection::X ? cube.Size2 - 1 : cube.Size1 - 1;
  const int32_t limitRows = d == CutDirection::Slice ? cube.Size2 - 1 : cube.Size3 - 1;
  const int32_t limitCuts = d == CutDirection::X   ? cube.Size1 - 1
                            : d == CutDirection::Y ? cube.Size2 - 1
                                                   : cube.Size3 - 1;
  if (cube.Empty() || c.CutColumns > limitColumns || c.CutRows > limitRows) return grid;
  const int32_t h = c.CutSmoothing / 2;
  int32_t k = 0;
  for (int32_t m = n - h; m <= n + h; ++m) {
    if (m < 1 || m > c.CutCount || m > limitCuts) continue;
    for (int32_t col = 1; col <= c.CutColumns; ++col)
      for (int32_t r = 1; r <= c.CutRows; ++r) {
        const int32_t i = d == CutDirection::X ? m : col;
        const int32_t j = d == CutDirection::X ? col : d == CutDirection::Y ? m : r;
        const int32_t t = d == CutDirection::Slice ? m : r;
        const int16_t v = cube.At(i, j, t);
        if (k == 0) {
          at(col, r) = v;
        } else {
          at(col, r) += v;
        }
      }
    ++k;
  }
  if (k > 1) {
    for (int32_t& v : grid) v /= k;
  }
  return grid;
}

void ShowDirection(CutDirection d) {
  Volume3D.Show3DXCuts = d == CutDirection::X;
  Volume3D.Show3DYCuts = d == CutDirection::Y;
  Volume3D.Show3DSlices = d == CutDirection::Slice;
}

// Builds cut n and compares it with the reference; the first differing point
// is reported.
void ExpectCutEqualsReference(const TCube3D& cube, int32_t n) {
  const std::vector<int32_t> expected = ReferenceCutGrid(cube, n);
  BuildCutGrid(cube, n);
  for (int32_t col = 1; col <= Cut3D.CutColumns; ++col)
    for (int32_t r = 1; r <= Cut3D.CutRows; ++r) {
      const int32_t want = expected[size_t(col - 1) * size_t(Cut3D.CutRows) + size_t(r - 1)];
      ASSERT_EQ(CutGridAt(col, r), want) << "cut " << n << " column " << col << " row " << r;
    }
}

enum class Scan { Forward, Backward, Jumps };

// The cut numbers of a scan, from one before the first to a few past the last.
std::vector<int32_t> ScanOrder(Scan scan, int32_t count, unsigned seed) {
  std::vector<int32_t> order;
  for (int32_t n = 0; n <= count + 3; ++n) order.push_back(n);
  if (scan == Scan::Backward) std::reverse(order.begin(), order.end());
  if (scan == Scan::Jumps) {
    std::mt19937 rng(seed);
    std::shuffle(order.begin(), order.end(), rng);
  }
  return order;
}

void ExpectEveryCutEqualsReference(const TCube3D& cube, Scan scan, unsigned seed = 1) {
  for (int32_t n : ScanOrder(scan, Cut3D.CutCount, seed)) {
    ExpectCutEqualsReference(cube, n);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// A cube of nx traces x ny lines x nz samples of random values over the
// whole 16-bit range, filled through the cube's accessors.
void MakeRandomCube(TCube3D& c, int nx, int ny, int nz, bool alongX, unsigned seed) {
  Volume3D.Max3DPointsX = nx;
  Volume3D.Max3DPointsY = ny;
  Profile.NumberOfSamples = uint16_t(nz);
  Profile.ProfileDirectionAxis = alongX ? "X" : "Y";
  Profile.ProfileConstantAxis = alongX ? "Y" : "X";
  Profile.TraceIncrement = 0.5f;
  Profile.LineIncrement = 2;
  Profile.TimeIncrement = 0.1f;
  c.Size1 = (alongX ? nx : ny) + 1;
  c.Size2 = (alongX ? ny : nx) + 1;
  c.Size3 = nz + 1;
  c.Cells.assign(size_t(c.Size1) * c.Size2 * c.Size3, 0);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> value(-32768, 32767);
  for (int i = 1; i < c.Size1; ++i)
    for (int j = 1; j < c.Size2; ++j) {
      int16_t* column = c.Column(i, j);
      for (int k = 1; k < c.Size3; ++k) {
        // Every seventh cell at an extreme, so that sums of smoothing reach them.
        const int v = value(rng);
        column[k] = int16_t(k % 7 == 0 ? (v < 0 ? -32768 : 32767) : v);
      }
    }
}

}  // namespace

TEST(CutGridEquality, RandomCubesInEveryDirectionSmoothingAndScanOrder) {
  struct Case {
    int nx, ny, nz;
    bool alongX;
    int smoothing;
  };
  // Sample counts below, at and well past a block of slices; even and odd
  // smoothing, and smoothing wider than the cube.
  const std::vector<Case> cases = {
      {7, 5, 3, true, 1},    {7, 5, 40, true, 1},   {7, 5, 40, false, 2},  {9, 4, 150, true, 3},
      {9, 4, 150, false, 5}, {16, 11, 70, true, 7}, {5, 6, 130, false, 1}, {3, 2, 9, true, 25},
      // Slices of whole and partial tiles of eight points.
      {12, 24, 100, true, 1}, {17, 13, 200, false, 3},
  };
  for (const Case& c : cases) {
    for (CutDirection d : {CutDirection::X, CutDirection::Y, CutDirection::Slice}) {
      for (Scan scan : {Scan::Forward, Scan::Backward, Scan::Jumps}) {
        SCOPED_TRACE(::testing::Message() << c.nx << "x" << c.ny << "x" << c.nz << " alongX " << c.alongX
                                          << " smoothing " << c.smoothing << " direction " << int(d) << " scan "
                                          << int(scan));
        ResetProgramState();
        MakeRandomCube(Volume3D.Cube3DData, c.nx, c.ny, c.nz, c.alongX, unsigned(c.nx * 1000 + c.nz));
        ShowDirection(d);
        SetupCutGeometry(1);
        Cut3D.CutSmoothing = c.smoothing;
        ExpectEveryCutEqualsReference(Volume3D.Cube3DData, scan, unsigned(c.nz));
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(CutGridEquality, CubesThatDoNotMatchTheGeometry) {
  struct Case {
    const char* what;
    int cubeX, cubeY, cubeZ;  // the cube
    int geoX, geoY, geoZ;     // the cut geometry
  };
  const std::vector<Case> cases = {
      {"cube smaller than the slices", 4, 3, 50, 5, 3, 50},
      {"cube larger than the slices", 8, 6, 50, 5, 3, 50},
      {"cube with more samples than cuts", 5, 4, 90, 5, 4, 60},
      {"cube with fewer samples than cuts", 5, 4, 60, 5, 4, 90},
  };
  for (const Case& c : cases) {
    for (int smoothing : {1, 4}) {
      SCOPED_TRACE(::testing::Message() << c.what << " smoothing " << smoothing);
      ResetProgramState();
      MakeRandomCube(Volume3D.Cube3DData, c.cubeX, c.cubeY, c.cubeZ, true, 11);
      Volume3D.Max3DPointsX = c.geoX;
      Volume3D.Max3DPointsY = c.geoY;
      Profile.NumberOfSamples = uint16_t(c.geoZ);
      ShowDirection(CutDirection::Slice);
      SetupCutGeometry(1);
      Cut3D.CutSmoothing = smoothing;
      ExpectEveryCutEqualsReference(Volume3D.Cube3DData, Scan::Forward);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(CutGridEquality, SlicesFollowChangesOfTheCubeBetweenCuts) {
  ResetProgramState();
  MakeRandomCube(Volume3D.Cube3DData, 6, 5, 100, true, 3);
  ShowDirection(CutDirection::Slice);
  SetupCutGeometry(1);
  TCube3D& cube = Volume3D.Cube3DData;
  for (int smoothing : {1, 3}) {
    SCOPED_TRACE(smoothing);
    Cut3D.CutSmoothing = smoothing;
    // A write through the accessors inside the slices just built.
    ExpectCutEqualsReference(cube, 10);
    cube.At(3, 2, 11) = -1234;
    ExpectCutEqualsReference(cube, 11);
    // A copy, written after the copy, is a cube of its own; so is the original.
    Volume3D.Cube3DData2 = cube;
    Volume3D.Cube3DData2.At(4, 4, 12) = 4321;
    ExpectCutEqualsReference(Volume3D.Cube3DData2, 12);
    ExpectCutEqualsReference(cube, 12);
    // Cells written directly and then stamped.
    cube.Cells[cube.IndexOf(1, 1, 13)] = 77;
    cube.Touch();
    ExpectCutEqualsReference(cube, 13);
    // Refilled with other sizes at the same place.
    MakeRandomCube(cube, 6, 5, 80, true, 4);
    SetupCutGeometry(1);
    Cut3D.CutSmoothing = smoothing;
    ExpectEveryCutEqualsReference(cube, Scan::Jumps, 9);
    if (HasFatalFailure()) return;
    MakeRandomCube(cube, 6, 5, 100, true, 3);
    SetupCutGeometry(1);
  }
}

TEST(CutGridEquality, UnstampedCubesAndSlicesTooLargeForABlockReadTheCube) {
  struct Case {
    const char* what;
    int nx, ny, nz;
    bool stamped;
  };
  const std::vector<Case> cases = {
      {"cells filled without a stamp", 6, 5, 30, false},
      {"slices of over a megabyte", 1100, 1000, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    MakeRandomCube(Volume3D.Cube3DData, c.nx, c.ny, c.nz, true, 5);
    if (!c.stamped) Volume3D.Cube3DData.Revision = 0;
    ShowDirection(CutDirection::Slice);
    SetupCutGeometry(1);
    for (int smoothing : {1, 2}) {
      Cut3D.CutSmoothing = smoothing;
      ExpectEveryCutEqualsReference(Volume3D.Cube3DData, Scan::Forward);
      if (HasFatalFailure()) return;
    }
  }
}

class CutGridEqualityOfLoadedFiles : public CubeProjectTest {};

TEST_F(CutGridEqualityOfLoadedFiles, EveryCutOfLoadedFilesEqualsThePlainReading) {
  struct Case {
    const char* name;
    std::vector<int> lines;
    int samples;
    const char* direction;
    const char* constant;
  };
  const std::vector<Case> cases = {
      {"EQUAL", {10, 10, 10}, 5, "X", "Y"},
      {"SHORT", {10, 12, 12}, 70, "X", "Y"},
      {"ALONGY", {4, 4, 4, 4, 4}, 90, "Y", "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    project.MakeCurrentProject();
    Cube3DFileRecipe recipe;
    recipe.ensembles = LinesOf(c.lines);
    recipe.samples = c.samples;
    recipe.direction = c.direction;
    recipe.constant = c.constant;
    recipe.sample = [](int t, int s) { return float((t * 37 + s * 11) % 301 - 150); };
    ASSERT_FALSE(LoadPrimary(Write3DFile(project, c.name, recipe)));
    for (CutDirection d : {CutDirection::X, CutDirection::Y, CutDirection::Slice}) {
      ShowDirection(d);
      SetupCutGeometry(1);
      for (int smoothing : {1, 2, 5}) {
        SCOPED_TRACE(::testing::Message() << "direction " << int(d) << " smoothing " << smoothing);
        Cut3D.CutSmoothing = smoothing;
        ExpectEveryCutEqualsReference(Volume3D.Cube3DData, Scan::Forward);
        ExpectEveryCutEqualsReference(Volume3D.Cube3DData, Scan::Backward);
        if (HasFatalFailure()) return;
      }
    }
  }
}
