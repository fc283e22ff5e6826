#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/ProfileConsistency.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "core/ValueChecks.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace {

// Beyond 2^52 increments from 0 a double no longer tells neighbouring traces
// apart: every trace of such a line lies on one distance.
constexpr double kLargestResolvedIndex = 4503599627370496.0;

constexpr double kLargestSingle = std::numeric_limits<float>::max();

// Reads of the sample scan: whole records, about this many bytes at a time.
constexpr int64_t kScanBlockBytes = int64_t(1) << 22;

char Upper(const std::string& axis) {
  if (axis.empty()) return '\0';
  const char c = axis[0];
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

struct Coordinate {
  const char* start = nullptr;
  const char* end = nullptr;
  double* startValue = nullptr;
  double* endValue = nullptr;
};

Coordinate CoordinateOf(char letter) {
  ProfileState& p = Profile;
  switch (letter) {
    case 'X': return {"startx", "endx", &p.StartX, &p.EndX};
    case 'Y': return {"starty", "endy", &p.StartY, &p.EndY};
    case 'Z': return {"startz", "endz", &p.StartZ, &p.EndZ};
    default: return {};
  }
}

// The axis the traces run along, as the conversion places the end of a line:
// x for shots, y for boreholes and VSP, else the direction letter (z when it
// names none).
char LineAxis() {
  const char letter = Upper(Profile.ProfileDirectionAxis);
  const int32_t type = Profile.ProfileDataType;
  if (letter == 'X' || type == 1 || type == 2) return 'X';
  if (letter == 'Y' || type == 5 || type == 6) return 'Y';
  return 'Z';
}

bool Agrees(double a, double b, double scale) { return std::fabs(a - b) <= 1e-6 * scale + 1e-9; }

// The end of the line, along its axis or as the distance from start to end
// in the plane of the direction and constant axes (the length a trace
// increment is measured from), lies (count - 1) increments from its start.
bool EndFollowsFromIncrement() {
  const ProfileState& p = Profile;
  const double length = double(p.NumberOfTraces - 1) * double(p.TraceIncrement);
  const Coordinate line = CoordinateOf(LineAxis());
  const double along = std::fabs(*line.endValue - *line.startValue);
  const double scale = std::max({length, std::fabs(*line.startValue), std::fabs(*line.endValue)});
  if (Agrees(along, length, scale)) return true;
  const char direction = Upper(p.ProfileDirectionAxis), constant = Upper(p.ProfileConstantAxis);
  const Coordinate d = CoordinateOf(direction == 'X' || direction == 'Y' ? direction : 'Z');
  const Coordinate c = CoordinateOf(constant);
  double across = 0;
  if (c.start && constant != direction) across = *c.endValue - *c.startValue;
  const double planar = std::hypot(*d.endValue - *d.startValue, across);
  return Agrees(planar, length, std::max(scale, planar));
}

std::string RecordsText(int32_t recordSize) {
  return "records of " + FormatInt(recordSize) + " bytes (number of samples " + FormatInt(Profile.NumberOfSamples) +
         ", data format code " + FormatInt(Profile.DataFormatCode) + ")";
}

// Samples of a float layout that are no finite number, read in one pass
// over the first Traces whole records: how many, and the first of them
// (0, a finite value, when there is none). All of them, or only the first.
struct NonFiniteSamples {
  int64_t Count = 0;
  float First = 0;
};
NonFiniteSamples FindNonFiniteSamples(const std::filesystem::path& path, int32_t recordSize, int64_t Traces,
                                      bool All) {
  NonFiniteSamples found;
  RecordFile file;
  if (!file.Open(path.string(), recordSize, RecordFileMode::Read)) return found;
  const int64_t headerBytes = TraceHeaderBytesFor(Profile.DataFormatCode);
  const int64_t samples = Profile.NumberOfSamples;
  const int64_t perBlock = std::max<int64_t>(1, kScanBlockBytes / recordSize);
  std::vector<uint8_t> block(size_t(perBlock * recordSize));
  for (int64_t first = 0; first < Traces; first += perBlock) {
    const int64_t count = std::min<int64_t>(perBlock, Traces - first);
    if (!file.ReadAt(first * recordSize, block.data(), count * recordSize)) return found;
    for (int64_t r = 0; r < count; ++r) {
      const uint8_t* s = block.data() + r * recordSize + headerBytes;
      for (int64_t i = 0; i < samples; ++i) {
        const uint32_t bits = le::getU32(s, size_t(4 * i));
        // An exponent of all ones: an infinity or no number.
        if ((bits & 0x7F800000u) != 0x7F800000u) continue;
        if (found.Count++ == 0) std::memcpy(&found.First, &bits, 4);
        if (!All) return found;
      }
    }
  }
  return found;
}

// What the first records of a trace file say of themselves, so that records
// of another size than the header's are told from records of its size even
// where the file's length is a multiple of both: a record begins with its
// trace number and its sample count, and a writer gives the records of one
// profile one sample count, or numbers them on by one. The layout of the
// header's code, or of the other family (16-bit fields of the old layouts).
constexpr int64_t kRecordsCompared = 4;

struct StoredCounts {
  int64_t TraceNumber = 0, SampleCount = 0;
};

bool ReadCounts(RecordFile& file, int64_t offset, bool oldLayout, StoredCounts& counts) {
  uint8_t b[8];
  if (!file.ReadAt(offset, b, oldLayout ? 4 : 8)) return false;
  counts = oldLayout ? StoredCounts{le::getU16(b, 0), le::getU16(b, 2)} : StoredCounts{le::getI32(b, 0), le::getI32(b, 4)};
  return true;
}

// Records of Size bytes in the file repeat what its first says of itself:
// the same sample count (one it states) in each, or trace numbers running
// on by one; both where only two records are there to compare. False
// without a second record.
bool RecordsRepeatTheFirst(RecordFile& file, int64_t fileBytes, int64_t size, bool oldLayout) {
  const int64_t records = std::min(kRecordsCompared, fileBytes / size);
  StoredCounts first;
  if (records < 2 || !ReadCounts(file, 0, oldLayout, first)) return false;
  const int64_t wrap = oldLayout ? 0x10000 : int64_t(1) << 32;
  bool sameCount = first.SampleCount >= 1, runningOn = true;
  for (int64_t k = 1; k < records; ++k) {
    StoredCounts c;
    if (!ReadCounts(file, k * size, oldLayout, c)) return false;
    sameCount = sameCount && c.SampleCount == first.SampleCount;
    runningOn = runningOn && (c.TraceNumber - first.TraceNumber - k) % wrap == 0;
  }
  return records == 2 ? sameCount && runningOn : sameCount || runningOn;
}

// Where the records of the header's size do not repeat what the first one
// says but records of another size do (the size of a record of the first
// one's sample count, or of the header's count in another layout), the
// records are of that other size. The file then holds them and no profile
// of the header's.
bool RecordsAreOfAnotherSize(const std::filesystem::path& path, int64_t fileBytes, int32_t code, int32_t samples) {
  const int32_t size = TraceRecordSizeFor(code, samples);
  const bool oldLayout = code != 2 && code != 3;
  RecordFile file;
  if (fileBytes / size < 2 || !file.Open(path.string(), size, RecordFileMode::Read)) return false;
  if (RecordsRepeatTheFirst(file, fileBytes, size, oldLayout)) return false;
  for (bool old : {oldLayout, !oldLayout}) {
    StoredCounts first;
    if (!ReadCounts(file, 0, old, first)) return false;
    const int32_t family = old ? 0 : 2;
    for (int32_t other : {family, family + 1})
      for (int64_t count : {first.SampleCount, int64_t(samples)}) {
        if (count < 1 || count > kMaxSamples) continue;
        const int32_t otherSize = TraceRecordSizeFor(other, int32_t(count));
        if (otherSize == size) continue;
        // One record whose own count says the file's whole length.
        if (count == first.SampleCount && otherSize == fileBytes) return true;
        if (RecordsRepeatTheFirst(file, fileBytes, otherSize, old)) return true;
      }
  }
  return false;
}

// The first records of the header's size, read in the header's layout, each
// state the sample count of the record that begins there. Where one states
// another count than the header's, the records are of another size, even
// where every record of the header's size begins on one of them. A count of
// 0 says nothing (records built before they said their count); where all
// say 0 and the other layout reads one count in each that makes records of
// the header's size, they are records of that layout under a relabelled
// format code.
TProfileFault FindStatedSampleCountFault(const std::filesystem::path& path, int64_t fileBytes,
                                         const std::string& DataFileName) {
  const ProfileState& p = Profile;
  const int32_t size = TraceRecordSizeFor(p.DataFormatCode, p.NumberOfSamples);
  const bool oldLayout = p.DataFormatCode != 2 && p.DataFormatCode != 3;
  RecordFile file;
  const int64_t records = std::min(kRecordsCompared, fileBytes / size);
  if (records < 1 || !file.Open(path.string(), size, RecordFileMode::Read)) return {};
  const auto fault = [&](int64_t record, int64_t stated) {
    return TProfileFault{"number of samples " + FormatInt(p.NumberOfSamples) + " in parameterfile " +
                             ShownName(HeaderFileNameFromDataName(DataFileName)) + " - trace " +
                             FormatInt(record + 1) + " of trace file " + ShownName(DataFileName) + " holds " +
                             FormatInt(stated) + " samples",
                         DataFileName, true};
  };
  bool allSilent = true;
  for (int64_t k = 0; k < records; ++k) {
    StoredCounts c;
    if (!ReadCounts(file, k * size, oldLayout, c)) return {};
    if (c.SampleCount == p.NumberOfSamples) allSilent = false;
    else if (c.SampleCount != 0) return fault(k, c.SampleCount);
  }
  if (!allSilent) return {};
  StoredCounts first;
  if (!ReadCounts(file, 0, !oldLayout, first) || first.SampleCount < 1 || first.SampleCount > kMaxSamples ||
      first.SampleCount == p.NumberOfSamples)
    return {};
  const int32_t family = oldLayout ? 2 : 0;
  const int32_t stated = int32_t(first.SampleCount);
  if (TraceRecordSizeFor(family, stated) != size && TraceRecordSizeFor(family + 1, stated) != size) return {};
  for (int64_t k = 1; k < records; ++k) {
    StoredCounts c;
    if (!ReadCounts(file, k * size, !oldLayout, c) || c.SampleCount != stated) return {};
  }
  return fault(0, stated);
}

// What keeps the header's values from describing a profile at all.
TProfileFault FindValueFault(const std::string& header, const TProfileCheck& Check) {
  const ProfileState& p = Profile;
  const bool published = Check.Use == TProfileUse::Published;
  const auto value = [&](const std::string& what, double v) { return TProfileFault{NamedValue(what, v), header}; };

  // An opened profile is told of increments not above 0 in the words of the
  // opening, which name its header.
  if (!published)
    if (std::string refusal = IncrementRefusal(header); !refusal.empty()) return TProfileFault{std::move(refusal), {}};
  if (!IsPositiveFinite(p.TraceIncrement)) return value("traceincrement", p.TraceIncrement);
  if (!IsPositiveFinite(p.TimeIncrement)) return value("timeincrement", p.TimeIncrement);
  if (p.DataFormatCode < 0 || p.DataFormatCode > 3) return value("data format code", p.DataFormatCode);
  if (p.NumberOfSamples < 1) return value("number of samples", p.NumberOfSamples);
  if (p.NumberOfTraces < 1) return value("number of traces", p.NumberOfTraces);
  if (!std::isfinite(p.StartTime)) return value("starttime", p.StartTime);
  for (char letter : {'X', 'Y', 'Z'}) {
    const Coordinate c = CoordinateOf(letter);
    if (!std::isfinite(*c.startValue)) return value(c.start, *c.startValue);
    if (published && !std::isfinite(*c.endValue)) return value(c.end, *c.endValue);
  }
  // The distance axis counts increments from the start of the line; the
  // picture, its axes and read-outs take distances and times in single
  // precision, so the whole line and trace lie within its range.
  const Coordinate line = CoordinateOf(LineAxis());
  const double last = *line.startValue + double(p.NumberOfTraces - 1) * double(p.TraceIncrement);
  if (!(std::fabs(*line.startValue) / double(p.TraceIncrement) <= kLargestResolvedIndex) ||
      !(std::fabs(*line.startValue) <= kLargestSingle))
    return value(line.start, *line.startValue);
  if (!(std::fabs(last) <= kLargestSingle)) return value("traceincrement", p.TraceIncrement);
  if (!(std::fabs(p.StartTime) <= kLargestSingle)) return value("starttime", p.StartTime);
  const double lastTime = p.StartTime + double(p.NumberOfSamples - 1) * double(p.TimeIncrement);
  if (!(std::fabs(lastTime) <= kLargestSingle)) return value("timeincrement", p.TimeIncrement);
  // Shot gathers, boreholes and VSP keep shot and receiver positions in
  // their coordinates, 3D files the extent of one of their lines.
  const int32_t type = p.ProfileDataType;
  const bool lineOfTraces = type != 2 && type != 3 && type != 5 && type != 6;
  if (published && Check.CheckEnd && lineOfTraces && !EndFollowsFromIncrement())
    return {NamedValue(line.end, *line.endValue) + " (" + NamedValue(line.start, *line.startValue) + ", " +
                FormatInt(p.NumberOfTraces) + " traces, " + NamedValue("traceincrement", p.TraceIncrement) + ")",
            header};
  return {};
}

}  // namespace

