#pragma once
// The one routine that turns the current layer model into a raster of cells
// (three material parameters and a layer number each), column by column:
//  - file mode: the raster text files of a simulation, raytracing or
//    tomography run (one call per plane of constant y; the first creates the
//    files and "FDEM.DAT", the last publishes them);
//  - profile mode (ProfileFile): the parameter SHWaveMode chooses, as the
//    profile data file ModelName with its header;
//  - single-point mode (SinglePoint): the values at depth OriginZ of the last
//    column come back in PixelSizeX (parameter) and PixelSizeZ (layer number).
#include <QImage>
#include <string>
#include <vector>

#include "state/LayerModel.h"
#include "state/ModelParameters.h"

void RasterizeModel(QImage* Canvas, float& PixelSizeX, float& PixelSizeZ, double OriginX, double OriginZ,
                    int MarginLeft, int MarginTop, const std::string& ModelName, TModelParameters Params,
                    float Frequency, bool Draw, bool NetworkRaster, bool GridRaster, bool FirstPlane, bool LastPlane,
                    bool ProfileFile, bool SinglePoint, int PlaneIndex, bool& Error);

constexpr int kMaxRasterPoints = 32000;
constexpr float kUndefinedDepth = 9999999.0f;

// The depth of every slot's boundary at x (kUndefinedDepth where the slot has
// no point at or on both sides of x), sorted as the raster walks them:
// Depths[i] and Slots[i] for i = 0 .. 500.
struct TBoundaryList {
  std::vector<float> Depths;
  std::vector<int> Slots;
};
void BoundaryDepthsAt(const TLayerModel& model, float x, TBoundaryList& list);
