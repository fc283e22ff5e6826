/*
 * Brings a 3D file onto a new raster and range. ResampleAndExpand3DFile runs a two-step flow that
 * refines the traces along the lines and the lines themselves to one increment, and puts the
 * result's name in the slot. IncludeZeroTraces3DFile then pads or crops that file with one
 * increment for both directions, which is why resampling comes first, and can swap the axes before
 * it overwrites the file. The header values travel through the shared Profile, which each header
 * read replaces. These two functions return true on failure, while Analyse3DFileGeometry returns
 * true on success.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "volume3d/data/Adjust3DFiles.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "core/ProfileCoordinates.h"
#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/WholeProfile.h"
#include "geometry/CoordinateOperations.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/EditTraceInterpolation.h"
#include "processing/FlowRunner.h"
#include "processing/StepFrame.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "volume3d/data/Cube3DFileOperations.h"
#include "volume3d/data/CubeLoader.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"

namespace {

// Only X along the lines with Y across them counts; any other pair of axis names is handled as
// lines along Y.
bool headerLinesAlongX() {
  return StartsWithText(UpperCaseAscii(Profile.ProfileDirectionAxis), "X") &&
         StartsWithText(UpperCaseAscii(Profile.ProfileConstantAxis), "Y");
}

bool readHeaderOf(const std::string& data) { return ReadLineHeader(data); }

// Line (from 0) and place in it (from 0) of every trace, by ensemble changes.
struct LineLayout {
  std::vector<int32_t> firstTrace;  // per line
  std::vector<int32_t> length;      // per line
  int32_t longest = 0;
  bool equal = true;
};

// A line ends where the ensemble number differs from that of the trace before, so the traces of a
// line must stand together. Lengths 5, 5 and 4 give longest 5 and equal false.
LineLayout layoutOf(const TLineTraces& t) {
  LineLayout l;
  for (int32_t k = 0; k < t.Count(); ++k) {
    if (k == 0 || t.Headers[size_t(k)].EnsembleNumber != t.Headers[size_t(k - 1)].EnsembleNumber) {
      if (!l.length.empty()) {
        // longest is still 0 when the first line ends, so that line has nothing to be compared
        // with.
        if (l.length.back() != l.longest && l.longest != 0) l.equal = false;
        l.longest = std::max(l.longest, l.length.back());
      }
      l.firstTrace.push_back(k), l.length.push_back(0);
    }
    ++l.length.back();
  }
  // No change of ensemble follows the last line, so it is compared here; a file without traces
  // skips this and keeps longest at 0.
  if (!l.length.empty()) {
    if (l.longest != 0 && l.length.back() != l.longest) l.equal = false;
    l.longest = std::max(l.longest, l.length.back());
  }
  return l;
}

// With the error code a missing or locked file does not throw, and the failure is ignored.
void removeFile(const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(FromStoredName(name), ec);
}

}  // namespace

// R is left untouched when reading fails. The header stays in Profile afterwards, and
// IncludeZeroTraces3DFile relies on that for the trace increment and the sample count.
bool Analyse3DFileGeometry(const std::string& DataFileName, T3DFileRaster& R) {
  if (!readHeaderOf(DataFileName)) return false;
  TLineTraces t;
  if (!ReadLineTraces(DataFileName, t)) return false;
  const LineLayout l = layoutOf(t);
  R = {};
  const double d = Profile.TraceIncrement;
  // A header without a line increment is taken to have lines as far apart as its traces.
  const double li = Profile.LineIncrement == 0 ? d : double(Profile.LineIncrement);
  const int32_t along = l.longest, lines = int32_t(l.length.size());
  R.EqualLineLengths = l.equal;
  // Ends come from the longest line, with one interval fewer than traces: 101 traces at 25 from
  // 1000 end at 3500.
  const double s1 = Profile.ProfileStart, e1 = s1 + (along - 1) * d;
  const double s2 = Profile.LinePosition, e2 = s2 + (lines - 1) * li;
  if (headerLinesAlongX()) {
    R.Orientation = 0;
    R.XStart = s1, R.XEnd = e1, R.YStart = s2, R.YEnd = e2;
    R.PointsX = along, R.PointsY = lines, R.XIncrement = d, R.YIncrement = li;
  } else {
    R.Orientation = 1;
    R.YStart = s1, R.YEnd = e1, R.XStart = s2, R.XEnd = e2;
    R.PointsY = along, R.PointsX = lines, R.YIncrement = d, R.XIncrement = li;
  }
  R.Samples = Profile.NumberOfSamples;
  R.TimeIncrement = Profile.TimeIncrement;
  R.TimeStart = Profile.StartTime;
  R.TimeEnd = R.TimeStart + (R.Samples - 1) * R.TimeIncrement;
  return true;
}

// Divides the line increment by a whole number so that the result is close to the trace increment
// and passes the multiple check in ResampleAndExpand3DFile. For 100 and 30 the divisor is 3 and
// the result 33.3.
double SuggestedAdjustRasterIncrement(double LineIncrement, double TraceIncrement) {
  if (TraceIncrement <= 0) return LineIncrement;
  double b = std::nearbyint(LineIncrement / TraceIncrement);
  // Large divisors are cut to full tens: 100 and 4 give 25, then 20, and an increment of 5.
  if (b > 10) b = std::floor(b / 10) * 10;
  // A line increment below half the trace increment: offer the line increment.
  if (b < 1) b = 1;
  return LineIncrement / b;
}

// Splits the difference between the c existing places and the n wanted ones into places before and
// after the file. A file of 5 from 100 to 140 in a range of 80 to 170 at 10 gets 2 and 3, making
// 10. A range that starts or ends inside the file gives negative pads, which crop. d must not be
// 0.
TZeroPads ZeroPadsFor(int32_t c, int32_t n, double FileStart, double FileEnd, double RangeStart, double RangeEnd,
                      double d) {
  TZeroPads p;
  p.Leading = int32_t(std::nearbyint((FileStart - RangeStart) / d));
  p.Trailing = int32_t(std::nearbyint((RangeEnd - FileEnd) / d));
  // Rounding both ends separately can miss n by a little. An excess is taken from positive pads
  // only, and a shortfall is filled in turn, leading place first.
  if (c + p.Leading + p.Trailing > n && p.Leading >= 1) --p.Leading;
  while (c + p.Leading + p.Trailing > n && p.Trailing >= 1) --p.Trailing;
  while (c + p.Leading + p.Trailing < n) {
    ++p.Leading;
    if (c + p.Leading + p.Trailing < n) ++p.Trailing;
  }
  return p;
}

// Returns true on failure, and the slot then keeps its old file name. Flipped is set only once the
// increment has passed the checks.
bool ResampleAndExpand3DFile(int32_t Slot, int32_t Label, double R, bool& Flipped) {
  const std::string file = Volume3D.Cube3DFileNames[size_t(Slot)];
  const std::string previous = Files.DataFileNames[1];
  // The flow takes its input from this shared name, so each way out has to put the previous one
  // back.
  Files.DataFileNames[1] = file;
  auto fail = [&](const std::string& message) {
    if (!message.empty()) ShowErrorAbort(message);
    Files.DataFileNames[1] = previous;
    return true;
  };
  // An increment of 0 or below would divide by zero and expand without end.
  if (!(R > 0)) return fail("the raster increment must be greater than 0");
  if (!readHeaderOf(file)) return fail("");
  const double li = Profile.LineIncrement;
  // Lines can only be filled in at whole steps: a line increment of 50 accepts 12.5, but 20 fails
  // because the nearest multiple is 40.
  if (std::fabs(R * std::nearbyint(li / R) - li) >= 1e-6)
    return fail("profileincrement must be a multiple of the new traceincrement");
  CurrentStep.ProcessingLabelNumber = Label;
  Flipped = !headerLinesAlongX();
  ClearFlowSteps(CurrentStep.ProcessingFlow);
  // Each line on its own: resampled as one run, lines would trade traces.
  CurrentStep.ProcessingFlow[0] = EachLineResamplingStep(float(R));
  TProcessingFlowEntry& b = CurrentStep.ProcessingFlow[1];
  b.SetName("expand 3D-file");
  b.DialogCode = 0;
  b.Value[0] = 1.0f;
  // The number of new line steps in one old step, 4 for 50 and 12.5.
  b.Value[1] = float(std::nearbyint(li / R));
  CurrentStep.ProcessingFlowCount = 2;
  bool first = true, abort = false;
  RunProcessingFlow(first, abort, Flags.CancelFlag, true, 1, 1, nullptr, false, 0);
  // Cancelling counts as failure, so the output name is not taken over from an unfinished run.
  if (abort || Flags.CancelFlag) return fail("");
  Volume3D.Cube3DFileNames[size_t(Slot)] = Files.OutputDataFileName;
  Files.DataFileNames[1] = previous;
  return false;
}

// Returns true on failure. The input is held in memory and the result is built in a scratch file,
// so the target is not written before the final copy.
bool IncludeZeroTraces3DFile(int32_t Slot, bool Flip, const TAdjustRange& Range, bool UpdateTraceHeaderCoordinates,
                             TCube3D& Cube) {
  const std::string target = Volume3D.Cube3DFileNames[size_t(Slot)];
  T3DFileRaster raster;
  if (!Analyse3DFileGeometry(target, raster)) return true;
  TLineTraces in;
  if (!ReadLineTraces(target, in)) return true;
  const LineLayout l = layoutOf(in);
  const double d = Profile.TraceIncrement;
  if (!(d > 0)) {
    ShowErrorAbort("the raster increment must be greater than 0");
    return true;
  }
  // Both ends of the range carry a trace: 0 to 100 at 25 makes 5. One increment serves both
  // directions, so the file must already have equal spacing.
  const int32_t nx = int32_t(std::nearbyint((Range.XEnd - Range.XStart) / d)) + 1;
  const int32_t ny = int32_t(std::nearbyint((Range.YEnd - Range.YStart) / d)) + 1;
  const bool alongX = raster.Orientation == 0;
  const int32_t n = alongX ? nx : ny, lines = alongX ? ny : nx;
  // Only the leading pads are used below; what follows the data comes from n and lines.
  const TZeroPads along = alongX ? ZeroPadsFor(l.longest, n, raster.XStart, raster.XEnd, Range.XStart, Range.XEnd, d)
                                 : ZeroPadsFor(l.longest, n, raster.YStart, raster.YEnd, Range.YStart, Range.YEnd, d);
  const TZeroPads across =
      alongX ? ZeroPadsFor(int32_t(l.length.size()), lines, raster.YStart, raster.YEnd, Range.YStart, Range.YEnd, d)
             : ZeroPadsFor(int32_t(l.length.size()), lines, raster.XStart, raster.XEnd, Range.XStart, Range.XEnd, d);
  // Profile must describe the padded raster before the scratch file is published with its header.
  if (alongX) SetProfileDirectionRange(Range.XStart, Range.XEnd), SetProfileConstantRange(Range.YStart, Range.YEnd);
  else SetProfileDirectionRange(Range.YStart, Range.YEnd), SetProfileConstantRange(Range.XStart, Range.XEnd);

  const std::string temp = Dirs.ProjectDirectory + "/DUMMYDAT.DAT";
  const std::string tempHeader = Dirs.ProjectDirectory + "/DUMMYDAT.PAR";
  const int32_t samples = Profile.NumberOfSamples;
  Profile.NumberOfTraces = n * lines;
  StepOutputFile out(temp);
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  if (!out.Create(recordSize)) {
    ShowErrorAbort("error during assigning output file " + temp);
    return true;
  }
  // Output place q of line m holds input trace q - lead of input line
  // m - leadLines when both exist; a negative lead drops input traces.
  int32_t written = 0;
  for (int32_t m = 1; m <= lines; ++m) {
    const int32_t inLine = m - across.Leading;  // from 1
    for (int32_t q = 1; q <= n; ++q) {
      const int32_t p = q - along.Leading;
      TTraceRecordWithSamples& h = CurrentTraceHeader;
      // Each line is checked against its own length, so shorter lines are filled with zero traces
      // at their end. With 2 leading places and 5 traces, places 3 to 7 hold data.
      const bool real = inLine >= 1 && inLine <= int32_t(l.length.size()) && p >= 1 && p <= l.length[size_t(inLine - 1)];
      if (real) {
        // firstTrace counts from 0 but p from 1.
        const int32_t k = l.firstTrace[size_t(inLine - 1)] + p - 1;
        // The cast copies the header part alone; the samples are filled in separately.
        static_cast<TTraceHeaderRecord&>(h) = in.Headers[size_t(k)];
        const float* s = in.Trace(k);
        for (int32_t t = 1; t <= samples; ++t) TraceData[size_t(t)] = t <= in.SampleCount ? s[t - 1] : 0.0f;
      } else {
        static_cast<TTraceHeaderRecord&>(h) = TTraceHeaderRecord{};
        for (int32_t t = 1; t <= samples; ++t) TraceData[size_t(t)] = 0.0f;
      }
      // Real and zero traces are numbered afresh. The ensemble number has to change with each
      // output line because layoutOf tells lines apart by it.
      h.TraceNumber = ++written;
      h.EnsembleNumber = m;
      h.SampleCount = samples;
      if (!out.Write(TraceData, h, samples)) {
        out.Discard();
        return true;
      }
    }
  }
  Files.OutputHeaderFileName = tempHeader;
  if (!out.PublishWithHeader()) return true;

  std::string result = temp;
  // The turned file only passes through the processed name of the scratch
  // pair: what stood there before comes back.
  SetAsideFiles earlier;
  if (Flip) {
    const std::string previous = Files.DataFileNames[1];
    // The call gets no input name, so the scratch file stands in as the shared input just for its
    // duration.
    Files.DataFileNames[1] = temp;
    const bool setAside = SetAsideFlowOutput(earlier);
    Files.DataFileNames[1] = previous;
    if (!setAside) {
      removeFile(temp), removeFile(tempHeader);
      return true;
    }
    // The flip works on the slot's file and leaves its result's name there, so the slot points to
    // the scratch file until the target's name is put back below.
    Volume3D.Cube3DFileNames[size_t(Slot)] = temp;
    Volume3D.Processing3DOptions[0] = 0;
    TCube3DLoadRequest r;
    r.FileName = temp;
    r.Slot = 1;
    Load3DLineMemo memo;
    bool aborted = false;
    Read3DDataIntoRam(r, Cube, memo, aborted);
    Volume3D.Data3DLoaded = !aborted;
    TCube3DOperation op;
    op.FileIndex = Slot;
    // Each turned trace keeps its own header, not the last one read.
    op.CheckZeroTracesAndGeometry = true;
    if (!aborted) FlipXYSorting3DFile(op, Cube);
    const std::string flipped = Volume3D.Cube3DFileNames[size_t(Slot)];
    Volume3D.Cube3DFileNames[size_t(Slot)] = target;
    removeFile(temp), removeFile(tempHeader);
    // An unchanged name means the flip produced no file; the target has not been touched at this
    // point.
    if (aborted || Flags.CancelFlag || flipped == temp) return true;
    result = flipped;
  }
  const bool copied = CopyProfileData(result, target, false, 1, 1);
  // The header's name is worked out from the data name so that both scratch files go, whether or
  // not the copy succeeded.
  const std::string resultHeader = HeaderFileNameFromDataName(result);
  removeFile(result), removeFile(resultHeader);
  if (!copied) {
    ShowErrorAbort("error during writing data " + target);
    return true;
  }
  // The output header still names the scratch pair and must point to the target before the
  // parameter file is written.
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(target);
  WriteParameterFile(false);
  // Runs last because it works on the finished target by name; if it fails, true is returned
  // although the target already holds the new raster.
  if (UpdateTraceHeaderCoordinates) {
    bool failed = false;
    ApplyTraceHeaderCoordinateOperation(target, "fileheader 3D", failed);
    if (failed) return true;
  }
  return false;
}
