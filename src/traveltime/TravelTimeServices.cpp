#include "traveltime/TravelTimeServices.h"

#include <utility>

namespace {
TravelTimeServices g_defaultServices;
TravelTimeServices* g_services = &g_defaultServices;
TravelTimeLineVelocityHook g_lineVelocity;
}  // namespace

TravelTimeServices& CurrentTravelTimeServices() { return *g_services; }

TravelTimeServices* SetTravelTimeServices(TravelTimeServices* services) {
  TravelTimeServices* previous = g_services == &g_defaultServices ? nullptr : g_services;
  g_services = services ? services : &g_defaultServices;
  return previous;
}

void SetTravelTimeLineVelocityHook(TravelTimeLineVelocityHook hook) { g_lineVelocity = std::move(hook); }

bool TravelTimeLineVelocity(float& Length, float& Velocity, double X1, double T1, double X2, double T2) {
  if (!g_lineVelocity) return false;
  g_lineVelocity(Length, Velocity, X1, T1, X2, T2);
  return true;
}
