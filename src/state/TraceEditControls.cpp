/*
 * Holds the edit controls; a reset also clears the remembered marker-interpolation increments.
 */
#include "state/TraceEditControls.h"

TraceEditControlsState TraceEditControls;

void ResetTraceEditControls() { TraceEditControls = TraceEditControlsState{}; }
