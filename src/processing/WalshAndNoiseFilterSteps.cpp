/*
 * Runs one of the whole-profile steps named in IsWalshSpeckleStep, chosen by the current step's
 * name, between saving and restoring the current header globals. Cancel and failure both come back
 * through CancelFlag.
 */
#include <memory>

#include "processing/WalshAndNoiseFilterSteps.h"
#include "core/HeaderRecord.h"
#include "processing/CubeSteps.h"
#include "processing/AdaptiveNoiseFilters.h"
#include "processing/TraceKernel.h"
#include "processing/WalshFilter.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "state/TraceProcessingState.h"

bool IsWalshSpeckleStep(const std::string& StepName) {
  return StepName == "2D-Walsh spectrum" || StepName == "2D-Walsh filter" || StepName == "speckle filter";
}

bool RunWalshSpeckleStep(bool& ErrorFlag, bool& CancelFlag, bool ClearStatus) {
  CurrentStepState& st = CurrentStep;
  const std::string name = st.CurStepName;
  const WholeFileParameters P = CurrentStepParameters();
  SaveCurrentHeaderGlobals();
  WriteStepStatusHeader(ClearStatus);
  // This test comes first, so with the 3D option set both filters go slice by slice; the spectrum
  // step never does.
  if (name != "2D-Walsh spectrum" && TraceDialog.TimeSliceFilter3D) {
    auto buffer = std::make_unique<FilterArray>();
    FilterTimeSlices3D(CancelFlag, name, P, *buffer);
  } else if (name == "2D-Walsh spectrum") {
    Walsh2DSpectrum(CancelFlag, name, P, true, {st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4});
  } else if (name == "2D-Walsh filter") {
    // The window of the spectrum run, as its history entry holds it.
    const TProcessingFlowEntry& spectrum = st.NewFlowEntry;
    // Copied from Profile now, while it still describes the spectrum: Walsh2DFilter later makes
    // the input profile current again.
    WalshSpectrumGrid grid{Profile.NumberOfTraces, Profile.NumberOfSamples, float(Profile.StartTime),
                           Profile.TimeIncrement};
    // The window is passed as copied values, because finishing the filter overwrites this same
    // flow entry.
    Walsh2DFilter(CancelFlag, name, P, false, {spectrum.Value[0], spectrum.Value[1], spectrum.Value[2], spectrum.Value[3]},
                  grid);
  } else {
    auto buffer = std::make_unique<FilterArray>();
    SpeckleFilter(CancelFlag, name, P, *buffer, false);
  }
  RestoreCurrentHeaderGlobals();
  // ErrorFlag is raised here but not cleared, so an earlier error stays set.
  if (CancelFlag) ErrorFlag = true;
  return !CancelFlag;
}
