/*
 * Gives the CMP velocity window's services a default in which the calls defined here throw through
 * ThrowMissingService, and a slot through which another implementation can take their place. The
 * bool functions have no return statement, so they depend on ThrowMissingService not returning.
 */
#include "velocity/CmpVelocityServices.h"

#include "platform/ServiceSlot.h"

namespace {
// Must stand before g_slot, which is given its address as the default.
CmpVelocityServices g_quiet;
ServiceSlot<CmpVelocityServices> g_slot("CmpVelocityServices", &g_quiet);
}  // namespace

void CmpVelocityServices::ShowGlobalSettings() { ThrowMissingService("CmpVelocityServices::ShowGlobalSettings"); }

void CmpVelocityServices::ShowPrinterSetup() { ThrowMissingService("CmpVelocityServices::ShowPrinterSetup"); }

bool CmpVelocityServices::LoadTravelTimes(const std::string&, int32_t, std::vector<TNmoTravelTime>&, std::string&,
                                          std::string&) {
  ThrowMissingService("CmpVelocityServices::LoadTravelTimes");
}

bool CmpVelocityServices::EditFileHeader(const std::string&) {
  ThrowMissingService("CmpVelocityServices::EditFileHeader");
}

bool CmpVelocityServices::FilterUpgoingWaves(const std::string&, const std::string&) {
  ThrowMissingService("CmpVelocityServices::FilterUpgoingWaves");
}

bool CmpVelocityServices::FileInfoShown() { ThrowMissingService("CmpVelocityServices::FileInfoShown"); }

CmpVelocityServices& CurrentCmpVelocityServices() { return g_slot.Get(); }

CmpVelocityServices* SetCmpVelocityServices(CmpVelocityServices* services) { return g_slot.Set(services); }
