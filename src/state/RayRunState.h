#pragma once
// The raytracing runs of the modelling window: the two travel-time sets of
// the travel-time panel, the scratch set of one shot, the names of the files
// of the last run, its error flag, and the rays read back from its ray files.
#include <cstdint>
#include <string>
#include <vector>

#include "state/PickState.h"

constexpr int32_t kMaxRayRunFiles = 5000;       // names of one run
constexpr int32_t kMaxStoredRayPoints = 65000;  // ray points kept for colouring

struct RayRunState {
  TPickList CalcTraveltimePicks;  // calculated travel times of the runs
  int32_t CalcTraveltimeCount = 0;
  TPickList DataTraveltimePicks;  // measured travel times; the count is ModellingWindow.DataTraveltimeCount
  TPickList RayPickSet;           // the data picks of one shot; second pass of an exploding reflector
  int32_t RayPickCount = 0;
  int32_t RayShotNumber = 0;
  // Names (no folder, no extension) of the pick and ray files of the last run, [1..RayShotNumber].
  std::vector<std::string> FileNameList = std::vector<std::string>(kMaxRayRunFiles + 1);
  bool RayRunError = false;
  // The raster file chosen instead of rastering the model (no folder, no extension).
  std::string ChosenRasterName;
  std::string LastRasterFileChosen;  // the dialog's last file, taken again by the adaptation

  // Rays of the last run as read from the ray files, [1..RayPointCount].
  std::vector<float> RayPointX, RayPointZ;
  std::vector<int16_t> RayPointShot, RayPointRay;
  int32_t RayPointCount = 0;
  bool ColourRaysByDifferences = false;
  float PositionTolerance = 0;  // "position-bin"
  // The last colouring of the rays by travel-time differences: rays within
  // the factor of the RMS deviation, too early, too late; and that deviation.
  int32_t RaysGreenCount = 0, RaysBlueCount = 0, RaysRedCount = 0;
  float RayDifferenceRMS = 0;
  // The travel-time panel's reduction velocity and the factor of its times,
  // from the profile's units (the velocity times the plot options' velocity).
  float ReductionVelocity = 0, TraveltimeTimeFactor = 1;
  // Refractor points of the wavefront inversion handed to the regression
  // window (positions in TraceData2, forward and reverse times in TraceData3/4).
  int32_t RegressionPointCount = 0;
  // "use shot f.discr." of the global settings (checked at start): loaded
  // travel times are renumbered by shot position.
  bool ModUseShotForTravelTimeDiscrimation = true;
};

extern RayRunState RayRuns;

void ResetRayRunState();
