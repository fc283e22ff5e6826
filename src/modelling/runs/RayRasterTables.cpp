/*
 * Scans the raster files column after column and reduces each column to a few row numbers. One
 * routine pairs the layer file with the velocity file to place the surface and the source and
 * receiver interfaces; the other needs the layer file alone and lists the top cell of one layer.
 * Both size and clear their result before opening a file, so a missing or short file leaves zeros
 * or a shorter list, not the values of an earlier run.
 */
#include <algorithm>

#include "modelling/runs/RayRasterTables.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterText.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"

namespace {

constexpr int kLayerNumberWidth = 12;

// NX counts grid steps, so there is one node column more: NX = 100 gives 101. A negative NX counts
// as 0 and leaves one column.
size_t RasterColumns() { return size_t(std::max(ModelRecords.RayRasterParameters.NX, 0)) + 1; }

}  // namespace

void FindSourceReceiverRows(bool skip, TRayInterfaceRows& rows) {
  const TRayRasterParameters& p = ModelRecords.RayRasterParameters;
  const size_t columns = RasterColumns();
  rows.SurfaceRows.assign(columns + 1, 0);
  rows.SourceRows.assign(columns + 1, 0);
  rows.ReceiverRows.assign(columns + 1, 0);
  if (skip || !p.Interfaces) return;
  RasterBlockReader velocities, layers;
  // One file without the other gives nothing to pair: as if both were missing.
  if (!velocities.Open(ProjectFolderFile("MODEL", p.ModelName + ".FDP")) ||
      !layers.Open(ProjectFolderFile("MODEL", p.ModelName + ".FDI")))
    return;
  const int sourceType = ModellingWindow.RaySourceDepthChoice;
  const int receiverType = ModellingWindow.RayReceiverDepthChoice;
  const int rowCount = std::max(p.NZ, 0) + 1;
  float v[kRasterValuesPerLine], n[kRasterValuesPerLine];
  for (size_t c = 1; c <= columns; ++c) {
    bool sourceFound = false, receiverFound = false;
    for (int first = 0; first < rowCount; first += kRasterValuesPerLine) {
      const int count = std::min(kRasterValuesPerLine, rowCount - first);
      // The end of either file ends the tables where they are.
      if (!layers.ReadBlock(n, count, kLayerNumberWidth) ||
          !velocities.ReadBlock(v, count, ModelRecords.RasterValueWidth))
        return;
      for (int k = 0; k < count; ++k) {
        const int r = first + k;
        const int layer = int(n[k]);
        // Overwritten at each non-positive velocity, so it ends as the 0-based row just below the
        // deepest such node: zeros at r = 0, 1, 2 give 3. A column without one keeps 0.
        if (v[k] <= 0) rows.SurfaceRows[c] = r + 1;
        // Choice 1 follows the surface in the same way; another choice takes the first row, from
        // the top, whose layer number equals it. No match leaves 0.
        if (sourceType == 1 && v[k] <= 0) {
          rows.SourceRows[c] = r + 1;
        } else if (layer == sourceType && !sourceFound) {
          rows.SourceRows[c] = r;
          sourceFound = true;
        }
        if (receiverType == 1 && v[k] <= 0) {
          rows.ReceiverRows[c] = r + 1;
        } else if (layer == receiverType && !receiverFound) {
          rows.ReceiverRows[c] = r;
          receiverFound = true;
        }
      }
    }
  }
}

void FindReflectorCells(int32_t layer, const std::string& rasterName, TReflectorCells& cells) {
  const size_t columns = RasterColumns();
  // Each column adds at most one cell, and the cells start at entry 2, so the last possible index
  // is columns + 1.
  cells.PointColumns.assign(columns + 2, 0);
  cells.PointRows.assign(columns + 2, 0);
  cells.ReflectorCellCount = 1;
  RasterBlockReader layers;
  if (!layers.Open(ProjectFolderFile("MODEL", rasterName + ".FDI"))) return;
  const int rowCount = std::max(ModelRecords.RayRasterParameters.NZ, 0) + 1;
  float n[kRasterValuesPerLine];
  for (size_t c = 1; c <= columns; ++c) {
    bool found = false;
    for (int first = 0; first < rowCount; first += kRasterValuesPerLine) {
      const int count = std::min(kRasterValuesPerLine, rowCount - first);
      if (!layers.ReadBlock(n, count, kLayerNumberWidth)) return;
      // `found` ends only the search. The remaining blocks of the column are still read, otherwise
      // the next column would start in the middle of this one.
      for (int k = 0; k < count && !found; ++k) {
        if (int(n[k]) != layer) continue;
        found = true;
        const int32_t at = ++cells.ReflectorCellCount;
        cells.PointColumns[size_t(at)] = int32_t(c);
        // Rows are 1-based here, unlike the 0-based interface rows above.
        cells.PointRows[size_t(at)] = first + k + 1;
      }
    }
  }
}
