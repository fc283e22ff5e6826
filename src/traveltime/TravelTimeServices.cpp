#include "traveltime/TravelTimeServices.h"

namespace {
TravelTimeServices g_defaultServices;
TravelTimeServices* g_services = &g_defaultServices;
}  // namespace

TravelTimeServices& CurrentTravelTimeServices() { return *g_services; }

TravelTimeServices* SetTravelTimeServices(TravelTimeServices* services) {
  TravelTimeServices* previous = g_services == &g_defaultServices ? nullptr : g_services;
  g_services = services ? services : &g_defaultServices;
  return previous;
}
