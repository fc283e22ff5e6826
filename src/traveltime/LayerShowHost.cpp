/*
 * Keeps an unowned pointer to the installed host and hands out a default while it is null.
 */
#include "traveltime/LayerShowHost.h"

namespace {
LayerShowHost defaultHost;
LayerShowHost* installed = nullptr;
}  // namespace

LayerShowHost& CurrentLayerShowHost() { return installed ? *installed : defaultHost; }

LayerShowHost* SetLayerShowHost(LayerShowHost* Host) {
  LayerShowHost* previous = installed;
  installed = Host;
  return previous;
}
