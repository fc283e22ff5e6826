#pragma once
// The interactive line choice and its line map: one window at a time, so the
// lists, the map range and the options the map logic reads live here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/PickState.h"
#include "state/ProfileState.h"

// Lines of a listing that get map geometry.
constexpr int32_t kMaxMapLines = 3000;
// Lines the 2D window and the 3D window take from a choice.
constexpr int32_t kMaxChosenLines2D = 4;
constexpr int32_t kMaxChosenLines3D = 25;
// "Unset" map range.
constexpr double kMapRangeUnset = 1e20;

struct TListedLine {
  std::string Entry;  // file name, or the full name in mode 3
  bool Ticked = false;
  // Horizontal start, horizontal end, vertical start, vertical end.
  std::array<double, 4> Geometry{};
  // 0: not in the map's plane; -1/-2/-3 running in x/y/z, not chosen; + chosen.
  int32_t Code = 0;
};

struct LineChoiceState {
  int32_t LineMapMode = 1;  // 1..7
  int32_t MaxChosenLines = 0;
  int32_t LoadedLineSlotCount = 0;
  std::string ListFolder;  // ends in a separator
  // The input list in list order (sorted, except the geometry modes' slot
  // order); entries past ListedLineCount have no geometry.
  std::vector<TListedLine> Lines;
  int32_t ListedLineCount = 0;
  std::vector<std::string> ChosenList;  // full names, kept sorted
  int32_t ChosenLineCount = 0;
  Str20 MapHorizontalAxis = "X", MapVerticalAxis = "Y";
  bool ZeroTraceHeaderCoordinatesFound = false;

  // Controls the map logic reads.
  bool SetMode = true;         // SetRemoveGroup: "set" (else "remove")
  int32_t DirectionIndex = 0;  // DirectionGroup item 0 or 1
  int32_t PlaneIndex = 0;      // 0 XY, 1 XZ, 2 YZ
  std::string FileFilter = "*.??t";
  bool ListRawData = false;    // Filepath "rawdata" (else "procdata")
  bool ShowOnlyProfile = false, DistortionFree = false;
  bool ShowPicks = false, ShowMarkers = false, PickInterpolation = false;
  bool UseTraceHeaderCoordinates = false, ShowCurrentPicks = false;
  bool ShowAllCoordinates = false, UseLineparts = false, UseLayerShowColors = false;
  bool ShowShotPositions = false, ZCoordAsSecondary = false;
  bool ManualScaling = false;
  // The 3D window's "use code": the projected picks of mode 4 take their code colours.
  bool Vor3DPickUseCode = false;
  // Stacked lines offered after a click (list entries).
  std::vector<std::string> DoubleNames;
  bool DoubleNameBoxVisible = false;

  // Map.
  double MapXMin = kMapRangeUnset, MapYMin = kMapRangeUnset;
  double MapXMax = -kMapRangeUnset, MapYMax = -kMapRangeUnset;
  std::array<double, 4> MapFullRange{kMapRangeUnset, kMapRangeUnset, -kMapRangeUnset, -kMapRangeUnset};
  double MapXScale = 0, MapYScale = 0;
  int32_t MapPlotWidth = 0, MapPlotHeight = 0;
  // Size of the map picture on screen (the plot area plus the margins).
  int32_t MapImageWidth = 0, MapImageHeight = 0;
  int32_t MapMarginTop = 0, MapMarginRight = 0, MapMarginLeft = 0, MapMarginBottom = 0;
  float MapXTickInterval = 0, MapYTickInterval = 0;
  TPickList MapPickList;
  int32_t MapPickCount = 0;
  std::string XYDataFileName;
  bool ShowXYData = false;

  // Background picture: file and the map coordinates of its edges.
  bool BackgroundBitmap = false;
  std::string BackgroundFileName;
  float BackgroundXMin = 0, BackgroundXMax = 0, BackgroundYMin = 0, BackgroundYMax = 0;
  bool FlipYAxis = true;
  // The scaling edits of "manual scaling".
  std::array<std::string, 6> ScalingEdits;  // xmin, ymin, xmax, ymax, dx, dy
  // KML export.
  int32_t KMLNthTrace = 1;
  int32_t KMLLatitudeCoordinate = 0;  // 0 "x-coord", 1 "y-coord"
  bool KMLUtmToDegree = false;
  std::string KMLUtmZone = "zone";
  uint32_t KMLColor = 0x0000FF;  // 0x00BBGGRR
};

extern LineChoiceState LineChoice;

void ResetLineChoiceState();
