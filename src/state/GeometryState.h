#pragma once
// Options of the trace header window and the file header editor that the
// coordinate operations read during a run (the windows fill them from their
// controls and show what a run writes back), and the values the operations
// leave for their callers.
#include <cstdint>
#include <string>

struct TraceHeaderOptionsState {
  // Where the latitude (the first geographic coordinate; in grid form the
  // northing) is stored: 0 "x-coord", 1 "y-coord".
  int32_t UTMLatitudeCoordinate = 0;
  int32_t UTMConversionDegree = 0;  // 0 "degree", 1 "arcsec"
  int32_t UTMConversionZone = 0;    // 0 "automatic", 1 "distinct zone"
  // Text of the zone list: the chosen zone, "zone" while none is chosen; an
  // automatic run puts the zone it found here.
  std::string UTMComboBox = "zone";
  // Zone text ("32U") of the last receiver converted with an automatic zone.
  std::string UTMActZone;
  bool CalculateDistanciesUseZCoordinate = false;
  bool CorrectOffsetReadFromFile = false;
  // The offsets come from the file only while the trace header window is the
  // active window; it sets this on activation and clears it on deactivation.
  bool TraceHeaderWindowActive = false;
  bool IgnoreTimeCollect = false;

  // File header editor: the chosen item text of its data-format box and the
  // label that tells the format of the file.
  std::string OutputFormatBox = "new 16 bit integer";
  std::string ActDataFormat;
};

struct CoordinateRunState {
  // Distance of the first trace for the distance operations, and the distance
  // "calculate distancies" gave to the last trace.
  float StartDistance = 0;
  double EndDistance = 0;
  // PROJ's text of the last failed initialisation.
  std::string ProjInitErrorText;
};

extern TraceHeaderOptionsState TraceHeaderOptions;
extern CoordinateRunState CoordinateRun;

void ResetGeometryState();
