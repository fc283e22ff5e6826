#pragma once
// Routines on a travel-time pick set and its count, shared by the travel-time
// analysis window and the modelling engines. The last int32 of a pick (Tag)
// holds its shot number; |code| is its layer.
#include <cstdint>
#include <string>

#include "state/PickState.h"

// (receiver x + receiver y) - (shot x + shot y): > 0 strictly forward, < 0
// strictly reverse.
inline double PickPositionSum(const TPickRecord& p) { return (p.ReceiverX + p.ReceiverY) - (p.ShotX + p.ShotY); }

// Where profile distances are measured from: sqrt((x - XMin)^2 + (y - YMin)^2) + Origin.
struct TProfileFrame {
  double XMin = 0, YMin = 0, Origin = 0;
  double DistanceOf(double x, double y) const;
};

// The tolerance under which two shot positions are one shot, from the mean
// distance of the shots from the coordinate origin.
double ShotPositionTolerance(double MeanShotDistance);

// Sorted by shot position (s, then x; s is z with UseZ, else y), with codes and
// then receivers ascending inside one shot; repeated picks (same shot,
// receiver and time within 1e-10) removed; shots numbered 1, 2, ... with Renumber.
void SortPicksByShotPosition(TPickList& Set, int32_t& Count, bool Renumber, bool UseCodes, bool UseZ);
// Deletes picks whose shot x, y and receiver x, y equal those of the pick kept before.
void RemoveRepeatedPositions(int32_t& Count, TPickList& Set);
// A zero-time pick at every shot; false (with a warning) when the capacity
// of a pick list stopped it before every shot had one.
bool InsertShotZeroTimes(TPickList& Set, int32_t& Count, bool ShiftShotTopography, double ShiftValue,
                         bool UseCodes);
void SortTravelTimesToCmp(TPickList& Set, int32_t& Count, double Bin, TPickList& Scratch, int32_t& ScratchCount);
// The name of one shot's file: the first four characters of BaseName and the
// rounded Scale x position, zero-padded to at least four digits.
std::string SingleShotFileName(const std::string& BaseName, double Scale, double Position);
// One pick file per shot position; AlongY: the receivers spread further in y.
void SaveSingleShotTravelTimes(TPickList& Set, int32_t& Count, float Scale, const std::string& BaseName,
                               bool AlongY, TPickList& Scratch, int32_t& ScratchCount);

// The forward branch of one shot and the reverse branch of another, in one layer.
struct TShotBranches {
  double ForwardShotX = 0, ForwardShotY = 0, ReverseShotX = 0, ReverseShotY = 0;
  int32_t FirstForward = 0, LastForward = 0, FirstReverse = 0, LastReverse = 0;
  int32_t LargestShot = 0;
  float ForwardVelocity = 0, ReverseVelocity = 0;
  bool ForwardFound = false, ReverseFound = false;
};
void EvaluateShotBranches(const TPickList& Set, int32_t Count, int32_t ForwardShot, int32_t ReverseShot,
                          int32_t Layer, const TProfileFrame& Frame, TShotBranches& Result);
void FindMaxForwardReverseTimes(const TPickList& Set, int32_t Count, float& MaxForwardTime, float& MaxReverseTime,
                                int32_t& ForwardIndex, int32_t& ReverseIndex, int32_t& ForwardShot,
                                int32_t& ReverseShot);
void FindForwardReverseShotRange(const TPickList& Set, int32_t Count, int32_t Layer, int32_t& FirstForwardShot,
                                 int32_t& LastReverseShot);
void GetReceiverSpan(const TPickList& Set, int32_t Count, float& XMin, float& YMin, float& Origin);
// Time stays as it was where the branch brackets D with two picks at one
// distance; a branch without any candidate pick gives 0.
void InterpolateBranchTime(const TPickList& Set, int32_t Count, float D, float& Time, float OriginX, float OriginY,
                           float Offset, bool Forward, int32_t ForwardShot, int32_t ReverseShot);
void ResamplePicksEquidistant(TPickList& Set, TPickList& Scratch, int32_t& Count, float Increment);
void CheckForwardReversePicks(TPickList& Set, int32_t& Count);
void PermittivityFromVelocity(float& Value);
// A number typed into one of the window's edits; empty, half-typed or wrong
// text gives 0.
float TravelTimeEditNumber(const std::string& Text);
