/*
 * Holds the display's trace buffers and returns them to their start values in place.
 */
#include "state/DisplayTraceState.h"

DisplayTraceState DisplayTrace;

void ResetDisplayTraceState() {
  DisplayTrace.DisplayTraceData.fill(0);
  DisplayTrace.DisplayNormalizationValue = 0;
  DisplayTrace.ProfileMeanAmplitudes.fill(0);
  DisplayTrace.DisplayCompensateStripes = false;
  // Emptied, not zeroed: an empty list means no gains exist yet.
  DisplayTrace.TraceGainFactors.clear();
  for (FilterArray& b : DisplayTrace.StoredBuffers) b.fill(0);
}
