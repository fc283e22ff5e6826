#include "picking/PickSaveServices.h"

#include "platform/Prompter.h"

namespace {

void TellNotAvailable(const std::string& what) { ShowInformation(what + ": " + kPickSaveNotAvailableYet); }

PickSaveServices g_default;
PickSaveServices* g_current = &g_default;

}  // namespace

void PickSaveServices::ThreeComponentAngle(const std::string&, int32_t, int32_t, double& Angle) { Angle = 0; }

void PickSaveServices::ShowVelocityDepthChart(int32_t) { TellNotAvailable("velocity depth chart"); }

void PickSaveServices::ShowBoreholeView() { TellNotAvailable("borehole view"); }

void PickSaveServices::ShowMigrationIn3DPointView(const std::string&, const std::string&) {
  TellNotAvailable("3D point view");
}

PickSaveServices& CurrentPickSaveServices() { return *g_current; }

PickSaveServices* SetPickSaveServices(PickSaveServices* Services) {
  PickSaveServices* previous = g_current == &g_default ? nullptr : g_current;
  g_current = Services ? Services : &g_default;
  return previous;
}
