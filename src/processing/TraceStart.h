#pragma once
// The runs of the 2D processing step dialog apart from its controls: the
// start of the current step on the primary data file with its result shown
// as line 2 of the 2D window, and the f-k (or Walsh) spectrum that the
// zone filters are designed on.
#include <string>

#include "processing/FilterStepExecutor.h"

// The processing-status window and the run of the current step by the edit
// executor (output named from ProcessingLabelNumber); a result that was
// written becomes line 2 and is shown beside the input. The header variables
// describe the primary data file afterwards. Images: the dialog's images
// the executors show the traces in work in. The caller has made line 1
// current. True when the result is shown.
bool RunTraceStep(const TStepImages& Images);

// The spectrum of the primary data file for the checked zone filter
// (FilterName): written as DUMMYFK.DAT / .PAR in the project folder, which
// then becomes the primary line; the input is kept as the saved input file.
// With TimeSlices3D the primary file is a 3D file and the spectrum is that of
// its first time slice, written first as DUMMYDAT.DAT / .PAR. The step name
// comes back as it was. True when the spectrum is shown.
bool GenerateZoneSpectrum(const std::string& FilterName, const TStepImages& Images, bool TimeSlices3D = false);

// The locked windows enabled again however a run ends.
class TraceWindowLock {
 public:
  TraceWindowLock();
  ~TraceWindowLock();
  TraceWindowLock(const TraceWindowLock&) = delete;
  TraceWindowLock& operator=(const TraceWindowLock&) = delete;
};
