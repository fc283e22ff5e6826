#include "processing/PrestackTravelTimes.h"

namespace {
PrestackTravelTimeServices defaultServices;
PrestackTravelTimeServices* installed = nullptr;
}  // namespace

PrestackTravelTimeServices& CurrentPrestackTravelTimeServices() { return installed ? *installed : defaultServices; }

PrestackTravelTimeServices* SetPrestackTravelTimeServices(PrestackTravelTimeServices* Services) {
  PrestackTravelTimeServices* previous = installed;
  installed = Services;
  return previous;
}
