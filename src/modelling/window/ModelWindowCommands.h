#pragma once
// Small model commands of the modelling window that need no widgets: the
// layer combination from additional models, the x-y exchange of the data
// travel times and the interpolated parameter under the mouse.
#include <string>
#include <vector>

#include "state/LayerModel.h"
#include "state/PickState.h"

// "comb.f.add.mod.": layer `layer` of the current model takes every
// (s + 1)-th point of the same layer of each model file, s = total points of
// those layers div the free rows of the layer, until it holds 250 points.
// Files that cannot be loaded add nothing. Returns the points appended.
int CombineLayerFromModelFiles(int32_t layer, const std::vector<std::string>& files);

// Shot x/y and receiver x/y of picks 1..count exchanged, bit for bit.
void ExchangeTraveltimeXY(TPickList& picks, int32_t count);
