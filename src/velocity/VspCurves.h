#pragma once
// The vertical seismic profile in the CMP velocity window: the direct arrival
// of the model at every receiver with its differences to picked travel times
// per layer, and local velocities from the picks.
#include <cstdint>
#include <vector>

#include "velocity/CmpVelocityServices.h"
#include "velocity/ModelCurves.h"

constexpr int32_t kMaxVspReceivers = 65000;
constexpr int32_t kMaxVspPicks = 65536;

// The geometry of the shown profile (a single-shot VSP): receivers from
// ProfileStart down in steps of TraceIncrement, the shot at ShotPosition (x)
// and ShotOffset (depth), the receiver line at LinePosition (x).
struct TVspGeometry {
  bool HasGather = false;
  int32_t Traces = 0;
  double TraceIncrement = 0, ProfileStart = 0, ShotPosition = 0, ShotOffset = 0, LinePosition = 0;
};

struct TVspLayerStatistics {
  int32_t Layer = 0, Count = 0;
  double Mean = 0, MeanAbsolute = 0, Rms = 0;
};

struct TVspCurve {
  // Distance: receiver depth in the profile's unit; Time: direct arrival.
  TCurve Points;
  std::vector<TVspLayerStatistics> Layers;
  // The geometry the curve used (oversampled receivers; picks-only profiles
  // take theirs from the picks). The caller's profile is not changed.
  TVspGeometry Used;
  double ShotReceiverOffset = 0;
};

// False when the receiver increment is not positive (nothing drawn). More
// receivers than the arrays hold: "too many receivers for the VSP curve -
// limited to 65000" (warning) and the first 65,000.
bool VspDirectArrival(const TNmoModel& Model, const TNmoUnits& Units, bool Mean, const TVspGeometry& Geometry,
                      const std::vector<TNmoTravelTime>& Picks, TVspCurve& Curve);

// Local velocities (velocity, depth) of the picks over a window of receivers;
// more picks than the arrays hold: "too many picks for local velocities -
// limited to 65536" (warning) and the first 65,536.
TCurve VspLocalVelocities(const std::vector<TNmoTravelTime>& Picks, double Window, double TraceIncrement,
                          double DistanceFactor);
