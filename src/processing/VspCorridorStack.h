#pragma once
// The VSP corridor stack: every trace of a vertical seismic profile shifted by
// its direct-arrival time from a layered 1D model, so that upgoing reflections
// stand at their two-way surface times; only a corridor after the direct
// arrival is kept, and the shifted traces are written or stacked into one.
#include <string>

#include "processing/WholeFileFrame.h"

// The 1D model file the step reads, decided when the run starts: with "use
// same velocityfilename" ticked (Param4 = 0) the input's own base name,
// otherwise the current model's; "<base>.VEL" beside the model when its name
// holds a folder, else in the raw-data folder.
std::string VspModelFileName(int32_t Param4);

// Step "VSP corridor stack": Param1 0 stack / 1 only correction, Param2 1 no
// muting, Param3 copies of the stack trace, CurStepParam5 1 = f-k filter the
// input to its upgoing waves first; Value1 corridor width, Value2 taper
// window. The input is never written to.
void VspCorridorStack(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                      const std::string& ModelFile, FilterArray& Buffer);
