#pragma once
// What the ray runs read out of the model raster (".FDP" velocities, ".FDI"
// layer numbers) on the grid of RayRasterParameters: per raster column the
// surface row and the rows of the interfaces that carry the source and the
// receivers, and the top cell of a reflecting layer. The tables are sized by
// the raster: entry c for raster column c = 1..NX + 1 (entry 0 unused).
#include <cstdint>
#include <string>
#include <vector>

struct TRayInterfaceRows {
  std::vector<int32_t> SurfaceRows, SourceRows, ReceiverRows;
};

struct TReflectorCells {
  // Entry 1 is left for the source; the cells are entries 2..ReflectorCellCount.
  std::vector<int32_t> PointColumns, PointRows;
  int32_t ReflectorCellCount = 1;
};

void FindSourceReceiverRows(bool skip, TRayInterfaceRows& rows);
void FindReflectorCells(int32_t layer, const std::string& rasterName, TReflectorCells& cells);
