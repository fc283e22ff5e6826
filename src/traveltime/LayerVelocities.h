#pragma once
#include <string>

// Layer velocities along the line, per layer entered by hand, calibrated
// from pick amplitudes against a reference amplitude or taken from the
// velocities stored with the picks, written as a layer velocity file
// (".VLA": lines of 1,111 characters) that the layer-show run reads.

constexpr int kVelocityLineLength = 1111;

// Layer velocity kinds (LayerCodes.LayerVelocityModes).
enum TLayerVelocityType { kVelocityManual = 0, kVelocityCalibration, kVelocityMultiOffset, kVelocityCores, kVelocityPicks };

// The layer-show window's list over its controls: at each construction change
// of the profile the run waits there, with the window usable, until the user
// has entered the new manual velocities and closed the list.
class ConstructionChangeWait {
 public:
  virtual ~ConstructionChangeWait() = default;
  virtual void Prepare() {}
  virtual void Wait(const std::string& /*Line*/) {}
  virtual void Finish() {}
};

// Writes LayerShow.LayerShowOutputName; every stop shows its message and sets
// Error. Without Wait the run does not stop at construction changes.
void DetermineLayerVelocities(bool& Error, ConstructionChangeWait* Wait = nullptr);
