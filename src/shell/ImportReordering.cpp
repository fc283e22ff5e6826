/*
 * Implements the import's trace reordering alone and leaves RunProcessingFlow to the base class.
 */
#include "shell/ImportReordering.h"

#include <string>

#include "import/ImportServices.h"
#include "processing/TraceReordering.h"
#include "state/CurrentStep.h"

namespace {

class ImportReordering : public ImportProcessingServices {
 public:
  void ReorderTraces(const std::string& StepName, float Value, bool& Error) override {
    int32_t param1 = 0, param2 = 0, param3 = 0, param4 = 0;
    float value1 = Value, value2 = 0, value3 = 0, value4 = 0;
    // The step name is empty during the run and comes back afterwards, also when the run reports a
    // stop.
    const Str20 step = CurrentStep.CurStepName;
    CurrentStep.CurStepName.clear();
    bool stop = false;
    ::ReorderTraces(stop, StepName, {param1, param2, param3, param4, value1, value2, value3, value4}, false);
    CurrentStep.CurStepName = step;
    Error = stop;
  }
};

}  // namespace

void InstallImportReordering() {
  // Static, because the services keep being called after this function has returned.
  static ImportReordering reordering;
  SetImportProcessingServices(&reordering);
}
