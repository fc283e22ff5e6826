/*
 * Keeps one exchangeable service object for the velocity tools and falls back to a default whose
 * methods only show a message. Callers go through CurrentVelocityToolServices, which never yields
 * null.
 */
#include "analysis2d/VelocityToolServices.h"

#include "platform/Prompter.h"

namespace {
VelocityToolServices g_defaultVelocityTools;
VelocityToolServices* g_velocityTools = nullptr;
}  // namespace

void VelocityToolServices::CoresToAdaptationObjects() {
  ShowInformation("cores to adaptation objects: not available yet");
}

void VelocityToolServices::WriteVelocityFile1D(std::string&, std::string&, const std::vector<float>&,
                                               const std::vector<float>&, const std::string&, int, float&, float&,
                                               bool) {
  ShowInformation("1D velocity file: not available yet");
}

VelocityToolServices& CurrentVelocityToolServices() {
  return g_velocityTools ? *g_velocityTools : g_defaultVelocityTools;
}

// Takes no ownership, so the object must outlive its installation. A returned nullptr means the
// default was active, and passing it back restores that.
VelocityToolServices* SetVelocityToolServices(VelocityToolServices* services) {
  VelocityToolServices* before = g_velocityTools;
  g_velocityTools = services;
  return before;
}
