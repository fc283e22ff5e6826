#pragma once
// "correct for offset in profile direction": positions measured at a fixed
// distance from the point a trace stands for are moved back along the local
// direction of the profile and, optionally, across it.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/HeaderRewrite.h"

// One line of "CorrectOffset.txt": a channel (or the line number of a 3D
// file), the offset along the profile and the lateral offset.
struct OffsetFileLine {
  int32_t Channel = 0;
  double Offset = 0;
  double LateralOffset = 0;
};
// The lines of the offset file in order; false when it cannot be read or a
// line holds no channel and two numbers.
bool ReadOffsetFile(const std::string& FileName, std::vector<OffsetFileLine>& Lines);
// ProjectDirectory + "/ASCII/CorrectOffset.txt".
std::string OffsetFileName();

// The trace whose position (Positions[j - 1] for trace j) is nearest to a
// target, the later one of equally near traces: what a scan of all traces
// gives, found by a search in the sorted positions.
class NearestPositionIndex {
 public:
  explicit NearestPositionIndex(const std::vector<float>& Positions);
  // 1-based trace; 1 when there is no trace or no comparable position.
  int64_t Nearest(double Target) const;

 private:
  struct Group {
    float Value;
    int64_t LastTrace;
  };
  std::vector<Group> groups_;  // ascending values, each with its latest trace
};

class OffsetCorrectionChange : public TraceHeaderChange {
 public:
  // Value1 smoothing traces, Value2 offset along the profile, Value3 lateral
  // offset, Value4 smoothing direction (0 back, 1 middle, 2 forward).
  OffsetCorrectionChange(float Value1, float Value2, float Value3, float Value4);
  ChangeOutcome Begin() override;
  bool NeedsAllHeaders() const override { return true; }
  ChangeOutcome ChangeAll(std::vector<TTraceHeaderRecord>& Headers) override;

 private:
  float value1_, value2_, value3_, value4_;
  bool fileMode_ = false;
  std::vector<OffsetFileLine> lines_;
  size_t line_ = 0;  // the line in force
  double offset_ = 0, lateral_ = 0;
  int32_t direction_ = 0;
};
