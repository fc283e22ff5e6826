/*
 * Writes two kinds of velocity section: an existing velocity data file brought onto another grid
 * of traces and samples, and an RMS section computed from a list of 1D models. Both first put the
 * output's dimensions into the global Profile, then ask for the record size and write the traces
 * to a scratch file. That file is published only when no step failed, and the header follows last.
 * Because the settings travel through shared globals, the order of the assignments matters.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ProfileCoordinates.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "velocity/VelocityModelRows.h"
#include "velocity/VelocityModels.h"
#include "velocity/VelocityTraces.h"

void ResampleVelocityFileToProfile(const std::string& InputName, const std::string& OutputName, int32_t Traces,
                                   double StartPosition, double StartTime, float TraceIncrement, float TimeIncrement,
                                   int32_t Samples, const std::string& TimeDimension) {
  // Two spellings can mean one file, so the resolved paths are compared as well as the names; the
  // output would otherwise replace its own source.
  if (OutputName == InputName ||
      SameFile(ResolveCaseInsensitive(FromStoredName(InputName)), ResolveCaseInsensitive(FromStoredName(OutputName))))
    return;
  // The input's header name is needed only for reading its parameters; the caller's name is put
  // back on both ways out below, while Profile keeps the output's values.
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
    // A failed read ends the loop, so readTraces counts what was really there. Element 0 is copied
    // too, which keeps sample j at index j.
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
  ScratchRecordFile output;
  const bool created = output.Create(OutputName, outSize);
  bool failed = !created || readTraces == 0;
  // Keeps rows within the 1,024 a model can hold: 2,500 samples give step 2 + 1 = 3 and 833 rows,
  // while 1,024 samples already give step 2 and 512 rows.
  const int32_t step = inSamples / 1024 + 1, rows = inSamples / step;
  const bool permittivity = TimeDimension == "ns" || TimeDimension == "ps";
  TEnclosingModels model;
  // Any number but 0 marks the side as loaded; with both sides at 0 the trace routine returns
  // zeros.
  model.LeftModel = 1;
  model.LeftWeight = 1;
  model.RightWeight = 0;
  // The row lookup runs to Count + 1, so the last filled row is the closing row.
  model.LeftCount = std::max(rows - 1, 0);
  auto record = std::make_unique<TTraceRecordWithSamples>();
  for (int32_t k = 1; !failed && k <= Traces; ++k) {
    // The cast drops the fraction. With input traces 2 apart from 0 and output traces 0.5 apart
    // from 10, k = 4 gives 5 + 0.75, hence trace 6 (at 10), and k = 5 gives 5 + 1, hence trace 7
    // (at 12).
    int32_t s = int32_t((StartPosition - inProfileStart) / inTraceIncrement + double(k - 1) * TraceIncrement / inTraceIncrement) + 1;
    // Positions outside the input take its first or last trace. The range is valid because
    // readTraces = 0 sets failed and keeps the loop from starting.
    s = std::clamp(s, 1, readTraces);
    const std::vector<float>& source = velocities[size_t(s - 1)];
    model.LeftVelocities.fill(0);
    model.LeftDepths.fill(0);
    for (int32_t j = 1; j <= rows; ++j) {
      // Row j takes the last sample of its block of step samples but the axis value of the block's
      // first: with step 3, row 2 holds sample 6 at inStart + 3 * inDt.
      float v = source[size_t(j * step)];
      // A permittivity of 9 becomes 0.3 / 3 = 0.1; values below 1 stay as they are, which also
      // keeps 0 out of the division.
      if (v >= 1 && permittivity) v = 0.3f / std::sqrt(v);
      model.LeftVelocities[size_t(j)] = v;
      model.LeftDepths[size_t(j)] = float(double(j * step - step) * inDt + inStart);
    }
    data->fill(0);
    ComputeIntervalVelocityTrace(model, model.LeftVelocities[1], 1, Samples, inStart, TimeIncrement, true, true, *data, 1);
    // The header of the source trace goes with its velocities.
    const int32_t keptSamples = Profile.NumberOfSamples;
    // Profile already describes the output, so the input's sample count is set for this one read
    // and taken back before the write. The samples go to scratch because data holds the finished
    // trace.
    Profile.NumberOfSamples = inSamples;
    auto scratch = std::make_unique<FilterArray>();
    LargeSeek(input, s - 1);
    const bool read = ReadTraceRecord(input, *scratch, inSamples);
    Profile.NumberOfSamples = keptSamples;
    if (read) static_cast<TTraceHeaderRecord&>(*record) = CurrentTraceHeader;
    WriteTraceRecord(output, *data, *record, Samples, OutputName, outSize, failed);
  }
  input.Close();
  // The header only beside the whole set of traces it describes.
  ProfilePublication publication(OutputName);
  if (failed || !output.Publish()) {
    Files.InputHeaderFileName = keptInputHeader;
    return;
  }
  Profile.TraceIncrement = TraceIncrement;
  Profile.TimeIncrement = TimeIncrement;
  Profile.StartTime = StartTime;
  Profile.ProfileStart = StartPosition;
  Profile.ProfileEnd = StartPosition + double(Traces - 1) * TraceIncrement;
  SetProfileDirectionRange(Profile.ProfileStart, Profile.ProfileEnd);
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(OutputName);
  publication.WriteHeader(PublishedCheck(false));
  Files.InputHeaderFileName = keptInputHeader;
}

void Write2DModelVelocitySection(const std::vector<std::string>& ModelList, int32_t& Count, float& XMin, float& XMax,
                                 float& ZMin, float& ZMax, float& MinVelocity, float& MaxVelocity,
                                 const std::string& Name) {
  const std::filesystem::path project(Dirs.ProjectDirectory);
  const std::string data = Name.empty() ? (project / "DUMMYDAT.DAT").string()
                                        : (project / "ROHDATA" / (Name + ".DAT")).string();
  if (!Name.empty() && !IsSafeNewFileName(Name)) {
    ShowErrorAbort("error during opening outputfile " + data);
    return;
  }
  SaveCurrentHeaderGlobals();
  ProfileState& p = Profile;
  constexpr int32_t kTraces = 256, kDepths = 100;
  p.NumberOfTraces = kTraces;
  p.NumberOfSamples = kDepths;
  // 256 traces span 255 intervals, so the first lies at XMin and the last at XMax: an extent of 0
  // to 510 gives 2.
  p.TraceIncrement = (XMax - XMin) / float(kTraces - 1);
  p.TimeIncrement = (ZMax - ZMin) / float(kDepths - 1);
  p.DataFormatCode = 1;
  p.ProfileDirectionAxis = "X";
  p.StartX = XMin;
  p.EndX = XMax;
  p.StartTime = ZMin;
  Plot.XAxisCaption = "distance [" + p.DistanceDimension + "]";
  Plot.YAxisCaption = "depth [" + p.DistanceDimension + "]";
  p.TimeDimension = p.DistanceDimension;
  Plot.PlotMode = "Pointmode";
  p.InputValueScaling = 1;
  MinVelocity = 1e20f;
  MaxVelocity = -1e20f;
  // Relies on both forms of data ending in "DAT"; only these three letters are exchanged.
  const std::string header = data.substr(0, data.size() - 3) + "PAR";
  Files.DataFileNames[1] = Files.OutputDataFileName = data;
  Files.HeaderFileName = Files.NewHeaderFileName = header;
  int32_t size = 0;
  TraceRecordSize(size);
  ScratchRecordFile output;
  if (!output.Create(data, size)) {
    ShowErrorAbort("error during opening outputfile " + data);
    return;
  }
  bool failed = false;
  TEnclosingModels models;
  auto samples = std::make_unique<FilterArray>();
  auto record = std::make_unique<TTraceRecordWithSamples>();
  for (int32_t trace = 1; trace <= kTraces; ++trace) {
    const float x = float(trace - 1) * p.TraceIncrement + XMin;
    LoadEnclosing1DModels(ModelList, Count, models, x, true);
    samples->fill(0);
    // A trace without any model stays zero and is left out of the velocity range.
    if (models.LeftModel != 0 || models.RightModel != 0) {
      VelocityModelRows left(models.LeftVelocities, models.LeftDepths, models.LeftCount),
          right(models.RightVelocities, models.RightDepths, models.RightCount);
      float sumL = 0, timeL = 0, weightedL = 0, rmsL = 0, sumR = 0, timeR = 0, weightedR = 0, rmsR = 0;
      // The first layer has thickness 0, so the first value is the row velocity itself. Velocities
      // 2, 2 and 4 at depths 0, 1 and 2 then give 2, 2 and sqrt((4 * 0.5 + 16 * 0.25) / 0.75) =
      // 2.83.
      float prev = ZMin;
      for (int32_t y = 1; y <= kDepths; ++y) {
        const float z = float(y - 1) * p.TimeIncrement + ZMin;
        AccumulateLayerVelocity(sumL, timeL, rmsL, left.StepVelocity(z), z - prev, weightedL, 0);
        AccumulateLayerVelocity(sumR, timeR, rmsR, right.StepVelocity(z), z - prev, weightedR, 0);
        prev = z;
        const float value = models.LeftWeight * rmsL + models.RightWeight * rmsR;
        MinVelocity = std::min(MinVelocity, value);
        MaxVelocity = std::max(MaxVelocity, value);
        (*samples)[size_t(y)] = value;
      }
    }
    *record = TTraceRecordWithSamples{};
    record->TraceNumber = trace;
    record->Distance = x;
    WriteTraceRecord(output, *samples, *record, kDepths, data, size, failed);
    if (failed) break;
  }
  if (!(MinVelocity > 0)) MinVelocity = 0;
  ProfilePublication publication(data);
  if (failed || !output.Publish()) return;
  // Equal limits would divide by 0, and without any model the maximum is still below the minimum;
  // both leave the plot scaling alone. A range of 1 to 3 gives level 2 and scale 2048.
  if (MaxVelocity > MinVelocity) {
    Plot.AmplitudeZeroLevel = (MaxVelocity + MinVelocity) / 2;
    Plot.PlotScale = 4096 / (MaxVelocity - MinVelocity);
  }
  Files.OutputHeaderFileName = header;
  publication.WriteHeader(PublishedCheck(false));
}
