#pragma once
// The velocity of every sample of a trace from the 1D models of a 2D model
// list (the two models enclosing the trace's position, weighted by distance)
// or from one 1D model.
#include <cstdint>
#include <string>
#include <vector>

#include "state/ProfileState.h"
#include "state/VelocityModelState.h"

// What LoadEnclosing1DModels keeps between calls. A fresh or reset cache
// holds nothing and loads on its first call.
struct TEnclosingModels {
  bool Loaded = false;
  float LeftBound = -1e20f, RightBound = 1e20f;
  int32_t LeftModel = 0, RightModel = 0;
  TVelocityModelArray LeftVelocities{}, RightVelocities{}, LeftDepths{}, RightDepths{};
  int32_t LeftCount = 0, RightCount = 0;
  float LeftPosition = 0, LeftSecondValue = 0, RightPosition = 0, RightSecondValue = 0;
  float LeftWeight = 0, RightWeight = 0;

  // Every listed model as read on the first call, so that moving along a
  // profile reads each file once.
  struct TStoredModel {
    TVelocityModelArray Velocities{}, Depths{};
    int32_t Count = 0;
    float Position = 0, SecondValue = 0;
  };
  std::vector<TStoredModel> Stored;
  int64_t ModelReads = 0;  // files read since the reset

  // The stored model (g) LoadEnclosing1DModels put into the Left and Right
  // arrays; 0 when they hold anything else.
  int32_t LeftStored = 0, RightStored = 0;
  // A model's step and running velocities on one time axis. They depend on
  // the model and the axis only, so the traces between the same two models
  // share them instead of accumulating every sample again.
  struct TModelRun {
    int32_t Stored = 0;
    double StartTime = 0, Increment = 0;
    int32_t First = 0, Last = -1, Mean = -1;
    std::vector<float> Step, Running;  // sample i at [i - First]
  };
  mutable TModelRun LeftRun, RightRun;
};

void ResetEnclosingModels(TEnclosingModels& Models);

// Makes the models enclosing X available (the nearest at or left of X, the
// nearest strictly right of it; on equal positions the first listed) and sets
// the weights: both found (X2 - X) / (X2 - X1) and (X - X1) / (X2 - X1), only
// the left 1 and 0, otherwise 0 and 1. Names resolve in <project>/ROHDATA.
void LoadEnclosing1DModels(const std::vector<std::string>& ModelList, int32_t& ModelCount, TEnclosingModels& Models,
                           float X, bool ConvertTimeUnits);

// Output[FirstSample..LastSample] (stored up to sample 65,000) for samples at
// StartTime + (i - 1) * TimeIncrement: the running RMS (Mean 0) or mean
// velocity, weighted from the two loaded models whose row velocities hold
// down to the next row. DepthModels: the model rows are depths, reached by
// half the running velocity times the time (times the profile's velocity
// factor with UseUnitFactor). Zeros when no model is loaded.
void ComputeAverageVelocityTrace(const TEnclosingModels& Models, float StartVelocity, int32_t FirstSample,
                                 int32_t LastSample, double StartTime, double TimeIncrement, bool DepthModels,
                                 bool UseUnitFactor, FilterArray& Output, int32_t Mean);
// The same, giving the weighted interval velocity of each sample.
void ComputeIntervalVelocityTrace(const TEnclosingModels& Models, float StartVelocity, int32_t FirstSample,
                                  int32_t LastSample, double StartTime, double TimeIncrement, bool DepthModels,
                                  bool UseUnitFactor, FilterArray& Output, int32_t Mean);
// One model of Count + 1 rows, interpolated linearly between rows.
void ComputeAverageVelocityTrace1D(const TVelocityModelArray& Velocities, const TVelocityModelArray& Depths,
                                   int32_t Count, int32_t FirstSample, int32_t LastSample, double StartTime,
                                   double TimeIncrement, bool DepthModel, bool UseUnitFactor, FilterArray& Output,
                                   int32_t Mean);

// Rewrites a 2D velocity data file (a profile of velocity traces, or relative
// permittivities for "ns"/"ps" data) onto the grid of a profile: each output
// trace from the input trace at or before its position, decimated to at most
// 1,024 rows and turned into the interval velocity of every sample. Nothing
// happens when OutputName is the input.
void ResampleVelocityFileToProfile(const std::string& InputName, const std::string& OutputName, int32_t Traces,
                                   double StartPosition, double StartTime, float TraceIncrement, float TimeIncrement,
                                   int32_t Samples, const std::string& TimeDimension);

// Writes the RMS velocity section (256 traces of 100 depths over the extent
// of Get2DModelExtent) of a model list as <project>/ROHDATA/<Name>.DAT, or
// <project>/DUMMYDAT.DAT for an empty name, and makes it the primary data
// file. A name holding a path separator or ".." is refused.
void Write2DModelVelocitySection(const std::vector<std::string>& ModelList, int32_t& Count, float& XMin, float& XMax,
                                 float& ZMin, float& ZMax, float& MinVelocity, float& MaxVelocity,
                                 const std::string& Name);
