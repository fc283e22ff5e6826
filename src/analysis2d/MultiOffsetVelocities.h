#pragma once
// Velocities of the picks of the primary line from common-offset profiles of
// the same line: for each pick and profile the trial velocity whose moveout
// time meets the strongest sample of the pick's polarity wins; the winners
// are averaged over the profiles and over neighbouring picks.
#include <cstdint>
#include <string>
#include <vector>

#include "state/PickState.h"

constexpr int32_t kMaxMultiOffsetFiles = 25;

struct TMultiOffsetRequest {
  std::vector<std::string> FileNames;  // data files of the common-offset profiles
  bool Median = false;
  float AverageRange = 0, TimeShift = 0, MaxVelocity = 0, MinVelocity = 0;
  // Text result: per pick its distance and velocity.
  std::string ResultFileName;
  // The profile shown as line 2: its predicted arrivals become the secondary picks.
  std::string SecondLineFile;
};

struct TMultiOffsetOutcome {
  int32_t ProfilesUsed = 0;
  std::vector<std::string> Unreadable;
  bool ResultWritten = false;
};

// Trial count: 1000 for ms and µs profiles, else 300.
int32_t MultiOffsetTrialCount(const std::string& TimeDimension);

// The distance factor is DimensionFactors' of the current profile; each
// profile's header then becomes the current one in turn. Profiles beyond the
// 25th are left out and an unreadable one is left out of the mean, both after
// a message. Nothing happens without a profile.
TMultiOffsetOutcome ComputeMultiOffsetVelocities(const TMultiOffsetRequest& Request, TPickList& Picks,
                                                 int32_t PickCount, TPickList& Secondary, int32_t& SecondaryCount);
