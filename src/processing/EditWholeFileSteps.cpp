/*
 * Runs the editing steps that work on whole files, choosing the routine by the current step name.
 * The header globals are saved before the routine and restored after it, and the cancel flag it
 * leaves behind decides the result.
 */
#include <memory>

#include "processing/EditWholeFileSteps.h"
#include "core/HeaderRecord.h"
#include "platform/Prompter.h"
#include "processing/MultipleSuppression.h"
#include "processing/ProfileMerging.h"
#include "processing/ProjectionFilter3D.h"
#include "processing/TopographyStatics.h"
#include "processing/VspCorridorStack.h"
#include "processing/YoYoSection.h"
#include "processing/TraceKernel.h"
#include "processing/WholeFileFrame.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"

// Keep this list in line with the branches of RunEditWholeFileStep: a name accepted here without a
// branch there would run as a merge in time direction.
bool IsEditWholeFileStep(const std::string& StepName) {
  return StepName == "combine files f.CMP" || StepName == "merge files" || StepName == "merge in timedir." ||
         StepName == "correct 3Dtopography" || StepName == "3D-project/reconstr." ||
         StepName == "Yo-Yo section" || StepName == "VSP corridor stack" || StepName == "suppress multiples";
}

bool RunEditWholeFileStep(bool& CancelFlag, bool ClearStatus) {
  const std::string name = CurrentStep.CurStepName;
  const WholeFileParameters P = CurrentStepParameters();
  // Checked before the header globals are saved, so this early return has nothing to restore. With
  // CurStepParam2 equal to 1 the step runs without a topography file name.
  if (name == "correct 3Dtopography" && CurrentStep.CurStepParam2 != 1 && OneDDialog.TopographyFileName.empty()) {
    ShowErrorAbort("no topography file loaded");
    CancelFlag = true;
    return false;
  }
  SaveCurrentHeaderGlobals();
  WriteStepStatusHeader(ClearStatus);
  if (name == "correct 3Dtopography") {
    Correct3DTopography(CancelFlag, name, P);
  } else if (name == "3D-project/reconstr.") {
    auto buffer = std::make_unique<FilterArray>();
    ProjectReconstruct3D(CancelFlag, name, P, *buffer);
  } else if (name == "Yo-Yo section") {
    auto buffer = std::make_unique<FilterArray>();
    YoYoSection(CancelFlag, name, P, *buffer);
  } else if (name == "VSP corridor stack") {
    auto buffer = std::make_unique<FilterArray>();
    VspCorridorStack(CancelFlag, name, P, VspModelFileName(P.Param4), *buffer);
  } else if (name == "suppress multiples") {
    SuppressMultiples(CancelFlag, name, P);
  } else if (name == "combine files f.CMP") {
    CombineFilesForCmp(CancelFlag, name, P);
  } else if (name == "merge files") {
    // Takes whatever name is left, which for callers that ask IsEditWholeFileStep first is "merge
    // in timedir.".
    MergeFiles(CancelFlag, name, P);
  } else {
    MergeFilesInTimeDirection(CancelFlag, name, P);
  }
  // Reached after a cancelled routine as well, since no branch returns early.
  RestoreCurrentHeaderGlobals();
  return !CancelFlag;
}
