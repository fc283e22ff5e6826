#pragma once
// Removal of narrow-band interference: the strongest peak of each trace's
// amplitude spectrum, when it stands out from the mean spectral level by more
// than a threshold, is cut out with a band-stop, up to a number of times per
// trace.
#include <string>

#include "processing/WholeFileFrame.h"

// Step "spectrum spikes": Param1 0 normalises by the profile's mean spectrum,
// 1 uses the raw spectrum; Value1 the passes per trace, Value2 the threshold
// in percent of the mean level, Value3 the half width of the removed band in
// the frequency unit. Buffer receives the output traces.
void FilterSpectrumSpikes(bool& Stop, const std::string& StepName, const WholeFileParameters& P, FilterArray& Buffer);
