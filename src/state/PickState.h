#pragma once
// The program-wide pick sets and the values every picking window shares. A
// pick list is a list header and a block of picks; the number of picks is a
// separate count variable passed beside the list, and the block holds at
// least that many picks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/DisplaySettings.h"

// Picks per list.
constexpr int32_t kMaxPicks = 1048576;

struct TPickRecord {
  double ShotX = 0, ShotY = 0, ShotZ = 0;
  double ReceiverX = 0, ReceiverY = 0, ReceiverZ = 0;
  double Distance = 0;  // position along the profile
  double Time = 0;      // travel time
  float Amplitude = 0;
  float Velocity = 0;  // depth = Time * 0.5 * Velocity
  int32_t TraceNumber = 0;
  int32_t Code = 0;
  int32_t Tag = 0;
};

// Texts are UTF-8 here and Windows-1252 short strings in files.
struct TPickFileHeader {
  std::string GlobalCode;        // at most 40 characters
  std::string PickDistanceUnit;  // at most 20 characters each
  std::string PickTimeUnit;
  std::string DataFileName;
  int32_t NumberOfPicks = 0;  // valid in files only
  int32_t LayerNumber = 0;
  int32_t Reserved113 = 0;  // 0 in every list this program makes
  TColorValue ListColor = 0;
  float MeanVelocity = 0;
  float SRDistance = 0;
};

struct TPickList {
  TPickFileHeader Header;
  std::vector<TPickRecord> Picks;  // pick n (1-based) at [n - 1]

  TPickRecord& Pick(int32_t n) { return Picks[size_t(n - 1)]; }
  const TPickRecord& Pick(int32_t n) const { return Picks[size_t(n - 1)]; }
};

// The automatic picking's parameters, also the whole content of an ".api"
// file (200 bytes, read and written field by field by the automatic picking).
// Distances and times are in the profile's units, AreaSlope in degrees.
struct TAutoPickParameters {
  int32_t ObjectType = 0;  // 0 single objects, 1 first arrivals, 2 continuous reflector
  int32_t Polarity = 0;    // 1 positive, -1 negative
  int32_t CorrectMode = 0;  // 0 none, 1 max., 2 zero, 3 max/min.time, 4 max/dist.range
  bool TotalRange = false;  // all traces, not only those between the area's distances
  bool InterpolatePicks = false;
  bool CheckPreviousPick = false;
  bool CheckPhase = false;
  bool UpDownTendency = false;  // read by the median smoothing of the pick correction
  bool UseOverallMax = false;
  float AreaStartTime = 0, AreaEndTime = 0;  // at AreaStartDistance
  float AreaStartDistance = 0, AreaEndDistance = 0;
  float AmpScale = 0, ContrastScale = 0;
  float XSize = 0, YSize = 0;
  float AreaSlope = 0;
  float XInterval = 0;  // distance after a pick in which none is searched
};

struct PickSetState {
  TPickList PickList;  // the picks of the current profile
  int32_t PickCount = 0;
  // PickList differs from the file it was last loaded from or saved to: the
  // 2D window asks before it drops such picks.
  bool PickListChanged = false;
  TPickList PickList2;  // travel-time analysis and ray modelling
  int32_t PickCount2 = 0;
  TPickList PickList3;  // secondary picks of the 2D window
  int32_t PickCount3 = 0;
  TPickList RayTravelTimePickList;  // travel times read back from the raytracer
  int32_t RayTravelTimePickCount = 0;
  TPickList PickListWork;     // counts are local to its users
  TPickList PickListScratch;  // counts are local to its users
  TPickList UndoPickList;     // copy of PickList taken before an edit
  int32_t UndoPickCount = 0;

  int32_t CurrentPickCode = 0;  // code of new picks
  float PickVelocity = 0;       // velocity of new picks
  TColorValue PickColor = kColorRed;  // colour the pick save dialog stores
  // Position of the last pick found while a removal or change is dragged.
  int32_t PickEditAnchor = 0;
  TAutoPickParameters AutoPickParameters;
};

extern PickSetState Picks;

// The free ASCII pick layout: the column of each quantity (0: not in the
// layout), quantities numbered in the order of "FreeAsciiFormat.txt".
enum FreeAsciiQuantity : int {
  kFreeTraceNumber = 1,
  kFreeShotX,
  kFreeShotY,
  kFreeShotZ,
  kFreeReceiverX,
  kFreeReceiverY,
  kFreeReceiverZ,
  kFreeTravelTime,
  kFreeAmplitude,
  kFreeDepth,
  kFreeOriginalFileName,
  kFreeProfileDistance,
  kFreeProfileConstant,
  kFreePickCode,
  kFreeVelocity,
  kFreeElevation,
};
constexpr int kFreeAsciiQuantities = 16;

// The options of the pick save dialog that the pick file routines read.
struct PickSaveDialogState {
  bool OldFormat = false;    // "old format (up to ver. 7.5)": 80-byte records
  std::string FileNameEdit;  // the dialog's file name
  std::array<int32_t, kFreeAsciiQuantities + 1> FreeAsciiColumns{};  // [quantity]
  int32_t FreeAsciiColumnCount = 0;
  int32_t FreeAsciiSeparator = 0;  // 0 tab, 1 blank, 2 comma
  bool FreeAsciiRenumbering = true;
};

extern PickSaveDialogState PickSaveDialog;

void ResetPickState();
