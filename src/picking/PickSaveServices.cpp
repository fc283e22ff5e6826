/*
 * Keeps one slot for the services, with a plain PickSaveServices object as its fallback. Base
 * class requests that would have to deliver an angle or open a window throw, naming the method
 * asked for. CurrentPickSaveServices asks the slot afresh at each call.
 */
#include "picking/PickSaveServices.h"

#include "platform/ServiceSlot.h"

namespace {
PickSaveServices g_quiet;
ServiceSlot<PickSaveServices> g_slot("PickSaveServices", &g_quiet);
}  // namespace

void PickSaveServices::ThreeComponentAngle(const std::string&, int32_t, int32_t, double&) {
  ThrowMissingService("PickSaveServices::ThreeComponentAngle");
}

void PickSaveServices::ShowVelocityDepthChart(int32_t) {
  ThrowMissingService("PickSaveServices::ShowVelocityDepthChart");
}

void PickSaveServices::ShowBoreholeView() { ThrowMissingService("PickSaveServices::ShowBoreholeView"); }

void PickSaveServices::ShowMigrationIn3DPointView(const std::string&, const std::string&) {
  ThrowMissingService("PickSaveServices::ShowMigrationIn3DPointView");
}

PickSaveServices& CurrentPickSaveServices() { return g_slot.Get(); }

PickSaveServices* SetPickSaveServices(PickSaveServices* Services) { return g_slot.Set(Services); }
