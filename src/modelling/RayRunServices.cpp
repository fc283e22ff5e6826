/*
 * Holds the current ray services in a file-local slot and supplies the base class bodies. Sorting
 * goes straight to the travel-time core, while the other base methods throw with their own name
 * until a derived class overrides them.
 */
#include "modelling/RayRunServices.h"

#include "platform/ServiceSlot.h"
#include "traveltime/TravelTimeCore.h"

namespace {
// Declared ahead of the slot that takes its address, so it is constructed before the slot and
// destroyed after it.
RayRunServices quietRayServices;
ServiceSlot<RayRunServices> raySlot("RayRunServices", &quietRayServices);
}  // namespace

RayRunServices& CurrentRayRunServices() { return raySlot.Get(); }

RayRunServices* SetRayRunServices(RayRunServices* services) { return raySlot.Set(services); }

// The core takes the last two flags in the opposite order; both are bool, so the compiler would
// not notice a mix-up.
void RayRunServices::SortPicksByShotPosition(TPickList& picks, int32_t& count, bool renumberShots, bool useZ,
                                             bool useCodes) {
  ::SortPicksByShotPosition(picks, count, renumberShots, useCodes, useZ);
}

void RayRunServices::FindMaxForwardReverseTimes(const TPickList&, int32_t, float&, float&) {
  ThrowMissingService("RayRunServices::FindMaxForwardReverseTimes");
}
void RayRunServices::GetReceiverSpan(const TPickList&, int32_t, float&, float&, float&) {
  ThrowMissingService("RayRunServices::GetReceiverSpan");
}
void RayRunServices::ResamplePicksEquidistant(TPickList&, TPickList&, int32_t&, float) {
  ThrowMissingService("RayRunServices::ResamplePicksEquidistant");
}
void RayRunServices::CheckForwardReversePicks(TPickList&, int32_t&) {
  ThrowMissingService("RayRunServices::CheckForwardReversePicks");
}
void RayRunServices::ComputeLineVelocity(float&, float&, float, float, float, float) {
  ThrowMissingService("RayRunServices::ComputeLineVelocity");
}
void RayRunServices::PlotTomographyRaysInto3DCube(const std::string&, bool) {
  ThrowMissingService("RayRunServices::PlotTomographyRaysInto3DCube");
}
