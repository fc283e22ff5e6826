#pragma once
// What a layer holds after the model table window has shown it and taken it
// back: every number as the table's text (general format, 7 significant
// digits), the random-layer density within (0, 100], flags as the check boxes
// give them back, and no points behind the point count. The rasterisation
// passes every layer through it; the table window uses the same rules.
#include "state/LayerModel.h"

// A number as the table shows and reads it back. Values that are not finite
// are kept.
float TableValue(float value);

// withGradients: the table shows the gradient columns ("EditGradients").
void NormaliseLayer(TLayerSlot& slot, bool withGradients);
