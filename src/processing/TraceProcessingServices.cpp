#include "processing/TraceProcessingServices.h"

#include "core/HeaderRecord.h"
#include "platform/Prompter.h"
#include "processing/EditStepExecutor.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"

void TraceProcessingHost::MakeLineCurrent(int Slot) { ReadHeaderOfLineSlot(Slot); }

bool TraceStepExecutor::Execute(bool& ErrorFlag, bool& CancelFlag, bool MakeNames, bool ClearStatus) {
  bool handled = true;
  const bool result = ExecuteEditStep(ErrorFlag, CancelFlag, handled, MakeNames, ClearStatus);
  if (!handled) {
    // A flow stops here instead of skipping the step.
    ShowInformation(std::string(CurrentStep.CurStepName) + ": not available yet");
    ErrorFlag = true;
    CancelFlag = true;
    return false;
  }
  return result;
}

namespace {

bool NotAvailableYet(const char* what) {
  ShowInformation(std::string(what) + ": not available yet");
  Flags.EditStepError = true;
  return false;
}

}  // namespace

bool TraceTableScans::ReadDistanceMarkers(const std::string&, int32_t, int32_t, float, float, int32_t, bool) {
  return NotAvailableYet("read marker");
}
bool TraceTableScans::FindEnsembleStartTraces(const std::string&) { return NotAvailableYet("read ensembles"); }
bool TraceTableScans::FindTraceRangesInArea(const std::string&, float, float, float, float) {
  return NotAvailableYet("from xy-tracecoord.");
}
bool TraceTableScans::ComputeLineScaleFactors3D(const std::string&) {
  return NotAvailableYet("get factors for 3D-file");
}
bool TraceTableScans::FindZeroTraceRanges(const std::string& DataFileName) {
  if (::FindZeroTraceRanges(DataFileName)) return true;
  ShowErrorAbort("error during reading file " + DataFileName);
  Flags.EditStepError = true;
  return false;
}

namespace {
TraceTableScans defaultScans;
TraceTableScans* scans = &defaultScans;
TraceProcessingHost defaultHost;
TraceProcessingHost* host = &defaultHost;
TraceStepExecutor defaultExecutor;
TraceStepExecutor* executor = &defaultExecutor;
}  // namespace

TraceProcessingHost& CurrentTraceProcessingHost() { return *host; }

TraceProcessingHost* SetTraceProcessingHost(TraceProcessingHost* Host) {
  TraceProcessingHost* previous = host == &defaultHost ? nullptr : host;
  host = Host ? Host : &defaultHost;
  return previous;
}

TraceStepExecutor& CurrentTraceStepExecutor() { return *executor; }

TraceStepExecutor* SetTraceStepExecutor(TraceStepExecutor* Executor) {
  TraceStepExecutor* previous = executor == &defaultExecutor ? nullptr : executor;
  executor = Executor ? Executor : &defaultExecutor;
  return previous;
}

TraceTableScans& CurrentTraceTableScans() { return *scans; }

TraceTableScans* SetTraceTableScans(TraceTableScans* Scans) {
  TraceTableScans* previous = scans == &defaultScans ? nullptr : scans;
  scans = Scans ? Scans : &defaultScans;
  return previous;
}
