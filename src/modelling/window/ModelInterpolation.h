#pragma once
// The layer model at a second coordinate y between two models of a list
// (three-dimensional rasters and runs).
#include "state/LayerModel.h"

// result := the model at y between modelA and modelB (their YCoord): an exact
// copy of the nearer model at or beyond either end, else every layer present
// in both interpolated point by point onto 250 points. After an
// interpolation the undo copy holds the result.
void InterpolateModelAtY(TLayerModelPointer& result, const TLayerModelPointer& modelA,
                         const TLayerModelPointer& modelB, float y);
