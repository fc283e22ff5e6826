#pragma once
// What the migrations and the time-depth conversion ask of the velocity
// models: a velocity for every sample of a trace at a position, from the 2D
// velocity model list ("CMP-analysis") or the adaptation objects of the 2D
// window ("hyperb.adapt."), both as the program holds them.
#include <cmath>
#include <cstdint>
#include <string>

#include "state/ProfileState.h"

// The sources a step's "2D-velocity model" radio group chooses from.
enum VelocityModelSource : int32_t { kVelocityModelList = 0, kAdaptationObjects = 1 };

// What a velocity trace holds at each sample: the average or RMS velocity
// down to it, or the interval velocity there.
enum class VelocityKind { Average, Rms, Interval };

// The axis of the samples a velocity trace is asked for: sample i lies at
// Start + (i - 1) * Increment.
struct VelocitySampleAxis {
  double Start = 0;
  double Increment = 0;
  int32_t First = 1, Last = 0;
  // The samples lie on a time axis and the model rows (depths) are matched
  // through the depths the velocities reach; otherwise the axis is depth.
  bool TimeAxis = true;
};

class VelocityModelServices {
 public:
  virtual ~VelocityModelServices() = default;
  // Called before the first trace of a run, so that models loaded for an
  // earlier run are not taken for this one.
  virtual void BeginRun(int32_t /*Source*/) {}
  // Output[First..Last] := the velocity (in VelocityUnit) at Position for
  // every sample of Axis: from the model list of the kind asked for, from
  // the adaptation objects the velocity interpolated at (Position, sample
  // time) with the profile's TraceIncrement and TimeIncrement. Called only
  // for the two sources above.
  virtual void VelocityTrace(int32_t /*Source*/, double /*Position*/, const VelocitySampleAxis& /*Axis*/,
                             VelocityKind /*Kind*/, FilterArray& /*Output*/) {}
};

VelocityModelServices& CurrentVelocityModelServices();


// One layer of a running average velocity from the top. LayerTime :=
// Thickness / IntervalVelocity (0 when the velocity is not above 0) is added
// to SumTime; Mean <> 0: SumWeighted += v * LayerTime, Velocity := SumWeighted
// / SumTime; Mean = 0 (RMS): SumWeighted += v * v * LayerTime, Velocity := its
// square root; while SumTime is not above 0, Velocity := v. A run starts with
// SumTime = SumWeighted = 0. Inline: it runs for every sample of a profile.
inline void AccumulateLayerVelocityByTime(float& SumTime, float& LayerTime, float& Velocity, float IntervalVelocity,
                                          float& SumWeighted, int32_t Mean) {
  const float v = IntervalVelocity;
  SumTime += LayerTime;
  if (Mean != 0) {
    SumWeighted += v * LayerTime;
    Velocity = SumTime > 0 ? SumWeighted / SumTime : v;
    return;
  }
  SumWeighted += v * v * LayerTime;
  if (SumTime > 0) {
    Velocity = SumWeighted / SumTime;
    if (Velocity > 0) Velocity = std::sqrt(Velocity);
  } else {
    Velocity = v;
  }
}

inline void AccumulateLayerVelocity(float& SumTime, float& LayerTime, float& Velocity, float IntervalVelocity,
                                    float Thickness, float& SumWeighted, int32_t Mean) {
  LayerTime = IntervalVelocity > 0 ? Thickness / IntervalVelocity : 0;
  AccumulateLayerVelocityByTime(SumTime, LayerTime, Velocity, IntervalVelocity, SumWeighted, Mean);
}
