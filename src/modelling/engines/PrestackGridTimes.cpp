/*
 * Computes first-arrival times from one source node to the nodes of a prestack grid through a
 * single call of the shared grid engine, and registers the object doing so as the migration's
 * travel-time service.
 */
#include "modelling/engines/PrestackGridTimes.h"

#include "modelling/engines/GridTraveltimes.h"
#include "processing/PrestackTravelTimes.h"

namespace {

class PrestackGridTimes : public PrestackTravelTimeServices {
 public:
  bool FirstArrivals(const PrestackGrid& Grid, int32_t SourceColumn, int32_t SourceRow,
                     std::vector<float>& Times) override {
    TRayRasterParameters p;
    p.XMin = Grid.XMin;
    p.XMax = Grid.XMin + (Grid.Columns - 1) * Grid.Spacing;
    p.ZMin = 0;
    p.ZMax = (Grid.Rows - 1) * Grid.Spacing;
    p.DeltaX = Grid.Spacing;
    // NX and NZ count intervals, one fewer than the nodes: 101 columns at spacing 10 span 1000.
    p.NX = Grid.Columns - 1;
    p.NZ = Grid.Rows - 1;
    p.WaveType = Grid.WaveType;
    p.RayMethod = 1;
    p.CalculateRays = false;
    p.ExactRays = false;
    p.SmoothRays = false;
    const std::vector<int32_t> none, columns{SourceColumn}, rows{SourceRow};
    std::vector<float> lengths;
    TRayNodeTable rayColumns, rayRows;
    TRaySegmentTable segments;
    const float offset = 0;
    if (!ComputeGridTraveltimes(p, 1, none, none, none, offset, true, 0, grid_, columns, rows, lengths, rayColumns,
                                rayRows, segments, 1, kRunPrestack, 0, 0, 0, 0, 0, 0, TPickList{}))
      return false;
    Times.assign(size_t(Grid.Columns) * size_t(Grid.Rows), 0.0f);
    // Nodes are 1-based and stored column by column: with 50 rows, node (2, 3) goes to index 52.
    for (int32_t c = 1; c <= Grid.Columns; ++c)
      for (int32_t r = 1; r <= Grid.Rows; ++r) Times[size_t(c - 1) * size_t(Grid.Rows) + size_t(r - 1)] = grid_.At(c, r);
    return true;
  }

 private:
  TTravelTimeGrid grid_;
};

}  // namespace

void InstallPrestackGridTimes() {
  // The static object outlives this call, so the pointer handed over stays valid.
  static PrestackGridTimes times;
  SetPrestackTravelTimeServices(&times);
}
