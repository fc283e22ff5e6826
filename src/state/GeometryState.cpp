/*
 * Defines the five geometry state objects, which one call returns to their declared defaults.
 */
#include "state/GeometryState.h"

TraceHeaderOptionsState TraceHeaderOptions;
CoordinateRunState CoordinateRun;
TraceHeaderTableState TraceHeaderTable;
HeaderWindowState HeaderWindows;
TraceHeaderAsciiState TraceHeaderAscii;

void ResetGeometryState() {
  TraceHeaderOptions = TraceHeaderOptionsState{};
  CoordinateRun = CoordinateRunState{};
  // Also zeroes the receiver intervals, which otherwise last across tables.
  TraceHeaderTable = TraceHeaderTableState{};
  HeaderWindows = HeaderWindowState{};
  TraceHeaderAscii = TraceHeaderAsciiState{};
}
