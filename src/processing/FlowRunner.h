#pragma once
// Running a processing flow: the first ProcessingFlowCount entries of
// ProcessingFlow on the current input profile (DataFileNames[1] with
// InputHeaderFileName), as a chain whose steps read each other's output or,
// in single-processing mode, each step on the original input under the next
// processing label.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ScratchFile.h"
#include "processing/FilterStepExecutor.h"

class SequenceReport;

// What a run needs of the sequence dialog and of the two executors. The
// dialog installs the plots; tests put recorders in place of the executors.
class FlowRunnerServices {
 public:
  virtual ~FlowRunnerServices() = default;
  // Draws the profile just opened in line slot Slot into the dialog's upper
  // (1, the input) or lower (2, a result) image.
  virtual void PlotFlowProfile(int /*Slot*/, const std::string& /*DataFileName*/) {}
  // The preview images the filter executor draws into.
  virtual TStepImages StepImages() { return {}; }
  virtual bool FilterStep(bool& Error, bool& Cancel, bool& Handled, bool& OwnScale);
  virtual bool EditStep(bool& Error, bool& Cancel, bool& Handled);
  // The marker query of a "markerinterpol" row: 0 "equidistant", 1 "read
  // from one markerfile", 2 "read from profile markerfile".
  virtual int32_t AskMarkerIncrements() { return 0; }
};

FlowRunnerServices& CurrentFlowRunnerServices();
// nullptr restores the default; returns the one installed before.
FlowRunnerServices* SetFlowRunnerServices(FlowRunnerServices* Services);

// FirstStep: the next step is the first of this file (cleared after each
// executed step). Abort: set by refusals and the executors. Cancel: the
// status window's cancel flag. MakeNames: derive the output names from the
// input and ProcessingLabelNumber, else the caller has set them. FileNumber of
// FileCount files; Report (may be null) receives the marker lines when
// ReportMarkers. Afterwards the input names, their header and the label are
// as at the call and FlowRunning is false, however the run ended. A chain
// that is stopped (Abort or Cancel) leaves the final names as they were
// before the run and says so.
void RunProcessingFlow(bool& FirstStep, bool& Abort, bool& Cancel, bool MakeNames, int32_t FileNumber,
                       int32_t FileCount, SequenceReport* Report, bool ReportMarkers, int32_t LineLength);

// The files RunProcessingFlow with MakeNames writes for Input when its label
// is Label: the final pair, or in single-processing mode the pair of every
// step up to label 99; none for a flow without steps. The data name first.
std::vector<std::string> FlowOutputFileNames(const std::string& Input, int32_t Label);

// For a caller that only passes a run's result on (copies it elsewhere and
// removes it): names the output of a run with MakeNames on DataFileNames[1]
// and sets what stands under those names aside in Earlier. False, after the
// message, when a file there cannot be moved: the run must not start.
bool SetAsideFlowOutput(SetAsideFiles& Earlier);
