#pragma once
// Computations behind the views of the CMP velocity window: depth conversion
// of a trace with the model's mean velocity, the backshifted pick under the
// mouse, picks shown without a gather, the VSP pick adjustments, zoom and
// scroll ranges, the amplitude read-out and the intercept-time model.
#include <cstdint>
#include <string>
#include <vector>

#include "velocity/CmpVelocityServices.h"
#include "velocity/ModelCurves.h"
#include "velocity/VelocityAnalysis.h"

// Samples (1..Samples at StartTime + (i - 1) TimeIncrement) to depths
// 0, dz, .., MaxDepth with dz = MaxDepth / (Samples - 1): depth sample m takes
// the sample at the time the model's mean velocity v needs for (m - 1) dz,
// t = (m - 1) dz / (v 0.5 DistanceFactor), n = trunc((t - StartTime) / dt) + 1,
// and 0 where n falls outside the trace. Returns dz (0 and zeros for fewer
// than two samples or a depth not above 0).
double ConvertTraceToDepth(const TNmoModel& Model, const float* Input, int32_t Samples, double StartTime,
                           double TimeIncrement, double MaxDepth, double DistanceFactor, float* Output);

// The hyperbola of the velocity and time under the mouse, moved up by the
// backshift B: Shifted holds the curve at t - B (negative -> 0), Pick the
// time t0 - B (negative -> 0) and the velocity of the shifted curve's last
// point (profile unit), or the cursor velocity when that point has no
// positive offset or the shifted curve is not a hyperbola.
struct TBackshiftResult {
  TCurve Shifted;
  TVelocityPick Pick;
};
TBackshiftResult BackshiftPick(const TCurveGeometry& Geometry, double Velocity, double ZeroOffsetTime,
                               double Backshift);

// The frame shown for travel-time picks without a gather: distance range with
// 5 % margins, time 0 .. tmax + 0.4 (tmax - tmin), and the profile's time axis
// of 512 samples from tmin in steps of tmax / 512. False without picks.
struct TPickFrame {
  double DistanceMin = 0, DistanceMax = 0, TimeMin = 0, TimeMax = 0;
  double StartTime = 0, TimeIncrement = 0;
  int32_t Samples = 512;
};
bool PickFrame(const std::vector<TNmoTravelTime>& Picks, TPickFrame& Frame);

// VSP: picks whose receiver y all agree have x and y exchanged; a set with no
// positive distance and no positive receiver x is mirrored (distance,
// receiver y and shot y negated) and reversed when it then runs backwards.
void NormaliseVspPicks(std::vector<TNmoTravelTime>& Picks);
// Tomography coordinates: the distance of a pick is its receiver y in VSP
// mode, its receiver x otherwise.
void AlignVspPickDistances(std::vector<TNmoTravelTime>& Picks, bool Vsp);

// A scroll bar over a zoomed range: Maximum = ScrollSize (full / shown),
// Step = (full - shown) / Maximum, Position = (shown start - full start) / Step.
struct TNmoScroll {
  int32_t Maximum = 0, Position = 0;
  double Step = 0;
};
TNmoScroll ScrollForRange(double FullStart, double FullEnd, double ShownStart, double ShownEnd, int32_t ScrollSize);
// The shown start for a scroll position (the shown width stays).
inline double ScrolledStart(double FullStart, const TNmoScroll& Scroll, int32_t Position) {
  return FullStart + double(Position) * Scroll.Step;
}

// Coordinates read out under the mouse: magnitudes above 1000 with 1 decimal,
// above 10 with 3, otherwise 5.
std::string NmoReadoutText(double Value);

// The sample of the gather under (Distance, Time): trace k lies at
// ProfileStart + (k - 1) TraceIncrement, sample i at StartTime + (i - 1) dt;
// 0 outside the gather.
float GatherAmplitudeAt(const TNmoGather& Gather, double Distance, double Time);

// Points of a curve over the second line: CMPCurvesSize scaled by the ratio
// of its plotted distance range to the primary's, at most 1,024.
int32_t SecondLineCurvePoints(int32_t Points, double PrimaryRange, double SecondRange);

// The model of intercept-time lines: object i has the apparent velocity
// Velocities[i] and the depth its intercept time gives Depths[i]; rows
// 2i - 1 and 2i carry that velocity from the depth of object i - 1 (0 for
// the first) down to its own, the last of several objects down to 1.2 times
// its top. Count = 2n - 1. Fewer than one object leaves the model as it is.
void ModelFromInterceptObjects(const std::vector<double>& Velocities, const std::vector<double>& Depths,
                               TNmoModel& Model);
