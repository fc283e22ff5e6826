#pragma once
// The travel-time analysis window's pick sets, its three numbers and its
// view: they outlive no window, FormClose clears them and the next window
// starts from these values.
#include <array>
#include <cstdint>

#include "state/PickState.h"

// Indices of Sets/Counts.
constexpr int kTravelTimes = 1;        // the travel times in work
constexpr int kUndoTravelTimes = 2;    // copy taken before each editing command
constexpr int kScratchTravelTimes = 3; // work set of the CMP sort and the single-shot files
constexpr int kSecondTravelTimes = 4;  // drawn for comparison

// How the window maps picks onto its plot; distances are profile distances.
struct TravelTimeViewState {
  float ReceiverXMin = 0, ReceiverXMax = 0, ReceiverYMin = 0, ReceiverYMax = 0;
  float ModelXMin = 0, ModelXMax = 0, ModelYMin = 0, ModelYMax = 0;
  float DistanceOrigin = 0;
  float DistanceStart = 0, DistanceEnd = 0, TimeStart = 0, TimeEnd = 0;
  float FullDistanceStart = 0, FullDistanceEnd = 0, FullTimeStart = 0, FullTimeEnd = 0;
  float DistanceScale = 0, TimeScale = 0, FullDistanceScale = 0, FullTimeScale = 0;
  int32_t PlotWidth = 0, PlotHeight = 0;
  int32_t MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
  float TravelTimeReductionVelocity = 0;
  float XAxisIncrement = 0, YAxisIncrement = 0;  // 0: automatic
};

struct TravelTimeState {
  std::array<TPickList, 5> Sets;   // [1..4]
  std::array<int32_t, 5> Counts{};
  int32_t LayerNumber = 1;
  int32_t ForwardShotNumber = 1, ReverseShotNumber = 1;
  int32_t ShotCount = 0;  // shot number of the last pick drawn
  int32_t FirstForwardShot = 0, LastReverseShot = 0;
  bool GeneratingCombination = false;
  // The global settings' "use code f.discr.": codes take part in every sort by shot.
  bool UseCodeForDiscrimination = false;
  TravelTimeViewState View;
};

extern TravelTimeState TravelTime;

void ResetTravelTimeState();
