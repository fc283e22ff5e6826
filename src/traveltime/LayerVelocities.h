#pragma once
// Layer velocities along the line, per layer entered by hand, calibrated
// from pick amplitudes against a reference amplitude or taken from the
// velocities stored with the picks, written as a layer velocity file
// (".VLA": lines of 1,111 characters) that the layer-show run reads.

constexpr int kVelocityLineLength = 1111;

// Layer velocity kinds (LayerCodes.LayerVelocityModes).
enum TLayerVelocityType { kVelocityManual = 0, kVelocityCalibration, kVelocityMultiOffset, kVelocityCores, kVelocityPicks };

// Writes LayerShow.LayerShowOutputName; every stop shows its message and sets Error.
void DetermineLayerVelocities(bool& Error);
