/*
 * Supplies depth axes with a velocity model: the user picks a 1D model file, and its rows become
 * one average velocity for each sample of the current profile.
 */
#include <algorithm>
#include <memory>

#include "velocity/VelocityDepthAxis.h"
#include "platform/FileChooser.h"
#include "state/ProfileState.h"
#include "velocity/VelocityModelFiles.h"
#include "velocity/VelocityTraces.h"

bool VelocityDepthAxisModels::ChooseModelFile(const std::string& InitialFolder, const std::string& Filter,
                                              std::string& FileName) {
  FileDialogRequest request;
  request.InitialFolder = InitialFolder;
  request.Filter = Filter;
  request.DefaultExt = "vel";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  // After a cancelled dialog FileName keeps what the caller passed in.
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  FileName = chosen.Files.front();
  return true;
}

void VelocityDepthAxisModels::AverageVelocities(const std::string& FileName, std::vector<float>& Velocities) {
  const int32_t n = std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples);
  // Samples count from 1, element 0 staying 0. The zeros are also the result when the model cannot
  // be read or the profile has no samples.
  Velocities.assign(size_t(n) + 1, 0.0f);
  TVelocityModelArray velocities{}, depths{};
  std::string title, label;
  int32_t count = 0;
  float position = 0, second = 0;
  bool error = false;
  ReadVelocityFile1D(FileName, title, velocities, depths, label, count, position, second, error, false);
  if (error || n < 1) return;
  auto output = std::make_unique<FilterArray>();
  ComputeAverageVelocityTrace1D(velocities, depths, count, 1, n, Profile.StartTime, Profile.TimeIncrement, true, true,
                                *output, 1);
  std::copy(output->begin() + 1, output->begin() + 1 + n, Velocities.begin() + 1);
}

void InstallVelocityDepthAxis() {
  // Static because the service keeps being used through this pointer after the function returns.
  static VelocityDepthAxisModels models;
  SetDepthAxisModelService(&models);
}
