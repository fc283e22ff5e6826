#pragma once
// Reciprocity of travel times (a shot at A heard at B against a shot at B
// heard at A) and the comparison of two travel-time sets.
#include <QPainter>
#include <cstdint>
#include <string>
#include <vector>

#include "state/PickState.h"

// Half the mean receiver step between neighbouring picks of one shot.
double DefaultReciprocalBin(const TPickList& Set, int32_t Count);

struct TReciprocalPair {
  int32_t First = 0, Second = 0;  // 1-based, in the order they are reported
};
// Pairs whose shot and receiver positions are swapped within Bin (|dx| + |dy|).
// OnlyShot / OnlyLayer 0: no restriction.
std::vector<TReciprocalPair> FindReciprocalPairs(const TPickList& Set, int32_t Count, double Bin, int32_t OnlyShot,
                                                 int32_t OnlyLayer, double& MeanError);

struct TReciprocalRequest {
  bool ToScreen = false;   // ReciprocalOutput "screen"
  int32_t Types = 0;       // 0 all, 1 one shot, 2 one layer
  int32_t Shot = 0, Layer = 0;
  std::string OutputFile;  // <project>/reciprocal.times
};
// Asks for the bin, then writes the list file or labels the pairs on Canvas
// (with the view's pixels). False when the file cannot be made or the query
// is cancelled; FileWritten says whether OutputFile holds a complete list.
bool ComputeReciprocalTimes(const TPickList& Set, int32_t Count, const TReciprocalRequest& Request,
                            QPainter* Canvas, bool& FileWritten);

struct TTravelTimeDifferences {
  double MeanAbsolute = 0, Mean = 0, Rms = 0;
  int32_t Matches = 0;
};
TTravelTimeDifferences CompareTravelTimes(const TPickList& Set, int32_t Count, const TPickList& Second,
                                          int32_t SecondCount, double Tolerance);
// The comparison written on Canvas.
void ShowTravelTimeDifferences(const TPickList& Set, int32_t Count, QPainter& Canvas, double Tolerance);
