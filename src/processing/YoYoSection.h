#pragma once
// A Yo-Yo section around a midpoint: the profile split by the f-k filter on
// line parts into its positive and negative wavenumbers, and one trace of
// each joined per source-receiver pair whose midpoint lies in the bin, the
// first part reversed in time, both mapped for the offset.
#include <string>

#include "processing/WholeFileFrame.h"

// Step "Yo-Yo section": Value1 the midpoint, Value2 the bin half-width,
// Value3 the traces per line part of the f-k runs, Value4 the velocity.
void YoYoSection(bool& Stop, const std::string& StepName, const WholeFileParameters& P, FilterArray& Buffer);
