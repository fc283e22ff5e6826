// The rotatable cube view: the rotation and the maximum projection against
// numpy/scipy, and the renderer's rules on small cubes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "core/NumericGeometry.h"
#include "display/Palettes.h"
#include "state/PickState.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"
#include "volume3d/display/CubeView.h"
#include "volume3d/display/CubeViewOverlays.h"
#include "volume3d/display/CutPlotter.h"

namespace {

// A cube of nx x ny x nz samples with value(i, j, k), increments 1, 2, 0.5.
void MakeCube(int nx, int ny, int nz, const std::function<int16_t(int, int, int)>& value) {
  // Everything is written to the global Volume3D, which the painter's helpers and the overlays
  // read, so a call replaces the cube of an earlier block or test.
  Volume3DState& v = Volume3D;
  v.CubeNX = nx;
  v.CubeNY = ny;
  v.CubeNZ = nz;
  // With these steps and starts, sample (i, j, k) lies at x = 100 + (i - 1), y = 200 + 2(j - 1), t
  // = (k - 1) / 2. Sample (3, 2, 4), for instance, is at 102, 202 and 1.5. The expected
  // coordinates in the tests below are worked out from this, so a change here breaks them.
  v.CubeXIncrement = 1;
  v.CubeYIncrement = 2;
  v.CubeZIncrement = 0.5f;
  v.RasterXOrigin = 100;
  v.RasterYOrigin = 200;
  v.RasterZOrigin = 0;
  v.CubeXStart = 100;
  v.CubeYStart = 200;
  v.CubeZStart = 0;
  TCube3D& c = v.Cube3DData;
  // Samples are addressed from 1, so each dimension has one extra cell. The cells with an index 0
  // keep the zero given by assign.
  c.Size1 = nx + 1;
  c.Size2 = ny + 1;
  c.Size3 = nz + 1;
  c.Cells.assign(size_t(c.Size1) * c.Size2 * c.Size3, 0);
  // The callback runs with k fastest, then j, then i. A callback drawing from a seeded generator
  // gives the same cube on each run because this order is fixed.
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j)
      for (int k = 1; k <= nz; ++k) c.At(i, j, k) = value(i, j, k);
  v.Data3DLoaded = true;
}

// Takes its upper bounds from the global cube, so MakeCube has to run first. Fields not set here
// keep their defaults, and each caller gets its own copy to alter.
TCubeViewSettings WholeCube() {
  const Volume3DState& v = Volume3D;
  TCubeViewSettings s;
  s.XMin = s.YMin = s.ZMin = 1;
  s.XMax = v.CubeNX;
  s.YMax = v.CubeNY;
  s.ZMax = v.CubeNZ;
  return s;
}

// The first member points at the global cube and copies nothing, so a later MakeCube is seen
// through sources built earlier. The surface test sets Surfaces on its copy itself.
TCubeViewSources Sources() { return {&Volume3D.Cube3DData, nullptr, false, false, false}; }

// Counts every non-zero state, so pick surface cells (state 3) would count as well as data cells
// (state 1).
int PaintedCells(const CubeViewState& v) {
  int n = 0;
  for (uint8_t c : v.CubePointMapState) n += c != 0;
  return n;
}

// The tests work on shared globals such as Volume3D, CubeView, Picks and Profile. Each one
// therefore starts from a program state reset in SetUp and builds its own cube.
class CubeViewTest : public ::testing::Test {
 protected:
  // The application object comes first because Qt needs one before text can be painted. The
  // palettes are created after the reset, so that it cannot undo them.
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    CreateDefaultPalettes(false);
  }
};

