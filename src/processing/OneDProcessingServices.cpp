#include "processing/OneDProcessingServices.h"

#include "core/HeaderRecord.h"

void OneDProcessingHost::MakeLineCurrent(int Slot) { ReadHeaderOfLineSlot(Slot); }

namespace {
OneDProcessingHost defaultHost;
OneDProcessingHost* host = &defaultHost;
StepVelocityServices defaultVelocity;
StepVelocityServices* velocity = &defaultVelocity;
}  // namespace

OneDProcessingHost& CurrentOneDProcessingHost() { return *host; }

OneDProcessingHost* SetOneDProcessingHost(OneDProcessingHost* Host) {
  OneDProcessingHost* previous = host == &defaultHost ? nullptr : host;
  host = Host ? Host : &defaultHost;
  return previous;
}

StepVelocityServices& CurrentStepVelocityServices() { return *velocity; }

StepVelocityServices* SetStepVelocityServices(StepVelocityServices* Services) {
  StepVelocityServices* previous = velocity == &defaultVelocity ? nullptr : velocity;
  velocity = Services ? Services : &defaultVelocity;
  return previous;
}
