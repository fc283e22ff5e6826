#pragma once
// Model rasters and profile data files describe the same grid (a raster
// column is a trace, a raster row a sample): conversions both ways, the mix
// of an additional raster with the model's lowest layer, and the blanking of
// a tomography result outside the ray-covered area.
#include <cstdint>
#include <string>
#include <vector>

#include "state/ModelParameters.h"

// RasterKind 1: a model raster, 3: confidence values (the file dialog's filter
// index). The data file becomes line slot 7.
void ConvertRasterToDataFile(const std::string& RasterFile, const std::string& DataFile, int32_t RasterKind,
                             bool ThreeD);
// Writes <project>/model/dummy.fdp, its layer file and "dummy" parameter file;
// RasterName is empty after the message of a raster that could not be written.
void ConvertDataFileToRaster(const std::string& DataFile, std::string& RasterName);
// Line slot 7's file from two data files of equal size: the layer reaching
// the bottom of a column takes SecondFile's samples, the others FirstFile's.
void MixRasterFiles(const std::string& FirstFile, const std::string& SecondFile, const std::string& LayerRaster);
// Sets every sample of ResultFile outside the covered area of CoverageFile
// to 0; the current-profile header describes both files.
void RestrictModelToCoveredArea(const std::string& CoverageFile, const std::string& ResultFile,
                                const std::vector<int32_t>& TopRow, const TTomographyParameters& Tomography);

// The covered-area mask, traces x samples (trace-major, 0/1), completed as
// RestrictModelToCoveredArea completes it: the running-flag form and the
// plain in-place loops it must equal. xOf(t) is the x of trace t.
struct TCoverageMask {
  int32_t Traces = 0, Samples = 0;
  std::vector<uint8_t> M;
  uint8_t& At(int32_t t, int32_t s) { return M[size_t(t - 1) * size_t(Samples) + size_t(s - 1)]; }
  uint8_t At(int32_t t, int32_t s) const { return M[size_t(t - 1) * size_t(Samples) + size_t(s - 1)]; }
};
void CompleteCoverageMask(TCoverageMask& mask, const std::vector<int32_t>& TopRow, double xMin, double increment,
                          double dataXMin, double dataXMax);
void CompleteCoverageMaskLiteral(TCoverageMask& mask, const std::vector<int32_t>& TopRow, double xMin,
                                 double increment, double dataXMin, double dataXMax);