TProfileFault FindProfileFault(const std::string& DataFileName, const TProfileCheck& Check) {
  const ProfileState& p = Profile;
  const bool published = Check.Use == TProfileUse::Published;
  const std::string header = HeaderFileNameFromDataName(DataFileName);
  if (!published || Check.Values)
    if (TProfileFault fault = FindValueFault(header, Check)) return fault;

  // Whole records of the header's size: a file longer than the header's
  // records by a part of one was written with other records (another
  // sample count or layout) and would be read sheared.
  std::error_code ec;
  const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(DataFileName));
  const auto bytes = std::filesystem::file_size(path, ec);
  if (ec) return {};
  const int32_t recordSize = TraceRecordSizeFor(p.DataFormatCode, p.NumberOfSamples);
  const int64_t size = int64_t(bytes), promised = int64_t(p.NumberOfTraces) * recordSize;
  const bool contradicted = published ? size != promised : size > promised && size % recordSize != 0;
  if (contradicted || RecordsAreOfAnotherSize(path, size, p.DataFormatCode, p.NumberOfSamples))
    return {RecordsText(recordSize) + " do not fit trace file " + ShownName(DataFileName), DataFileName, true};
  if (TProfileFault fault = FindStatedSampleCountFault(path, size, DataFileName)) return fault;

  if (published && Check.ScanSamples && (p.DataFormatCode == 1 || p.DataFormatCode == 3)) {
    const float bad = FindNonFiniteSamples(path, recordSize, p.NumberOfTraces, false).First;
    if (!std::isfinite(bad)) return {NamedValue("sample", bad), header};
  }
  return {};
}

