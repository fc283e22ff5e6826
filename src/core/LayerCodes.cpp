/*
 * Holds the shared layer code table; a reset zeroes it before setting colours.
 */
#include "core/LayerCodes.h"

#include "core/StartupDefaults.h"

LayerCodeState LayerCodes;

void ResetLayerCodeState() {
  LayerCodes = LayerCodeState{};
  InitPickCodeColors();
}
