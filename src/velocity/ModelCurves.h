#pragma once
// Travel-time curves of the current 1D model drawn over the gathers of the
// CMP velocity window: reflection hyperbolas (with dip correction and first
// surface multiples), exactly ray-traced reflections, and the turning rays of
// a model whose velocity is linear between its rows (refraction).
#include <cstdint>
#include <vector>

#include "velocity/VelocityAnalysis.h"

constexpr int32_t kMaxCurvePoints = 1024;

// Where the points of a curve lie: Points evenly over the plotted distance
// range PlotStart..PlotEnd of a slot, offsets measured from ShotPosition.
struct TCurveGeometry {
  double PlotStart = 0, PlotEnd = 0, ShotPosition = 0, SourceReceiverDistance = 0;
  int32_t Points = 100;
  TNmoUnits Units;
};

// A point of a curve: Distance in the slot's distance axis, Time in its time axis.
struct TCurvePoint {
  double Distance = 0, Time = 0;
  // Turning rays: the velocity at the turning point (per time unit).
  double TurningVelocity = 0;
};
using TCurve = std::vector<TCurvePoint>;

struct TReflectionCurveOptions {
  bool Mean = false;
  bool DipCorrect = false;
  const std::vector<float>* DipAngles = nullptr;  // degrees, layer k at [k - 1]
  bool Multiples = false;
  bool RayBased = false;
};

struct TModelCurves {
  // A layer velocity not above 0: nothing is drawn.
  bool Suppressed = false;
  std::vector<TCurve> Reflections, Multiples, RayBased;
};

// Signed offsets (base distance unit) of the curve points and their distances.
void CurveOffsets(const TCurveGeometry& Geometry, std::vector<double>& Offsets, std::vector<double>& Distances);

TModelCurves ReflectionCurves(const TNmoModel& Model, const TCurveGeometry& Geometry,
                              const TReflectionCurveOptions& Options);

// Turning rays per row interval of a model linear between its rows; each ray
// is (offset, time) in the profile's units. TimeIsNsOrPs: the profile's time
// unit is "ns" or "ps" (otherwise depths and velocities are scaled by 0.001
// for the computation).
std::vector<TCurve> TurningRayCurves(const TNmoModel& Model, const TNmoUnits& Units, bool TimeIsNsOrPs);

// The hyperbola of one velocity (profile unit) and zero-offset time.
TCurve PickHyperbola(const TCurveGeometry& Geometry, double Velocity, double ZeroOffsetTime);
