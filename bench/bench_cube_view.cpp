// The rotatable cube view: the full mode of a 256 x 256 x 512 cube with hide
// and the front mode at scale 3, each beside a plain loop that projects the
// same points into a depth buffer; and the point view's stretched grid of a
// 400 x 50 x 100 cube beside a plain pass over the cells.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/NumericGeometry.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CubeView.h"
#include "volume3d/pointview/PointViewData.h"

namespace {

// Times two drawing routines on the global Volume3D cube, each beside a hand-written loop over the
// same cells. Each benchmark calls ResetProgramState before FillCube, and the fixed random seed
// gives both sides of a comparison identical values. Settings then describes the view, and
// SetupCubeProjection turns it into the rotation factors, plot rectangle and face flags that the
// painter and the plain projection share. The point grid benchmarks need no view, only the cube
// and, for the plotted one, the profile settings.
void FillCube(int nx, int ny, int nz) {
  Volume3DState& v = Volume3D;
  v.CubeNX = nx;
  v.CubeNY = ny;
  v.CubeNZ = nz;
  v.CubeXIncrement = v.CubeYIncrement = v.CubeZIncrement = 1;
  TCube3D& c = v.Cube3DData;
  c.Size1 = nx + 1;
  c.Size2 = ny + 1;
  c.Size3 = nz + 1;
  c.Cells.assign(size_t(c.Size1) * c.Size2 * c.Size3, 0);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> value(-3000, 3000);
  for (int16_t& cell : c.Cells) cell = int16_t(value(rng));
  c.Touch();
  v.Data3DLoaded = true;
}

// Takes its upper limits from Volume3D, so FillCube has to run first. Exactly one of FrontPlanes
// and FullPlanes is set.
TCubeViewSettings Settings(bool full, int scale) {
  TCubeViewSettings s;
  s.XMin = s.YMin = s.ZMin = 1;
  s.XMax = Volume3D.CubeNX;
  s.YMax = Volume3D.CubeNY;
  s.ZMax = Volume3D.CubeNZ;
  s.ScaleX = s.ScaleY = s.ScaleZ = scale;
  s.FrontPlanes = !full;
  s.FullPlanes = full;
  s.AngleX = 20;
  s.AngleZ = 20;
  return s;
}

void CubeViewDrawing(benchmark::State& state) {
  const bool full = state.range(0) == 1;
  ResetProgramState();
  FillCube(256, 256, 512);
  // Full mode draws at scale 1, front mode at scale 3; PlainProjection must use the same pair to
  // stay comparable.
  const TCubeViewSettings s = Settings(full, full ? 1 : 3);
  const TCubeViewSources src{&Volume3D.Cube3DData, nullptr, false, false, false};
  CubeViewState v;
  TCubeCanvas canvas;
  for (auto _ : state) {
    // The projection setup is inside the timed loop here, whereas PlainProjection does it once
    // beforehand.
    SetupCubeProjection(s, 2000, 2000, v);
    PaintCubeData(s, src, v, canvas, {});
    benchmark::DoNotOptimize(canvas.Index.data());
    state.counters["points"] = double(canvas.PointsTried);
  }
}

// The same points, rotated and kept by depth, and nothing else.
void PlainProjection(benchmark::State& state) {
  const bool full = state.range(0) == 1;
  ResetProgramState();
  FillCube(256, 256, 512);
  const TCubeViewSettings s = Settings(full, full ? 1 : 3);
  CubeViewState v;
  SetupCubeProjection(s, 2000, 2000, v);
  // Right and Bottom are inclusive pixel positions, hence the added 1.
  const int w = v.CubePlotRect.Right + 1, h = v.CubePlotRect.Bottom + 1;
  const TCube3D& cube = Volume3D.Cube3DData;
  std::vector<float> depth;
  std::vector<uint8_t> index;
  for (auto _ : state) {
    // Both buffers are reset in each pass; with old depths kept, no point would be nearer and the
    // writes would vanish from the timing.
    depth.assign(size_t(w + 1) * size_t(h + 1), 1e20f);
    index.assign(size_t(w) * size_t(h), 0);
    int64_t points = 0;
    auto point = [&](float x, float y, float z, int16_t value) {
      // Counted before the bounds test, so points outside the picture are included.
      ++points;
      Rotate3D(x, y, z, v.CubeRotCosX, v.CubeRotSinX, v.CubeRotCosY, v.CubeRotSinY, v.CubeRotCosZ, v.CubeRotSinZ);
      const int px = int(std::lrint(x - v.CubeProjMinX)), pz = int(std::lrint(z - v.CubeProjMinZ));
      if (px < 0 || px >= w || pz < 0 || pz >= h) return;
      // Depth is stored column by column with stride h + 1, while index is stored row by row with
      // stride w.
      float& d = depth[size_t(px) * size_t(h + 1) + size_t(pz)];
      // After rotation the smaller y is nearer; on a tie the first point stays.
      if (d > y) {
        d = y;
        index[size_t(pz) * size_t(w) + size_t(px)] = uint8_t(value);
      }
    };
    // Cell ranges are inclusive, and hx, hy and hz are half-widths in points. At scale 3 with
    // half-width 1, cell 10 covers 29 to 31 and cell 11 covers 32 to 34, leaving no gap.
    auto box = [&](int x0, int x1, int y0, int y1, int z0, int z1, int hx, int hy, int hz) {
      const int sc = s.ScaleX;
      for (int ix = x0; ix <= x1; ++ix)
        for (int iy = y0; iy <= y1; ++iy) {
          const int16_t* col = cube.Column(ix, iy);
          for (int iz = z0; iz <= z1; ++iz)
            for (int dx = -hx; dx <= hx; ++dx)
              for (int dy = -hy; dy <= hy; ++dy)
                for (int dz = -hz; dz <= hz; ++dz)
                  point(float(ix * sc + dx), float(iy * sc + dy), float(iz * sc + dz), col[iz]);
        }
    };
    if (full) {
      // One point per cell: 256 x 256 x 512 = 33,554,432.
      box(1, 256, 1, 256, 1, 512, 0, 0, 0);
    } else {
      const int hs = s.ScaleX / 2;
      for (int f = 1; f <= 6; ++f) {
        if (!v.Faces[size_t(f)].Draw) continue;
        // A face fixes one axis at its first or last cell and widens only the other two: 256 x 512
        // cells x 9 points = 1,179,648.
        if (f == 1 || f == 2) box(1, 256, f == 1 ? 1 : 256, f == 1 ? 1 : 256, 1, 512, hs, 0, hs);
        // Here the higher face number, 4, takes the first cell, unlike the other two pairs.
        if (f == 3 || f == 4) box(f == 4 ? 1 : 256, f == 4 ? 1 : 256, 1, 256, 1, 512, 0, hs, hs);
        if (f == 5 || f == 6) box(1, 256, 1, 256, f == 5 ? 1 : 512, f == 5 ? 1 : 512, hs, hs, 0);
      }
    }
    benchmark::DoNotOptimize(index.data());
    state.counters["points"] = double(points);
  }
}

void PointViewCubeGrid(benchmark::State& state) {
  ResetProgramState();
  FillCube(400, 50, 100);
  Volume3D.Max3DPointsX = 400;
  Volume3D.Max3DPointsY = 50;
  Profile.NumberOfSamples = 100;
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Profile.TraceIncrement = Profile.LineIncrement = Profile.TimeIncrement = 1;
  TPointViewGrid g;
  // The grid is worked out once, untimed, from the profile settings above.
  PointViewGrid(g);
  TCubePointOptions o;
  for (auto _ : state) {
    // A fresh model per pass keeps points from piling up across iterations.
    TPointPlot3DModel plot;
    SetupPointViewGrid(g, plot);
    benchmark::DoNotOptimize(PlotCubePoints(Volume3D.Cube3DData, g, o, plot));
  }
}

void PlainPassOverCells(benchmark::State& state) {
  ResetProgramState();
  FillCube(400, 50, 100);
  const TCube3D& cube = Volume3D.Cube3DData;
  for (auto _ : state) {
    int64_t count = 0;
    int largest = 0;
    for (int i = 1; i <= 400; ++i)
      for (int j = 1; j <= 50; ++j) {
        const int16_t* col = cube.Column(i, j);
        for (int k = 1; k <= 100; ++k) {
          const int a = std::abs(int(col[k]));
          // Values are uniform in -3000 to 3000, so about two thirds of the 2,000,000 cells pass.
          if (a > 1000) {
            ++count;
            largest = std::max(largest, a);
          }
        }
      }
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(largest);
  }
}

}  // namespace

BENCHMARK(CubeViewDrawing)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainProjection)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PointViewCubeGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainPassOverCells)->Unit(benchmark::kMillisecond)->UseRealTime();
