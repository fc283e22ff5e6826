#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileCoordinates.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "velocity/VelocityTraces.h"

void ResampleVelocityFileToProfile(const std::string& InputName, const std::string& OutputName, int32_t Traces,
                                   double StartPosition, double StartTime, float TraceIncrement, float TimeIncrement,
                                   int32_t Samples, const std::string& TimeDimension) {
  if (OutputName == InputName ||
      SameFile(ResolveCaseInsensitive(FromStoredName(InputName)), ResolveCaseInsensitive(FromStoredName(OutputName))))
    return;
  const std::string keptInputHeader = Files.InputHeaderFileName;
  Files.InputHeaderFileName = HeaderFileNameFromDataName(InputName);
  ReadParameterFile(1, 1, 3);
  const int32_t inTraces = std::max(Profile.NumberOfTraces, 0), inSamples = std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples);
  const float inDt = Profile.TimeIncrement, inTraceIncrement = Profile.TraceIncrement;
  const double inStart = Profile.StartTime, inProfileStart = Profile.ProfileStart;
  int32_t inSize = 0;
  TraceRecordSize(inSize);
  RecordFile input;
  std::vector<std::vector<float>> velocities;
  auto data = std::make_unique<FilterArray>();
  if (input.Open(InputName, inSize, RecordFileMode::Read)) {
    for (int32_t s = 1; s <= inTraces && ReadTraceRecord(input, *data, inSamples); ++s)
      velocities.emplace_back(data->begin(), data->begin() + inSamples + 1);
  }
  const int32_t readTraces = int32_t(velocities.size());

  Profile.NumberOfSamples = Samples;
  Profile.NumberOfTraces = Traces;
  Profile.TimeIncrement = TimeIncrement;
  Profile.TimeDimension = TimeDimension;
  int32_t outSize = 0;
  TraceRecordSize(outSize);
  RecordFile output;
  const bool created = output.Open(OutputName, outSize, RecordFileMode::Create);
  const int32_t step = inSamples / 1024 + 1, rows = inSamples / step;
  const bool permittivity = TimeDimension == "ns" || TimeDimension == "ps";
  TEnclosingModels model;
  model.LeftModel = 1;
  model.LeftWeight = 1;
  model.RightWeight = 0;
  model.LeftCount = std::max(rows - 1, 0);
  auto record = std::make_unique<TTraceRecordWithSamples>();
  for (int32_t k = 1; created && readTraces > 0 && k <= Traces; ++k) {
    int32_t s = int32_t((StartPosition - inProfileStart) / inTraceIncrement + double(k - 1) * TraceIncrement / inTraceIncrement) + 1;
    s = std::clamp(s, 1, readTraces);
    const std::vector<float>& source = velocities[size_t(s - 1)];
    model.LeftVelocities.fill(0);
    model.LeftDepths.fill(0);
    for (int32_t j = 1; j <= rows; ++j) {
      float v = source[size_t(j * step)];
      if (v >= 1 && permittivity) v = 0.3f / std::sqrt(v);
      model.LeftVelocities[size_t(j)] = v;
      model.LeftDepths[size_t(j)] = float(double(j * step - step) * inDt + inStart);
    }
    data->fill(0);
    ComputeIntervalVelocityTrace(model, model.LeftVelocities[1], 1, Samples, inStart, TimeIncrement, true, true, *data, 1);
    // The header of the source trace goes with its velocities.
    const int32_t keptSamples = Profile.NumberOfSamples;
    Profile.NumberOfSamples = inSamples;
    auto scratch = std::make_unique<FilterArray>();
    LargeSeek(input, s - 1);
    const bool read = ReadTraceRecord(input, *scratch, inSamples);
    Profile.NumberOfSamples = keptSamples;
    if (read) static_cast<TTraceHeaderRecord&>(*record) = CurrentTraceHeader;
    bool failed = false;
    WriteTraceRecord(output, *data, *record, Samples, OutputName, outSize, failed);
    if (failed) break;
  }
  input.Close();
  output.Close();
  Profile.TraceIncrement = TraceIncrement;
  Profile.TimeIncrement = TimeIncrement;
  Profile.StartTime = StartTime;
  Profile.ProfileStart = StartPosition;
  Profile.ProfileEnd = StartPosition + double(Traces - 1) * TraceIncrement;
  SetProfileDirectionRange(Profile.ProfileStart, Profile.ProfileEnd);
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(OutputName);
  WriteParameterFile(false);
  Files.InputHeaderFileName = keptInputHeader;
}
