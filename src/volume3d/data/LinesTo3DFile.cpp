/*
 * Builds a 3D data file from a list of 2D lines, in one of two ways chosen by RunGenerate3DFile.
 * Types 1 and 2 drop the traces into a raw cube, interpolate it into a result cube and write that;
 * type 0 writes the lines one behind the other as parallel lines of equal extent. Profile,
 * CurrentTraceHeader, TraceData and Flags are shared by the steps, so a line's header must be read
 * before its traces. Both ways write the records to a scratch file, commit it and then write the
 * header, and Error stays true until that has succeeded.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "volume3d/data/LinesTo3DFile.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProfileConsistency.h"
#include "core/ProfileCoordinates.h"
#include "core/RasterSteps.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "geometry/CoordinateOperations.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "volume3d/data/CubeLoader.h"
#include "volume3d/data/LineRaster.h"

namespace fs = std::filesystem;

// ReadLineHeader must have run for the same line, since the record size is that of the current
// profile. Records stays 0 until the block has been read completely; an empty file is a success
// without records.
bool ReadLineRecords(const std::string& DataFileName, std::vector<uint8_t>& Block, int64_t& Records) {
  Records = 0;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile f;
  if (!f.Open(DataFileName, recordSize, RecordFileMode::Read)) {
    ShowErrorAbort("error during reading file " + DataFileName);
    return false;
  }
  const int64_t records = f.SizeBytes() / recordSize;
  // One read of the whole line; the block keeps its room for the next line.
  Block.resize(size_t(records) * size_t(recordSize));
  if (records > 0 && !f.ReadAt(0, Block.data(), int64_t(Block.size()))) {
    ShowErrorAbort("error during reading file " + DataFileName);
    return false;
  }
  Records = records;
  return true;
}

// Samples are stored trace after trace, so trace k starts at k * samples. Unpacking goes through
// the globals TraceData and CurrentTraceHeader, whose former contents are lost.
bool ReadLineTraces(const std::string& DataFileName, TLineTraces& Line) {
  std::vector<uint8_t> block;
  int64_t records = 0;
  if (!ReadLineRecords(DataFileName, block, records)) return false;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  const int32_t samples = Profile.NumberOfSamples;
  Line.SampleCount = samples;
  Line.Headers.resize(size_t(records));
  Line.Samples.resize(size_t(records) * size_t(samples));
  for (int64_t k = 0; k < records; ++k) {
    UnpackTraceRecord(block.data() + size_t(k) * size_t(recordSize), TraceData, samples);
    Line.Headers[size_t(k)] = CurrentTraceHeader;
    // TraceData counts its samples from 1, Line.Samples from 0.
    std::copy(TraceData.begin() + 1, TraceData.begin() + 1 + samples, Line.Samples.begin() + k * samples);
  }
  return true;
}

bool ConfirmOverwrite3DFile(const std::string& DataFileName) {
  std::error_code ec;
  if (!fs::exists(ResolveCaseInsensitive(FromStoredName(DataFileName)), ec)) return true;
  return AskYesNo("the file " + DataFileName + " already exists - overwrite it?");
}

namespace {

// The limits are symmetric, so 40000 gives 32767 and -40000 gives -32767. The flag is set but not
// reset here, which lets one variable gather the clipping of many calls; the caller must start it
// with false.
int16_t clampToSmallInt(double v, bool& clipped) {
  // An average over no trace is no number: a cell of 0.
  if (std::isnan(v)) return 0;
  if (std::fabs(v) > 32767) {
    clipped = true;
    return v < 0 ? -32767 : 32767;
  }
  return int16_t(std::nearbyint(v));
}

void releaseCube(TCube3D& cube) {
  cube.Size1 = cube.Size2 = cube.Size3 = 1;
  cube.Cells.assign(1, 0);
  cube.Touch();
}

// Cells are counted from 1 in each direction, with index 0 left unused, hence the extra element:
// nx = 3 gives Size1 = 4.
void sizeCube(TCube3D& cube, int32_t nx, int32_t ny, int32_t nt) {
  cube.Size1 = nx + 1, cube.Size2 = ny + 1, cube.Size3 = nt + 1;
  cube.Cells.assign(size_t(nx + 1) * size_t(ny + 1) * size_t(nt + 1), 0);
  cube.Touch();
}

bool startsWith(const std::string& axis, char c) {
  return !axis.empty() && std::toupper(static_cast<unsigned char>(axis[0])) == c;
}

// The status of a pass over the lines at line i of n; the bar counts the
// lines as the memo does.
void showLineStep(const std::string& what, int32_t i, int32_t n, const std::string& name) {
  StartStatusReport();
  AddStatusLine(what);
  AddStatusLine("file " + std::to_string(i) + " of " + std::to_string(n) + " files");
  AddStatusLine("actual file: " + name);
  SetProgressPosition(i);
}

// Traces whose scan direction field says x or y make up at least 90 %.
bool traceHeaderScanDirectionsAccepted(const std::vector<std::string>& lines, bool& Error) {
  // Reads the lines completely and counts directions 1 and 2; of 100 traces 90 must be marked.
  // Lines without traces give 0 >= 0 and are accepted. Error is set on failure but not cleared, so
  // the caller must start it with false.
  int64_t total = 0, marked = 0;
  const int32_t n = int32_t(lines.size());
  SetProgressBar(n, 1);
  for (int32_t i = 0; i < n; ++i) {
    showLineStep("check traceheader scandirections", i + 1, n, lines[size_t(i)]);
    TLineTraces line;
    if (!ReadLineHeader(lines[size_t(i)]) || !ReadLineTraces(lines[size_t(i)], line)) {
      Error = true;
      return false;
    }
    for (const TTraceHeaderRecord& h : line.Headers) {
      ++total;
      if (h.ScanDirection == 1 || h.ScanDirection == 2) ++marked;
    }
  }
  return marked >= RoundToInt64(0.9 * double(total));
}

// Time filter of a trace of the type-2 result: the sum over +-m samples by
// the root of their number, limited to the 16-bit range.
void filterCubeTraceInTime(int16_t* column, int32_t nt, int32_t m, std::vector<double>& work) {
  // prefix[t] holds the sum of samples 1 to t, so a window sum is one subtraction and the cost
  // does not depend on m. With nt = 10, t = 2 and m = 3 the window is cut to 1 to 5 and its sum
  // divided by the root of 5. Dividing by the root and not the number lets steady values grow:
  // nine samples of 100 give 900 / 3 = 300.
  work.assign(size_t(nt) + 1, 0.0);
  std::vector<double> prefix(size_t(nt) + 1, 0.0);
  for (int32_t t = 1; t <= nt; ++t) prefix[size_t(t)] = prefix[size_t(t - 1)] + column[t];
  for (int32_t t = 1; t <= nt; ++t) {
    const int32_t lo = std::max(1, t - m), hi = std::min(nt, t + m);
    const double sum = prefix[size_t(hi)] - prefix[size_t(lo - 1)];
    work[size_t(t)] = sum / std::sqrt(double(hi - lo + 1));
  }
  bool clipped = false;
  for (int32_t t = 1; t <= nt; ++t) column[t] = clampToSmallInt(std::nearbyint(work[size_t(t)]), clipped);
}

}  // namespace

// Runs in stages: checks and questions, one or two passes of gathering and interpolating, the
// optional time filter, then the file and its header. Error is true from the start, so an early
// return counts as a failure. A user who declines a question leaves CancelFlag set and the cubes
// as they were; later failures before the file is complete mostly end in releasing both cubes.
void Generate3DFileFromLines(const TGenerate3DRequest& Request, TCube3D& Result, TCube3D& Raw, bool& Error) {
  Volume3DState& v = Volume3D;
  Error = true;
  const float factor = Request.InputScaling > 0 ? Request.InputScaling : 1.0f;
  const std::vector<std::string>& lines = Request.Lines;
  if (lines.empty()) return ShowErrorAbort("no 2D-lines choosen");
  if (v.TimeSliceXStart >= v.TimeSliceXEnd || v.TimeSliceYStart >= v.TimeSliceYEnd)
    return ShowErrorOk("error for defining the xy-range of the 3D-cube");
  if (v.TimeSliceXRaster <= 0 || v.TimeSliceYRaster <= 0) return ShowErrorAbort("x- or y-raster increment <= 0");
  if (!ReadLineHeader(lines[0])) return;
  if (Profile.TimeIncrement <= 0) return ShowErrorAbort("timeincrement <= 0 for file " + lines[0]);

  // Steps are one fewer than points: a range of 10 at raster 0.5 has 20 steps and 21 points. The
  // counts stay doubles until the limits are checked, so a huge range cannot overflow the
  // conversion to int32_t.
  const double spanX = WholeRasterSteps(v.TimeSliceXEnd - v.TimeSliceXStart, double(v.TimeSliceXRaster));
  const double spanY = WholeRasterSteps(v.TimeSliceYEnd - v.TimeSliceYStart, double(v.TimeSliceYRaster));
  const int32_t f = std::max(1, Request.TimeIncrementScale);
  const double spanT = WholeRasterSteps(double(v.TimeSliceTimeEnd), double(Profile.TimeIncrement));
  const std::string tooBig = "number of points in ";
  if (spanX + 1 > kMax3DPointsPerDirection)
    return ShowErrorAbort(tooBig + "x-direction too big (max.:2048)- please decrease range or increase rasterincrement");
  if (spanY + 1 > kMax3DPointsPerDirection)
    return ShowErrorAbort(tooBig + "y-direction too big (max.:2048)- please decrease range or increase rasterincrement");
  if ((spanT + 1) / f >= kMax3DPointsPerDirection + 1)
    return ShowErrorAbort(tooBig +
                          "time-direction too big (max.:2048)- please reduce timeend or increase timeincrement of 2D-lines");
  const int32_t nx = int32_t(spanX) + 1, ny = int32_t(spanY) + 1;
  // One sample in f is kept and the fraction dropped: spanT = 1000 and f = 4 give 1001 / 4 = 250.
  const int32_t nt = std::max(1, (int32_t(spanT) + 1) / f);
  v.Max3DPointsX = nx;
  v.Max3DPointsY = ny;

  // Both cubes are held at once.
  const uint64_t need = 2ull * 2ull * uint64_t(nx + 1) * uint64_t(ny + 1) * uint64_t(nt + 1);
  StartStatusReport();
  // Two cubes of two bytes per cell: nx = ny = nt = 511 need 4 * 512^3 bytes, shown as 512 Mbyte.
  AddStatusLine("needed memory: " + std::to_string(need / 1048576) + " Mbyte");
  if (need > Cube3DMemoryLimit() &&
      !AskYesNo("needed memory of " + std::to_string(need / 1048576) +
                " Mbyte exceeds 80 % of physical memory - do you want to proceed nevertheless?")) {
    Flags.CancelFlag = true;
    return;
  }
  if (!ConfirmOverwrite3DFile(Request.OutputDataFileName)) {
    Flags.CancelFlag = true;
    return;
  }

  sizeCube(Raw, nx, ny, nt);
  sizeCube(Result, nx, ny, nt);
  const TRasterInterpolation full = RasterInterpolationFromSettings();
  v.TimeSliceAxis1 = "X", v.TimeSliceAxis2 = "Y";
  // Copied from the first line because the loops below overwrite Profile with each further header.
  const float refIncrement = Profile.TimeIncrement;
  const double refStart = Profile.StartTime;
  Profile.InputStartTime = refStart;

  bool accepted = false;
  // When accepted is set, a trace's own ScanDirection assigns it to a pass; otherwise the line's
  // ProfileDirectionAxis decides for the whole line.
  if (Request.Type == 2 && v.TimeSliceSorting != 0) {
    bool failed = false;
    accepted = traceHeaderScanDirectionsAccepted(lines, failed);
    if (failed) return releaseCube(Raw), releaseCube(Result);
  }
  // CancelFlag is cleared as the cancel is dealt with here; the caller still learns of it because
  // Error remains true.
  auto cancelled = [&]() {
    releaseCube(Raw), releaseCube(Result);
    Flags.CancelFlag = false;
  };

  bool clipped = false, incrementDiffers = false, startDiffers = false;
  const int32_t passes = Request.Type == 2 ? 2 : 1;
  const int32_t n = int32_t(lines.size());
  TLineTraces line;
  for (int32_t pass = 1; pass <= passes; ++pass) {
    TRasterInterpolation range = full;
    // Type 2 treats the two line directions apart: pass 1 takes lines along x and spreads their
    // values along y only, pass 2 takes lines along y and spreads them along x only. Raw is
    // emptied for each pass, while Result collects both.
    if (Request.Type == 2) {
      if (pass == 1) range.HalfX = 0;
      else range.HalfY = 0;
    }
    std::fill(Raw.Cells.begin(), Raw.Cells.end(), int16_t(0));
    Raw.Touch();
    SetProgressBar(n, 1);
    for (int32_t i = 1; i <= n; ++i) {
      const std::string& name = lines[size_t(i - 1)];
      showLineStep("reading datavalues from 2D-lines", i, n, name);
      if (i % 2 == 0) ProcessProgressEvents();
      if (Flags.CancelFlag) return cancelled();
      if (!ReadLineHeader(name)) return releaseCube(Raw), releaseCube(Result);
      // In a type-2 run without accepted, a line whose axis starts with neither X nor Y takes part
      // in no pass.
      const bool takesPart = Request.Type != 2 || accepted ||
                             startsWith(Profile.ProfileDirectionAxis, pass == 1 ? 'X' : 'Y');
      if (!takesPart) continue;
      if (Profile.TimeIncrement != refIncrement) incrementDiffers = true;
      if (Profile.StartTime != refStart) startDiffers = true;
      if (!ReadLineTraces(name, line)) return releaseCube(Raw), releaseCube(Result);
      for (int32_t k = 0; k < line.Count(); ++k) {
        const TTraceHeaderRecord& h = line.Headers[size_t(k)];
        if (accepted && h.ScanDirection != pass) continue;
        // GetTraceXYCoordinates reads the global trace header, so this copy must come before it.
        static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = h;
        double x = 0, y = 0;
        GetTraceXYCoordinates(k, "X", "Y", x, y);
        int32_t ix = 0, iy = 0;
        if (!RasterCellOf(x, y, nx, ny, ix, iy)) continue;
        const float* s = line.Trace(k);
        int16_t* cell = Raw.Cells.data() + Raw.IndexOf(ix, iy, 0);
        for (int32_t t = 1; t <= nt; ++t) {
          // Output sample t takes input sample f * t, counted from 1: with f = 4, t = 1 takes
          // sample 4 and t = 2 sample 8. Past the end of the trace the value is 0.
          const int64_t at = int64_t(f) * t;
          const double sample = at <= line.SampleCount ? double(s[at - 1] * factor) : 0.0;
          const int16_t o = cell[t];
          // Several traces may meet in one cell, where 0 means still empty. The new value is the
          // sample itself or its mean with the old one, and is stored only if its magnitude is
          // larger: with 100 in the cell, a sample of 300 gives 200, while 50 gives 75 and leaves
          // 100. The result can depend on the order of the lines.
          const double candidate = (o == 0 || Request.AddByMaxAbs) ? sample : (sample + o) / 2;
          const int16_t c = clampToSmallInt(candidate, clipped);
          if (std::abs(int32_t(c)) > std::abs(int32_t(o))) cell[t] = c;
        }
      }
      CurrentTraceHeader.SampleCount = line.SampleCount;
    }
    if (clipped)
      ShowWarning("warning - datavalues > 32767 found - clipping has been done - please decrase data scaling");
    if (incrementDiffers) ShowWarning("warning - timeincrement not equal for all lines");
    if (startDiffers)
      ShowWarning("warning - starttime not equal for all lines (correct 2D-lines e.g. using move starttime)");

    StartStatusReport();
    AddStatusLine("interpolate datavalues");
    // Columns of the raw cube that hold anything: lines leave most of them empty.
    std::vector<uint8_t> filled(size_t(nx + 1) * size_t(ny + 1), 0);
    for (int32_t i = 1; i <= nx; ++i)
      for (int32_t j = 1; j <= ny; ++j) {
        const int16_t* c = Raw.Column(i, j);
        filled[size_t(i) * size_t(ny + 1) + size_t(j)] = std::any_of(c + 1, c + nt + 1, [](int16_t x) { return x != 0; });
      }
    std::vector<double> sum(size_t(nt) + 1), weights(size_t(nt) + 1);
    SetProgressBar(nx, 1);
    for (int32_t i = 1; i <= nx; ++i) {
      ReplaceLastStatusLine("interpolation of line " + std::to_string(i) + " of " + std::to_string(nx) + " lines");
      SetProgressPosition(i);
      ProcessProgressEvents();
      if (Flags.CancelFlag) return cancelled();
      // Forms the weighted mean of the neighbouring traces for each sample separately, since a
      // zero sample counts as missing and adds no weight. Values 100 and 40 with weights 1 and 0.5
      // give 120 / 1.5 = 80.
      for (int32_t j = 1; j <= ny; ++j) {
        std::fill(sum.begin(), sum.end(), 0.0);
        std::fill(weights.begin(), weights.end(), 0.0);
        bool any = false;
        for (int32_t dx = -range.HalfX; dx <= range.HalfX; ++dx) {
          const int32_t c = i + dx;
          if (c < 1 || c > nx) continue;
          for (int32_t dy = -range.HalfY; dy <= range.HalfY; ++dy) {
            const int32_t r = j + dy;
            if (r < 1 || r > ny || !filled[size_t(c) * size_t(ny + 1) + size_t(r)]) continue;
            const double w = range.Weight(dx, dy);
            const int16_t* src = Raw.Column(c, r);
            for (int32_t t = 1; t <= nt; ++t)
              if (src[t] != 0) sum[size_t(t)] += w * src[t], weights[size_t(t)] += w;
            any = true;
          }
        }
        if (!any) continue;
        int16_t* out = Result.Cells.data() + Result.IndexOf(i, j, 0);
        for (int32_t t = 1; t <= nt; ++t) {
          if (weights[size_t(t)] <= 0) continue;
          bool ignored = false;
          const int16_t value = clampToSmallInt(sum[size_t(t)] / weights[size_t(t)], ignored);
          // The larger magnitude wins, which joins the two passes of type 2: 120 from pass 1 gives
          // way to -200 from pass 2. In a single pass the cell is still 0, so a non-zero mean is
          // simply stored.
          if (std::abs(int32_t(value)) > std::abs(int32_t(out[t]))) out[t] = value;
        }
      }
    }
    Raw.Touch();
    Result.Touch();
  }

  if (Request.Type == 2 && Request.MeanFilter) {
    std::vector<double> work;
    for (int32_t i = 1; i <= nx; ++i)
      for (int32_t j = 1; j <= ny; ++j) filterCubeTraceInTime(Result.Column(i, j), nt, std::max(0, Request.MeanFilterSize), work);
  }

  // The header of the line read last, turned into that of the 3D file.
  const float lineIncrement = Profile.TimeIncrement;
  // Must restart at 0, because the write loop counts the traces here and numbers them by it.
  Profile.NumberOfTraces = 0;
  Profile.NumberOfSamples = uint16_t(nt);
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  const std::string& target = Request.OutputDataFileName;
  // The records go to the scratch name; Commit comes only after writing and Close have succeeded.
  ScratchFile scratch(target);
  RecordFile out;
  if (!out.Open(scratch.Name(), recordSize, RecordFileMode::Create)) {
    ShowErrorAbort("error during assigning output file " + target);
    return releaseCube(Raw), releaseCube(Result);
  }
  bool failed = false;
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  // x runs fastest, so trace number is (j - 1) * nx + i: with nx = 21, column 3 of row 2 is trace
  // 24. The ensemble number is the row.
  for (int32_t j = 1; j <= ny && !failed; ++j)
    for (int32_t i = 1; i <= nx && !failed; ++i) {
      const int16_t* c = Result.Column(i, j);
      for (int32_t t = 1; t <= nt; ++t) TraceData[size_t(t)] = c[t];
      h.TraceNumber = ++Profile.NumberOfTraces;
      h.EnsembleNumber = j;
      h.SampleCount = nt;
      WriteTraceRecord(out, TraceData, h, nt, target, recordSize, failed);
    }
  ProfilePublication publication(target);
  if (!out.Close()) failed = true;
  if (failed || !scratch.Commit()) {
    Flags.TraceWriteError = true;
    return;
  }

  Profile.StartTime = 0;
  // The increment grows with the samples left out: f = 4 and 0.5 give 2, and 250 samples then span
  // 500.
  Profile.TimeIncrement = float(f) * lineIncrement;
  Profile.TimeRange = float(nt) * Profile.TimeIncrement;
  Profile.TraceIncrement = v.TimeSliceXRaster;
  Profile.LineIncrement = v.TimeSliceYRaster;
  Profile.ProfileDataType = 3;
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Profile.LineNumber = 0;
  Profile.StartX = v.TimeSliceXStart, Profile.EndX = v.TimeSliceXEnd;
  Profile.StartZ = Profile.EndZ = 0;
  UpdateProfileCoordinates(true);
  Profile.ProfileStart = v.TimeSliceXStart, Profile.ProfileEnd = v.TimeSliceXEnd;
  SetProfileDirectionRange(v.TimeSliceXStart, v.TimeSliceXEnd);
  Profile.LinePosition = v.TimeSliceYStart;
  // The end is the last raster row, not TimeSliceYEnd, which need not lie on the raster: start 0,
  // ny = 21 and raster 0.5 give 10.
  SetProfileConstantRange(v.TimeSliceYStart, v.TimeSliceYStart + double(ny - 1) * double(v.TimeSliceYRaster));
  Files.OutputDataFileName = target;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(target);
  Files.HeaderFileName = Files.OutputHeaderFileName;
  if (!publication.WriteHeader(PublishedCheck())) return;
  Error = false;
}

// Reads each header once and then sorts by exchange, swapping positions and names together so that
// they stay paired. A name whose header cannot be read keeps position 0 and is sorted as such.
// Profile is overwritten along the way.
void SortLinesByPosition(const std::string& Folder, std::vector<std::string>& Names) {
  std::vector<float> position(Names.size(), 0.0f);
  for (size_t k = 0; k < Names.size(); ++k)
    if (ReadLineHeader(Folder + "/" + Names[k])) position[k] = float(Profile.LinePosition);
  for (size_t j = 0; j + 1 < Names.size(); ++j)
    for (size_t k = j + 1; k < Names.size(); ++k)
      if (position[k] < position[j]) {
        std::swap(position[k], position[j]);
        std::swap(Names[k], Names[j]);
      }
}

// Reads the headers once for the common start and end, then copies the traces, padding each line
// with empty ones to that extent. The order of Request.Lines is taken as the order in space: line
// i is assumed to lie (i - 1) * LineIncrement from the first, whatever its own position says.
void JoinParallelLinesTo3DFile(const TGenerate3DRequest& Request, bool& Error) {
  Error = true;
  const std::vector<std::string>& lines = Request.Lines;
  const int32_t n = int32_t(lines.size());
  if (n == 0) return ShowErrorAbort("no 2D-lines choosen");
  double minStart = 1e20, maxEnd = -1e20;
  for (const std::string& name : lines) {
    if (!ReadLineHeader(name)) return;
    minStart = std::min(minStart, Profile.ProfileStart);
    maxEnd = std::max(maxEnd, Profile.ProfileEnd);
  }
  const std::string& target = Request.OutputDataFileName;
  if (!ConfirmOverwrite3DFile(target)) {
    Flags.CancelFlag = true;
    return;
  }
  ScratchFile scratch(target);
  RecordFile out;
  int32_t outFormat = 0, outSamples = 0, recordSize = 0;
  float refIncrement = 0, refTraceIncrement = 0;
  double refStart = 0;
  bool samplesDiffer = false, incrementDiffers = false, traceIncrementDiffers = false, startDiffers = false;
  bool failed = false;
  int32_t count = 0;
  TTraceRecordWithSamples last = CurrentTraceHeader;
  TLineTraces line;
  SetProgressBar(n, 1);
  for (int32_t i = 1; i <= n && !failed; ++i) {
    const std::string& name = lines[size_t(i - 1)];
    ReportProgress(i, 1, "load file no: " + std::to_string(i) + " of " + std::to_string(n), false);
    // A line that cannot be read would leave a gap no one is told about.
    if (!ReadLineHeader(name)) return;
    int32_t front = 0, back = 0;
    // Padding counts in traces: a line starting at 2 with a common start of 0 and increment 0.5
    // gets 4 empty traces in front. Without a positive increment no number can be formed and none
    // are added.
    if (Profile.TraceIncrement > 0) {
      front = RoundToInt((Profile.ProfileStart - minStart) / Profile.TraceIncrement);
      back = RoundToInt((maxEnd - Profile.ProfileEnd) / Profile.TraceIncrement);
    }
    if (i == 1) {
      outFormat = Profile.DataFormatCode, outSamples = Profile.NumberOfSamples;
      refIncrement = Profile.TimeIncrement, refTraceIncrement = Profile.TraceIncrement;
      refStart = Profile.StartTime;
      Profile.InputStartTime = refStart;
      TraceRecordSize(recordSize);
    } else {
      samplesDiffer |= Profile.NumberOfSamples != outSamples;
      incrementDiffers |= Profile.TimeIncrement != refIncrement;
      traceIncrementDiffers |= Profile.TraceIncrement != refTraceIncrement;
      startDiffers |= Profile.StartTime != refStart;
    }
    // Has to run before the profile gets the first line's layout below, as the records are
    // unpacked with this line's own sample count.
    if (!ReadLineTraces(name, line)) return;
    if (i == 1 && !out.Open(scratch.Name(), recordSize, RecordFileMode::Create)) {
      ShowErrorAbort("error during assigning output file " + target);
      return;
    }
    // Every record has the first line's layout, whatever this line's.
    Profile.DataFormatCode = outFormat;
    Profile.NumberOfSamples = uint16_t(outSamples);
    // Brings a trace to outSamples values, cutting longer ones and filling shorter ones with 0.
    // With (nullptr, 0) no sample is touched and an empty trace results, which carries the header
    // last stored in last.
    auto writeTrace = [&](const float* samples, int32_t available) {
      for (int32_t t = 1; t <= outSamples; ++t) TraceData[size_t(t)] = t <= available ? samples[t - 1] : 0.0f;
      last.EnsembleNumber = i;
      WriteTraceRecord(out, TraceData, last, outSamples, target, recordSize, failed);
      if (!failed) ++count;
    };
    for (int32_t k = 0; k < front && !failed; ++k) writeTrace(nullptr, 0);
    for (int32_t k = 0; k < line.Count() && !failed; ++k) {
      static_cast<TTraceHeaderRecord&>(last) = line.Headers[size_t(k)];
      writeTrace(line.Trace(k), line.SampleCount);
    }
    for (int32_t k = 0; k < back && !failed; ++k) writeTrace(nullptr, 0);
  }
  ProfilePublication publication(target);
  if (!out.Close()) failed = true;
  if (failed || !scratch.Commit()) {
    Flags.TraceWriteError = true;
    return;
  }

  // Profile still describes the last line with a changed layout, so the first header is read again
  // as the base of the 3D header. The assignments to Profile below must follow it or they would be
  // lost.
  ReadLineHeader(lines[0]);
  Profile.NumberOfTraces = count;
  Files.OutputDataFileName = target;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(target);
  Files.HeaderFileName = Files.OutputHeaderFileName;
  Profile.LineIncrement = Request.LineIncrement;
  UpdateProfileCoordinates(true);
  Profile.ProfileStart = minStart, Profile.ProfileEnd = maxEnd;
  Profile.ProfileDataType = 3;
  SetProfileDirectionRange(minStart, maxEnd);
  // n lines have n - 1 gaps: five lines at increment 0.5 from position 10 end at 12.
  SetProfileConstantRange(Profile.LinePosition, Profile.LinePosition + double(n - 1) * Request.LineIncrement);
  if (!publication.WriteHeader(PublishedCheck())) return;

  if (incrementDiffers && samplesDiffer) ShowWarning("warning - timeincrement and samples not equal for all lines");
  else if (incrementDiffers) ShowWarning("warning - timeincrement not equal for all lines");
  else if (samplesDiffer) ShowWarning("warning - number of samples not equal for all lines");
  if (traceIncrementDiffers) ShowWarning("warning - traceincrement not equal for all lines");
  if (startDiffers)
    ShowWarning("warning - starttime not equal for all lines -  (correct 2D-lines e.g. using move starttime)");
  Error = false;
}

// The output name is entered in Cube3DFileNames before the work and cleared again if it fails, so
// a failed run leaves no name behind. A type other than 0, 1 or 2 does nothing more and returns
// with Error false. Joined may be null and is filled for type 0 only.
void RunGenerate3DFile(const TGenerate3DRequest& Request, bool UpdateTraceHeaderCoordinates, bool& Error,
                       std::vector<std::string>* Joined) {
  Volume3DState& v = Volume3D;
  Error = false;
  v.OverlaySecond3DFile = false;
  if (Request.Type == 1 || Request.Type == 2) {
    v.Cube3DFileNames[1] = Request.OutputDataFileName;
    Files.OutputDataFileName = Request.OutputDataFileName;
    StartStatusReport();
    AddStatusLine("generating 3D-file");
    // Cube3DData3 serves as the raw cube and is released afterwards, whether the run succeeded or
    // not.
    Generate3DFileFromLines(Request, v.Cube3DData, v.Cube3DData3, Error);
    releaseCube(v.Cube3DData3);
    if (Error) {
      v.Cube3DFileNames[1].clear();
      return;
    }
  } else if (Request.Type == 0) {
    if (Request.LineIncrement == 0) {
      ShowErrorAbort("line increment = 0");
      Error = true;
      return;
    }
    v.Cube3DFileNames[1] = Request.OutputDataFileName;
    StartStatusReport();
    AddStatusLine("generating 3D-file");
    JoinParallelLinesTo3DFile(Request, Error);
    if (Error) {
      v.Cube3DFileNames[1].clear();
      return;
    }
    // Relies on Profile as the join left it: the common start and the first line's position, so
    // with position 10 and increment 0.5 the third entry shows 11.
    if (Joined) {
      Joined->clear();
      for (size_t i = 0; i < Request.Lines.size(); ++i)
        Joined->push_back(fs::path(FromStoredName(Request.Lines[i])).filename().string() +
                          " / profiledir.-start:" + FormatGeneral(Profile.ProfileStart, 7) + " / profile-const.:" +
                          FormatGeneral(Profile.LinePosition + double(i) * Request.LineIncrement, 7));
    }
  } else {
    return;
  }
  // Works on the finished file, so it must stay behind the generation.
  if (UpdateTraceHeaderCoordinates) {
    bool failed = false;
    ApplyTraceHeaderCoordinateOperation(Request.OutputDataFileName, "fileheader 3D", failed);
  }
}
