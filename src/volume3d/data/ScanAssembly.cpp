/*
 * Cuts an imported profile into an x-scan and a y-scan file, then merges these trace by trace into
 * one 3D file and, if asked, an envelope file. SplitScanFile must run first, since BuildScanVolume
 * reads the scan files it leaves, possibly after processing. Both work through shared state:
 * reading a line header replaces Profile, and WriteScanHeader writes out what Profile then holds,
 * so the order of reads and writes matters. Trace data go to a scratch file that replaces its
 * target after a complete write.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "volume3d/data/ScanAssembly.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "processing/SpectraAttributes.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/ScanEqualising.h"
#include "volume3d/data/LinesTo3DFile.h"
#include "volume3d/data/ScanPositions.h"

TScanTraceRanges ComputeScanTraceRanges(const TScanGrid& Grid) {
  TScanTraceRanges r;
  // With 35 traces in each of 88 x-scans and 88 in each of 35 y-scans, NX = 3080, YFirst = 3081
  // and NY = 3080.
  r.XFirst = 1;
  r.XScans = Grid.Type == 1 ? 0 : Grid.NumberX;
  r.NX = Grid.Type == 1 ? 0 : int64_t(Grid.TracesX) * Grid.NumberX;
  r.YFirst = r.NX + 1;
  r.NY = Grid.Type == 0 ? 0 : int64_t(Grid.TracesY) * Grid.NumberY;
  return r;
}

int64_t ScanPartSourceRecord(int32_t TracesPerScan, int32_t NumberOfScans, int64_t m, bool FlipSorting) {
  if (!FlipSorting || TracesPerScan <= 0) return m;
  const int64_t s = m / TracesPerScan, w = m % TracesPerScan;
  // With 35 traces per scan and 88 scans, m = 36 is scan 1, position 1 (from 0), stored at 88 * 1
  // + 1 = 89.
  return int64_t(NumberOfScans) * w + s;
}

int64_t PairedYScanRecord(const TScanGrid& Grid, int64_t j) {
  // The position along the x-scan selects the y-scan, and the number of the x-scan selects the
  // position along it. With TracesY = 88 and NumberY = 35, j = 37 is x-scan 1, position 1, and
  // meets record 88 * 1 + 1 = 89.
  return int64_t(Grid.TracesY) * ((j - 1) % Grid.NumberY) + (j - 1) / Grid.NumberY;
}

bool CheckScanPairing(const TScanGrid& Grid) {
  // NumberY > 0 also protects PairedYScanRecord, which divides by it.
  if (Grid.Type != 2 || (Grid.TracesX == Grid.NumberY && Grid.TracesY == Grid.NumberX && Grid.NumberY > 0)) return true;
  // Other counts would pair an x trace with a y trace of another grid point.
  ShowErrorAbort("traces per x-scan must equal the number of y-scans and traces per y-scan the number of x-scans");
  return false;
}

std::string ScanCountQuestion(int32_t DataFormat, int64_t Expected, int64_t Imported) {
  std::string text;
  if (DataFormat == 8) {
    // Within one percent of the larger count, whichever side is short.
    const bool slight = double(std::llabs(Expected - Imported)) <= 0.01 * double(std::max(Expected, Imported));
    text = std::string("the number of traces ") + (slight ? "slightly " : "") + "differ for the different scan arrays";
  } else {
    text = "total number of traces for x-scans and y-scans " + std::to_string(Expected) +
           " not equal number of traces of original data " + std::to_string(Imported);
  }
  return text + " - OK, cancel, analyse ?";
}

float CombineScanSamples(float x, float y, bool ByMaxAbs) {
  // The chosen sample keeps its sign; the absolute values serve the comparison alone.
  if (ByMaxAbs) return std::fabs(x) > std::fabs(y) ? x : y;
  return (x + y) * 0.5f;
}

std::string ScanEnvelopeFileName(const std::string& VolumeFile) {
  const size_t dot = VolumeFile.find_last_of('.');
  const size_t sep = VolumeFile.find_last_of("/\\");
  // A dot before the last separator belongs to a folder, so "a.b/vol" becomes "a.b/volSec" and not
  // a changed folder name.
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return VolumeFile + "Sec";
  return VolumeFile.substr(0, dot) + "Sec" + VolumeFile.substr(dot);
}

std::string ScanVolumeBaseName(const std::string& EditText) {
  // Characters, not bytes: a typed name may hold letters of two bytes.
  std::string name = EditText.empty() ? std::string("Scan3DFile") : Utf8Left(EditText, 20);
  const size_t length = Utf8Length(name);
  if (length < 8) name.append(8 - length, '_');
  return name;
}

namespace {

// Describes a trace file that is already written. It changes Profile and the output names in Files
// and leaves them so; sample count, increments and dimensions are taken as the caller has set them
// in Profile.
void WriteScanHeader(const std::string& file, int64_t traces, const char* direction, const char* constant) {
  Profile.NumberOfTraces = int32_t(traces);
  Profile.ProfileDirectionAxis = direction;
  Profile.ProfileConstantAxis = constant;
  Profile.ProfileDataType = 3;
  Files.OutputDataFileName = file;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
  WriteParameterFile(false);
}

// One part of the import into its scan file; the counter restarts per part.
bool WriteScanPart(const TScanSplitRequest& rq, const TLineTraces& input, int64_t partStart, int64_t partCount,
                   int32_t tracesPerScan, int32_t scans, bool flip, bool positioned, int32_t firstScan,
                   const std::string& target, int64_t& written, float& maxAbs) {
  // Two ways through: with ScanTraces a plan lists the source record of each output trace,
  // otherwise records follow each other at tracesPerScan. The target is replaced at the end, so a
  // failure leaves its old content. maxAbs is not reset here, which lets it run on over both
  // parts.
  ScratchFile scratch(target);
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile out;
  if (!out.Open(scratch.Name(), recordSize, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening outputdatafile " + target);
    return false;
  }
  const int32_t samples = input.SampleCount;
  TTraceRecordWithSamples header = CurrentTraceHeader;
  bool failed = false;
  int32_t scan = 0, inScan = 0;
  written = 0;
  if (!rq.ScanTraces.empty()) {
    // ScanTraces covers the scans of both parts in import order; firstScan picks out this part's
    // entries, and the clamps keep a grid with more scans than entries within the list.
    const size_t from = std::min(size_t(std::max(firstScan, 0)), rq.ScanTraces.size());
    const size_t to = std::min(from + size_t(std::max(scans, 0)), rq.ScanTraces.size());
    const std::vector<int32_t> traces(rq.ScanTraces.begin() + from, rq.ScanTraces.begin() + to);
    std::vector<double> starts;
    if (positioned && rq.ScanStarts.size() >= to) starts.assign(rq.ScanStarts.begin() + from, rq.ScanStarts.begin() + to);
    // Plan entries count from the part's first record; a negative one stands for a zero trace.
    const std::vector<int64_t> plan =
        PositionedScanRecords(traces, starts, rq.ProfileStart, Profile.TraceIncrement, tracesPerScan);
    const size_t per = size_t(tracesPerScan);
    for (size_t m = 0; m < plan.size() && !failed; ++m) {
      if (m % per == 0) {
        ++scan;
        // Leading zero traces carry the header of their scan's first trace.
        int64_t first = -1;
        for (size_t k = m; k < m + per && first < 0; ++k) first = plan[k];
        // If a scan has no record at all, the header of the preceding trace stays in use.
        if (first >= 0 && partStart + first < input.Count())
          static_cast<TTraceHeaderRecord&>(header) = input.Headers[size_t(partStart + first)];
      }
      // A planned record past the end of the import is written as a zero trace, which keeps the
      // scan at its full length.
      const int64_t record = plan[m] >= 0 && partStart + plan[m] < input.Count() ? partStart + plan[m] : -1;
      if (record >= 0) static_cast<TTraceHeaderRecord&>(header) = input.Headers[size_t(record)];
      // Must follow the header copy, which brings in the import's own number.
      header.EnsembleNumber = scan;
      const float* s = record >= 0 ? input.Trace(record) : nullptr;
      for (int32_t k = 1; k <= samples; ++k) {
        TraceData[size_t(k)] = s ? s[k - 1] : 0.0f;
        maxAbs = std::max(maxAbs, std::fabs(TraceData[size_t(k)]));
      }
      WriteTraceRecord(out, TraceData, header, samples, target, recordSize, failed);
      if (failed) break;
      if (++written % 100 == 0) AddStatusLine("analyse trace no: " + std::to_string(written));
    }
  }
  // A part of zero traces skips this loop and still yields an empty file, as for the y part of
  // type 0.
  for (int64_t m = 0; m < partCount && !failed && rq.ScanTraces.empty(); ++m) {
    const int64_t local = ScanPartSourceRecord(tracesPerScan, scans, m, flip);
    // The flipped index can leave the part when the counts do not multiply to partCount; the
    // unflipped one is then used.
    const int64_t record = partStart + (local < partCount ? local : m);
    // inScan counts traces written to the scan, zero traces included, while m counts those read.
    if (tracesPerScan > 0 && m % tracesPerScan == 0) ++scan, inScan = 0;
    if (record >= input.Count()) break;
    static_cast<TTraceHeaderRecord&>(header) = input.Headers[size_t(record)];
    header.EnsembleNumber = scan;
    if (positioned && inScan == 0 && size_t(scan) <= rq.ScanStarts.size() && Profile.TraceIncrement > 0) {
      const double start = rq.ScanStarts[size_t(scan - 1)];
      // A scan starting at 1.5 with a profile start of 1.0 and an increment of 0.1 gets 5 leading
      // zero traces.
      const int32_t lead = start > rq.ProfileStart ? RoundToInt((start - rq.ProfileStart) / Profile.TraceIncrement) : 0;
      for (int32_t k = 1; k <= samples; ++k) TraceData[size_t(k)] = 0.0f;
      for (int32_t k = 0; k < lead && !failed; ++k, ++inScan, ++written)
        WriteTraceRecord(out, TraceData, header, samples, target, recordSize, failed);
    }
    // Leading zero traces push the same number of records off the scan's end: with 35 traces per
    // scan and a lead of 5, its first 30 records are kept. Without this cut the following scans
    // would shift in the file.
    if (inScan >= tracesPerScan) continue;
    const float* s = input.Trace(record);
    for (int32_t k = 1; k <= samples; ++k) {
      TraceData[size_t(k)] = s[k - 1];
      maxAbs = std::max(maxAbs, std::fabs(s[k - 1]));
    }
    WriteTraceRecord(out, TraceData, header, samples, target, recordSize, failed);
    if (failed) break;
    ++inScan, ++written;
    if (written % 100 == 0) AddStatusLine("analyse trace no: " + std::to_string(written));
  }
  if (!out.Close()) failed = true;
  // The test order matters: after a failed write or close, Commit is not reached and the target is
  // not replaced.
  if (failed || !scratch.Commit()) {
    Flags.TraceWriteError = true;
    return false;
  }
  return true;
}

}  // namespace

bool SplitScanFile(TScanSplitRequest& Request, float& MaxAbs) {
  MaxAbs = 0;
  AddStatusLine("analyse 3D-file");
  TScanTraceRanges r = ComputeScanTraceRanges(Request.Grid);
  TLineTraces input;
  // The header comes first because ReadLineTraces reads the line whose header is current.
  if (!ReadLineHeader(Request.ImportFile) || !ReadLineTraces(Request.ImportFile, input)) return false;
  // Settling the mismatch may change Request.Grid and rewrite the import with another trace count
  // or increment, so ranges, header and traces are all taken anew. A difference that still remains
  // is not asked about again.
  if (r.NX + r.NY != input.Count()) {
    // The counts or the import itself may change.
    if (!SettleScanCountMismatch(Request, input.Count())) return false;
    r = ComputeScanTraceRanges(Request.Grid);
    if (!ReadLineHeader(Request.ImportFile) || !ReadLineTraces(Request.ImportFile, input)) return false;
  }
  // Types 2 and 3 get no start positions, even when ScanStarts is filled.
  const bool positioned = !Request.ScanStarts.empty() && Request.Grid.Type <= 1;
  const std::string dimension = Request.DistanceDimension;
  int64_t written = 0;
  const TScanGrid& g = Request.Grid;
  if (!WriteScanPart(Request, input, 0, r.NX, g.TracesX, g.NumberX, Request.FlipX, positioned, 0, Request.XFile,
                     written, MaxAbs))
    return false;
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = dimension;
  if (Import.ImportTraceIncrementMissing) {
    std::string text = FormatGeneral(Profile.TraceIncrement, 7);
    double typed = 0;
    if (!InputText("traceincrement not given", "enter traceincrement", text) || text.empty() ||
        !TryParseReal(text, typed)) {
      // On cancel, empty text or text that is no number, the x file already exists, so it still
      // gets a header with the increment as it was.
      WriteScanHeader(Request.XFile, written, "X", "Y");
      return false;
    }
    Profile.TraceIncrement = float(typed);
  }
  // Without resampling to the scan increment the grid of type 2 is square.
  if (Request.Grid.Type == 2 && Request.SquareGrid) Profile.LineIncrement = Profile.TraceIncrement;
  WriteScanHeader(Request.XFile, written, "X", "Y");
  // For type 3 the second polarisation is scanned like the first, so its scans are cut at the x
  // counts.
  const int32_t tracesY = g.Type == 3 ? g.TracesX : g.TracesY;
  const int32_t numberY = g.Type == 3 ? g.NumberX : g.NumberY;
  // The y part's scans follow the x part's in the import (none for type 1).
  const int64_t yImportStart = Request.ScanTraces.empty() ? r.NX : 0;
  int64_t yFirstRecord = yImportStart;
  // With ScanTraces the x-scans have differing lengths, so the y part begins after their real sum:
  // scans of 30, 35 and 33 traces put it at record 98, whatever NX says.
  for (int32_t s = 0; s < r.XScans && size_t(s) < Request.ScanTraces.size(); ++s) yFirstRecord += Request.ScanTraces[size_t(s)];
  if (!WriteScanPart(Request, input, yFirstRecord, r.NY, tracesY, numberY, Request.FlipY, positioned, r.XScans,
                     Request.YFile, written, MaxAbs))
    return false;
  // The second polarisation also runs along x, so its axes stay those of the x file.
  if (g.Type == 3) WriteScanHeader(Request.YFile, written, "X", "Y");
  else WriteScanHeader(Request.YFile, written, "Y", "X");
  return true;
}

bool BuildScanVolume(const TScanVolumeRequest& Request, float& MaxAbs) {
  MaxAbs = 0;
  AddStatusLine("generate 3D-file");
  const TScanGrid& g = Request.Grid;
  const int64_t nX = g.Type == 1 ? 0 : int64_t(g.TracesX) * g.NumberX;
  const int64_t nY = g.Type == 0 ? 0 : int64_t(g.TracesY) * g.NumberY;
  if ((g.Type == 1 || g.Type == 2) && nY <= 0) {
    ShowErrorAbort("entered number of traces for y-scans <= 0");
    return false;
  }
  // A grid without x traces would be handed on as an empty 3D file.
  if ((g.Type == 0 || g.Type == 3) && nX <= 0) {
    ShowErrorAbort("entered number of traces for x-scans <= 0");
    return false;
  }
  if (!CheckScanPairing(g)) return false;
  TLineTraces x, y;
  // Loading leaves the header of the last file read in Profile, here that of the y file for types
  // 2 and 3.
  auto load = [](const std::string& file, TLineTraces& traces) {
    if (ReadLineHeader(file) && ReadLineTraces(file, traces)) return true;
    ShowErrorAbort("error during opening inputdatafile " + file);
    return false;
  };
  if (g.Type != 1 && !load(Request.XFile, x)) return false;
  if (g.Type != 0 && !load(Request.YFile, y)) return false;
  // The header of the file the traces come from describes the result.
  if (g.Type != 1 && !ReadLineHeader(Request.XFile)) return false;
  // The longer of the two traces sets the length; the loop below fills the shorter with zeros. An
  // unloaded file counts 0 samples.
  const int32_t samples = std::max(x.SampleCount, y.SampleCount);
  const int64_t count = g.Type == 1 ? nY : nX;
  // Checked before any output is opened, because the loop takes traces and headers by index
  // without a further check on x.
  if ((g.Type != 1 && x.Count() < count) || (g.Type != 0 && y.Count() < std::min(count, nY))) {
    ShowErrorAbort("error during opening inputdatafile " + (g.Type != 1 && x.Count() < count ? Request.XFile : Request.YFile));
    return false;
  }
  Profile.NumberOfSamples = uint16_t(samples);
  const bool envelope = Request.WriteEnvelope && (g.Type == 2 || g.Type == 3);
  const std::string secFile = ScanEnvelopeFileName(Request.OutputFile);
  ScratchFile scratch(Request.OutputFile), secScratch(secFile);
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile out, sec;
  if (!out.Open(scratch.Name(), recordSize, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening outputdatafile " + Request.OutputFile);
    return false;
  }
  if (envelope && !sec.Open(secScratch.Name(), recordSize, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening outputdatafile " + secFile);
    return false;
  }
  int32_t padded = 2;
  // The envelope is computed on a power-of-two length: 600 samples give 1024.
  NextPowerOfTwo(samples, padded);
  // Static arrays are shared by all calls, so two runs must not overlap.
  static FilterArray envIn, envX, envY, combined;
  const float dtk = Profile.TimeIncrement * 1000.0f;
  TTraceRecordWithSamples header = CurrentTraceHeader;
  bool failed = false;
  for (int64_t j = 1; j <= count && !failed; ++j) {
    const float* xs = nullptr;
    const float* ys = nullptr;
    if (g.Type != 0) {
      const int64_t yRecord = g.Type == 2   ? PairedYScanRecord(g, j)
                              : g.Type == 3 ? PolarisedYScanRecord(g, j, Request.PolarisationShift)
                                            : j - 1;
      ys = y.Trace(yRecord);
      // For types 2 and 3 the x header replaces this one just below, so a merged trace carries the
      // x header; the y header remains for type 1.
      static_cast<TTraceHeaderRecord&>(header) = y.Headers[size_t(yRecord)];
    }
    if (g.Type != 1) {
      xs = x.Trace(j - 1);
      static_cast<TTraceHeaderRecord&>(header) = x.Headers[size_t(j - 1)];
    }
    for (int32_t k = 1; k <= samples; ++k) {
      const float xv = xs && k <= x.SampleCount ? xs[k - 1] : 0.0f;
      const float yv = ys && k <= y.SampleCount ? ys[k - 1] : 0.0f;
      // Both inputs are kept apart from the merged trace because the envelope is taken from each
      // direction separately. From the merged trace it could vanish: samples of 4 and -4 have the
      // mean 0.
      TraceData[size_t(k)] = xv, TraceData2[size_t(k)] = yv;
      float v = g.Type == 0 ? xv : g.Type == 1 ? yv : CombineScanSamples(xv, yv, Request.AddByMaxAbs);
      combined[size_t(k)] = v;
      MaxAbs = std::max(MaxAbs, std::fabs(v));
    }
    WriteTraceRecord(out, combined, header, samples, Request.OutputFile, recordSize, failed);
    if (envelope && !failed) {
      bool error = false;
      for (FilterArray* in : {&TraceData, &TraceData2}) {
        // Clearing first removes the previous trace's values beyond the sample count, up to the
        // padded length. Arrays count from 1, hence the offset.
        std::fill(envIn.begin(), envIn.end(), 0.0f);
        std::copy(in->begin() + 1, in->begin() + 1 + samples, envIn.begin() + 1);
        ComplexTraceAttributes(envIn, in == &TraceData ? envX : envY, padded, error, "envelope", dtk);
      }
      if (error) {
        ShowErrorAbort("timeincrement <= 0 for file " + Request.XFile);
        failed = true;
        break;
      }
      // The envelope file takes the larger of the two envelopes even when the 3D file holds the
      // mean.
      for (int32_t k = 1; k <= samples; ++k)
        combined[size_t(k)] = std::fabs(envX[size_t(k)]) > std::fabs(envY[size_t(k)]) ? envX[size_t(k)] : envY[size_t(k)];
      WriteTraceRecord(sec, combined, header, samples, secFile, recordSize, failed);
    }
    if (j % 100 == 0) AddStatusLine("generate trace no: " + std::to_string(j));
  }
  if (!out.Close()) failed = true;
  if (envelope && !sec.Close()) failed = true;
  // Neither target is touched until both scratch files are written and closed.
  if (failed || !scratch.Commit() || (envelope && !secScratch.Commit())) {
    Flags.TraceWriteError = true;
    return false;
  }
  const char* direction = g.Type == 1 ? "Y" : "X";
  const char* constant = g.Type == 1 ? "X" : "Y";
  Profile.NumberOfSamples = uint16_t(samples);
  WriteScanHeader(Request.OutputFile, count, direction, constant);
  // Written last, so Files.OutputDataFileName is left naming the envelope file when there is one.
  if (envelope) WriteScanHeader(secFile, count, direction, constant);
  return true;
}

// Gives the scan equalising the same header writing as the split here, so their scan files are
// described alike.
void WriteScanFileHeader(const std::string& File, int64_t Traces, const char* Direction, const char* Constant) {
  WriteScanHeader(File, Traces, Direction, Constant);
}
