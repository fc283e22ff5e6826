#pragma once
// The operations that change or query the layers of the current model
// (LayerModels.CurrentModel): point order, point searches, depths of a
// boundary, single-point edits, objects, topography, bounds and layer order.
// Every one does nothing while no current model exists; layer numbers outside
// 1..500 are ignored, and searches then give index 0.
#include <cstdint>

#include "state/LayerModel.h"

// Orders the points of layers firstLayer..500 by x with the system's exchange
// sort: direction 1 ascending, -1 descending (a point at (0, 0) outside layer 1
// never gives way in the descending order), anything else leaves them.
void SortLayerPoints(int32_t firstLayer, int32_t direction);
// Ascending order, then every point whose x equals the one before it goes.
void RemoveDuplicateLayerPoints();

void FindLayerPointLeftOf(float x, float z, int32_t layer, int32_t& index);
void FindLayerPointRightOf(float x, float z, int32_t layer, int32_t& index);
void FindNearestLayerPoint(float x, float z, int32_t layer, int32_t& index);
void FindLastUsedLayer();
void SelectLayerNearPoint(float x, float z, float unitsPerPixelX, float unitsPerPixelZ, bool scaled,
                          int32_t firstLayer);
void SegmentDetour(float px, float pz, float ax, float bx, float az, float bz, float& detour);

// Adds, moves or removes a point of CurrentLayer as ModellingWindow.SetChangeBox says.
void EditLayerPoint(float x, float z, bool takeTableParameters, bool redraw, bool refreshTable);

void ClearLayerPoint(TLayerPoint& point);
void ClearLayer(TLayerSlot& slot);
void AverageLayerPoints(TLayerSlot& slot, int32_t groupSize);
void SmoothLayerDepths(TLayerSlot& slot, int32_t windowSize);

// The two boundaries of a circle (1), rectangle (2), triangle (3) or lens (4)
// into layers layer + 1 and layer + 2; layer ends on the second. Sizes come
// from the model table's edits (ModellingWindow.LengthEdit ...); a text that
// is not a number throws ConversionError before anything changes.
void CreateObjectLayers(int32_t kind, int32_t& layer, float centreX, float centreZ);

void ApplyTopographyToLayers(int32_t sign);
void InsertTopographyPositions();
void FixTopLayerToModelBounds(float xMin, float xMax, float zMin, bool refreshTable);
void RemovePointsOutsideModel(bool& removed, float xMin, float xMax, float zMax, float zMin);
void SortLayersByDepth();
void ExtrapolateLayers(bool extend, bool horizontal, bool linear, float unitsPerPixelX, float unitsPerPixelZ,
                       float modelUnitsPerPixelX, float modelUnitsPerPixelZ, float xMin, float zMin, float xMax,
                       float zMax);
void ExtendLayerEnds(bool horizontal, bool linear, int32_t side, float unitsPerPixelX, float unitsPerPixelZ,
                     float modelUnitsPerPixelX, float modelUnitsPerPixelZ, float xMin, float zMin, float xMax,
                     float zMax);
