#pragma once
// The ray type "wavefront-inversion": forward and reverse refraction times
// turned into a new refractor layer through summed, shifted wavefronts of the
// grid engine, and its section velocities from straight-line fits.
#include <cstdint>
#include <string>
#include <vector>

#include "modelling/runs/RayRunDriver.h"

constexpr int32_t kMaxRefractorPoints = 65000;

// Asks the window to let the user check the section lines; the default does nothing.
class TWavefrontHost : public TRayRunHost {
 public:
  // A pick file of the inversion; false when cancelled.
  virtual bool ChoosePickFile(std::string& /*fileName*/, int32_t& /*fileType*/) { return false; }
  virtual void ShowRegressionWindow() {}
};

struct TWavefrontOutcome {
  bool Ran = false;        // the wavefronts started
  bool Cancelled = false;
  int32_t PointCount = 0;  // refractor points
};

TWavefrontOutcome RunWavefrontInversion(const TRayRunChoices& choices, TWavefrontHost& host, int32_t sections);

// Positions along x become distances along layer 1 of the current model from x = 0.
void ConvertToSurfaceDistances(int32_t count, float* positions);

// The section lines of RegressionPointCount points (TraceData2 positions,
// TraceData3 forward, TraceData4 reverse times) into the edit-value table;
// the current layer's points first..last of each section take the mean velocity.
void FitRefractorSections(int32_t pointCount, int32_t sections, float x0, float factor, bool radar);

// (LightSpeed / v)² for a radar velocity above 0.
void VelocityToPermittivity(float& value);
