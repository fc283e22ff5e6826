#pragma once
// What the 2D window's cores and velocity adaptation ask of the velocity
// models, which install their services at start-up. Until then each call
// says "not available yet" and does nothing.
#include <string>
#include <vector>

class VelocityToolServices {
 public:
  virtual ~VelocityToolServices() = default;
  // Rebuilds the adaptation objects from the core store.
  virtual void CoresToAdaptationObjects();
  // Writes a 1D velocity model (rows [0..RowCount]); asks before overwriting
  // when AskOverwrite is set.
  virtual void WriteVelocityFile1D(std::string& FileName, std::string& Title, const std::vector<float>& Velocities,
                                   const std::vector<float>& Depths, const std::string& DepthUnit, int RowCount,
                                   float& Position, float& SecondValue, bool AskOverwrite);
};

VelocityToolServices& CurrentVelocityToolServices();
// nullptr restores the default; returns the services installed before.
VelocityToolServices* SetVelocityToolServices(VelocityToolServices* services);
