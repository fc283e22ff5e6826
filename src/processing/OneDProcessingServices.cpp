#include "processing/OneDProcessingServices.h"

#include "core/HeaderRecord.h"
#include "platform/Prompter.h"
#include "processing/VelocityDataFile.h"
#include "processing/VelocityFileView.h"
#include "state/ProfileState.h"
#include "velocity/VelocityModels.h"

void OneDProcessingHost::MakeLineCurrent(int Slot) { ReadHeaderOfLineSlot(Slot); }

bool StepVelocityServices::ReadVelocityModelList(const std::string&) {
  ShowInformation(VelocityModelSourceName(kVelocityModelList) + ": not available yet");
  return false;
}

bool StepVelocityServices::LoadAdaptationFile(const std::string&) {
  ShowInformation(VelocityModelSourceName(kAdaptationObjects) + ": not available yet");
  return false;
}

bool StepVelocityServices::ResampleVelocityFile(const std::string&, const std::string&) {
  ShowInformation("resample velocity file: not available yet");
  return false;
}

bool StepVelocityServices::GenerateVelocityFile(const std::string& Target, int Kind, int Flag) {
  ::GenerateVelocityFile(Target, Kind, true, true, true);
  if (Flags.CancelFlag) return false;
  if (Flag != 0) ShowVelocityFile(1, Target);
  return true;
}

void StepVelocityServices::ShowVelocityFile(int Kind, const std::string& FileName) {
  ::ShowVelocityFile(Kind, FileName);
}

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
