/*
 * Builds small 2D line files for gridding tests and reads them back. WriteLine turns a recipe into
 * a raw trace file, then fills the global Profile from the same recipe and writes it as the
 * header, so each call overwrites the current Profile. ReadBack goes the other way, and its result
 * can be cut down to plain vectors for comparison.
 */
#pragma once
// 2D lines for the gridding tests: profiles of a few traces at given start
// and end points in a temporary project.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"

namespace linegrid {

struct LineRecipe {
  std::string name;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int traces = 5, samples = 16;
  float traceIncrement = 1, timeIncrement = 1;
  double startTime = 0;
  int formatCode = 3;
  // Called with trace and sample counted from 1, so the default gives the first sample of the
  // first trace the value 11.
  std::function<float(int trace, int sample)> sample = [](int t, int s) { return float(10 * t + s); };
  std::function<void(int trace, TTraceRecordWithSamples&)> header;
};

// Writes ROHDATA/<name>.DAT with its header; returns the data file name.
inline std::string WriteLine(const vtest::ProfileFixture& project, const LineRecipe& l) {
  vtest::TraceFileOptions o;
  o.formatCode = l.formatCode;
  o.traceCount = l.traces;
  o.sampleCount = l.samples;
  o.sample = l.sample;
  o.header = l.header;
  const std::string file = project.WriteRawTraces(l.name, o).string();
  // Any difference in x makes the line run along x, so a diagonal keeps only x0..x1 as its profile
  // range.
  const bool alongX = l.x0 != l.x1;
  Profile.TraceIncrement = l.traceIncrement;
  Profile.TimeIncrement = l.timeIncrement;
  Profile.StartTime = l.startTime;
  Profile.StartX = l.x0, Profile.EndX = l.x1, Profile.StartY = l.y0, Profile.EndY = l.y1;
  Profile.ProfileDirectionAxis = alongX ? "X" : "Y";
  Profile.ProfileConstantAxis = alongX ? "Y" : "X";
  Profile.ProfileStart = alongX ? l.x0 : l.y0;
  Profile.ProfileEnd = alongX ? l.x1 : l.y1;
  Profile.LinePosition = alongX ? l.y0 : l.x0;
  Profile.DistanceDimension = "METER";
  Profile.TimeDimension = "ns";
  Profile.DataContent = "ZERO-OFFSET";
  Profile.ProfileDataType = 0;
  // WriteParameterFile gets no file name as an argument, so the target has to be set before the
  // call.
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
  WriteParameterFile(false);
  return file;
}

// Every trace of a written line, its header made current.
inline TLineTraces ReadBack(const std::string& file) {
  TLineTraces line;
  EXPECT_TRUE(ReadLineHeader(file));
  EXPECT_TRUE(ReadLineTraces(file, line));
  return line;
}
inline std::vector<int> FirstSamples(const TLineTraces& l) {
  std::vector<int> v;
  for (int k = 0; k < l.Count(); ++k) v.push_back(int(l.Trace(k)[0]));
  return v;
}
inline std::vector<int> Ensembles(const TLineTraces& l) {
  std::vector<int> v;
  for (const auto& h : l.Headers) v.push_back(int(h.EnsembleNumber));
  return v;
}

}  // namespace linegrid
