/*
 * Reset returns each code class to Low above High, an empty range.
 */
#include "state/LayerShowState.h"

LayerShowState LayerShow;

void ResetLayerShowState() { LayerShow = LayerShowState{}; }
