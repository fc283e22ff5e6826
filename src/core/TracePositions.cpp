/*
 * Fills position tables, marker, gain and coordinate arrays from the headers of stored trace
 * records, and finds or reads single traces. Most functions open their file through a helper that
 * takes the record size from the current Profile, so the matching header must be read first;
 * loaders that start from a data name do that themselves. The scans hand each record over through
 * the global CurrentTraceHeader, which their callbacks copy from, so a call here replaces its
 * contents. Single reads go through TraceData or the caller's array, with samples counted from 1
 * while records are counted from 0.
 */
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <limits>

#include "core/TracePositions.h"
#include "core/FileNaming.h"
#include "core/GeometryInputFrame.h"
#include "core/HeaderRecord.h"
#include "core/ProfileCoordinates.h"
#include "core/TraceScan.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"

namespace {

// Number of traces that get an entry in the position tables: a negative count becomes 0 and a
// larger one stops at the table limit. Scans may still run over more traces than this.
int32_t StoredCount(int32_t traceCount) { return std::clamp(traceCount, 0, kMaxStoredTracePositions); }

// Only enlarges. After a longer file, entries behind n keep that file's values, so whoever reads
// the vector must bound the index by the trace count and not by size().
template <typename T>
void GrowTo(std::vector<T>& v, int32_t n) {
  if (int32_t(v.size()) < n) v.resize(size_t(n));
}

// The record size follows from the format code and sample count in Profile at the moment of the
// call. With another file's header loaded, the records would be cut at the wrong places.
bool OpenCurrentLayout(RecordFile& f, const std::string& fileName) {
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  return !fileName.empty() && f.Open(fileName, recordSize, RecordFileMode::Read);
}

// Replaces both header names in Files before reading, and does not put them back when the read
// fails. ReadParameterFile reports through the flag, which is why the result is taken from there.
bool ReadHeaderOf(const std::string& dataName) {
  Files.HeaderFileName = HeaderFileNameFromDataName(dataName);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
  return !Flags.ParameterFileReadError;
}

// Reads trace `traceNumber` (1-based) of a file in the current layout into TraceData.
bool ReadOneTrace(const std::string& fileName, int32_t traceNumber) {
  RecordFile f;
  if (!OpenCurrentLayout(f, fileName)) return false;
  LargeSeek(f, traceNumber - 1);
  // LargeSeek returns nothing, so a failed seek shows only in IoResult; testing it first keeps a
  // record at the wrong position from being read.
  const bool ok = f.IoResult == 0 && ReadTraceRecord(f, TraceData, Profile.NumberOfSamples);
  f.Close();
  return ok;
}

// Value := sample SampleNumber and position := Distance of trace TraceNumber;
// false, with Value 0 and position untouched, when there is no such sample.
bool ReadSampleAt(const std::string& fileName, int32_t traceNumber, int32_t sampleNumber, float& value,
                  double& position) {
  value = 0;
  // Both numbers are checked before the file is opened, so the index into TraceData below stays
  // within the samples just read.
  if (traceNumber < 1 || traceNumber > Profile.NumberOfTraces) return false;
  if (sampleNumber < 1 || sampleNumber > Profile.NumberOfSamples) return false;
  if (!ReadOneTrace(fileName, traceNumber)) return false;
  value = TraceData[size_t(sampleNumber)];
  position = CurrentTraceHeader.Distance;
  return true;
}

}  // namespace

// Distances out of the single range become infinities, as the trace writer stores them.
float TracePositionOfDistance(double Distance) {
  // NaN has to be caught first: it fails both range comparisons and would fall through to the
  // cast. The range tests come before the cast because converting a double outside the single
  // range is undefined; 1e39, for example, returns plus infinity.
  if (std::isnan(Distance)) return std::numeric_limits<float>::quiet_NaN();
  if (Distance > double(FLT_MAX)) return std::numeric_limits<float>::infinity();
  if (Distance < -double(FLT_MAX)) return -std::numeric_limits<float>::infinity();
  return float(Distance);
}

