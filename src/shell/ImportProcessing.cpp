/*
 * Implements the import's processing services by running the reordering and the flow runner on the
 * shared CurrentStep, whose previous contents are put back afterwards.
 */
#include <array>
#include <string>

#include "shell/ImportProcessing.h"
#include "core/ScratchFile.h"
#include "import/ImportServices.h"
#include "processing/FlowRunner.h"
#include "processing/SequenceReport.h"
#include "processing/TraceReordering.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"

namespace {

class ImportProcessing : public ImportProcessingServices {
 public:
  void ReorderTraces(const std::string& StepName, float Value, bool& Error) override {
    int32_t param1 = 0, param2 = 0, param3 = 0, param4 = 0;
    float value1 = Value, value2 = 0, value3 = 0, value4 = 0;
    const Str20 step = CurrentStep.CurStepName;
    CurrentStep.CurStepName.clear();
    bool stop = false;
    ::ReorderTraces(stop, StepName, {param1, param2, param3, param4, value1, value2, value3, value4}, false);
    CurrentStep.CurStepName = step;
    Error = stop;
  }

  // The steps chained on DataFileNames[1], none of them plotted; the flow of
  // the sequence dialog is the user's and comes back afterwards.
  bool RunProcessingFlow(const TProcessingFlow& Flow, int32_t StepCount,
                         const std::array<std::string, kFlowSteps + 1>& StepFileNames,
                         SetAsideFiles& Earlier) override {
    // A failure here returns before any shared state has changed.
    if (!SetAsideFlowOutput(Earlier)) return false;
    CurrentStepState& st = CurrentStep;
    // The whole state is copied, so the restore also discards whatever the run itself wrote into
    // CurrentStep.
    const CurrentStepState kept = st;
    st.ProcessingFlow = Flow;
    st.ProcessingFlowCount = StepCount;
    st.FlowStepFileNames = StepFileNames;
    st.SingleProcessing = false;
    st.PlotProcData = false;
    // A cancel left from an earlier run would otherwise make this one count as failed below.
    Flags.CancelFlag = false;
    bool first = true, abort = false;
    ::RunProcessingFlow(first, abort, Flags.CancelFlag, true, 1, 1, nullptr, false, kSequenceReportLineLength);
    const bool ran = !abort && !Flags.CancelFlag;
    st = kept;
    return ran;
  }
};

}  // namespace

void InstallImportProcessing() {
  // Static, so the registered pointer stays valid after this function returns.
  static ImportProcessing processing;
  SetImportProcessingServices(&processing);
}
