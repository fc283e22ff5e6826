#include "state/GeometryState.h"

TraceHeaderOptionsState TraceHeaderOptions;
CoordinateRunState CoordinateRun;

void ResetGeometryState() {
  TraceHeaderOptions = TraceHeaderOptionsState{};
  CoordinateRun = CoordinateRunState{};
}