void ReadTracePositions(RecordFile& F, std::vector<float>& Positions, int32_t TraceCount, int32_t SampleCount) {
  LargeSeek(F, 0);
  const int32_t stored = StoredCount(TraceCount);
  GrowTo(Positions, stored);
  // The scan covers all TraceCount traces even when fewer are stored, so that CurrentTraceHeader
  // ends on the last trace read. The test on i keeps the surplus traces from writing behind the
  // vector.
  ScanTraceHeaders(F, std::max(TraceCount, 0), SampleCount, [&](int64_t i) {
    if (i < stored) Positions[size_t(i)] = TracePositionOfDistance(CurrentTraceHeader.Distance);
  });
  LargeSeek(F, 0);
}

void ReadTracePositionsAndMarkers(RecordFile& F, std::vector<float>& Positions, std::vector<int16_t>& Markers,
                                  int32_t TraceCount, int32_t SampleCount) {
  LargeSeek(F, 0);
  const int32_t stored = StoredCount(TraceCount);
  GrowTo(Positions, stored);
  // Both vectors need their room before the scan, since the callback indexes them without a size
  // check.
  GrowTo(Markers, stored);
  ScanTraceHeaders(F, std::max(TraceCount, 0), SampleCount, [&](int64_t i) {
    if (i >= stored) return;
    Positions[size_t(i)] = TracePositionOfDistance(CurrentTraceHeader.Distance);
    Markers[size_t(i)] = CurrentTraceHeader.Marker;
  });
  LargeSeek(F, 0);
}

bool ReadFieldRecordNumbers(const std::string& FileName) {
  std::vector<int32_t>& numbers = TraceLookup.CMPTraceIntValues;
  // Unlike GrowTo this sets the exact length and clears old values, so traces behind the storage
  // limit, or not reached by a failed scan, read as 0.
  numbers.assign(size_t(std::max(Profile.NumberOfTraces, 0)), 0);
  const int32_t stored = StoredCount(Profile.NumberOfTraces);
  return ScanProfileTraceHeaders(FileName, [&](int32_t i, const TTraceHeaderRecord& h) {
    // This scan counts traces from 1, where ScanTraceHeaders counts from 0: trace 1 goes to
    // numbers[0].
    if (i >= 1 && i <= stored) numbers[size_t(i - 1)] = h.FieldRecordNumber;
  });
}

void LoadCurrentTracePositions(int32_t& RecordSize) {
  // When the header cannot be read, RecordSize and the position table both keep their previous
  // values.
  if (!ReadHeaderOf(Files.DataFileNames[1])) return;
  std::string name = Files.DataFileNames[1];
  LoadTracePositionsOfFile(RecordSize, name);
}

void LoadCurrentTracePositions(int32_t& RecordSize, const TGatheredTracePositions& Gathered) {
  if (!ReadHeaderOf(Files.DataFileNames[1])) return;
  const std::string name = Files.DataFileNames[1];
  const int32_t traces = std::max(Profile.NumberOfTraces, 0);
  const int32_t stored = StoredCount(traces);
  // The gathered entries count only if they agree with the header just read in name, format,
  // sample count and trace count; a single difference leads to a full scan. The size test also
  // protects the copy below, which writes as many entries as Gathered holds into a table grown to
  // just `stored`.
  const bool fits = Gathered.Complete && Gathered.FileName == name &&
                    Gathered.FormatCode == Profile.DataFormatCode &&
                    Gathered.SampleCount == int32_t(Profile.NumberOfSamples) &&
                    Gathered.TraceCount == Profile.NumberOfTraces && Gathered.Positions.size() == size_t(stored);
  if (!fits) {
    LoadTracePositionsOfFile(RecordSize, name);
    return;
  }
  TraceRecordSize(RecordSize);
  RecordFile f;
  if (!OpenCurrentLayout(f, name)) return;
  // A file cut short since gives what the scan gives.
  if (MissingTraceRecords(f, traces) > 0) {
    ReadTracePositions(f, TraceLookup.TracePositionTable, Profile.NumberOfTraces, Profile.NumberOfSamples);
    f.Close();
    return;
  }
  std::vector<float>& table = TraceLookup.TracePositionTable;
  GrowTo(table, stored);
  std::copy(Gathered.Positions.begin(), Gathered.Positions.end(), table.begin());
  // The last trace read, as the scan leaves it.
  if (traces > 0) {
    // Only this one record is read whole, which replaces the scan over all headers. The test above
    // keeps an empty profile from seeking to record -1.
    LargeSeek(f, traces - 1);
    ReadTraceRecord(f, TraceData, Profile.NumberOfSamples);
  }
  f.Close();
}

