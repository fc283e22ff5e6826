#include "velocity/VelocityModels.h"

#include <cmath>

#include "platform/Prompter.h"

namespace {

VelocityModelServices defaultServices;
VelocityModelServices* current = &defaultServices;

void AddLayer(float& SumTime, float LayerTime, float& Velocity, float v, float& SumWeighted, int32_t Mean) {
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

}  // namespace

VelocityModelServices& CurrentVelocityModelServices() { return *current; }

VelocityModelServices* SetVelocityModelServices(VelocityModelServices* services) {
  VelocityModelServices* previous = current == &defaultServices ? nullptr : current;
  current = services ? services : &defaultServices;
  return previous;
}

std::string VelocityModelSourceName(int32_t Source) {
  return Source == kAdaptationObjects ? "hyperb.adapt." : "CMP-analysis";
}

bool RefuseVelocityModelSource(int32_t Source, bool& Stop) {
  if (CurrentVelocityModelServices().Provides(Source)) return false;
  ShowInformation(VelocityModelSourceName(Source) + ": not available yet");
  Stop = true;
  return true;
}

void AccumulateLayerVelocity(float& SumTime, float& LayerTime, float& Velocity, float IntervalVelocity,
                             float Thickness, float& SumWeighted, int32_t Mean) {
  LayerTime = IntervalVelocity > 0 ? Thickness / IntervalVelocity : 0;
  AddLayer(SumTime, LayerTime, Velocity, IntervalVelocity, SumWeighted, Mean);
}

void AccumulateLayerVelocityByTime(float& SumTime, float& LayerTime, float& Velocity, float IntervalVelocity,
                                   float& SumWeighted, int32_t Mean) {
  AddLayer(SumTime, LayerTime, Velocity, IntervalVelocity, SumWeighted, Mean);
}
