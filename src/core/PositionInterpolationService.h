#pragma once
// The interpolation of trace positions between reference traces, which the
// geometry subsystem keeps and installs into this slot.
#include <cstdint>
#include <string>
#include <vector>

class PositionInterpolationService {
 public:
  virtual ~PositionInterpolationService() = default;
  // Gives every trace of FileName positions (and times) by linear
  // interpolation in the trace index between reference traces. PresetFlags:
  // the trace numbers hold 1 for the references and 0 for the others.
  // DataTest: traces with a position are the references. Mode 0 interpolates
  // positions and times, 11 positions only. WithoutElevation (trace i at
  // [i], may be empty) marks references that got no elevation: they take no
  // part in interpolating the elevations. Error: the file is as it was.
  virtual void InterpolateTraceHeaderCoordinates(const std::string& FileName, bool PresetFlags, bool DataTest,
                                                 bool PositionTest, bool& Error, int32_t Mode,
                                                 const std::vector<uint8_t>& WithoutElevation) = 0;
};

PositionInterpolationService& CurrentPositionInterpolationService();
// Returns the service installed before (nullptr: none).
PositionInterpolationService* SetPositionInterpolationService(PositionInterpolationService* service);
