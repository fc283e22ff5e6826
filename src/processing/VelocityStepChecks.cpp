/*
 * Picks the value check by the current step's name and returns its answer; a name that matches no
 * branch is accepted. The counts are brought into range first, samples to 0..kMaxSamples and
 * traces to at least 0, so a negative count in the profile reaches a check as 0.
 */
#include "processing/VelocityStepChecks.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "processing/FDMigration.h"
#include "processing/KirchhoffMigration.h"
#include "processing/TimeDepthConversion.h"
#include "processing/WholeFileFrame.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"

bool VelocityStepValuesAccepted() {
  const std::string& name = CurrentStep.CurStepName;
  const WholeFileParameters P = CurrentStepParameters();
  const int32_t samples = std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples);
  const int32_t traces = std::max(Profile.NumberOfTraces, 0);
  if (name == "timedepth conversion") return TimeDepthAxisAccepted(P, samples);
  if (name == "Kirchhoff 2D-veloc" || name == "diffraction 2D-veloc") return DistanceUnitAccepted();
  if (name == "FD-migration") return FDMigrationValuesAccepted(P, samples, traces);
  if (name == "3D-Kirchh. 2D-vel.") return Kirchhoff3DValuesAccepted(P, true);
  return true;
}
