#pragma once
// Commands that rewrite the coordinates or times of the window's travel
// times in place: distances along the ground onto an x-z topography, an
// arbitrary acquisition projected onto x, receivers moved onto the shot line
// and time shifts of a shot range.
#include <cstdint>
#include <string>
#include <vector>

// Points of an x-z topography, both lists starting at x = 0; [0] unused.
struct TXZTopography {
  std::vector<double> RightX{0}, RightZ{0}, LeftX{0}, LeftZ{0};
  bool HasZero = false;
};

// Reads an x-z file (Convert: z := RefLevel - z) and sorts the lists; false
// with the message when the file cannot be opened.
// Pairs [1..] of X with their Z sorted by X (stable), ascending or descending.
void SortTopographyPairs(std::vector<double>& X, std::vector<double>& Z, bool Ascending);
bool ReadXZTopographyFile(const std::string& Name, bool Convert, float RefLevel, TXZTopography& Topography);
void PlaceOnRightTopography(const TXZTopography& Topography, double& X, double& Z);
void PlaceOnLeftTopography(const TXZTopography& Topography, double& X, double& Z);

// The whole command after its box: checks, file dialog, undo copy, placement.
// True when the travel times were changed.
bool ApplyXZTopography(bool ConvertAltitudes, const std::string& RefLevelText);

// "starting point" of the projection, in the order of its radio group.
enum ProjectionOrigin : int32_t {
  kOriginFirstReceiver = 0,
  kOriginMinX,
  kOriginMinY,
  kOriginMaxX,
  kOriginMaxY,
};

struct TProjectOnXControls {
  int32_t Origin = kOriginFirstReceiver;
  std::string StartDistanceText = "0";
  bool CreateDSTFile = false;
  std::string DSTFileName;  // without extension, in the project's ASCII folder
};

// Shot and receiver positions become distances along x from the origin
// receiver; with the file, their previous coordinates go into a ".DST" shot
// geometry file. The caller takes the undo copy. False when the file could
// not be made or written (reported); the travel times are unchanged when it
// could not be made.
bool ProjectTravelTimesOnX(const TProjectOnXControls& Controls);
void MoveShotTimes(float Shift, int32_t FirstShot, int32_t LastShot);
void CorrectLateralOffset();
// Copies the travel times into the undo set.
void TakeTravelTimeUndoCopy();
