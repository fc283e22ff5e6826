/*
 * Reset frees all five heap models through their owning pointers, which become null.
 */
#include "state/LayerModel.h"

LayerModelState LayerModels;

void ResetLayerModelState() { LayerModels = LayerModelState{}; }
