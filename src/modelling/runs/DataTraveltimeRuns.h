#pragma once
// Raytracing over the loaded data travel times: one shot per run of picks
// with one shot number, named from the entered output name and the shot
// position, listed, traced, collected, and optionally merged into one file.
#include <cstdint>
#include <string>
#include <vector>

#include "modelling/runs/RayRunDriver.h"

struct TDataShot {
  int32_t First = 0, Last = 0;  // 1-based indices of the data picks
};
// Maximal runs of consecutive picks with one shot number.
std::vector<TDataShot> SplitDataShots(const TPickList& picks, int32_t count);

// 1000, 100, 10 or 1 by the raster step.
int32_t ShotPositionFactor(double deltaX);

// Names shots as a pass does: prefix (4 characters of the template), a
// letter for the coordinate that changed, 8 digits of the position times the
// factor (or of the shot counter with numbered names).
class TDataShotNamer {
 public:
  TDataShotNamer(const std::string& templateName, double deltaX, bool numbered);
  std::string Name(double x, double y, double z);
  bool numbered = false;

 private:
  std::string prefix_;
  int32_t factor_ = 1;
  float px_ = -1e20f, py_ = -1e20f, pz_ = -1e20f;
  int32_t counter_ = 0;
};

// The pass over the data shots; true when the tracing pass was reached.
bool RunDataTraveltimeShots(const TRayRunChoices& choices, TRayRunHost& host);
// "single file": the shots' picks and rays into the template's files.
void MergeDataTraveltimeShots(const TRayRunChoices& choices, TRayRunHost& host);
