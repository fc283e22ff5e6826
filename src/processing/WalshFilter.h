#pragma once
// The 2D Walsh (sequency) domain beside the f-k domain: the coefficients of a
// window of traces and samples written as a profile, and the window filtered
// through a zone drawn on that profile.
#include <cstdint>
#include <string>

#include "processing/WholeFileFrame.h"

// The spectrum profile the zone was drawn on: its trace and sample counts,
// start time and sample increment.
struct WalshSpectrumGrid {
  int32_t Traces = 0, Samples = 0;
  float StartTime = 0, Increment = 0;
};

// A trace and sample window of the input (rounded inside).
struct WalshWindow {
  float FirstTrace = 1, LastTrace = 1, FirstSample = 1, LastSample = 1;
};

// Step "2D-Walsh spectrum": the forward transform of the window into
// Transform.TransformArray, written to OutputDataFileName as a profile of
// signed coefficients (axes "X_Coeff." and "Y_Coeff."). The rounded window
// goes to Param1..Param4. ShowProgress false writes no status lines.
void Walsh2DSpectrum(bool& Stop, const std::string& StepName, const WholeFileParameters& P, bool ShowProgress,
                     const WalshWindow& Window);

// The coefficients [0..NX-1][0..NT-1] of Transform.TransformArray times the
// zone of the edit-value polygon drawn on Grid. Convert: the polygon's rows
// become grid cells and the polygon is closed (EditValueCount one higher).
// TaperK, TaperF in cells; TaperType 0..3; Range 0 passes the zone, 1 rejects it.
void ApplyWalshZoneMask(int32_t NT, int32_t NX, bool Convert, int32_t TaperK, int32_t TaperF, int32_t TaperType,
                        int32_t Range, const WalshSpectrumGrid& Grid);

// Step "2D-Walsh filter" after a "2D-Walsh spectrum": the stored coefficients
// through the zone (Value1, Value2 the taper widths in f and k, Param3 the
// range, Param4 the taper), the filtered spectrum rewritten into the spectrum
// profile (DataFileNames[1]), then the input made current again and the
// filtered window written as its processed profile.
// SliceMode (a time slice of a 3D file): the spectrum of the whole current
// profile is made in memory and the filtered slice written to the output
// names the caller has set; the spectrum profile is left alone.
void Walsh2DFilter(bool& Stop, const std::string& StepName, const WholeFileParameters& P, bool SliceMode,
                   const WalshWindow& Window, WalshSpectrumGrid& Grid);
