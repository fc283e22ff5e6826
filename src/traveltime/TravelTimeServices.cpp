#include "traveltime/TravelTimeServices.h"

#include "platform/Prompter.h"

namespace {
TravelTimeServices g_defaultServices;
TravelTimeServices* g_services = &g_defaultServices;
}  // namespace

void TravelTimeServices::ShowModellingWindow(QWidget*, const TModellingWindowPresets*) {
  ShowInformation("model generation/modelling: not available yet");
}

void TravelTimeServices::ShowCubePointView(QWidget*) { ShowInformation("3D point view: not available yet"); }

void TravelTimeServices::ShowPickXYProjection(QWidget*) { ShowInformation("showxyprojection: not available yet"); }

TravelTimeServices& CurrentTravelTimeServices() { return *g_services; }

TravelTimeServices* SetTravelTimeServices(TravelTimeServices* services) {
  TravelTimeServices* previous = g_services == &g_defaultServices ? nullptr : g_services;
  g_services = services ? services : &g_defaultServices;
  return previous;
}
