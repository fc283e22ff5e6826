#pragma once
// Result files of the companion programs: profiles in the workbench's own
// format (written through its trace and header writers) and the ASCII
// "FD-total wavefield" text. Each is written beside its final name and
// renamed over it only when complete, so a failed run leaves older results.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "state/ProfileState.h"

struct CompanionProfileLayout {
  int32_t Traces = 0, Samples = 0;
  float TimeIncrement = 0, TraceIncrement = 0, LineIncrement = 0;
  double StartTime = 0, StartX = 0, EndX = 0, StartY = 0, EndY = 0;
  int32_t ProfileDataType = 0;
  std::string DataContent, TimeDimension;
};

struct CompanionTraceHead {
  int32_t Ensemble = 0;
  double Distance = 0, ShotX = 0, ShotZ = 0, ReceiverX = 0, ReceiverZ = 0;
};

class CompanionProfileWriter {
 public:
  CompanionProfileWriter(const std::filesystem::path& dataFile, const CompanionProfileLayout& layout);
  ~CompanionProfileWriter();
  // samples[0 .. Samples-1]
  void Write(const CompanionTraceHead& head, const float* samples);
  // Writes the header file and publishes both; refuses on any failure.
  void Finish();

 private:
  void ApplyLayout() const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Three head lines, then every trace in fields of 10 characters, 8 a line.
class WavefieldTextWriter {
 public:
  // tracesPerLine traces of `samples` values make one line (ensemble); `lines` lines.
  WavefieldTextWriter(const std::filesystem::path& file, int32_t tracesPerLine, int32_t samples, int32_t lines,
                      double firstX, double lastX, double startTime, double spacing, double firstY,
                      double lineDistance);
  ~WavefieldTextWriter();
  void Write(const float* samples);
  void Finish();

 private:
  std::filesystem::path file_, part_;
  std::ofstream out_;
  int32_t samples_;
  bool finished_ = false;
};
