#pragma once
// The combined forward and reverse travel-time curve of one layer between a
// forward and a reverse shot, built from the travel times into a second set.
#include <cstdint>
#include <vector>

#include "state/PickState.h"
#include "traveltime/TravelTimeCore.h"

struct TCombineInputs {
  int32_t Layer = 0;
  int32_t ForwardShot = 0, ReverseShot = 0;
  TProfileFrame Frame;
  bool UseCodes = false;
  bool Median = false;  // "median" of the manual combination
};

// Automatic (phantoming) or plain collection between the two shots. Messages
// go through the Prompter; a corrected shot number is written back into
// Inputs. False when nothing could be combined.
bool CombineForwardReverseCurves(const TPickList& Set, int32_t Count, TCombineInputs& Inputs, bool Automatic,
                                 TPickList& Combined, int32_t& CombinedCount);
bool CombineManualPicks(TCombineInputs& Inputs, TPickList& Combined, int32_t& CombinedCount);
// Splits the reciprocal-time difference of the two curves between them.
void BalanceCombinedPicks(const TCombineInputs& Inputs, TPickList& Combined, int32_t& CombinedCount);
// Mean, or with Median the value at position n div 2 (1-based, at least 1) of the sorted times.
float MeanOrMedianTime(std::vector<float> Times, int32_t Count, bool Median);
