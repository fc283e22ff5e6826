/*
 * Keeps one window pointer per PlotOptionsCaller kind and turns target codes into these pointers,
 * with nullptr for a code that has no window.
 */
#include <array>

#include "display/PlotOptionsService.h"

namespace {
// Indexed by the enum value without a check, so a ninth kind needs a larger array. The pointers
// are not owned.
std::array<PlotOptionsService*, 8> g_windows{};
}

PlotOptionsService* RegisterPlotOptionsWindow(PlotOptionsCaller Kind, PlotOptionsService* Window) {
  PlotOptionsService*& slot = g_windows[size_t(Kind)];
  PlotOptionsService* before = slot;
  slot = Window;
  return before;
}

PlotOptionsService* PlotOptionsWindow(PlotOptionsCaller Kind) { return g_windows[size_t(Kind)]; }

PlotOptionsService* PlotOptionsTargetWindow(int Target) {
  switch (Target) {
    case kTargetDataAnalysis: return PlotOptionsWindow(PlotOptionsCaller::DataAnalysis);
    case kTargetInterpretation3D: return PlotOptionsWindow(PlotOptionsCaller::Interpretation3D);
    case kTargetCMPVelocity: return PlotOptionsWindow(PlotOptionsCaller::CMPVelocity);
    case kTargetTravelTime: return PlotOptionsWindow(PlotOptionsCaller::TravelTime);
    case kTargetModelling: return PlotOptionsWindow(PlotOptionsCaller::Modelling);
    default: return nullptr;
  }
}
