/*
 * Holds the single slot through which the migration reaches the grid travel-time engine, and names
 * the velocity raster in the project directory that the engine reads.
 */
#include "processing/PrestackTravelTimes.h"

#include "platform/ServiceSlot.h"
#include "state/ProfileState.h"

namespace {
ServiceSlot<PrestackTravelTimeServices> g_slot("PrestackTravelTimeServices");
}  // namespace

PrestackTravelTimeServices& CurrentPrestackTravelTimeServices() { return g_slot.Get(); }

PrestackTravelTimeServices* SetPrestackTravelTimeServices(PrestackTravelTimeServices* Services) {
  return g_slot.Set(Services);
}

std::string PrestackVelocityRasterFileName() { return Dirs.ProjectDirectory + "/VELOC0001.DAT"; }
