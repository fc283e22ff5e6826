#pragma once
// The layer model at a second coordinate y between two models of a list
// (three-dimensional rasters and runs).
#include "state/LayerModel.h"

// result := the model at y between modelA and modelB (their YCoord): an exact
// copy of the nearer model at or beyond either end, else every layer present
// in both interpolated point by point onto 250 points. After an
// interpolation the undo copy holds the result.
// The first segment k (points k - 1 and k, k = 2 .. count) of the layer with
// x(k-1) - 0.0001 <= x <= x(k) + 0.00001, or 0. `ascending`: the layer's x
// never decrease, which allows a binary search with the same result.
int FirstSegmentContaining(const TLayerSlot& slot, float x, bool ascending);

void InterpolateModelAtY(TLayerModelPointer& result, const TLayerModelPointer& modelA,
                         const TLayerModelPointer& modelB, float y);
