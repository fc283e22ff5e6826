#pragma once
// A line of traces written with the header beside it, as the program's tests
// lay out the data they open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

// The profile runs from start over traces - 1 trace increments, its time
// range over the samples; adjust sets the rest of the header last.
struct LineSpec {
  int traces = 3;
  int samples = 8;
  vtest::SampleGenerator sample = {};
  vtest::HeaderFiller header = {};
  int formatCode = 3;
  float timeIncrement = 1;
  float traceIncrement = 1;  // also the distance from trace to trace in the trace headers
  double start = 0;
  double startTime = 0;
  std::string timeDimension = "ns";
  std::string distanceDimension = "METER";
  std::string velocityUnit = {};
  float nominalFrequency = 0;
  std::function<void()> adjust = {};
};

// Data and its header; the profile is cleared afterwards.
inline std::filesystem::path WriteLineAt(const std::filesystem::path& Data, const LineSpec& Line) {
  vtest::TraceFileOptions o;
  o.formatCode = Line.formatCode;
  o.traceCount = Line.traces;
  o.sampleCount = Line.samples;
  o.sample = Line.sample;
  o.header = Line.header;
  o.distanceIncrement = Line.traceIncrement;
  EXPECT_TRUE(vtest::WriteProfileTraces(Data, o)) << Data;
  Profile.TimeIncrement = Line.timeIncrement;
  Profile.TraceIncrement = Line.traceIncrement;
  Profile.ProfileStart = Line.start;
  Profile.ProfileEnd = Line.start + double(Line.traceIncrement) * (Line.traces - 1);
  Profile.StartTime = Line.startTime;
  Profile.TimeRange = float(Line.samples) * Line.timeIncrement;
  Profile.TimeDimension = Line.timeDimension;
  Profile.DistanceDimension = Line.distanceDimension;
  Profile.VelocityUnit = Line.velocityUnit;
  Profile.NominalFrequency = Line.nominalFrequency;
  if (Line.adjust) Line.adjust();
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(Data.string());
  WriteParameterFile(false);
  Profile = ProfileState{};
  return Data;
}

// ROHDATA/<Name>.DAT of Project.
inline std::filesystem::path WriteRawLine(const vtest::ProfileFixture& Project, const std::string& Name,
                                          const LineSpec& Line) {
  return WriteLineAt(Project.rawData() / (Name + ".DAT"), Line);
}

// Header values of a line along x: its direction and constant axes.
inline void AxesAlongX() {
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
}

// Header values of a line along x: its start and end as x coordinates.
inline void EndsOnX() {
  Profile.ProfileDirectionAxis = "X";
  Profile.StartX = Profile.ProfileStart;
  Profile.EndX = Profile.ProfileEnd;
}