void LoadTracePositionsOfFile(int32_t& RecordSize, const std::string& FileName) {
  // Set before the file is opened, so the caller gets the record size even when opening fails; the
  // table then keeps its old entries.
  TraceRecordSize(RecordSize);
  RecordFile f;
  if (!OpenCurrentLayout(f, FileName)) return;
  ReadTracePositions(f, TraceLookup.TracePositionTable, Profile.NumberOfTraces, Profile.NumberOfSamples);
  f.Close();
}

void LoadTraceGains() {
  RecordFile f;
  // No header is read here: Profile must already describe this data file.
  if (!OpenCurrentLayout(f, Files.DataFileNames[1])) return;
  std::vector<float>& gains = DisplayTrace.TraceGainFactors;
  // The gains array was made for NumberOfTraces; a shorter one bounds the scan.
  const int32_t traces = std::clamp<int32_t>(Profile.NumberOfTraces, 0, int32_t(gains.size()));
  ScanTraceHeaders(f, traces, Profile.InputNumberOfSamples,
                   [&](int64_t i) { gains[size_t(i)] = CurrentTraceHeader.TraceGain; });
  f.Close();
}

void ReadTraceCoordinateArrays(const std::string& DataName, std::vector<double>& ShotX, std::vector<double>& ShotY,
                               std::vector<double>& ShotZ, std::vector<double>& ReceiverX,
                               std::vector<double>& ReceiverY, std::vector<double>& ReceiverZ, bool& Failed) {
  Failed = false;
  RecordFile f;
  // The order matters: ReadHeaderOf sets the Profile values from which OpenCurrentLayout takes the
  // record size and the length check its trace count. CheckTraceFileLength closes the file itself
  // when it refuses.
  if (DataName.empty() || !ReadHeaderOf(DataName) || !OpenCurrentLayout(f, DataName) ||
      !CheckTraceFileLength(f, std::max(Profile.NumberOfTraces, 0), DataName)) {
    Failed = true;
    return;
  }
  const size_t traces = size_t(std::max(Profile.NumberOfTraces, 0));
  // Done only after every check has passed, so a failure leaves the caller's arrays as they were.
  // Traces behind the storage limit keep the 0 set here.
  for (std::vector<double>* v : {&ShotX, &ShotY, &ShotZ, &ReceiverX, &ReceiverY, &ReceiverZ}) v->assign(traces, 0.0);
  const int64_t stored = std::min<int64_t>(int64_t(traces), kMaxStoredTracePositions);
  ScanTraceHeaders(f, int64_t(traces), Profile.InputNumberOfSamples, [&](int64_t i) {
    if (i >= stored) return;
    const TTraceHeaderRecord& h = CurrentTraceHeader;
    ShotX[size_t(i)] = h.ShotX;
    ShotY[size_t(i)] = h.ShotY;
    ShotZ[size_t(i)] = h.ShotZ;
    ReceiverX[size_t(i)] = h.ReceiverX;
    ReceiverY[size_t(i)] = h.ReceiverY;
    ReceiverZ[size_t(i)] = h.ReceiverZ;
  });
  f.Close();
}