std::string ProfileFaultText(const TProfileFault& Fault) {
  if (!Fault) return {};
  return Fault.InTraceFile || Fault.File.empty() ? Fault.What : Fault.What + " in parameterfile " + ShownName(Fault.File);
}

bool CheckOpenedProfile(const std::string& DataFileName) {
  const TProfileFault fault = FindProfileFault(DataFileName, TProfileCheck{});
  if (!fault) return true;
  ShowErrorAbort(ProfileFaultText(fault));
  return false;
}

bool CheckEditedHeader(const TFileHeaderRecord& Record, const std::string& DataFileName) {
  std::string refusal = HeaderRecordRefusal(Record, HeaderFileNameFromDataName(DataFileName));
  if (refusal.empty()) refusal = ProfileFaultText(FindProfileFault(DataFileName, TProfileCheck{}));
  if (refusal.empty()) return true;
  ShowErrorAbort(refusal);
  return false;
}

bool WriteEditedHeader(const THeaderWrite& Write, const std::string& DataFileName, const std::string& HeaderName) {
  const TFileHeaderRecord record = HeaderRecordToWrite(Write);
  if (!CheckEditedHeader(record, DataFileName)) return false;
  Files.OutputHeaderFileName = HeaderName;
  return WriteHeaderRecord(record, false);
}

