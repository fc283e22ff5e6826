/*
 * Sorts the traces of a set of 2D lines into x/y rasters, one raster per time window, and stores
 * each raster as an interpolated profile with x along the traces and y along the samples.
 * RunTimeSliceGenerator checks the shared settings, derives the windows, reads the lines to fill
 * the rasters together, then interpolates, names and writes slice after slice. It works through
 * the globals Profile, Files, Flags and TraceData: loading a line's header changes Profile, so the
 * sample windows are worked out anew per line. A cancel travels in Flags.CancelFlag, and Error
 * stays true until the last slice is reached.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sys/mman.h>

#include "volume3d/data/TimeSliceGenerator.h"
#include "core/AxisCaptions.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProfileConsistency.h"
#include "core/ReplacingFile.h"
#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "state/Volume3DState.h"
#include "volume3d/data/CubeLoader.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"
#include "volume3d/data/TimeSliceValues.h"

std::string TimeSliceReportFileName() { return Dirs.ProjectDirectory + "/TIMESLIC.REP"; }

// One power of ten per decade of T, so that for T from 0.01 up to 1000 the product T * factor lies
// between 1000 and 10000: T = 50 gives 100 and so 5000, T = 0.5 gives 10000 and so 5000 too.
float TimeSliceNameFactor(double T) {
  if (T < 0.01) return 1000000;
  if (T < 0.1) return 100000;
  if (T < 1) return 10000;
  if (T < 10) return 1000;
  if (T < 100) return 100;
  if (T < 1000) return 10;
  return 1;
}

namespace {

// Sample window a..b (from 1) of a slice in the current line.
void sampleWindow(double start, double end, int32_t& a, int32_t& b) {
  const double dt = Profile.TimeIncrement;
  const int32_t n = Profile.NumberOfSamples;
  // The callers have refused a time increment of 0 or less, so the division holds. With StartTime
  // 0 and dt 0.5 a slice from 10 to 20 becomes the samples 20..40.
  const double fa = RoundHalfEven((start - Profile.StartTime) / dt), fb = RoundHalfEven((end - Profile.StartTime) / dt);
  // The limits are tested as doubles and the cast comes last, because a time far outside the line
  // would not fit an int32_t. A slice wholly before or after the line ends up on its first or last
  // sample.
  a = fa < 1 ? 1 : fa >= n ? n : int32_t(fa);
  b = fb >= n ? n : fb < 1 ? 1 : int32_t(fb);
  if (a >= n) a = n;
  // Keeps a <= b, which the averages rely on when they divide by b - a + 1.
  if (b < a) a = b;
}

// A zeroed block on large pages where the system gives them, mapped in at
// once: the slice rasters are updated at scattered places, and faulting in
// and looking up small pages one by one cost more than all the summing.
class ZeroedFloats {
 public:
  explicit ZeroedFloats(size_t count) : bytes_(count * sizeof(float)) {
    constexpr size_t kLarge = size_t(2) << 20;
    // Blocks from 1 MB upwards are mapped; smaller ones gain nothing from a large page and go to
    // the vector below.
    if (bytes_ >= kLarge / 2) {
      // One large page more than needed leaves room to move the start up to a 2 MB boundary.
      mappedBytes_ = bytes_ + kLarge;
      void* m = ::mmap(nullptr, mappedBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (m != MAP_FAILED) {
        mapped_ = m;
        // Rounds the address up to the next multiple of 2 MB, for example 0x10001000 to
        // 0x10200000. The start moves by less than kLarge, so bytes_ still fit behind it.
        auto* start = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(m) + kLarge - 1) & ~(kLarge - 1));
#ifdef MADV_HUGEPAGE
        ::madvise(start, bytes_, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
        ::madvise(start, bytes_, MADV_POPULATE_WRITE);
#endif
        // Anonymous pages read as zero bytes, which is 0.0f in every cell. The advice calls may
        // fail without harm: the pages are then faulted in as they are touched.
        data_ = reinterpret_cast<float*>(start);
      }
    }
    // Reached for small blocks and when the mapping was refused.
    if (!data_) {
      fallback_.assign(count, 0.0f);
      data_ = fallback_.data();
    }
  }
  ~ZeroedFloats() {
    // Unmapping takes the address and length mmap was given, not the aligned start in data_.
    if (mapped_) ::munmap(mapped_, mappedBytes_);
  }
  // The destructor unmaps the block, so a copy would release the same pages a second time.
  ZeroedFloats(const ZeroedFloats&) = delete;
  ZeroedFloats& operator=(const ZeroedFloats&) = delete;
  float* Data() { return data_; }

 private:
  size_t bytes_, mappedBytes_ = 0;
  void* mapped_ = nullptr;
  float* data_ = nullptr;
  std::vector<float> fallback_;
};

// The run's report takes the place of the earlier one once the slices are
// written; a run that stops before them leaves the earlier report.
class ReportFile {
 public:
  explicit ReportFile(const std::string& name) { out_.Open(name); }
  void Line(const std::string& text) { out_.WriteLine(Utf8ToCp1252(text)); }
  void Finish() { out_.Finish(); }

 private:
  ReplacingFile out_;
};

}  // namespace

void RunTimeSliceGenerator(TTimeSliceRun& Run, bool& Error) {
  Volume3DState& v = Volume3D;
  // Set before the checks so that each early return counts as a stopped run.
  Error = true;
  v.TimeSliceNoFilesStop = false;
  Run.Tracks.clear();
  Run.Written.clear();
  if (Run.Lines.empty()) {
    ShowErrorOk("no files loaded");
    v.TimeSliceNoFilesStop = true;
    return;
  }
  // Works on a copy, so cutting the list to the maximum leaves the caller's Run.Lines as they are.
  std::vector<std::string> lines = Run.Lines;
  if (int32_t(lines.size()) > kMaxTimeSliceLines) {
    ShowWarning("max. number of files is restricted to " + std::to_string(kMaxTimeSliceLines));
    lines.resize(kMaxTimeSliceLines);
  }
  // Start must lie strictly below end, since the track scales further down divide by both extents.
  if (v.TimeSliceXStart >= v.TimeSliceXEnd || v.TimeSliceYStart >= v.TimeSliceYEnd)
    return ShowErrorOk("error for defining the xy-range of the timeslices");
  if (v.TimeSliceTimeBegin > v.TimeSliceTimeEnd || v.TimeSliceCount < 1)
    return ShowErrorOk("error for defining the time-range of the timeslices");
  if (v.TimeSliceXRaster <= 0 || v.TimeSliceYRaster <= 0)
    return ShowErrorOk("error for defining the rasterincrement in x- or y-direction");
  // These are steps, and the raster has one point more: 0 to 10 with an increment of 0.5 gives 20
  // steps and 21 points. The size limit is tested in double, before the cast to int32_t.
  const double spanX = std::fabs(RoundHalfEven((v.TimeSliceXEnd - v.TimeSliceXStart) / v.TimeSliceXRaster));
  const double spanY = std::fabs(RoundHalfEven((v.TimeSliceYEnd - v.TimeSliceYStart) / v.TimeSliceYRaster));
  if (spanX + 1 > kMaxTimeSliceRasterPoints || spanY + 1 > kMaxTimeSliceRasterPoints)
    return ShowErrorOk("max. size of the raster field reached (65000*65000)- please decrease xy-range or increase "
                       "xy-rasterincrements");
  const int32_t nx = int32_t(spanX) + 1, ny = int32_t(spanY) + 1;

  // Slice spacing and count; "no summing" snaps the window to samples.
  int32_t count = v.TimeSliceCount;
  double s = 0;
  // In this mode TimeSliceCount is the distance between slices in samples, not their number. With
  // dt 0.5, times 10 to 20 and a count of 4 the spacing s is 2, and round(10 / 2) + 1 = 6 slices
  // lie at 10, 12 and so on up to 20.
  if (v.TimeSliceSumming == 3) {
    if (!ReadLineHeader(lines[0])) return;
    const double dt = Profile.TimeIncrement;
    if (dt <= 0) return ShowErrorAbort("timeincrement <= 0 for file " + lines[0]);
    // The snapped times are written back to the shared settings, so the caller sees them changed.
    // They follow the increment of the first line.
    v.TimeSliceTimeBegin = float(RoundHalfEven(v.TimeSliceTimeBegin / dt) * dt);
    v.TimeSliceTimeEnd = float(RoundHalfEven(v.TimeSliceTimeEnd / dt) * dt);
    s = dt * double(v.TimeSliceCount);
    if (s > 0) count = RoundToInt((double(v.TimeSliceTimeEnd) - double(v.TimeSliceTimeBegin)) / s) + 1;
  } else {
    // Here the time range is split into equal parts: 10 to 20 with a count of 4 gives windows 2.5
    // long.
    s = std::fabs(double(v.TimeSliceTimeBegin) - double(v.TimeSliceTimeEnd)) / double(v.TimeSliceCount);
  }
  if (!Run.Create) count = 1;

  // All rasters of the run at once, so each line is read once.
  const uint64_t need = uint64_t(count) * uint64_t(nx) * uint64_t(ny) * sizeof(float);
  if (need > Cube3DMemoryLimit() &&
      !AskYesNo("needed memory of " + std::to_string(need / 1048576) +
                " Mbyte exceeds 80 % of physical memory - do you want to proceed nevertheless?")) {
    // Declining counts as a cancel, with Error still true.
    Flags.CancelFlag = true;
    return;
  }
  const size_t cellCount = size_t(nx) * size_t(ny);
  ZeroedFloats rasters(size_t(count) * cellCount);
  std::vector<double> starts(static_cast<size_t>(count)), ends(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    starts[size_t(i)] = double(i) * s + v.TimeSliceTimeBegin;
    // Without summing a slice is one sample, so its window has no length.
    ends[size_t(i)] = v.TimeSliceSumming == 3 ? starts[size_t(i)] : starts[size_t(i)] + s;
  }
  const TRasterInterpolation range = RasterInterpolationFromSettings();
  // Each slice puts its own class ranges into Profile; these are put back after the slice loop.
  const auto savedPairs = Profile.TimeSliceClassRanges;
  const bool absolute = v.TimeSliceSumming == 0 || v.TimeSliceSumming == 1;
  v.TimeSliceAxis1 = "X", v.TimeSliceAxis2 = "Y";

  ReportFile report(TimeSliceReportFileName());
  report.Line("report output on " + Dirs.ProjectDirectory + "/TIMESLIC.REP");
  report.Line("timeslice calculation based on the following files: ");
  for (const std::string& name : lines) report.Line(std::filesystem::path(FromStoredName(name)).filename().string());

  // Reading: every line in one read, and every slice's value of a trace from
  // one pass over its samples. It is the first slice's part of the run: the
  // bar counts the slices from here.
  SetProgressBar(count, 1);
  StartStatusReport();
  AddStatusLine("reading datavalues from 2D-lines");
  // Pixels of the track image per unit of x; the next line does the same for y.
  const double px = Run.ImageWidth / (v.TimeSliceXEnd - v.TimeSliceXStart);
  const double py = Run.ImageHeight / (v.TimeSliceYEnd - v.TimeSliceYStart);
  TTimeSliceWindows windows;
  windows.Mode = v.TimeSliceSumming;
  windows.A.resize(size_t(count)), windows.B.resize(size_t(count));
  std::vector<uint8_t> block;
  std::vector<const uint8_t*> inside;
  std::vector<size_t> cells;
  std::vector<float> values;
  for (size_t l = 0; l < lines.size(); ++l) {
    const std::string& name = lines[l];
    if (!ReadLineHeader(name)) return;
    if (Profile.TimeIncrement <= 0) return ShowErrorAbort("timeincrement <= 0 for file " + name);
    // A window needs a sample to start at.
    if (Profile.NumberOfSamples < 1) return ShowErrorAbort("number of samples = 0 for file " + name);
    // Lines may differ in start time, increment and length, so the same times fall on other
    // samples in each of them.
    for (int32_t i = 0; i < count; ++i)
      sampleWindow(starts[size_t(i)], ends[size_t(i)], windows.A[size_t(i)], windows.B[size_t(i)]);
    int64_t records = 0;
    if (!ReadLineRecords(name, block, records)) return;
    int32_t recordSize = 0;
    TraceRecordSize(recordSize);
    const int32_t code = Profile.DataFormatCode;
    const TLineTrack along = CurrentLineTrack("X", "Y");
    const bool headers = TraceXYNeedsHeader();
    auto& track = Run.Tracks.emplace_back();
    inside.clear();
    cells.clear();
    for (int64_t k = 0; k < records; ++k) {
      const uint8_t* record = block.data() + size_t(k) * size_t(recordSize);
      // The header is unpacked just for lines whose trace positions depend on it; otherwise the
      // position follows from the track and the trace index.
      if (headers) UnpackStoredTraceHeader(record, code, CurrentTraceHeader);
      double x = 0, y = 0;
      TraceXYOnTrack(along, int32_t(k), x, y);
      int32_t ix = 0, iy = 0;
      // A trace outside the raster adds neither a value nor a point to the track.
      if (!RasterCellOf(x, y, nx, ny, ix, iy)) continue;
      inside.push_back(record);
      // Cells are numbered column by column from 0: with ny = 21 the cell ix = 2, iy = 3 is 1 * 21
      // + 2 = 23. Interpolation later reads the raster in the same order.
      cells.push_back(size_t(ix - 1) * size_t(ny) + size_t(iy - 1));
      track.emplace_back(RoundToInt((x - v.TimeSliceXStart) * px), RoundToInt((y - v.TimeSliceYStart) * py));
    }
    const int32_t offset = TraceHeaderBytesFor(code);
    // The size of a record with one sample, less its header, is the number of bytes per sample.
    TimeSliceValuesOfRecords(inside, offset, TraceRecordSizeFor(code, 1) - offset, windows, values);
    // In trace order: a cell met twice takes the mean of its two values. The
    // slices of a cell lie side by side, so a trace touches one place.
    const float* value = values.data();
    // The values come trace by trace with count values each, in the order of inside and cells, so
    // one running pointer serves both loops.
    for (size_t j = 0; j < inside.size(); ++j) {
      float* cell = rasters.Data() + cells[j] * size_t(count);
      // Zero marks an empty cell. Further visits weigh more than earlier ones: 4, 8 and 2 give 4,
      // then 6, then 4.
      for (int32_t i = 0; i < count; ++i, ++value) cell[i] = cell[i] == 0 ? *value : (cell[i] + *value) / 2;
    }
    // The trace buffers as reading the line record by record leaves them.
    if (records > 0)
      UnpackTraceRecord(block.data() + size_t(records - 1) * size_t(recordSize), TraceData, Profile.NumberOfSamples);
    ProcessProgressEvents();
    // Leaves before the report is finished, so the earlier report stays in place.
    if (Flags.CancelFlag) return;
  }

  std::set<std::string> ownNames;
  std::set<std::string>& names = Run.BatchNames ? *Run.BatchNames : ownNames;
  // The slices' rasters taken out of the cells eight at a time.
  constexpr int32_t kSliceBatch = 8;
  std::vector<float> batch;
  int32_t batchFirst = -1;
  // Gives slice i, counted from 0, as one contiguous raster. The rasters hold the slices of a cell
  // side by side, so one pass over the cells copies out up to eight of them: 20 slices are fetched
  // at 0, 8 and 16, the last time four. It expects i to rise, and a pointer it gave is good until
  // the next fetch.
  auto sliceRaster = [&](int32_t i) -> const float* {
    if (batchFirst < 0 || i >= batchFirst + kSliceBatch) {
      batchFirst = i;
      const int32_t n = std::min(kSliceBatch, count - i);
      batch.resize(size_t(n) * cellCount);
      for (size_t c = 0; c < cellCount; ++c) {
        const float* cell = rasters.Data() + c * size_t(count) + size_t(i);
        for (int32_t q = 0; q < n; ++q) batch[size_t(q) * cellCount + c] = cell[q];
      }
    }
    return batch.data() + size_t(i - batchFirst) * cellCount;
  };
  std::vector<double> result;
  const TTraceRecordWithSamples lastTrace = CurrentTraceHeader;
  // The header of the last line read is the pattern for the slices. Each slice starts from it
  // again, so what one slice changes in Profile does not carry over to the next.
  const ProfileState lineHeader = Profile;
  for (int32_t i = 1; i <= count; ++i) {
    StartStatusReport();
    AddStatusLine("calculate timeslice nr. " + std::to_string(i) + " of " + std::to_string(count));
    const double start = starts[size_t(i - 1)], end = ends[size_t(i - 1)];
    if (Run.Create) {
      Profile = lineHeader;
      // Taken while Profile still describes the line; the next statements replace its sample count
      // and increment by those of the slice.
      const float factor = TimeSliceNameFactor(double(Profile.NumberOfSamples) * Profile.TimeIncrement);
      // The raster limit of 65000 keeps ny within 16 bits.
      Profile.NumberOfSamples = uint16_t(ny);
      Profile.NumberOfTraces = nx;
      Profile.StartTime = v.TimeSliceYStart;
      Profile.TimeRange = float(v.TimeSliceYEnd - v.TimeSliceYStart);
      Profile.TimeIncrement = v.TimeSliceYRaster;
      Profile.TraceIncrement = v.TimeSliceXRaster;
      Profile.DataContent = "timeslice";
      Profile.ProfileDataType = 4;
      Profile.ProfileDirectionAxis = "X";
      Profile.ProfileConstantAxis = "Z";
      Profile.StartX = v.TimeSliceXStart, Profile.EndX = v.TimeSliceXEnd;
      Profile.StartY = Profile.EndY = 0;
      Profile.StartZ = start, Profile.EndZ = end;
      Profile.LineNumber = v.TimeSliceFileNumber;
      Profile.TimeDimension = Profile.DistanceDimension;
      // The lines' captions say distance and time; a slice's axes are x and y.
      SetDistanceAxisCaption();
      SetTimeAxisCaption();
      // Classes 2 to 15 are bands in a row, the first and last class stay empty. For absolute
      // values they run from 0..142 to 1846..1988; otherwise from -1995..-1710 to 1710..1995, with
      // 0 as the border between classes 8 and 9.
      for (int32_t q = 1; q <= 16; ++q) {
        auto& pair = Profile.TimeSliceClassRanges[size_t(q - 1)];
        if (q == 1 || q == 16) pair = {0, 0};
        else if (absolute) pair = {int16_t(142 * q - 284), int16_t(142 * q - 142)};
        else pair = {int16_t(285 * q - 2565), int16_t(285 * q - 2280)};
      }
      Profile.FileNameFactor = factor;
      const bool named = MakeNewProcDataNames(true, factor);
      Profile.FileNameFactor = 1;
      if (!named) break;
      const std::string target = Files.NewProcessedDataFileName;
      // Two slices of one run under one name would leave only the last.
      if (!names.insert(UpperCaseAscii(target)).second) {
        ShowErrorAbort("the naming gives slice " + std::to_string(i) + " the name of an earlier slice (" + target +
                       ") - please choose another way of naming the slices");
        break;
      }
      AddStatusLine("storing timeslice under " + target);
      Files.OutputDataFileName = target;
      Files.OutputHeaderFileName = Files.NewProcessedHeaderFileName;
      AddStatusLine("interpolate datavalues");
      InterpolateRasterSlice(sliceRaster(i - 1), nx, ny, range.HalfX, range.HalfY, range.Square, result);
      int32_t recordSize = 0;
      TraceRecordSize(recordSize);
      // The data go to the scratch name and take the target's place at Commit, so a failed or
      // cancelled slice does not leave half a file under the target name.
      ScratchFile scratch(target);
      RecordFile out;
      bool failed = !out.Open(scratch.Name(), recordSize, RecordFileMode::Create);
      if (failed) ShowErrorAbort("error during assigning output file " + target);
      // Fields not set in the loop keep the values of the last trace read.
      TTraceRecordWithSamples h = lastTrace;
      for (int32_t H = 1; H <= nx && !failed; ++H) {
        if (H % 10 == 0) {
          ReplaceLastStatusLine("interpolation of line " + std::to_string(H) + " of " + std::to_string(nx) + " lines");
          ProcessProgressEvents();
          if (Flags.CancelFlag) failed = true;
        }
        const double* column = result.data() + size_t(H - 1) * size_t(ny);
        // TraceData counts its samples from 1, the interpolated column from 0. Values are stored
        // as whole numbers.
        for (int32_t j = 1; j <= ny; ++j) TraceData[size_t(j)] = float(RoundHalfEven(column[j - 1]));
        h.TraceNumber = H, h.SampleCount = ny, h.FieldRecordNumber = 1, h.EnsembleNumber = H;
        h.TimeDelay = float(v.TimeSliceYStart);
        h.Distance = v.TimeSliceXStart + double(H - 1) * v.TimeSliceXRaster;
        h.ShotX = h.ShotY = h.ShotZ = h.ReceiverX = h.ReceiverY = h.ReceiverZ = 0;
        h.CMPNumber = h.ShotNumber = h.ReceiverNumber = 0, h.Marker = 0, h.TraceTime = 0;
        h.TraceGain = 0, h.TimeCollect = 0, h.ExtraValue = 0, h.ScanDirection = 0;
        WriteTraceRecord(out, TraceData, h, ny, target, recordSize, failed);
      }
      ProfilePublication publication(target);
      // Closed before Commit, and a failing close counts as a failed slice, since buffered data
      // may first meet an error there.
      if (out.IsOpen() && !out.Close()) failed = true;
      if (failed || !scratch.Commit()) {
        Flags.CancelFlag = true;
        break;
      }
      // A slice's ends are those of its raster, not of a line of traces.
      if (!publication.WriteHeader(PublishedCheck(false))) {
        Flags.CancelFlag = true;
        break;
      }
      Files.DataFileNames[1] = target;
      Run.Written.push_back(target);
    }
    report.Line(std::to_string(i) + ". timeslice: " + Files.NewProcessedDataFileName);
    report.Line("time range: " + FormatGeneral(start, 7) + " - " + FormatGeneral(end, 7) + " [" +
                Profile.TimeDimension + "]");
    ReportProgress(i, 1, "calculate timeslice nr. " + std::to_string(i), false);
    // Cleared at the last slice, before the cancel test, so a cancel that arrives once everything
    // is written does not turn the run into a failure.
    if (i == count) Error = false;
    if (Flags.CancelFlag) break;
  }
  // Also reached when the loop was left early, so the report then lists the slices done so far.
  report.Finish();
  Profile.TimeSliceClassRanges = savedPairs;
}
