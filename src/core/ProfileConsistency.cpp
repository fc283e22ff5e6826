#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/ProfileConsistency.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "core/ValueChecks.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace {

// Beyond 2^52 increments from 0 a double no longer tells neighbouring traces
// apart: every trace of such a line lies on one distance.
constexpr double kLargestResolvedIndex = 4503599627370496.0;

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

// The first sample of a float layout that is no finite number, read in one
// pass over whole records; 0 (a finite value) when every one is.
float FirstNonFiniteSample(const std::filesystem::path& path, int32_t recordSize) {
  RecordFile file;
  if (!file.Open(path.string(), recordSize, RecordFileMode::Read)) return 0;
  const int64_t headerBytes = TraceHeaderBytesFor(Profile.DataFormatCode);
  const int64_t samples = Profile.NumberOfSamples;
  const int64_t perBlock = std::max<int64_t>(1, kScanBlockBytes / recordSize);
  std::vector<uint8_t> block(size_t(perBlock * recordSize));
  for (int64_t first = 0; first < Profile.NumberOfTraces; first += perBlock) {
    const int64_t count = std::min<int64_t>(perBlock, Profile.NumberOfTraces - first);
    if (!file.ReadAt(first * recordSize, block.data(), count * recordSize)) return 0;
    for (int64_t r = 0; r < count; ++r) {
      const uint8_t* s = block.data() + r * recordSize + headerBytes;
      for (int64_t i = 0; i < samples; ++i) {
        uint32_t bits = uint32_t(s[4 * i]) | uint32_t(s[4 * i + 1]) << 8 | uint32_t(s[4 * i + 2]) << 16 |
                        uint32_t(s[4 * i + 3]) << 24;
        // An exponent of all ones: an infinity or no number.
        if ((bits & 0x7F800000u) == 0x7F800000u) {
          float v;
          std::memcpy(&v, &bits, 4);
          return v;
        }
      }
    }
  }
  return 0;
}

}  // namespace

TProfileFault FindProfileFault(const std::string& DataFileName, const TProfileCheck& Check) {
  const ProfileState& p = Profile;
  const bool published = Check.Use == TProfileUse::Published;
  const std::string header = HeaderFileNameFromDataName(DataFileName);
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
  // The distance axis counts increments from the start of the line.
  const Coordinate line = CoordinateOf(LineAxis());
  const double last = *line.startValue + double(p.NumberOfTraces - 1) * double(p.TraceIncrement);
  if (!(std::fabs(*line.startValue) / double(p.TraceIncrement) <= kLargestResolvedIndex) || !std::isfinite(last))
    return value(line.start, *line.startValue);
  // Shot gathers, boreholes and VSP keep shot and receiver positions in
  // their coordinates, 3D files the extent of one of their lines.
  const int32_t type = p.ProfileDataType;
  const bool lineOfTraces = type != 2 && type != 3 && type != 5 && type != 6;
  if (published && Check.CheckEnd && lineOfTraces && !EndFollowsFromIncrement())
    return {NamedValue(line.end, *line.endValue) + " (" + NamedValue(line.start, *line.startValue) + ", " +
                FormatInt(p.NumberOfTraces) + " traces, " + NamedValue("traceincrement", p.TraceIncrement) + ")",
            header};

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
  if (contradicted) return {RecordsText(recordSize) + " do not fit trace file " + ShownName(DataFileName), DataFileName, true};

  if (published && Check.ScanSamples && (p.DataFormatCode == 1 || p.DataFormatCode == 3)) {
    const float bad = FirstNonFiniteSample(path, recordSize);
    if (!std::isfinite(bad)) return value("sample", bad);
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

std::string DamagedTraceCountText(const std::string& DataFileName) {
  const std::string header = HeaderFileNameFromDataName(DataFileName);
  int32_t read = 0;
  const int32_t stated = StatedFullTraceCount(header, &read);
  if (stated == 0 || FullTraceCountTaken(stated)) return {};
  return "number of traces " + FormatInt(stated) + " in parameterfile " + ShownName(header) + " - " +
         FormatInt(read) + " traces are read";
}
