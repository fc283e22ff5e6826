#pragma once
// The depth axis of the profile plots reads its 1D model through this.
#include <string>
#include <vector>

#include "display/Axes.h"

class VelocityDepthAxisModels : public DepthAxisModelService {
 public:
  bool ChooseModelFile(const std::string& InitialFolder, const std::string& Filter, std::string& FileName) override;
  // Mean velocity down to each sample of the current profile, the model's
  // rows being depths reached by half the velocity times the time.
  void AverageVelocities(const std::string& FileName, std::vector<float>& Velocities) override;
};

// Installs one program-wide instance at start-up.
void InstallVelocityDepthAxis();
