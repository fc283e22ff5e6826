/*
 * Keeps the one slot through which the velocity window is reached; g_quiet fills it until a
 * service is set, so callers get an object without testing for null.
 */
#include "analysis2d/CmpVelocityWindowServices.h"

#include "platform/ServiceSlot.h"

namespace {
CmpVelocityWindowServices g_quiet;
ServiceSlot<CmpVelocityWindowServices> g_slot("CmpVelocityWindowServices", &g_quiet);
}  // namespace

bool CmpVelocityWindowServices::ShowCmpVelocityWindow(QWidget*) {
  ThrowMissingService("CmpVelocityWindowServices::ShowCmpVelocityWindow");
}

CmpVelocityWindowServices& CurrentCmpVelocityWindowServices() { return g_slot.Get(); }

CmpVelocityWindowServices* SetCmpVelocityWindowServices(CmpVelocityWindowServices* Services) {
  return g_slot.Set(Services);
}
