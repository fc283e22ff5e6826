/*
 * Rewrites the headers of a trace file record by record, or walks through them without changing
 * them; the table import and the marker list are built on these two passes. Both take sample
 * count, format code and trace count from the current profile, so ReadProfileHeaderOf must have
 * succeeded for the same data file first. A caller fills the position tables, the rewriting pass
 * stores them, and the gap interpolation can then use the flags left in the trace numbers.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "core/GeometryInputFrame.h"
#include "core/CommentMarkerService.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/PositionInterpolationService.h"
#include "core/ProjectFolders.h"
#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

// Records are moved in runs of about this many bytes.
constexpr int64_t kRunBytes = 4 << 20;

// At least one record is moved per run, even when a single record is larger than a run; a size of
// 0 or less counts as 1 so the division holds. Records of 2204 bytes give 4194304 / 2204 = 1903
// per run.
int64_t RecordsPerRun(int64_t recordSize) { return std::max<int64_t>(1, kRunBytes / std::max<int64_t>(recordSize, 1)); }

// The buffer holds a full run or the whole file, whichever is smaller, but has room for one record
// even with no traces: 100 records of 2000 bytes need 200000 bytes, not a run of 2097 records.
size_t RunBufferBytes(int64_t perRun, int64_t count, int64_t recordSize) {
  return size_t(std::max<int64_t>(std::min(perRun, std::max<int64_t>(count, 1)) * recordSize, 0));
}

int64_t TraceCount() { return std::max<int32_t>(Profile.NumberOfTraces, 0); }

bool OpenProfileForReading(RecordFile& input, const std::string& name, int64_t size) {
  if (!input.Open(name, size, RecordFileMode::Read)) {
    ShowErrorAbort("error during opening input data file " + name);
    return false;
  }
  return CheckTraceFileLength(input, TraceCount(), name);
}

void TellWriteFailure(const RecordFile& output) {
  Flags.TraceWriteError = true;
  ShowWriteFailure(output.IoResult);
}

// The trace writer's free-space check, once per run of records.
bool EnoughSpaceFor(const std::string& name, int64_t bytes) {
  if (!CheckDiskSpaceOn() || name.empty()) return true;
  const char first = name[0];
  Flags.DiskDriveNumber = uint8_t(std::toupper(static_cast<unsigned char>(first)) - 64);
  const std::optional<uint64_t> free = CurrentSystemInfo().freeSpace(DiskPathForWriting(name).parent_path());
  // Free space that cannot be determined does not stop the run; space exactly equal to the bytes
  // needed already counts as too little.
  if (free && uint64_t(bytes) >= *free) {
    ShowErrorAbort(std::string("not enough space on disk ") + first + " available - please check");
    return false;
  }
  return true;
}

TTraceHeaderRecord UnpackCleared(const uint8_t* record, int32_t code) {
  TTraceHeaderRecord h{};
  UnpackStoredTraceHeader(record, code, h);
  return h;
}

}  // namespace

// Each table has one entry more than there are traces, so the trace number is the index and entry
// 0 stays unused.
bool TracePositionTables::Allocate(int32_t Traces) {
  Count = std::max<int32_t>(Traces, 0);
  const size_t n = size_t(Count) + 1;
  try {
    for (std::vector<double>* t :
         {&Distance, &ShotX, &ShotY, &ReceiverX, &ReceiverY, &ShotZ, &ReceiverZ, &TimeCollect})
      t->assign(n, kUnsetPosition);
    MarkerRequest.assign(n, 0);
  } catch (const std::bad_alloc&) {
    *this = TracePositionTables{};
    // The tables are already reset to empty at this point, so Count is 0 and Holds refuses every
    // trace, even if some tables had been allocated.
    ShowErrorAbort("not enough memory");
    return false;
  }
  return true;
}

bool TracePositionTables::AnyMarkerRequest() const {
  return std::find(MarkerRequest.begin(), MarkerRequest.end(), uint8_t(1)) != MarkerRequest.end();
}

// Receivers, heights or times alone do not count as a position; a coordinate of 0 does, since it
// differs from the unset mark.
bool TracePositionTables::AnyPosition() const {
  for (const std::vector<double>* table : {&Distance, &ShotX, &ShotY})
    if (std::any_of(table->begin(), table->end(), IsSetPosition)) return true;
  return false;
}

bool RefuseGpsFileWithoutPosition(const std::string& GpsFileName) {
  ShowErrorAbort("no gps position found within GPS ASCII-file " + GpsFileName);
  return false;
}

void UnusedLines::Report(const std::string& FileName) const {
  if (lines_.empty()) return;
  constexpr size_t kListed = 10;
  std::string list;
  for (size_t k = 0; k < std::min(lines_.size(), kListed); ++k) list += (k ? ", " : "") + FormatInt(lines_[k]);
  if (lines_.size() > kListed) list += " and " + FormatInt(int64_t(lines_.size() - kListed)) + " more";
  ShowWarning(caption_ + " " + ShownName(FileName) + ": " + (lines_.size() == 1 ? "line " : "lines ") + list +
              " not used - a number is missing or cannot be read");
}

bool ReadProfileHeaderOf(const std::string& DataFileName) {
  Files.HeaderFileName = HeaderFileNameFromDataName(DataFileName);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
  return !Flags.ParameterFileReadError;
}

bool GpsMarkerUpdateOn() { return GlobalSettings.CommentMarkerUpdateGPSSetting == 1; }

int16_t GpsCommentMarkerCode() {
  std::string text = "gps";
  int32_t code = 0;
  CurrentCommentMarkerService().AppendCommentMarkers(text, code, "");
  return int16_t(code);
}

// Works in runs: read, change each header in the buffer, write the run to the scratch file.
// Nothing reaches the trace file before Commit, so each earlier return leaves it untouched.
bool RewriteProfileTraceHeaders(const std::string& DataFileName,
                                const std::function<void(int32_t, TTraceHeaderRecord&)>& Change,
                                const std::function<bool()>& Begin) {
  Flags.TraceWriteError = false;
  const int32_t code = Profile.DataFormatCode;
  const int64_t size = TraceRecordSizeFor(code, Profile.NumberOfSamples);
  const int64_t count = TraceCount();
  RecordFile input;
  if (!OpenProfileForReading(input, DataFileName, size)) return false;
  ScratchFile scratch(DataFileName);
  RecordFile output;
  if (!output.Open(scratch.Name(), size, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening output data file " + ShownName(scratch.Target().string()));
    return false;
  }
  if (Begin && !Begin()) return false;

  const int64_t perRun = RecordsPerRun(size);
  std::vector<uint8_t> run(RunBufferBytes(perRun, count, size));
  for (int64_t first = 0; first < count; first += perRun) {
    const int64_t n = std::min(perRun, count - first);
    if (!input.ReadAt(first * size, run.data(), n * size)) {
      ShowErrorAbort("error during reading input data file " + DataFileName);
      return false;
    }
    for (int64_t k = 0; k < n; ++k) {
      uint8_t* record = run.data() + k * size;
      TTraceHeaderRecord h = UnpackCleared(record, code);
      Change(int32_t(first + k + 1), h);
      // The header is packed back into the buffer bytes it came from, which leaves the samples of
      // the record as read.
      PackStoredTraceHeaderFields(h, code, record);
    }
    // Earlier runs already occupy their space, so just this run's bytes are compared with what is
    // free now.
    if (!EnoughSpaceFor(scratch.Name(), n * size)) {
      Flags.TraceWriteError = true;
      return false;
    }
    if (!output.WriteBlock(run.data(), n * size)) {
      TellWriteFailure(output);
      return false;
    }
  }
  // The input must be closed before Commit, which renames the scratch file over it; Windows can
  // refuse to replace a file that is still open.
  input.Close();
  // A write error can surface as late as closing, so this result decides whether the scratch file
  // may replace the profile.
  if (!output.Close()) {
    TellWriteFailure(output);
    return false;
  }
  if (!scratch.Commit()) {
    Flags.TraceWriteError = true;
    ShowErrorOk("error during writing data");
    return false;
  }
  return true;
}

// Visit may already have seen many traces when a later read fails, so what a caller gathered is
// incomplete when the result is False.
bool ScanProfileTraceHeaders(const std::string& DataFileName,
                             const std::function<void(int32_t, const TTraceHeaderRecord&)>& Visit) {
  const int32_t code = Profile.DataFormatCode;
  const int64_t size = TraceRecordSizeFor(code, Profile.NumberOfSamples);
  const int64_t count = TraceCount();
  RecordFile input;
  if (!OpenProfileForReading(input, DataFileName, size)) return false;
  // Only the header bytes of each record are needed.
  const int64_t headerBytes = std::min<int64_t>(TraceHeaderBytesFor(code), size);
  const int64_t perRun = RecordsPerRun(size);
  std::vector<uint8_t> header(size_t(std::max<int64_t>(headerBytes, 0)), 0), run;
  for (int64_t first = 0; first < count; first += perRun) {
    const int64_t n = std::min(perRun, count - first);
    // Long records are read header by header to skip their samples, short ones in whole runs to
    // save reads. With a 200-byte header, 1000-byte records take the first way and 800-byte
    // records the second.
    if (size > 4 * headerBytes) {
      for (int64_t k = 0; k < n; ++k) {
        if (!input.ReadAt((first + k) * size, header.data(), headerBytes)) {
          ShowErrorAbort("error during reading input data file " + DataFileName);
          return false;
        }
        Visit(int32_t(first + k + 1), UnpackCleared(header.data(), code));
      }
      continue;
    }
    if (run.empty()) run.resize(RunBufferBytes(perRun, count, size));
    if (!input.ReadAt(first * size, run.data(), n * size)) {
      ShowErrorAbort("error during reading input data file " + DataFileName);
      return false;
    }
    for (int64_t k = 0; k < n; ++k) Visit(int32_t(first + k + 1), UnpackCleared(run.data() + k * size, code));
  }
  return true;
}

void WritePositionTables(bool& Failed, const std::string& DataFileName, const TracePositionTables& Tables,
                         bool GapInterpolation) {
  Failed = true;
  const bool markers = GpsMarkerUpdateOn();
  int16_t gpsCode = 0;
  // Runs once before the first record, so the marker code is ready for all traces, and the comment
  // service is not called when no marker is wanted.
  auto begin = [&] {
    if (markers && Tables.AnyMarkerRequest()) gpsCode = GpsCommentMarkerCode();
    return true;
  };
  auto change = [&](int32_t i, TTraceHeaderRecord& h) {
    // With gap interpolation the trace number serves as a flag: 1 for a trace given a distance, 0
    // for one to be filled. Clearing comes before the Holds test so that a trace outside the
    // tables is also flagged 0.
    if (GapInterpolation) h.TraceNumber = 0;
    if (!Tables.Holds(i)) return;
    const size_t k = size_t(i);
    if (IsSetPosition(Tables.Distance[k])) {
      h.Distance = Tables.Distance[k];
      if (GapInterpolation) h.TraceNumber = 1;
    }
    if (IsSetPosition(Tables.ShotX[k])) h.ShotX = Tables.ShotX[k];
    if (IsSetPosition(Tables.ShotY[k])) h.ShotY = Tables.ShotY[k];
    if (IsSetPosition(Tables.ReceiverX[k])) h.ReceiverX = Tables.ReceiverX[k];
    if (IsSetPosition(Tables.ReceiverY[k])) h.ReceiverY = Tables.ReceiverY[k];
    if (IsSetPosition(Tables.ShotZ[k])) h.ShotZ = Tables.ShotZ[k];
    if (IsSetPosition(Tables.ReceiverZ[k])) h.ReceiverZ = Tables.ReceiverZ[k];
    if (IsSetPosition(Tables.TimeCollect[k])) h.TimeCollect = Tables.TimeCollect[k];
    // The midpoint uses the header's values after the assignments above, so a shot coordinate or
    // receiver x absent from the tables enters with its old value. Shot x 10 and receiver x 14
    // give 12.
    if (IsSetPosition(Tables.ReceiverY[k])) {
      h.CMPX = (h.ShotX + h.ReceiverX) / 2;
      h.CMPY = (h.ShotY + h.ReceiverY) / 2;
    }
    if (Tables.MarkerRequest[k] && markers) h.Marker = gpsCode;
  };
  if (!RewriteProfileTraceHeaders(DataFileName, change, begin)) return;
  Failed = false;
  // The trace numbers hold the flags only after a complete rewrite.
  if (GapInterpolation) {
    // A GPS fix without a height leaves the trace's old elevation, which is
    // no value of that fix to interpolate from.
    std::vector<uint8_t> withoutElevation;
    if (Tables.FixesWithoutHeight) {
      withoutElevation.assign(size_t(Tables.Count) + 1, 0);
      for (size_t k = 1; k < withoutElevation.size(); ++k)
        withoutElevation[k] = !IsSetPosition(Tables.ShotZ[k]) && !IsSetPosition(Tables.ReceiverZ[k]);
    }
    bool error = false;
    CurrentPositionInterpolationService().InterpolateTraceHeaderCoordinates(DataFileName, true, false, false, error,
                                                                          0, withoutElevation);
    // By now the table values are in the trace file, so a failure here does not bring the old
    // headers back.
    if (error) Failed = true;
  }
}

bool ListMarkedTraces(const std::string& DataFileName, bool GpsMarksOnly, size_t Limit,
                      std::vector<int32_t>& Traces) {
  Traces.clear();
  std::map<int16_t, bool> isGps;  // the comment file is read once per code
  // A full list does not end the scan: the remaining headers are still read, so the result covers
  // the whole file.
  return ScanProfileTraceHeaders(DataFileName, [&](int32_t i, const TTraceHeaderRecord& h) {
    if (h.Marker == 0 || Traces.size() >= Limit) return;
    if (GpsMarksOnly) {
      auto found = isGps.find(h.Marker);
      if (found == isGps.end()) {
        std::string text;
        ReadCommentText(text, h.Marker);
        found = isGps.emplace(h.Marker, UpperCaseAscii(text) == "GPS").first;
      }
      if (!found->second) return;
    }
    Traces.push_back(i);
  });
}
