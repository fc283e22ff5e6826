#include "velocity/CmpVelocityServices.h"

#include "platform/Prompter.h"

namespace {
CmpVelocityServices g_defaultServices;
CmpVelocityServices* g_services = &g_defaultServices;
}  // namespace

void CmpVelocityServices::ShowGlobalSettings() { ShowInformation("global settings: not available yet"); }

void CmpVelocityServices::ShowPrinterSetup() { ShowInformation("printersetup: not available yet"); }

bool CmpVelocityServices::LoadTravelTimes(const std::string&, int32_t, std::vector<TNmoTravelTime>&, std::string&,
                                          std::string&) {
  ShowInformation("Load traveltimes: not available yet");
  return false;
}

bool CmpVelocityServices::EditFileHeader(const std::string&) {
  ShowInformation("Edit FileHeader: not available yet");
  return false;
}

bool CmpVelocityServices::FilterUpgoingWaves(const std::string&, const std::string&) {
  ShowInformation("up-going wave filter: not available yet");
  return false;
}


CmpVelocityServices& CurrentCmpVelocityServices() { return *g_services; }

CmpVelocityServices* SetCmpVelocityServices(CmpVelocityServices* services) {
  CmpVelocityServices* previous = g_services == &g_defaultServices ? nullptr : g_services;
  g_services = services ? services : &g_defaultServices;
  return previous;
}
