/*
 * Keeps the installed service in a named ServiceSlot, to which both functions forward.
 */
#include "core/PositionInterpolationService.h"

#include "platform/ServiceSlot.h"

namespace {
ServiceSlot<PositionInterpolationService> g_slot("PositionInterpolationService");
}  // namespace

PositionInterpolationService& CurrentPositionInterpolationService() { return g_slot.Get(); }
PositionInterpolationService* SetPositionInterpolationService(PositionInterpolationService* service) {
  return g_slot.Set(service);
}
