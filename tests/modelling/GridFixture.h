#pragma once
// A raster on the grid of RayRasterParameters and runs of the grid
// travel-time engine over it, for the engine, ray and exchange-file tests.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ModellingFixture.h"
#include "modelling/raster/RasterText.h"
#include "modelling/engines/GridSolvers.h"
#include "modelling/engines/GridTraveltimes.h"
#include "state/TravelTimeGrids.h"

namespace gtest_grid {

using NodeValue = std::function<double(int i, int j)>;  // 1-based node

// The grids of one expanding-square pass over node slownesses and a solver
// over them, ready to run (grids and solver kept together: the solver points
// at the grids).
struct GridPass {
  TTravelTimeGrid S, T;
  TGridSolver g;
  GridPass(int nodesX, int nodesZ, double h, const NodeValue& slowness, int x0, int z0, int fitLimit = 40,
           int iterations = 1) {
    S.NodesX = T.NodesX = nodesX;
    S.NodesZ = T.NodesZ = nodesZ;
    S.Values.assign(size_t(nodesX + 2) * size_t(nodesZ + 2), 0.0f);
    T.Values.assign(S.Values.size(), kNoTravelTime);
    for (int i = 0; i <= nodesX + 1; ++i)
      for (int j = 0; j <= nodesZ + 1; ++j)
        S.At(i, j) = float(slowness(std::clamp(i, 1, nodesX), std::clamp(j, 1, nodesZ)));
    g.S = &S;
    g.T = &T;
    g.h = h;
    g.x0 = x0;
    g.z0 = z0;
    g.CircularFitLimit = fitLimit;
    g.Iterations = iterations;
    g.Tau = 2.83 * h * S.At(x0, z0);
  }
  GridPass(const GridPass&) = delete;
  GridPass& operator=(const GridPass&) = delete;
};

// Times of one expanding-square pass over node slownesses.
inline TTravelTimeGrid SolveGrid(int nodesX, int nodesZ, double h, const NodeValue& slowness, int x0, int z0,
                                 bool podvin, int fitLimit = 40, int iterations = 1) {
  GridPass pass(nodesX, nodesZ, h, slowness, x0, z0, fitLimit, iterations);
  RunExpandingSquare(pass.g, podvin);
  return pass.T;
}

// The inner nodes, column after column, as float32 for the oracle scripts.
inline void WriteInnerNodes(const std::filesystem::path& file, const TTravelTimeGrid& g) {
  std::vector<float> v;
  v.reserve(size_t(g.NodesX) * size_t(g.NodesZ));
  for (int i = 1; i <= g.NodesX; ++i)
    for (int j = 1; j <= g.NodesZ; ++j) v.push_back(g.At(i, j));
  mtest::WriteBytes(file, v.data(), v.size() * sizeof(float));
}

class GridTest : public mtest::ModellingTest {
 public:  // the table-driven tests set the fixture up from lambdas
  void SetUp() override {
    ModellingTest::SetUp();
    std::filesystem::create_directories(project_.root() / "LINEDATA");
  }

  TRayRasterParameters& Raster() { return ModelRecords.RayRasterParameters; }
  std::filesystem::path RasterPath(const std::string& name) const { return ModelPath(name); }

  // A raster of nx × nz intervals of step h from (0, 0), model "GRID", output "OUT".
  void SetRaster(int nx, int nz, double h) {
    TRayRasterParameters& p = Raster();
    p.NX = nx;
    p.NZ = nz;
    p.DeltaX = h;
    p.XMin = 0;
    p.ZMin = 0;
    p.XMax = nx * h;
    p.ZMax = nz * h;
    p.ModelName = "GRID";
    p.OutputName = "OUT";
    p.WaveType = 10;  // m/s values
    p.CalculateRays = false;
    p.DiscretizationStep = 1;
  }

  // Raster file MODEL/<name><extension> of the nodes' values.
  void WriteRaster(const std::string& name, int nodesX, int nodesZ, const NodeValue& value, int decimals = 4,
                   const std::string& extension = ".FDP") {
    std::string text;
    std::vector<float> column(static_cast<size_t>(nodesZ));
    for (int i = 1; i <= nodesX; ++i) {
      for (int j = 1; j <= nodesZ; ++j) column[size_t(j - 1)] = float(value(i, j));
      AppendRasterBlock(text, column.data(), nodesZ, 12, decimals);
    }
    mtest::WriteBytes(ModelPath(name + extension), text.data(), text.size());
  }

  // One run over the current raster record with empty interface tables.
  bool Run(int32_t runKind = kRunRaytracing, int32_t reflectionLayer = 0, int32_t outputTypeCode = 0,
           std::vector<int32_t> pointColumns = {}, std::vector<int32_t> pointRows = {}, int32_t pointCount = 0) {
    return ComputeGridTraveltimes(Raster(), 7, topRow_, sourceRows_, receiverRows_, offset_, true, 0, times_,
                                  pointColumns, pointRows, lengths_, rayColumns_, rayRows_, segments_, pointCount,
                                  runKind, reflectionLayer, outputTypeCode, fromPicks_, firstPick_, lastPick_, 0,
                                  picks_);
  }

  std::filesystem::path LineData(const std::string& name) const { return project_.root() / "LINEDATA" / name; }
  std::filesystem::path Ascii(const std::string& name) const { return project_.root() / "ASCII" / name; }

  std::vector<int32_t> topRow_, sourceRows_, receiverRows_;
  float offset_ = 0;
  TTravelTimeGrid times_;
  std::vector<float> lengths_;
  TRayNodeTable rayColumns_, rayRows_;
  TRaySegmentTable segments_;
  int32_t fromPicks_ = 0, firstPick_ = 0, lastPick_ = 0;
  TPickList picks_;
};

}  // namespace gtest_grid