void FindTraceNearestPosition(int32_t& TraceNumber, const std::vector<float>& Positions, bool FromTable,
                              float Position, float& FoundPosition, const std::string& FileName) {
  TraceNumber = 1;
  // A candidate must be nearer than this to be taken at all. NaN and infinite positions therefore
  // never win, and if no candidate qualifies the result stays trace 1 with FoundPosition
  // unchanged.
  double best = 1e20;
  auto consider = [&](int32_t trace, float candidate) {
    const double d = std::fabs(double(candidate) - double(Position));
    // The strict comparison keeps the first of equal distances: with positions 0, 10, 20 and a
    // Position of 15, traces 2 and 3 are both 5 away and trace 2 is returned.
    if (d < best) {
      best = d;
      TraceNumber = trace;
      FoundPosition = candidate;
    }
  };
  if (FromTable) {
    // Only entries a loader fills take part; the table's last entry never is one.
    const int32_t count = std::min({std::max(Profile.NumberOfTraces, 0), kMaxStoredTracePositions,
                                    int32_t(Positions.size())});
    for (int32_t i = 0; i < count; ++i) consider(i + 1, Positions[size_t(i)]);
    return;
  }
  RecordFile f;
  if (!OpenCurrentLayout(f, FileName)) return;
  // Distances are converted to singles as for the table, so that a search in the file compares the
  // same values as a search in loaded entries.
  ScanTraceHeaders(f, std::max(Profile.NumberOfTraces, 0), Profile.NumberOfSamples,
                   [&](int64_t i) { consider(int32_t(i) + 1, TracePositionOfDistance(CurrentTraceHeader.Distance)); });
  f.Close();
}

void FindTraceNearestXY(int32_t& TraceNumber, double& Distance, double X, double Y, double& FoundX, double& FoundY,
                        const std::string& FileName) {
  TraceNumber = 1;
  double best = 1e20;
  RecordFile f;
  if (!OpenCurrentLayout(f, FileName)) return;
  ScanTraceHeaders(f, std::max(Profile.NumberOfTraces, 0), Profile.NumberOfSamples, [&](int64_t i) {
    const TTraceHeaderRecord& h = CurrentTraceHeader;
    const double dx = h.ReceiverX - X;
    const double dy = h.ReceiverY - Y;
    // Distance in the horizontal plane only; ReceiverZ plays no part. A receiver at (3, 4) is 5
    // away from the origin. The outputs besides TraceNumber change only when a trace is nearer
    // than the starting limit.
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < best) {
      best = d;
      TraceNumber = int32_t(i) + 1;
      Distance = h.Distance;
      FoundX = h.ReceiverX;
      FoundY = h.ReceiverY;
    }
  });
  f.Close();
}

void GetTraceHeaderDistanceRange(std::string& FileName, float& MinDistance, float& MaxDistance, bool& Failed) {
  Failed = false;
  // An empty name is not reported as a failure, and both range values stay as the caller set them.
  if (FileName.empty()) return;
  RecordFile f;
  if (!OpenCurrentLayout(f, FileName)) {
    Failed = true;
    return;
  }
  // The limits start the wrong way round, so that the first distance replaces both.
  MinDistance = 1e20f;
  MaxDistance = -1e20f;
  const int64_t wanted = std::max(Profile.InputNumberOfTraces, 0);
  // No more traces are requested than the file holds; a shortfall shows afterwards as `read` being
  // smaller than `wanted`.
  const int64_t read = ScanTraceHeaders(f, std::min(wanted, LargeFileSize(f)), Profile.InputNumberOfSamples,
                                        [&](int64_t) {
                                          // NaN has no order, so it must be dropped before the
                                          // clamp. Infinite or too large distances are limited to
                                          // the largest finite single, unlike in
                                          // TracePositionOfDistance, which returns infinities for
                                          // them.
                                          if (std::isnan(CurrentTraceHeader.Distance)) return;
                                          const float v = float(std::clamp(CurrentTraceHeader.Distance,
                                                                           -double(FLT_MAX), double(FLT_MAX)));
                                          MinDistance = std::min(MinDistance, v);
                                          MaxDistance = std::max(MaxDistance, v);
                                        });
  f.Close();
  // A file that holds fewer traces than its header promises gives no range
  // the caller could trust.
  if (read < wanted || read == 0) {
    // The test for 0 also covers a header that promises no traces, where `read` equals `wanted`
    // but there is no range.
    Failed = true;
    return;
  }
  if (MaxDistance == 0.0f && MinDistance == 0.0f) {
    Plot.UseTraceHeaderDistances = false;
    Failed = true;
    ShowInformation("all traceheader distancies 0 - reset");
  }
}