bool CheckPublishedProfile(const std::string& DataFileName, const TProfileCheck& Check) {
  const TProfileFault fault = FindProfileFault(DataFileName, Check);
  if (!fault) return true;
  ShowErrorOk(ProfileFaultText(fault) + " - no profile written");
  return false;
}

ProfilePublication::ProfilePublication(const std::string& DataFileName) : data_(DataFileName) {
  rollback_.Guard(DataFileName);
}

bool ProfilePublication::WriteHeader(const TProfileCheck& Check) {
  rollback_.Guard(Files.OutputHeaderFileName);
  if (!CheckPublishedProfile(data_, Check) || !WriteParameterFile(false)) {
    rollback_.Undo();
    return false;
  }
  rollback_.Keep();
  return true;
}

namespace {

std::string DamagedTraceCountText(const std::string& DataFileName) {
  const std::string header = HeaderFileNameFromDataName(DataFileName);
  int32_t read = 0;
  const int32_t stated = StatedFullTraceCount(header, &read);
  if (stated == 0 || FullTraceCountTaken(stated)) return {};
  return "number of traces " + FormatInt(stated) + " in parameterfile " + ShownName(header) + " - " +
         FormatInt(read) + " traces are read";
}

}  // namespace

std::vector<std::string> ProfileOpeningNotes(const std::string& DataFileName) {
  std::vector<std::string> notes;
  const ProfileState& p = Profile;
  if (std::string damaged = DamagedTraceCountText(DataFileName); !damaged.empty()) notes.push_back(std::move(damaged));
  std::error_code ec;
  const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(DataFileName));
  const auto bytes = std::filesystem::file_size(path, ec);
  if (ec || p.NumberOfTraces < 1 || p.NumberOfSamples < 1) return notes;
  const int32_t recordSize = TraceRecordSizeFor(p.DataFormatCode, p.NumberOfSamples);
  const int64_t records = int64_t(bytes) / recordSize;
  // Records the header does not count are not read; the user may want them.
  if (notes.empty() && records > p.NumberOfTraces && int64_t(bytes) % recordSize == 0)
    notes.push_back("number of traces " + FormatInt(p.NumberOfTraces) + " in parameterfile " +
                    ShownName(HeaderFileNameFromDataName(DataFileName)) + " - trace file " + ShownName(DataFileName) +
                    " holds " + FormatInt(records) + " traces, " + FormatInt(p.NumberOfTraces) + " are read");
  if (p.DataFormatCode == 1 || p.DataFormatCode == 3) {
    const int64_t traces = std::min<int64_t>(records, p.NumberOfTraces);
    if (const int64_t count = FindNonFiniteSamples(path, recordSize, traces, true).Count; count > 0)
      notes.push_back(FormatInt(count) + " samples of " + ShownName(DataFileName) +
                      " are no finite numbers - they are read as 0");
  }
  return notes;
}
