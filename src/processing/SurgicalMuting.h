#pragma once
// "surgical muting": zones of the time-offset plane bounded by the two lines
// t = offset / velocity (CurStepValue3, CurStepValue4) zeroed or kept, with
// the cosine-squared taper of the muting steps.
#include <cstdint>

#include "state/ProfileState.h"

// cos(m pi / 2T)^2: 1 at the zone's edge, 0 at T samples from it.
float MutingTaper(int32_t m, int32_t T);
// Samples 1..n of the trace whose header is CurrentTraceHeader.
void ApplySurgicalMuting(const FilterArray& InTrace, FilterArray& OutTrace, int32_t n);