void ReadTraceAtPosition(const std::string& FileName, int32_t RecordSize, int32_t FormatCode, int32_t TraceCount,
                         int32_t SampleCount, double Position, double /*Time*/, double ProfileStart,
                         double /*StartTime*/, double TraceIncrement, double /*TimeIncrement*/, FilterArray& Samples) {
  // Element 0 of a FilterArray is not used for samples, so one fewer than its length fit.
  const int32_t count = std::clamp(SampleCount, 0, kFilterArrayLength - 1);
  // Cleared before anything can fail, so each early return and each failed read leaves zeros.
  std::fill(Samples.begin() + 1, Samples.begin() + count + 1, 0.0f);
  RecordFile f;
  if (FileName.empty() || TraceCount < 1 || !f.Open(FileName, RecordSize, RecordFileMode::Read)) return;
  // Limited before rounding, so that no position overflows the trace number.
  const double q = (Position - ProfileStart) / TraceIncrement;
  int32_t k = 1;
  // With ProfileStart 10, TraceIncrement 0.5 and Position 12.2, q is 4.4, which rounds to 4 and
  // gives trace 5. Positions before the start end at trace 1 and those past the end at TraceCount.
  // A zero increment gives an infinite q, limited the same way, or NaN at the start itself, which
  // keeps trace 1.
  if (!std::isnan(q)) k = RoundToInt(std::clamp(q, -1.0, double(TraceCount))) + 1;
  k = std::clamp(k, 1, TraceCount);
  LargeSeek(f, k - 1);
  // ReadTraceRecord takes the layout from Profile, so the caller's FormatCode is put there for
  // this one read and the old code restored afterwards. RecordSize must belong to the same layout.
  const int32_t savedCode = Profile.DataFormatCode;
  Profile.DataFormatCode = FormatCode;
  if (f.IoResult == 0 && !f.AtEnd()) ReadTraceRecord(f, Samples, count);
  Profile.DataFormatCode = savedCode;
  f.Close();
}

void ReadSampleAndPosition(const std::string& FileName, int32_t TraceNumber, int32_t SampleNumber, float& Value,
                           float& Position) {
  double position = 0;
  // Read into a local double first, so that Position is assigned only when the trace was read.
  if (ReadSampleAt(FileName, TraceNumber, SampleNumber, Value, position)) Position = TracePositionOfDistance(position);
}

void ReadSampleAndPositionDouble(const std::string& FileName, int32_t TraceNumber, int32_t SampleNumber, float& Value,
                                 double& Position) {
  ReadSampleAt(FileName, TraceNumber, SampleNumber, Value, Position);
}

void SetProfileRangeFromSingles(float& StartValue, float& EndValue) {
  const std::string& axis = Profile.ProfileDirectionAxis;
  // Only the first letter of the axis counts, in either case. The cast is needed because toupper
  // is undefined for negative char values.
  const char letter = axis.empty() ? ' ' : char(std::toupper(static_cast<unsigned char>(axis[0])));
  if (letter == 'X') {
    Profile.StartX = StartValue;
    Profile.EndX = EndValue;
  } else if (letter == 'Y') {
    Profile.StartY = StartValue;
    Profile.EndY = EndValue;
  } else {
    // Everything other than X and Y lands here, an empty axis name included.
    Profile.StartZ = StartValue;
    Profile.EndZ = EndValue;
  }
  // Has to come after the assignments, so that the update works on the new start and end values.
  UpdateProfileCoordinates(true);
}
