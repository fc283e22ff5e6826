#pragma once
// Coherence along diffraction hyperbolas (2D) or hyperboloids (3D): for
// every sample, the semblance of the data along the diffraction curve whose
// apex it is, carrying the sign of the input sample.
#include <string>

#include "processing/WholeFileFrame.h"

// Steps "semblance" and "3D-semblance": Value1 the velocity, Value2 the
// aperture width, Value3 the nominal frequency of the envelope; Param1 mode
// (0 semblance, 1 cross-term stack), Param2 1 envelope, Param3 1 the 3D file
// (lines by ensemble number), Param4 1 "norm to 1". Writes singles.
void DiffractionSemblance(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                          FilterArray& OutputSamples);
