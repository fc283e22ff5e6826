/*
 * Keeps the one installed service object of the travel-time window and hands it out. With g_quiet
 * as the slot's fallback, releasing the launcher does nothing, while each of the three commands
 * that open a window throws until an override is installed.
 */
#include "traveltime/TravelTimeServices.h"

#include "platform/ServiceSlot.h"

namespace {
TravelTimeServices g_quiet;
ServiceSlot<TravelTimeServices> g_slot("TravelTimeServices", &g_quiet);
}  // namespace

void TravelTimeServices::ShowModellingWindow(QWidget*, const TModellingWindowPresets*) {
  ThrowMissingService("TravelTimeServices::ShowModellingWindow");
}

void TravelTimeServices::ShowCubePointView(QWidget*, const TTimeTermPointGrid&) { ThrowMissingService("TravelTimeServices::ShowCubePointView"); }

void TravelTimeServices::ShowPickXYProjection(QWidget*) {
  ThrowMissingService("TravelTimeServices::ShowPickXYProjection");
}

TravelTimeServices& CurrentTravelTimeServices() { return g_slot.Get(); }

TravelTimeServices* SetTravelTimeServices(TravelTimeServices* services) { return g_slot.Set(services); }
