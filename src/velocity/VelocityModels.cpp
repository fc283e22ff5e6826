/*
 * Answers requests for a trace's velocities in one of two ways: by interpolating the adaptation
 * objects sample by sample, or by weighting the two listed 1D models around the position. A single
 * shared object serves the callers and keeps the loaded models from trace to trace. BeginRun
 * therefore has to come before a run whose list or model files may differ.
 */
#include <cmath>

#include "velocity/VelocityModels.h"
#include "state/VelocityModelState.h"
#include "velocity/AdaptationVelocity.h"
#include "velocity/VelocityTraces.h"

namespace {

// Velocities from the program's 2D model list and adaptation objects.
class ProgramVelocityModels : public VelocityModelServices {
 public:
  void BeginRun(int32_t /*Source*/) override { ResetEnclosingModels(models_); }

  void VelocityTrace(int32_t Source, double Position, const VelocitySampleAxis& Axis, VelocityKind Kind,
                     FilterArray& Output) override {
    if (Source == kAdaptationObjects) {
      double x = Position;
      for (int32_t i = Axis.First; i <= Axis.Last && i <= kMaxSamples; ++i) {
        double t = Axis.Start + double(i - 1) * Axis.Increment;
        InterpolateAdaptationVelocity(x, t, Output[size_t(i)], Profile.TimeIncrement, Profile.TraceIncrement,
                                      "ALLE");
      }
      return;
    }
    // Model velocities are in the profile's velocity unit, as callers expect.
    LoadEnclosing1DModels(VelocityModels.VelocityModelFileList, VelocityModels.VelocityModelFileCount, models_,
                          float(Position), false);
    // First-row velocity with the weights of this position; on a time axis it gives the first
    // depth at which a model row is looked up.
    const float start = models_.LeftWeight * models_.LeftVelocities[1] +
                        models_.RightWeight * models_.RightVelocities[1];
    // Interval uses the mean form as well: there it only shapes the running velocity that turns
    // times into depths.
    const int32_t mean = Kind == VelocityKind::Rms ? 0 : 1;
    if (Kind == VelocityKind::Interval)
      ComputeIntervalVelocityTrace(models_, start, Axis.First, Axis.Last, Axis.Start, Axis.Increment, Axis.TimeAxis,
                                   true, Output, mean);
    else
      ComputeAverageVelocityTrace(models_, start, Axis.First, Axis.Last, Axis.Start, Axis.Increment, Axis.TimeAxis,
                                  true, Output, mean);
  }

  const TEnclosingModels& Models() const { return models_; }

 private:
  TEnclosingModels models_;
};

ProgramVelocityModels programModels;

}  // namespace

VelocityModelServices& CurrentVelocityModelServices() { return programModels; }


