#pragma once
// The picks of a list as point placemarks of a KML document, coloured by
// their time, depth or elevation, with optional waypoints labelled by
// distance or trace number.
#include <cstdint>
#include <string>

#include "state/PickState.h"

struct TKmlExportOptions {
  int32_t NthPick = 1;               // only every n-th pick is shown (below 1: 1)
  int32_t ValueKind = 1;             // 0 times, 1 depths, 2 elevations
  float Velocity = 0;                // depths, in the dialog's velocity unit
  bool UsePickVelocities = false;    // depths from each pick's velocity
  bool UseTraceHeaderElevations = true;
  float ElevationReference = 0;      // elevations without the picks' own
  int32_t LatitudeCoordinate = 0;    // 0: the receiver x holds the latitude, 1: the receiver y
  bool UtmToDegree = false;          // receiver coordinates are UTM, converted in zone Zone
  std::string Zone;                  // "utm01n" .. "utm60s"
  int32_t IconSize = 5;              // 1..10
  bool MinMaxMean = false;
  int32_t Waypoints = 0;             // 0 none, 1 distances, 2 trace numbers
  int32_t NthWaypoint = 1;           // k: a waypoint at every (k x n)-th pick
  int32_t WaypointStyle = 0;         // 0 the viewer's pin, 1 the pick icon
  int32_t WaypointDecimals = 0;
  bool ViewPicks = true;             // pick placemarks also with waypoints
};

std::string KmlExportPath(const std::string& FileName);

// Writes <project>/ASCII/<FileName>.kml. Failed is false only after a
// complete write; failures have been shown.
void ExportPicksKml(int32_t Count, const TPickList& List, bool& Failed, const std::string& FileName,
                    const TKmlExportOptions& Options);
