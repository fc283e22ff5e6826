#pragma once
// Putting picks onto the phase the interpreter means: the extremum of a
// pick's half-wave, the zero crossing that starts it, and the correction
// modes that apply these (and a few other rules) to a range of picks.
#include <QImage>
#include <cstdint>
#include <string>

#include "state/PickState.h"
#include "state/ProfileState.h"

// Modes of CorrectPicksOnData besides the items 0..5 of the correction box.
enum PickCorrectionMode : int32_t {
  kCorrectToMaximum = 0,
  kCorrectToZero = 1,
  kCorrectMaxMinTime = 2,
  kCorrectMaxDistanceRange = 3,
  kCorrectHeaderElevations = 4,
  kSetPickVelocities = 5,
  kMarkerPicks = 10,
  kCoordinatesFromHeaders = -1,
  kPerpendicularPicks = -2,
  kSmoothPickTimes = -3,
  kEarlierPhase = -4,
};

// From Sample (within Window samples of it) to the extremum of the half-wave
// of the given polarity in Data. Without KeepSample the search first moves to
// the nearest sample of that polarity; with none on either side it keeps its
// start. Sample, Amplitude and Time return the extremum.
void FindPhaseExtremum(bool KeepSample, float& Amplitude, double& Time, int32_t& Polarity, int32_t& Sample,
                       int32_t& Window, const FilterArray& Data);
// The zero crossing that starts the half-wave at Sample in TraceData,
// linearly interpolated between two samples.
void FindZeroCrossing(float& Amplitude, double& Time, int32_t& Sample, int32_t& Polarity);

// Applies correction Mode to picks First..Last of List, reading the traces of
// FileName (the current profile's data file). Count may shrink (mode -2) or
// grow (mode 10).
void CorrectPicksOnData(const std::string& FileName, QImage& Image, QImage& WorkImage, int Slot, int32_t First,
                        int32_t Last, int32_t& Count, TPickList& List, bool Redraw, bool RedrawAll, bool OnlyCode,
                        int32_t Code, int32_t Mode, int32_t Window, bool KeepCurrentLine, float SmoothTolerance,
                        float SmoothDistance, float PhaseWindow);
