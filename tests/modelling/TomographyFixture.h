#pragma once
// Start rasters, data files and parameter records of small tomography runs.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ModellingFixture.h"
#include "modelling/raster/RasterText.h"
#include "state/ModelParameters.h"
#include "state/TomographyState.h"

namespace ttest {

namespace fs = std::filesystem;

// A raster file of columns x rows (x planes) values in the layout of the raster files.
inline void WriteRaster(const fs::path& file, int columns, int rows, int planes, float value) {
  std::string text;
  std::vector<float> column(size_t(rows), value);
  for (int k = 0; k < columns * planes; ++k) AppendRasterBlock(text, column.data(), rows, 12, 4);
  std::ofstream(file, std::ios::binary) << text;
}

// A homogeneous start model "START" (value v, classes 1) over the grid of p.
inline void WriteStartModel(const fs::path& model, const TTomographyParameters& p, float v) {
  const int planes = p.Tomography3D ? p.NY + 1 : 1;
  WriteRaster(model / "START.FDP", p.NX + 1, p.NZ + 1, planes, v);
  WriteRaster(model / "START.FDI", p.NX + 1, p.NZ + 1, planes, 1);
}

// The crosshole grid: x 0..10, depth 0..10 in steps of 0.5, seismic.
inline TTomographyParameters CrossholeParameters() {
  TTomographyParameters p;
  p.XMin = 0;
  p.XMax = 10;
  p.ZMin = 0;
  p.ZMax = 10;
  p.SpaceIncrement = 0.5f;
  p.NX = 20;
  p.NZ = 20;
  p.WaveType = 11;
  p.MaxIterations = 30;
  p.ConvergenceSearch = 5;
  p.MaxTime = 100000;
  p.Threshold = 0;
  p.StatisticalCriterion = false;
  p.CheckNoRayArea = false;
  p.CurvedRay = false;
  p.MaxDefaultChange = 50;
  p.DefaultDataVariance = 0.01f;
  p.StartModelName = "START";
  p.FinalModelName = "FINAL";
  return p;
}

inline std::vector<float> ReadRasterValues(const fs::path& file, int columns, int rows) {
  RasterBlockReader reader;
  std::vector<float> v(size_t(columns) * size_t(rows));
  if (!reader.Open(file.string())) return {};
  for (int i = 0; i < columns; ++i)
    if (!reader.ReadBlock(v.data() + size_t(i) * size_t(rows), rows, 12)) return {};
  return v;
}

// Column and row (1-based) of the cell furthest from `background` in a
// columns x rows raster, and its value.
struct TPeak {
  int Column = 0, Row = 0;
  float Value = 0;
};
inline TPeak PeakCell(const std::vector<float>& v, int rows, float background) {
  size_t peak = 0;
  for (size_t c = 0; c < v.size(); ++c)
    if (std::fabs(v[c] - background) > std::fabs(v[peak] - background)) peak = c;
  return {int(peak / size_t(rows)) + 1, int(peak % size_t(rows)) + 1, v.empty() ? 0.0f : v[peak]};
}

}  // namespace ttest
