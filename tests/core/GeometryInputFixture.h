#pragma once
// A project with one small profile made current, stand-ins for the comment
// markers and the interpolation of trace positions, and readers of what a
// run left in the files.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CommentMarkerService.h"
#include "core/PositionInterpolationService.h"
#include "core/TraceRecord.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "support/ProfileFixture.h"

namespace gtest_core {

// Records the interpolation calls; fails them on request.
class InterpolationDouble : public PositionInterpolationService {
 public:
  struct Call {
    std::string file;
    bool preset, data, position;
    int32_t mode;
    bool ignoreTimeCollect;  // the trace-header window's option during the call
    std::vector<uint8_t> withoutElevation;
  };
  std::vector<Call> calls;
  bool fail = false;
  void InterpolateTraceHeaderCoordinates(const std::string& FileName, bool PresetFlags, bool DataTest,
                                         bool PositionTest, bool& Error, int32_t Mode,
                                         const std::vector<uint8_t>& WithoutElevation) override;
};

// Gives every text code 100 + its place in the order first asked.
class CommentMarkerDouble : public CommentMarkerService {
 public:
  std::vector<std::string> texts;
  int calls = 0;
  bool AppendCommentMarkers(std::string& Text, int32_t& Code, const std::string& Filter) override;
};

class GeometryInputTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes ROHDATA/<name>.DAT (trace t: TraceNumber t, Distance t - 1, the
  // samples of DefaultSample) with its header, and makes it the current
  // profile; the header variables set before the call are kept and stored.
  std::string WriteProfile(const std::string& name, int traces, vtest::HeaderFiller header = {}, int formatCode = 2,
                           int samples = 4);
  // A text file in the project's ASCII folder.
  std::string WriteText(const std::string& name, const std::string& content) const;
  // Every record's header, read with the layout of the current profile.
  std::vector<TTraceHeaderRecord> Headers(const std::string& dataFile) const;
  static std::string Bytes(const std::string& file);
  // A JSON table for an oracle script, in the project folder.
  std::string WriteJson(const std::string& name, const QJsonDocument& document) const;
  // Runs tests/scripts/gps_position_oracle.py with Args.
  static ::testing::AssertionResult PositionOracle(const std::vector<std::string>& Args);

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedFakeSystemInfo machine;
  InterpolationDouble interpolation;
  CommentMarkerDouble markers;
};

float DefaultSample(int trace, int sample);
// An NMEA sentence ("$" and its fields) with its "*hh" checksum appended.
std::string WithNmeaChecksum(const std::string& sentence);
// The traces (from 1) whose trace number holds the flag 1 of a gap interpolation.
std::vector<int> FlaggedTraces(const std::vector<TTraceHeaderRecord>& headers);

}  // namespace gtest_core
