#pragma once
// First-arrival, reflection and exploding-reflector travel times on a square
// grid over the model, with rays back from the receivers and the result
// files. Synchronous; errors go to the user as messages and end the call.
#include <cstdint>
#include <string>
#include <vector>

#include "modelling/engines/GridRays.h"
#include "state/ModelParameters.h"
#include "state/PickState.h"
#include "state/TravelTimeGrids.h"

constexpr int32_t kMaxGridNodesPerDirection = 100000;
constexpr int32_t kMaxGridPoints = 50000;

enum GridRunKind : int32_t {
  kRunRaytracing = 0,       // model raster; pick and ray files
  kRunTomography = 1,       // caller's grid and points; no files
  kRunTomographyFinal = 2,  // caller's grid and points; pick and ray files
  kRunPrestack = 5,         // velocity profile; caller's points; no files
};

// The interface row tables are indexed by grid column (1..NodesX); a table
// shorter than that has no entry (0) for the missing columns. For run kind 0
// the times stay in TravelTimeGrid after the call; the ray tables of run
// kind 0 are the engine's own. True when the call ran to its end.
bool ComputeGridTraveltimes(TRayRasterParameters& Params, int32_t ShotNumber, const std::vector<int32_t>& TopRow,
                            const std::vector<int32_t>& SourceInterfaceRow,
                            const std::vector<int32_t>& ReceiverInterfaceRow, const float& AccumulationOffset,
                            bool AccumulateIntoGridA, int32_t SecondCoordinateIndex, TTravelTimeGrid& TravelTimeGrid,
                            const std::vector<int32_t>& PointColumns, const std::vector<int32_t>& PointRows,
                            std::vector<float>& PointRayLengths, TRayNodeTable& RayColumns, TRayNodeTable& RayRows,
                            TRaySegmentTable& RaySegmentLengths, int32_t PointCount, int32_t RunKind,
                            int32_t ReflectionLayer, int32_t OutputTypeCode, int32_t ReceiversFromPicks,
                            int32_t FirstPick, int32_t LastPick, int32_t PickSecondCoordinate,
                            const TPickList& ReceiverPicks);

// Velocity of one raster or profile value (m/s for the seismic codes, a
// relative permittivity or, for code 5, a velocity below 1 for radar models)
// in distance units per unit of the model's travel times (ms or ns); 0 or
// below where the value gives none.
double VelocityFromModelValue(double value, int32_t waveType);
// A radar-velocity model (code 5) may hold its velocity in m/ns, below 1,
// where the other radar models hold a permittivity.
bool RadarValueIsVelocity(double value, int32_t waveType);
// Its slowness; 100000 where it has no velocity.
float SlownessFromModelValue(double value, int32_t waveType);