// Rotates 60 random points in C++ and hands input, angles and result to a Python script, whose
// exit code is the verdict. The fixed seed makes a failure repeatable.
TEST_F(CubeViewTest, RotationMatchesNumpyFloat32AndScipyComposition) {
  const auto folder = UniqueTempPath("cubeview");
  std::filesystem::create_directories(folder);
  const auto path = folder / "rot.bin";
  std::ofstream out(path, std::ios::binary);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-300, 300), angle(0, 360);
  const float fixed[][3] = {{0, 0, 0}, {90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {20, 0, 20}, {359, 181, 45}};
  for (int n = 0; n < 60; ++n) {
    float a[3];
    // The first six records use the fixed angles, among them the single quarter turns; the other
    // 54 take random angles rounded to whole degrees.
    for (int i = 0; i < 3; ++i) a[i] = n < 6 ? fixed[n][i] : std::round(angle(rng));
    float x = coord(rng), y = coord(rng), z = coord(rng);
    // Rotate3D overwrites x, y and z, so the input must be copied before the call.
    const float in[3] = {x, y, z};
    TCubeViewSettings s;
    s.AngleX = a[0];
    s.AngleY = a[1];
    s.AngleZ = a[2];
    CubeViewState v;
    // The sines and cosines that Rotate3D needs come from this setup, so the test covers the angle
    // conversion along with the rotation. Nothing else of v is read.
    SetupCubeProjection(s, 10, 10, v);
    Rotate3D(x, y, z, v.CubeRotCosX, v.CubeRotSinX, v.CubeRotCosY, v.CubeRotSinY, v.CubeRotCosZ, v.CubeRotSinZ);
    // A record is nine 32-bit floats: point, angles, rotated point. That makes 36 bytes, and 2160
    // for the whole file. The order is a contract with the script.
    const float rec[9] = {in[0], in[1], in[2], a[0], a[1], a[2], x, y, z};
    out.write(reinterpret_cast<const char*>(rec), sizeof rec);
  }
  // Closing flushes the buffer; without it the script could read a truncated file.
  out.close();
  const ScriptResult r = RunTestScript("cube_view_oracle.py", {"rotate", path.string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Compares the painted map with a maximum projection computed by the script from the same cube,
// for four sets of angles.
TEST_F(CubeViewTest, WithoutHideEveryPixelHoldsTheLargestMagnitudeAlongItsRay) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> value(1, 3000), sign(0, 1);
  const int nx = 9, ny = 7, nz = 11;
  // Magnitudes start at 1, so no sample is 0. A 0 in the exported map can then only mean a cell
  // that was not painted.
  MakeCube(nx, ny, nz, [&](int, int, int) { return int16_t(value(rng) * (sign(rng) ? 1 : -1)); });
  const auto folder = UniqueTempPath("cubeview");
  std::filesystem::create_directories(folder);
  std::ostringstream name;
  // The file holds bare 16-bit samples without a header, so its name carries the dimensions, here
  // cube_9x7x11.bin. The samples are written with k fastest.
  name << "cube_" << nx << "x" << ny << "x" << nz << ".bin";
  const auto cubePath = folder / name.str();
  {
    // The inner scope ends the stream's life, so the cube is completely on disk before the first
    // script run.
    std::ofstream out(cubePath, std::ios::binary);
    for (int i = 1; i <= nx; ++i)
      for (int j = 1; j <= ny; ++j)
        for (int k = 1; k <= nz; ++k) {
          const int16_t c = Volume3D.Cube3DData.At(i, j, k);
          out.write(reinterpret_cast<const char*>(&c), 2);
        }
  }
  for (const char* angles : {"20,0,20", "35,50,110", "0,0,0", "300,15,200"}) {
    SCOPED_TRACE(angles);
    TCubeViewSettings s = WholeCube();
    // Full planes bring the inside of the block into play, and with Hide off the larger magnitude
    // wins a pixel instead of the nearer point.
    s.Hide = false;
    s.FrontPlanes = false;
    s.FullPlanes = true;
    // The same string is parsed here and passed to the script, so both sides are bound to use
    // equal angles.
    std::sscanf(angles, "%f,%f,%f", &s.AngleX, &s.AngleY, &s.AngleZ);
    QImage image(200, 200, QImage::Format_RGB32);
    Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
    const auto mapPath = folder / "map.bin";
    // Opening truncates the file, so each set of angles replaces the map of the one before.
    std::ofstream out(mapPath, std::ios::binary);
    for (size_t i = 0; i < CubeView.CubePointMap.size(); ++i) {
      // The sign is dropped because the projection is by magnitude. The state decides whether V
      // counts, so a value in an unpainted cell never reaches the script.
      const double a = CubeView.CubePointMapState[i] ? std::fabs(CubeView.CubePointMap[i].V) : 0.0;
      out.write(reinterpret_cast<const char*>(&a), sizeof a);
    }
    out.close();
    const ScriptResult r = RunTestScript("cube_view_oracle.py", {"maxproj", cubePath.string(), mapPath.string(), angles});
    EXPECT_EQ(r.exitCode, 0) << r.output;
  }
}

TEST_F(CubeViewTest, PaintedPointsSitWhereRotate3DPutsThem) {
  // The painter takes the rotation apart to save work; every winning point
  // must still land on the pixel and depth that Rotate3D gives it.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> value(-3000, 3000);
  MakeCube(9, 7, 11, [&](int, int, int) { return int16_t(value(rng)); });
  // The cases vary scale, angles, mirrored z and fill scale together, including unequal scales and
  // a negative angle, so that each part of the split rotation is exercised.
  struct Case {
    int sx, sy, sz;
    float ax, ay, az;
    bool flip;
    int fill;
  };
  const Case cases[] = {{3, 3, 3, 20, 0, 20, false, 100},
                        {2, 3, 1, 35, 50, 110, true, 100},
                        {3, 3, 3, 300, 15, 200, true, 70},
                        {1, 1, 1, -50, 70, 200, false, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << c.sy << c.sz << " " << c.ax << "," << c.ay << "," << c.az);
    TCubeViewSettings s = WholeCube();
    s.FrontPlanes = false;
    s.FullPlanes = true;
    s.ScaleX = c.sx, s.ScaleY = c.sy, s.ScaleZ = c.sz;
    s.AngleX = c.ax, s.AngleY = c.ay, s.AngleZ = c.az;
    s.FlipZ = c.flip;
    s.FillScale = c.fill;
    CubeViewState v;
    SetupCubeProjection(s, 400, 400, v);
    TCubeCanvas canvas;
    // PaintCubeData is called directly, not through Plot3DCubeView, because the depth buffer in
    // canvas is needed for the comparison.
    PaintCubeData(s, Sources(), v, canvas, {});
    int checked = 0, misplaced = 0;
    for (int px = 0; px < v.MapWidth; ++px)
      for (int pz = 0; pz < v.MapHeight; ++pz) {
        // The map is stored column by column: the cell of (px, pz) is px * MapHeight + pz.
        const size_t cell = size_t(px) * size_t(v.MapHeight) + size_t(pz);
        if (v.CubePointMapState[cell] == 0) continue;
        // The map keeps the point shifted by the half scale of full mode.
        const TCubeMapCell& m = v.CubePointMap[cell];
        // Undoes the shift with integer division: scale 3 adds 2 + 2 = 4, scale 2 adds 2 + 1 = 3,
        // scale 1 adds 1 + 0 = 1.
        float x = m.X + float(c.sx / 2 + 1) + float(c.sx - 1);
        float y = m.Y + float(c.sy / 2 + 1) + float(c.sy - 1);
        float z = m.Z + float(c.sz / 2 + 1) + float(c.sz - 1);
        // Mirroring belongs to the unrotated block, so it has to come after the shift is undone
        // and before Rotate3D.
        if (c.flip) z = float(v.FlipZBase * c.sz) - z;
        Rotate3D(x, y, z, v.CubeRotCosX, v.CubeRotSinX, v.CubeRotCosY, v.CubeRotSinY, v.CubeRotCosZ, v.CubeRotSinZ);
        const int wantX = int(std::nearbyint((x - v.CubeProjMinX) * v.FillFactor));
        const int wantZ = int(std::nearbyint((z - v.CubeProjMinZ) * v.FillFactor));
        // The depth is compared exactly, not within a tolerance. Reordering the float operations
        // in the painter can fail this test even when the picture looks the same.
        misplaced += wantX != px || wantZ != pz || canvas.Depth[cell] != y;
        ++checked;
      }
    // Guards the next check, which would also pass if nothing had been painted.
    EXPECT_GT(checked, 50);
    EXPECT_EQ(misplaced, 0);
  }
}

TEST_F(CubeViewTest, ProjectionFacesAndCutCorner) {
  MakeCube(4, 5, 6, [](int i, int j, int k) { return int16_t(i + 10 * j + 100 * k); });
  struct Case {
    const char* name;
    float ax, ay, az;
    bool flip, back;
    std::array<bool, 7> draw;  // [1..6]
  };
  // Front and back planes at the same angles draw complementary faces: 1, 3, 6 against 2, 4, 5.
  // Flipping z exchanges 6 for 5 and leaves 1 and 3 alone.
  const Case cases[] = {
      // Head-on the inclusive triangle test finds only corner 5 inside its
      // neighbours; faces 3 and 6 stand edge-on and paint under face 1.
      {"angles 0, 0, 0", 0, 0, 0, false, false, {false, true, false, true, false, false, true}},
      {"angles 0, 0, 0, back planes", 0, 0, 0, false, true, {false, false, true, false, true, true, false}},
      {"flip swaps the z faces", 0, 0, 0, true, false, {false, true, false, true, false, true, false}},
      {"turned", 30, 20, 40, false, false, {false, true, false, true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCubeViewSettings s = WholeCube();
    s.AngleX = c.ax;
    s.AngleY = c.ay;
    s.AngleZ = c.az;
    s.FlipZ = c.flip;
    s.BackPlanes = c.back;
    s.FrontPlanes = !c.back;
    CubeViewState v;
    SetupCubeProjection(s, 300, 300, v);
    for (int f = 1; f <= 6; ++f) EXPECT_EQ(v.Faces[size_t(f)].Draw, c.draw[size_t(f)]) << "face " << f;
  }
  // The nearest corner takes the cut; ties go to the later corner.
  TCubeViewSettings s = WholeCube();
  s.AngleX = s.AngleY = s.AngleZ = 0;
  // One state object serves all three calls below, because a kept corner is the one it already
  // holds from the call before.
  CubeViewState v;
  SetupCubeProjection(s, 300, 300, v);
  EXPECT_EQ(v.CubeCutCorner, 4);
  // Kept, the corner stays while the block turns.
  s.KeepCornerPoint = true;
  s.AngleZ = 180;
  SetupCubeProjection(s, 300, 300, v);
  EXPECT_EQ(v.CubeCutCorner, 4);
  // With the block still turned by 180 degrees, releasing the corner makes the setup choose again,
  // and the nearest one is now another.
  s.KeepCornerPoint = false;
  SetupCubeProjection(s, 300, 300, v);
  EXPECT_NE(v.CubeCutCorner, 4);
}

TEST_F(CubeViewTest, PaintingRules) {
  // The value spells out its sample in decimal digits k, j, i: sample (3, 2, 4) holds 423. A wrong
  // value in a failing check thus names the sample that was painted.
  MakeCube(6, 5, 8, [](int i, int j, int k) { return int16_t(i + 10 * j + 100 * k); });
  QImage image(300, 300, QImage::Format_RGB32);
  {
    SCOPED_TRACE("a single sample paints one pixel");
    TCubeViewSettings s = WholeCube();
    s.XMin = s.XMax = 3;
    s.YMin = s.YMax = 2;
    s.ZMin = s.ZMax = 4;
    Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
    EXPECT_EQ(PaintedCells(CubeView), 1);
    const TCubeMapPoint p = CubeView.MapAt(0, 0);
    // The map holds the sample's data coordinates and value.
    EXPECT_DOUBLE_EQ(p.X, 100 + 2 * 1.0);
    EXPECT_DOUBLE_EQ(p.Y, 200 + 1 * 2.0);
    EXPECT_DOUBLE_EQ(p.T, 3 * 0.5);
    EXPECT_EQ(p.V1, 3 + 20 + 400);
  }
  {
    SCOPED_TRACE("angles 0, 0, 0 show the y = YMin face, every sample one pixel");
    TCubeViewSettings s = WholeCube();
    // Without rotation, columns follow x and rows follow z, both from 0. Sample (4, 1, 7) is
    // therefore found at MapAt(3, 6) with the value 714.
    s.AngleX = s.AngleY = s.AngleZ = 0;
    Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
    EXPECT_EQ(PaintedCells(CubeView), 6 * 8);
    for (int i = 1; i <= 6; ++i)
      for (int k = 1; k <= 8; ++k) EXPECT_EQ(CubeView.MapAt(i - 1, k - 1).V1, i + 10 + 100 * k);
  }
  {
    SCOPED_TRACE("flip mirrors z inside the sub-cube");
    TCubeViewSettings s = WholeCube();
    s.AngleX = s.AngleY = s.AngleZ = 0;
    s.FlipZ = true;
    Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
    // Row 7 now holds k = 1 (value 111) and row 0 holds k = 8 (value 811).
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(CubeView.MapAt(0, 8 - k).V1, 1 + 10 + 100 * k);
  }
  {
    SCOPED_TRACE("isoline with min 0 paints only the maximum");
    TCubeViewSettings s = WholeCube();
    s.AngleX = s.AngleY = s.AngleZ = 0;
    s.ValueRange = TCubeValueRange::Isoline;
    s.MinValue = 0;
    // 312 is the value of sample (2, 1, 3) alone. That sample lies on the visible face, hence
    // exactly one painted cell.
    s.MaxValue = 2 + 10 + 300;
    Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
    EXPECT_EQ(PaintedCells(CubeView), 1);
  }
  {
    SCOPED_TRACE("outline only paints no data");
    TCubeViewSettings s = WholeCube();
    s.OutlineOnly = true;
    // CubeView still holds the map of the previous block; emptying it keeps those cells out of the
    // count.
    CubeView.CubePointMapState.clear();
    Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
    EXPECT_EQ(PaintedCells(CubeView), 0);
  }
  {
    SCOPED_TRACE("the cut corner box shows its inner planes");
    TCubeViewSettings s = WholeCube();
    s.AngleX = s.AngleY = s.AngleZ = 0;
    s.CutActive = true;
    s.CutSizeX = 3;
    s.CutSizeY = 2;
    s.CutSizeZ = 4;
    Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
    // The expected cells below depend on which corner is cut, so a different corner ends the test
    // here.
    ASSERT_EQ(CubeView.CubeCutCorner, 4);  // (XMin, YMin, ZMax)
    // Inside the corner box the y plane at y = 2 shows instead of the face.
    EXPECT_EQ(CubeView.MapAt(0, 7).V1, 1 + 20 + 800);
    // Sample (6, 1, 1) lies outside the 3 x 2 x 4 box, so the front face still shows there.
    EXPECT_EQ(CubeView.MapAt(5, 0).V1, 6 + 10 + 100);
  }
}

TEST_F(CubeViewTest, ValueRangesAndShadingFilters) {
  TCubeViewSettings s;
  s.MinValue = 10;
  s.MaxValue = 20;
  struct Range {
    TCubeValueRange range;
    float v;
    bool painted;
  };
  // Inside includes its bounds. For Isoline the maximum is the centre and the minimum the
  // tolerance: with 10 and 20, the values 10 and 30 are painted and 31 is not.
  const Range ranges[] = {{TCubeValueRange::All, -5, true},      {TCubeValueRange::Inside, 10, true},
                          {TCubeValueRange::Inside, 21, false},  {TCubeValueRange::Outside, 15, false},
                          {TCubeValueRange::Outside, 9, true},   {TCubeValueRange::Isoline, 30, true},
                          {TCubeValueRange::Isoline, 31, false}, {TCubeValueRange::Isoline, 10, true}};
  for (const Range& r : ranges) {
    s.ValueRange = r.range;
    EXPECT_EQ(CubeValueInRange(s, r.v), r.painted) << int(r.range) << " " << r.v;
  }
  struct Filter {
    TCubeShadingFilter filter;
    std::vector<float> in, out;
    float maximum;
  };
  // Non-zero values 1, 2, 3, 10: median element 2 of 4 is 2.
  const std::vector<float> values = {0, 1, 2, 3, 10};
  // Median2 caps at twice the median, so 10 becomes 4. Median1 leaves values up to the median 2
  // alone and squeezes 2 to 10 into 2 to 3: 3 becomes 2.125 and 10 becomes 3.
  const Filter filters[] = {
      {TCubeShadingFilter::No, values, values, 10},
      {TCubeShadingFilter::Median2, values, {0, 1, 2, 3, 4}, 4},
      {TCubeShadingFilter::Median1, values, {0, 1, 2, 2 + (1.0f / 8) * 1, 2 + (1.0f / 8) * 8}, 3},
      {TCubeShadingFilter::Sqrt, {0, 4, 9}, {0, 2, 3}, std::sqrt(10.0f)},
  };
  for (const Filter& f : filters) {
    std::vector<float> v = f.in;
    // The maximum is passed in and changed by the filter, so it is set anew for each case. The
    // Sqrt row shows that it is converted on its own: its largest input is 9, yet the result is
    // the root of 10.
    float maximum = 10;
    FilterCubeShading(v, maximum, f.filter);
    EXPECT_EQ(v, f.out) << int(f.filter);
    EXPECT_FLOAT_EQ(maximum, f.maximum) << int(f.filter);
  }
}

TEST_F(CubeViewTest, PointInTriangleIsInclusive) {
  struct Case {
    float px, py;
    bool inside;
  };
  // The triangle has corners (0, 0), (4, 0) and (0, 4). Points on a corner or an edge count as
  // inside, while (-1, 0), on an edge's extension, does not.
  const Case cases[] = {{1, 1, true}, {0, 0, true}, {2, 0, true}, {5, 5, false}, {-1, 0, false}, {1, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(PointInTriangle(0, 0, 4, 0, 0, 4, c.px, c.py), c.inside) << c.px << "," << c.py;
}

TEST_F(CubeViewTest, TickScalesAndTicks) {
  struct Scale {
    double a, b, inc;
    bool exponent;
    int width;
    double factor;
    int decimals;
  };
  // In the rows without exponent the factor is ten to the number of decimals. A given step can
  // demand more decimals than the range: 0 to 50 needs none, but with a step of 0.5 it needs one.
  // In the exponent rows, 0 to 3000 is scaled down at width 300 but not at 800.
  const Scale scales[] = {
      {0, 0.005, 0, false, 800, 10000, 4},  {0, 0.1, 0, false, 800, 100, 2},  {0, 50, 0, false, 800, 1, 0},
      {0, 1.5, 0, false, 800, 10, 1},       {0, 3e5, 0, true, 800, 0.001, 0}, {0, 3e4, 0, true, 800, 0.01, 0},
      {0, 3e3, 0, true, 300, 0.1, 0},       {0, 3e3, 0, true, 800, 1, 0},     {0, 50, 0.5, false, 800, 10, 1},
  };
  for (const Scale& s : scales) {
    const TCubeTickScale t = CubeTickScale(s.a, s.b, s.inc, s.exponent, false, s.width);
    EXPECT_EQ(t.Factor, s.factor) << s.b << " " << s.inc;
    EXPECT_EQ(t.Decimals, s.decimals) << s.b << " " << s.inc;
  }
  // A step of 0 asks for an automatic one, which is handed back through inc. Here it is 10, giving
  // ticks at 0, 10 up to 50, the second at 10 / 50 = 0.2 of the axis.
  double inc = 0;
  auto ticks = CubeAxisTicks(0, 50, inc, false, false, false, 800);
  EXPECT_EQ(inc, 10);
  ASSERT_EQ(ticks.size(), 6u);
  EXPECT_DOUBLE_EQ(ticks[1].Fraction, 0.2);
  inc = 40;  // a manual step wider than half the range leaves one tick: none drawn
  EXPECT_TRUE(CubeAxisTicks(5, 50, inc, true, false, false, 800).empty());
}

TEST_F(CubeViewTest, PicksShowOnlyWhereThePointMapMatches) {
  MakeCube(6, 5, 8, [](int i, int j, int k) { return int16_t(i + 10 * j + 100 * k); });
  QImage image(300, 300, QImage::Format_RGB32);
  TCubeViewSettings s = WholeCube();
  s.AngleX = s.AngleY = s.AngleZ = 0;
  Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
  // The list is sized before its records are touched, and the count is set separately. Lowering
  // PickCount alone hides the records, as the second search below relies on.
  Picks.PickList.Picks.resize(2);
  Picks.PickCount = 2;
  // Pick 1 on the front face (y = 200, sample 1), pick 2 behind it (y = 208).
  Picks.PickList.Pick(1).ShotX = 102;
  Picks.PickList.Pick(1).ShotY = 200;
  Picks.PickList.Pick(1).Time = 1.5;
  Picks.PickList.Pick(2).ShotX = 102;
  Picks.PickList.Pick(2).ShotY = 208;
  Picks.PickList.Pick(2).Time = 1.5;
  int32_t col = 0, row = 0;
  ASSERT_TRUE(CubeScreenPosition(CubeView, 102, 200, 1.5, col, row));
  // With no picture passed, only the search result matters. The mouse is three pixels beside the
  // pick, so a hit need not be exact. Both picks project to the same pixel in this view, so only
  // the comparison with the map tells them apart.
  const TCubePickHit hit = DrawPicksInCubeView(nullptr, CubeView, col + 3, row, true);
  EXPECT_EQ(hit.Pick, 1);
  Picks.PickCount = 0;
  EXPECT_EQ(DrawPicksInCubeView(nullptr, CubeView, col, row, true).Pick, 0);
  Picks.PickCount = 2;
  Picks.PickList.Pick(1).ShotY = 204;  // now behind the face as well
  EXPECT_EQ(DrawPicksInCubeView(nullptr, CubeView, col, row, true).Pick, 0);
}

}  // namespace

namespace {

TEST_F(CubeViewTest, FillScaleLookupFindsThePaintedCell) {
  // Only positions are compared in this test, so the sample values play no part.
  MakeCube(30, 20, 40, [](int i, int j, int k) { return int16_t(i + 40 * j + 1000 * k % 7); });
  QImage image(400, 400, QImage::Format_RGB32);
  TCubeViewSettings s = WholeCube();
  s.AngleX = s.AngleY = s.AngleZ = 0;
  s.FillScale = 200;  // half resolution
  Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
  ASSERT_FLOAT_EQ(CubeView.FillFactor, 0.5f);
  // A sample of the front face, looked up through its screen position.
  for (const auto& [x, t] : std::vector<std::pair<int, int>>{{4, 6}, {20, 30}, {29, 39}}) {
    int32_t col = 0, row = 0, mc = 0, mr = 0;
    ASSERT_TRUE(CubeScreenPosition(CubeView, 100 + (x - 1), 200, (t - 1) * 0.5, col, row));
    // Goes from data coordinates to an image pixel and from there to a map cell. The two grids
    // differ once the fill factor is not 1.
    ASSERT_TRUE(CubeMapCellAt(CubeView, col, row, mc, mr));
    const TCubeMapPoint p = CubeView.MapAt(mc, mr);
    // At half resolution neighbouring samples share a cell, so the one found may be another. Both
    // limits allow two samples: 2.0 at a step of 1 and, below, 1.0 at a step of 0.5.
    EXPECT_LE(std::fabs(p.X - (100 + (x - 1))), 2.0) << x;
    EXPECT_LE(std::fabs(p.T - (t - 1) * 0.5), 1.0) << t;
  }
}

TEST_F(CubeViewTest, EdgeNamesAndBlackBackground) {
  Profile.DistanceDimension = "METER";
  Cut3D.Saved3DYAxisCaption = "time[ns]";
  struct Case {
    bool showAxis;
    int kind;
    bool vertical;
    double sign;
    const char* name;
  };
  // Without axes the sign turns the arrow. With axes the name is the axis text and the sign has no
  // effect; z takes the saved caption, x the distance dimension.
  const Case cases[] = {{false, 0, false, 1, "x->"},         {false, 1, false, -1, "<-y"},
                        {false, 2, true, 1, "z->"},          {true, 0, false, -1, "x[METER]"},
                        {true, 2, true, 1, "time[ns]"}};
  for (const Case& c : cases) {
    Plot.PlotShowAxis = c.showAxis;
    EXPECT_EQ(CubeEdgeName(c.kind, c.vertical, c.sign), c.name);
  }
  MakeCube(6, 5, 8, [](int i, int j, int k) { return int16_t(i + 10 * j + 100 * k); });
  QImage image(300, 300, QImage::Format_RGB32);
  TCubeViewSettings s = WholeCube();
  Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
  // Both colours are copied now because the second plot draws into the same image.
  const QRgb ground = image.pixel(2, 2);
  const QRgb data = image.pixel(CubeView.CubeViewRect.Left + 3, CubeView.CubeViewRect.Top + 3);
  s.BlackBackground = true;
  Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
  // The mask leaves out the top byte, which carries no colour and would differ after the
  // inversion.
  EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, ~ground & 0xFFFFFF);
  // The data keep their colours.
  EXPECT_EQ(image.pixel(CubeView.CubeViewRect.Left + 3, CubeView.CubeViewRect.Top + 3), data);
}

}  // namespace

#include "state/CoreState.h"

namespace {

TEST_F(CubeViewTest, CoresHideBehindThePaintedSurface) {
  MakeCube(6, 5, 8, [](int i, int j, int k) { return int16_t(i + 10 * j + 100 * k); });
  // With a depth axis the layer's end is its thickness, 3.5, which is exactly the last sample of
  // the cube, (8 - 1) * 0.5. The core thus runs through the full height.
  Profile.TimeAxisIsTime = false;
  Cores.CoreStore.resize(2);
  // Taken after the resize, which could move the records and leave the reference dangling. Slot 1
  // is the one used, as cores are numbered from 1.
  TCoreRecord& core = Cores.CoreStore[1];
  core.X = 102;
  core.Y = 204;
  core.LayerCount = 1;
  core.Thickness[1] = 3.5f;
  core.IntervalVelocity[1] = 0.1f;
  QImage image(300, 300, QImage::Format_RGB32);
  TCubeViewSettings s = WholeCube();
  // At angle 0 a time slice would stand edge-on and cover next to nothing; the tilt lets it hide
  // part of the core.
  s.AngleX = 45;
  s.AngleY = s.AngleZ = 0;
  s.FrontPlanes = false;
  s.SinglePlanes = true;
  s.ShowCores = true;
  // Nothing painted: the whole core shows.
  Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
  // The cores are checked against the map in CubeView, so the plot has to come first, here and in
  // the second round.
  const int32_t free = DrawCoresInCubeView(image, s, CubeView);
  EXPECT_GT(free, 3);
  // The test never sets these two fields; drawing fills them in. With a single layer the mean
  // velocity equals the interval velocity.
  EXPECT_FLOAT_EQ(core.MeanVelocity[1], 0.1f);
  EXPECT_FLOAT_EQ(core.LayerTime[1], 3.5f);
  // A time slice at sample 4 covers the deeper part of the core.
  s.ZCuts = {4};
  Plot3DCubeView(image, s, Sources(), Cut3DPaletteEntries(), CubeView);
  // The slice lies at t = 1.5, so the part of the core above it stays visible: the result must
  // drop but not reach 0.
  const int32_t behind = DrawCoresInCubeView(image, s, CubeView);
  EXPECT_LT(behind, free);
  EXPECT_GT(behind, 0);
}

}  // namespace

#include "state/LayerCodes.h"

namespace {

// Cube3DData4 holding `code` on the horizontal layer k = layerK from line layerJ on.
void MakePickSurface(int layerK, int layerJ, int16_t code) {
  // The surface cube takes its size from the data cube, so MakeCube must have run. The cells are
  // zeroed on each call, so a new layer replaces the old one.
  const Volume3DState& v = Volume3D;
  TCube3D& c = Volume3D.Cube3DData4;
  c.Size1 = v.CubeNX + 1;
  c.Size2 = v.CubeNY + 1;
  c.Size3 = v.CubeNZ + 1;
  c.Cells.assign(size_t(c.Size1) * c.Size2 * c.Size3, 0);
  for (int i = 1; i <= v.CubeNX; ++i)
    for (int j = layerJ; j <= v.CubeNY; ++j) c.At(i, j, layerK) = code;
}

TEST_F(CubeViewTest, PickSurfacesTakeTheirCodeColoursOverTheData) {
  MakeCube(6, 5, 8, [](int i, int j, int k) { return int16_t(i + 10 * j + 100 * k); });
  // The colour table is offset by one from the code. Pure green reads the same in both byte
  // orders, so it can be compared with the image pixel directly.
  LayerCodes.LayerColors[3] = 0x00FF00;  // code 2
  QImage image(400, 400, QImage::Format_RGB32);
  auto settings = [] {
    TCubeViewSettings s = WholeCube();
    // Looking down z, a little tilted: the layer lies behind the z = ZMin face.
    s.AngleX = 70;
    s.AngleY = 0;
    s.AngleZ = 15;
    s.ScaleX = s.ScaleY = 12;  // the layer well inside the edges and their names
    s.PickSurfaces = true;
    s.ShadingColors = TCubeShadingColors::ActualPalette;
    s.Contrast = 0;  // the code's colour unchanged
    // Of the data only sample (1, 1, 1) of the front face is painted.
    s.ValueRange = TCubeValueRange::Inside;
    // 111 is the value of sample (1, 1, 1) and of no other sample, since the digits give the
    // indices.
    s.MinValue = s.MaxValue = 111;
    return s;
  };
  TCubeViewSources src = Sources();
  // Points at the global surface cube, so the later calls of MakePickSurface take effect without
  // setting this again.
  src.Surfaces = &Volume3D.Cube3DData4;
  // Map state (1 data, 3 pick) and value under the point (i, j, k).
  auto under = [](int i, int j, int k, QPoint* pixel = nullptr) {
    int32_t col = 0, row = 0, mc = 0, mr = 0;
    EXPECT_TRUE(CubeScreenPosition(CubeView, 100 + (i - 1), 200 + 2 * (j - 1), (k - 1) * 0.5, col, row));
    EXPECT_TRUE(CubeMapCellAt(CubeView, col, row, mc, mr));
    if (pixel) *pixel = {col, row};
    return std::pair<int, double>{CubeView.CubePointMapState[size_t(mc) * size_t(CubeView.MapHeight) + size_t(mr)],
                                  CubeView.MapAt(mc, mr).V1};
  };
  {
    SCOPED_TRACE("a layer shows in its code's colour beside the data");
    MakePickSurface(5, 1, 2);
    Plot3DCubeView(image, settings(), src, Cut3DPaletteEntries(), CubeView);
    for (int i = 3; i <= 5; ++i)  // clear of the tick numbers
      for (int j = 2; j <= 4; ++j) {
        QPoint pixel;
        // In a surface cell the map keeps the code, here 2, in place of a sample value.
        EXPECT_EQ(under(i, j, 5, &pixel), (std::pair<int, double>{3, 2})) << i << "," << j;
        EXPECT_EQ(image.pixel(pixel) & 0xFFFFFF, 0x00FF00u) << i << "," << j;
      }
    QPoint data;
    EXPECT_EQ(under(1, 1, 1, &data).first, 1);
    EXPECT_NE(image.pixel(data) & 0xFFFFFF, 0x00FF00u);  // the data stays in front of the layer
    EXPECT_NE(image.pixel(data) & 0xFFFFFF, 0xFFFFFFu);
  }
  {
    SCOPED_TRACE("behind painted data a layer is hidden");
    TCubeViewSettings s = settings();
    // With every value admitted, the z = ZMin face is painted throughout and covers the layer at k
    // = 5, which is still in place from the block above.
    s.ValueRange = TCubeValueRange::All;
    Plot3DCubeView(image, s, src, Cut3DPaletteEntries(), CubeView);
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(under(i, 3, 1).first, 1) << i;
  }
  {
    SCOPED_TRACE("code 0 is no pick; switched off nothing of the layer shows");
    MakePickSurface(5, 1, 0);
    Plot3DCubeView(image, settings(), src, Cut3DPaletteEntries(), CubeView);
    // State 0 rules out data as well as a pick, since the value range admits only sample (1, 1,
    // 1).
    EXPECT_EQ(under(3, 3, 5).first, 0);
    MakePickSurface(5, 1, 2);
    TCubeViewSettings s = settings();
    // The sources still point at a filled surface cube, so the setting alone must keep the layer
    // out.
    s.PickSurfaces = false;
    Plot3DCubeView(image, s, src, Cut3DPaletteEntries(), CubeView);
    EXPECT_EQ(under(3, 3, 5).first, 0);
  }
}

}  // namespace
