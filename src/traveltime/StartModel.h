#pragma once
// The first-layer start model of the wavefront inversion: apparent velocities
// of the forward and reverse branch of every shot, fitted by straight lines,
// become the points of layer 1 of the current layer model.
#include <cstdint>
#include <string>
#include <vector>

#include "state/LayerModel.h"
#include "traveltime/TravelTimeServices.h"

// The travel-time window's controls of its first-layer panel.
struct TStartModelControls {
  bool Topography = false;  // "topography"
  bool Altitude = false;    // "altitude"
  std::string AltitudeReferenceText = "0";
  bool MeanTopography = false;  // "average topography"
  int32_t MeanTopographyValue = 0;
  bool SmoothInversion = false;
  bool OneVelocityPerShot = false;  // may be switched on by the shot-count question
};

// One branch's (distance, elevation) pairs of the surface, nearest to 0 first.
struct TSurfaceProfile {
  std::vector<double> RightD, RightZ, LeftD, LeftZ;  // [0] unused
  bool HasZero = false;
};

// Builds layer 1 of LayerModels.CurrentModel from the window's travel times
// and sets the start request to 2. TimeFactor: the second DimensionFactors result.
TModellingWindowPresets BuildFirstLayerStartModel(TStartModelControls& Controls, float TimeFactor);

// Distances along the ground of one branch (Distances[1..Count]); a plain
// copy without topography.
void ConvertToSurfaceDistances(int32_t Count, const std::vector<float>& Distances,
                               const std::vector<float>& Elevations, std::vector<float>& Converted,
                               const TStartModelControls& Controls);
void SortSurfaceProfile(TSurfaceProfile& Profile);
void SmoothSurfaceProfile(TSurfaceProfile& Profile, int32_t HalfWidth);
void ConvertRightToSurfaceDistance(const TSurfaceProfile& Profile, double& Distance);
void ConvertLeftToSurfaceDistance(const TSurfaceProfile& Profile, double& Distance);
void FillZeroFirstLayerVelocities();
void ApplyPickTopographyToFirstLayer(const TStartModelControls& Controls);
