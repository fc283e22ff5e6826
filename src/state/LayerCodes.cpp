/*
 * Layer colours are 0 until the reset runs, because their initialiser sets none.
 */
#include "state/LayerCodes.h"

LayerCodeState LayerCodes;

void ResetLayerCodeState() {
  LayerCodes = LayerCodeState{};
  // Code 11 gives (11 - 1) % 10 = 0, green again like code 1.
  for (size_t k = 1; k < LayerCodes.LayerColors.size(); ++k)
    LayerCodes.LayerColors[k] = kDefaultLayerCodeColors[(k - 1) % kDefaultLayerCodeColors.size()];
}
