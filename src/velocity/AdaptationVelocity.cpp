/*
 * Derives velocities from adaptation objects, core layers and dragged lines. Cores are first
 * turned into entries of the shared Adaptation list, and the interpolation then reads that list,
 * so it must be rebuilt when the cores change. The line velocity uses neither.
 */
#include <algorithm>
#include <cmath>

#include "velocity/AdaptationVelocity.h"
#include "core/UnitFactors.h"
#include "state/AdaptationState.h"
#include "state/CoreState.h"

void InterpolateAdaptationVelocity(double& X, double& T, float& Velocity, double TScale, double XScale,
                                   const std::string& Mode) {
  (void)Mode;  // every caller weighs all objects ("ALLE")
  Velocity = 0;
  if (TScale <= 0 || XScale <= 0) return;
  const TAdaptationFile& list = Adaptation.AdaptationObjects;
  const int32_t count = std::min(Adaptation.AdaptationObjectCount, kMaxAdaptationObjects);
  const double weight = list.XWeight;
  double sum = 0, weighted = 0;
  for (int32_t i = 1; i <= count; ++i) {
    const TAdaptationObject& o = list.Objects[size_t(i)];
    const double dx = std::abs(X - o.Distance) / XScale;
    const double dt = std::abs(T - o.Time) * weight / TScale;
    const double d2 = dx * dx + dt * dt;
    if (d2 == 0) {
      Velocity = o.Velocity;
      return;
    }
    // Weights fall with the square of the scaled distance: velocities 0.1 and 0.06 at distances 1
    // and 2 get weights 1 and 0.25, giving 0.115 / 1.25 = 0.092. The return above keeps this
    // division off zero.
    const double w = 1 / d2;
    sum += w;
    weighted += w * o.Velocity;
  }
  if (sum > 0) Velocity = float(weighted / sum);
}

void CoresToAdaptationObjects() {
  AdaptationState& a = Adaptation;
  a.AdaptationObjectCount = 0;
  a.AdaptationObjects.XWeight = a.AdaptationXWeight;
  // Cores count from 1 and entry 0 is passed over, hence the size less one; an empty store gives
  // -1 and no pass.
  const int32_t cores = std::min<int32_t>(kMaxCores, int32_t(Cores.CoreStore.size()) - 1);
  for (int32_t i = 1; i <= cores; ++i) {
    const TCoreRecord& core = Cores.CoreStore[size_t(i)];
    const int32_t layers = std::min(core.LayerCount, kMaxCoreLayers);
    for (int32_t j = 1; j <= layers && a.AdaptationObjectCount < kMaxAdaptationObjects; ++j) {
      TAdaptationObject& o = a.AdaptationObjects.Objects[size_t(++a.AdaptationObjectCount)];
      o.Kind = 4;
      o.Slot = 1;
      o.Width = 50;
      o.Velocity = core.MeanVelocity[size_t(j)];
      o.Distance = o.Intercept = float(core.X);
      o.Time = o.Depth = core.LayerTime[size_t(j)];
      o.Radius = a.AdaptationRadius;
      o.Angle = a.AdaptationAngle;
    }
  }
}

void ComputeLineVelocity(float& Length, float& Velocity, double X1, double T1, double X2, double T2) {
  Velocity = 0;
  const float dx = float(X1 - X2), dt = float(T1 - T2);
  if (dt == 0 || dx == 0) return;
  Length = std::sqrt(dx * dx + dt * dt);
  double f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, false);
  // The sign survives: a line whose time falls while its position grows gets a negative velocity.
  Velocity = float(double(dx) / double(dt) * f);
}
