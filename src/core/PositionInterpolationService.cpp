#include "core/PositionInterpolationService.h"

#include "platform/Prompter.h"

namespace {
PositionInterpolationService g_default;
PositionInterpolationService* g_service = nullptr;
}  // namespace

void PositionInterpolationService::InterpolateTraceHeaderCoordinates(const std::string&, bool, bool, bool,
                                                                     bool& Error, int32_t) {
  ShowInformation("coordinate interpolation: not available yet");
  Error = true;
}

PositionInterpolationService& CurrentPositionInterpolationService() { return g_service ? *g_service : g_default; }
bool PositionInterpolationServiceInstalled() { return g_service != nullptr; }
PositionInterpolationService* SetPositionInterpolationService(PositionInterpolationService* service) {
  PositionInterpolationService* old = g_service;
  g_service = service;
  return old;
}
