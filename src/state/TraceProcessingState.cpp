/*
 * Defines the trace dialog's shared state and restores its declared defaults.
 */
#include "state/TraceProcessingState.h"

TraceProcessingState TraceDialog;

void ResetTraceProcessingState() { TraceDialog = TraceProcessingState{}; }
