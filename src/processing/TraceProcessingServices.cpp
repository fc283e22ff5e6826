/*
 * Connects the step dialog to the executors, the table scans and the window that hosts it. A step
 * goes to the edit executor and, when that declines the name, to the filter executor. The scans
 * pass through ScanSucceeded, which turns a failed read into a message and an error flag. The
 * host, executor and scan objects live here for the whole program, and the host alone can be
 * exchanged.
 */
#include "processing/TraceProcessingServices.h"

#include "core/HeaderRecord.h"
#include "platform/Prompter.h"
#include "processing/EditStepExecutor.h"
#include "processing/FilterStepExecutor.h"
#include "processing/GainCurves.h"
#include "processing/WholeFileScans.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"

void TraceProcessingHost::MakeLineCurrent(int Slot) { ReadHeaderOfLineSlot(Slot); }

// As a flow runs the dialog's steps: the edit executor first, the filter
// executor for the trace steps it leaves.
bool TraceStepExecutor::Execute(bool& ErrorFlag, bool& CancelFlag, bool MakeNames, bool ClearStatus,
                                const TStepImages& Images) {
  bool handled = true;
  bool result = ExecuteEditStep(ErrorFlag, CancelFlag, handled, Images, MakeNames, ClearStatus);
  if (handled) return result;
  // The edit executor has cleared handled by now, so it is set again before the second executor
  // gets the chance to clear it.
  handled = true;
  bool ownScale = false;
  result = ExecuteFilterStep(ErrorFlag, CancelFlag, handled, Images, ownScale, MakeNames, ClearStatus);
  if (handled) return result;
  // A name neither executor knows writes nothing and stops a flow.
  ErrorFlag = true;
  CancelFlag = true;
  return false;
}

namespace {

// Sets EditStepError on failure but does not clear it on success, so an earlier error stays
// visible to the caller.
bool ScanSucceeded(bool Read, const std::string& DataFileName) {
  if (Read) return true;
  ShowErrorAbort("error during reading file " + DataFileName);
  Flags.EditStepError = true;
  return false;
}

}  // namespace

bool TraceTableScans::ReadDistanceMarkers(const std::string& DataFileName, int32_t SkipTraces, int32_t MinExtrema,
                                          float WindowStart, float WindowEnd, int32_t Scale, bool WithComments) {
  // The free function takes WithComments before Scale and WindowEnd before WindowStart; both
  // window bounds are floats, so exchanging them would still compile.
  return ScanSucceeded(::ReadDistanceMarkers(DataFileName, SkipTraces, MinExtrema, WithComments, Scale, WindowEnd,
                                             WindowStart),
                       DataFileName);
}
bool TraceTableScans::FindEnsembleStartTraces(const std::string& DataFileName) {
  // Without the leading :: this would call the method itself and recurse without end.
  return ScanSucceeded(::FindEnsembleStartTraces(DataFileName), DataFileName);
}
bool TraceTableScans::FindTraceRangesInArea(const std::string& DataFileName, float XMin, float XMax, float YMin,
                                            float YMax) {
  return ScanSucceeded(::FindTraceRangesInArea(DataFileName, XMin, XMax, YMin, YMax), DataFileName);
}
bool TraceTableScans::ComputeLineScaleFactors3D(const std::string& DataFileName) {
  return ScanSucceeded(::ComputeLineScaleFactors3D(DataFileName), DataFileName);
}
bool TraceTableScans::FindZeroTraceRanges(const std::string& DataFileName) {
  return ScanSucceeded(::FindZeroTraceRanges(DataFileName), DataFileName);
}

namespace {
TraceTableScans scans;
TraceProcessingHost defaultHost;
TraceProcessingHost* host = &defaultHost;
TraceStepExecutor executor;
}  // namespace

TraceProcessingHost& CurrentTraceProcessingHost() { return *host; }

TraceProcessingHost* SetTraceProcessingHost(TraceProcessingHost* Host) {
  // The default host is reported as nullptr, so a caller can later pass the returned value back
  // and restore exactly what was installed.
  TraceProcessingHost* previous = host == &defaultHost ? nullptr : host;
  host = Host ? Host : &defaultHost;
  return previous;
}

TraceStepExecutor& CurrentTraceStepExecutor() { return executor; }

TraceTableScans& CurrentTraceTableScans() { return scans; }
