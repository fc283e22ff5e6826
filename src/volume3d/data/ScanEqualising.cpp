/*
 * Settles an import whose trace count does not fit the scan grid. After the user's answer the
 * import may be split by scan number into the x and y files, each run through a processing flow
 * that brings its scans to the grid's length, and the results joined back over the import.
 * SplitScanFile then reads the import again. The steps pass data through files and through shared
 * state (Profile, Files, CurrentStep, ScanSettings), so each relies on the header read last.
 */
#include <cmath>
#include <filesystem>
#include <vector>

#include "volume3d/data/ScanEqualising.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProcessingFlow.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/FlowRunner.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "state/ScanSettingsState.h"
#include "state/TraceBuffers.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"

namespace {

// A view into a loaded line, not a copy: the line must outlive the span.
struct TTraceSpan {
  const TLineTraces* Traces;
  int32_t Begin, End;  // [Begin, End) from 0
};

// The spans one after another into Target, in the current header's sample
// count, written beside it and renamed over it when complete.
bool WriteTraceSpans(const std::string& Target, const std::vector<TTraceSpan>& Spans) {
  ScratchFile scratch(Target);
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile out;
  if (!out.Open(scratch.Name(), recordSize, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening outputdatafile " + Target);
    return false;
  }
  // The caller must have set Profile.NumberOfSamples before this. Shorter traces are filled with
  // zeros and longer ones cut, so lines of different length can share one file.
  const int32_t samples = Profile.NumberOfSamples;
  TTraceRecordWithSamples header = CurrentTraceHeader;
  bool failed = false;
  for (const TTraceSpan& s : Spans) {
    for (int32_t k = s.Begin; k < s.End && !failed; ++k) {
      static_cast<TTraceHeaderRecord&>(header) = s.Traces->Headers[size_t(k)];
      const float* v = s.Traces->Trace(k);
      for (int32_t i = 1; i <= samples; ++i) TraceData[size_t(i)] = i <= s.Traces->SampleCount ? v[i - 1] : 0.0f;
      WriteTraceRecord(out, TraceData, header, samples, Target, recordSize, failed);
    }
  }
  if (!out.Close()) failed = true;
  if (failed || !scratch.Commit()) {
    Flags.TraceWriteError = true;
    return false;
  }
  return true;
}

bool ReadWholeLine(const std::string& File, TLineTraces& Line) {
  Line = {};
  // An empty name counts as a line without traces, which is how a part skipped by
  // EqualiseScanFiles reaches RejoinScanFiles. Profile is then left as it was.
  if (File.empty()) return true;
  return ReadLineHeader(File) && ReadLineTraces(File, Line);
}

}  // namespace

bool TakeOverScanCounts(TScanGrid& Grid, bool YScans, int32_t Count, int32_t Traces) {
  if (Count <= 0) return false;
  // Whole-number division: 3050 traces in 88 files give 34 per scan, so the new grid may still
  // cover fewer traces than the import.
  const int32_t perScan = Traces / Count;
  if (!AskYesNo("nr.of 2D-files: " + std::to_string(Count) + "- average nr.of traces per file: " +
                std::to_string(perScan) + " - do you want to take over these values?"))
    return false;
  if (YScans) {
    Grid.NumberY = Count, Grid.TracesY = perScan;
  } else {
    Grid.NumberX = Count, Grid.TracesX = perScan;
    if (Grid.Type == 3) Grid.NumberY = Count, Grid.TracesY = perScan;
  }
  return true;
}

bool SettleScanCountMismatch(TScanSplitRequest& Request, int64_t Imported) {
  const TScanTraceRanges r = ComputeScanTraceRanges(Request.Grid);
  const PromptAnswer answer = AskOkCancelRetry(ScanCountQuestion(Request.DataFormat, r.NX + r.NY, Imported));
  if (answer == PromptAnswer::Cancel) return false;
  // One file count cannot fill both directions of type 2, so analysing changes nothing there. A
  // refusal in TakeOverScanCounts keeps the entered grid and the run goes on.
  if (answer == PromptAnswer::Retry && Request.Grid.Type != 2)
    TakeOverScanCounts(Request.Grid, Request.Grid.Type == 1, Request.ChosenFiles, int32_t(Imported));
  // Positioned scans are each read from their own first trace and filled.
  if (Request.ChosenFiles > 2 && Request.ScanTraces.empty()) return EqualiseScanFiles(Request);
  return true;
}

bool SplitScansByScanNumber(const std::string& ImportFile, int32_t XScans, const std::string& XFile,
                            const std::string& YFile) {
  TLineTraces input;
  if (!ReadWholeLine(ImportFile, input)) return false;
  // Relies on x-scans coming first in the import. With XScans = 3 and scan numbers 1 1 2 3 3 4 4,
  // split becomes 5; with XScans = 0 numbering from 1 sends all traces to the y file.
  int32_t split = 0;
  while (split < input.Count() && input.Headers[size_t(split)].EnsembleNumber <= XScans) ++split;
  if (!WriteTraceSpans(XFile, {{&input, 0, split}})) return false;
  WriteScanFileHeader(XFile, split, "X", "Y");
  if (!WriteTraceSpans(YFile, {{&input, split, input.Count()}})) return false;
  WriteScanFileHeader(YFile, input.Count() - split, "Y", "X");
  return true;
}

bool InterpolateScanFile(const TScanSplitRequest& Request, const std::string& File, int32_t F, int32_t TracesPerScan,
                         std::string& Result) {
  CurrentStepState& st = CurrentStep;
  // The flow's input name is swapped in for the run, so each way out below must put the previous
  // one back.
  const std::string previous = Files.DataFileNames[1];
  Files.DataFileNames[1] = File;
  if (!ReadLineHeader(File)) {
    Files.DataFileNames[1] = previous;
    return false;
  }
  Files.InputHeaderFileName = Files.HeaderFileName;
  st.ProcessingLabelNumber = 0;
  ClearFlowSteps(st.ProcessingFlow);
  int32_t count = 0;
  // The flip needs both settings and goes in ahead of the interpolation, so that step works on
  // scans already turned.
  if (Request.FlipEverySecond && Request.ReadBaseline) {
    TProcessingFlowEntry& flip = st.ProcessingFlow[size_t(count++)];
    flip.SetName("XFlip-3DFile");
    flip.DialogCode = 10;
    flip.Value[0] = float(Request.FlipMode);
  }
  TProcessingFlowEntry& e = st.ProcessingFlow[size_t(count++)];
  e.SetName("Traceinterpol-3DFile");
  e.DialogCode = 10;
  e.Value[0] = Profile.TraceIncrement;
  // The wanted scan length as a distance: 35 traces at an increment of 0.05 give 1.75.
  e.Value[1] = float(TracesPerScan) * Profile.TraceIncrement;
  e.IntPar[0] = Request.DoTraceInterpolation ? 0 : 1;
  st.ProcessingFlowCount = count;
  Profile.ProfileDataType = 3;
  bool first = true, abort = false;
  RunProcessingFlow(first, abort, Flags.CancelFlag, true, F, 2, nullptr, false, 0);
  // Name and flow are reset before the outcome is tested, so an aborted run leaves no steps
  // behind.
  Files.DataFileNames[1] = previous;
  ClearFlowSteps(st.ProcessingFlow);
  st.ProcessingFlowCount = 0;
  if (abort || Flags.CancelFlag) return false;
  // The output name is known once the flow has run; reading its header also makes the new
  // increment current.
  Result = Files.OutputDataFileName;
  return ReadLineHeader(Result);
}

bool RejoinScanFiles(const std::string& XFile, const std::string& YFile, const std::string& ImportFile) {
  TLineTraces x, y;
  if (!ReadWholeLine(XFile, x) || !ReadWholeLine(YFile, y)) return false;
  // Comes from the file read last: y, or x when the y part is empty. It must be saved here because
  // reading the import's header replaces it.
  const float increment = Profile.TraceIncrement;
  // The import keeps its own header; only the count and increment change.
  if (!ReadLineHeader(ImportFile)) return false;
  // Has to precede WriteTraceSpans, which takes its sample count from Profile.
  Profile.NumberOfSamples = uint16_t(std::max(x.SampleCount, y.SampleCount));
  Profile.TraceIncrement = increment;
  // x before y, the order in which SplitScanFile looks for the two parts.
  if (!WriteTraceSpans(ImportFile, {{&x, 0, x.Count()}, {&y, 0, y.Count()}})) return false;
  Profile.NumberOfTraces = x.Count() + y.Count();
  Files.OutputDataFileName = ImportFile;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(ImportFile);
  WriteParameterFile(false);
  return true;
}

bool EqualiseScanFiles(const TScanSplitRequest& Request) {
  const TScanGrid& g = Request.Grid;
  const TScanTraceRanges r = ComputeScanTraceRanges(g);
  if (!SplitScansByScanNumber(Request.ImportFile, r.XScans, Request.XFile, Request.YFile)) return false;
  ScanSettingsState& s = ScanSettings;
  // Cleared so that a part skipped below keeps an empty name and not the result of an earlier run.
  s.ScanFileNames = {};
  const std::string parts[3] = {"", Request.XFile, Request.YFile};
  for (int32_t f = 1; f <= 2; ++f) {
    if (!ReadLineHeader(parts[f])) return false;
    // A part without traces has nothing to interpolate.
    if (Profile.NumberOfTraces <= 0) continue;
    // Type 3 measures its second polarisation by the x counts, as the split does.
    const int32_t perScan = f == 1 || g.Type == 3 ? g.TracesX : g.TracesY;
    if (!InterpolateScanFile(Request, parts[f], f, perScan, s.ScanFileNames[size_t(f)])) return false;
  }
  return RejoinScanFiles(s.ScanFileNames[1], s.ScanFileNames[2], Request.ImportFile);
}
