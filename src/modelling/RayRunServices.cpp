#include "modelling/RayRunServices.h"

#include "traveltime/TravelTimeCore.h"

namespace {
RayRunServices defaultRayServices;
RayRunServices* currentRayServices = &defaultRayServices;
}  // namespace

RayRunServices& CurrentRayRunServices() { return *currentRayServices; }

RayRunServices* SetRayRunServices(RayRunServices* services) {
  RayRunServices* previous = currentRayServices;
  currentRayServices = services ? services : &defaultRayServices;
  return previous;
}

void RayRunServices::SortPicksByShotPosition(TPickList& picks, int32_t& count, bool renumberShots, bool useZ,
                                             bool useCodes) {
  ::SortPicksByShotPosition(picks, count, renumberShots, useCodes, useZ);
}
