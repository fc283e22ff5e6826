#pragma once
// Buffers and values the display keeps between traces and plots.
#include <array>
#include <vector>

#include "state/ProfileState.h"

struct DisplayTraceState {
  // Element k (1-based) is the k-th kept sample of the window.
  FilterArray DisplayTraceData{};
  // Divisor of the last normalisation, 0 when none.
  float DisplayNormalizationValue = 0;
  // Mean absolute amplitude of each slot's profile, the ProfileNormalize divisor.
  std::array<float, kLineSlots + 1> ProfileMeanAmplitudes{};
  // Stripe compensation of the trace-edit dialog previewed in slot 1.
  bool DisplayCompensateStripes = false;
  // One display gain per trace of the primary profile (trace n at [n - 1]);
  // empty while the plot options have not made it.
  std::vector<float> TraceGainFactors;
  // Stored trace buffers 2..4 (buffer 1 is TraceData3).
  std::array<FilterArray, 3> StoredBuffers{};
};

extern DisplayTraceState DisplayTrace;
void ResetDisplayTraceState();
