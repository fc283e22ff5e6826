#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/TraceChecks.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/ProjectFolders.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

int32_t UsableCount(size_t size, int32_t count) {
  return int32_t(std::clamp<int64_t>(count, 0, int64_t(size) - 1));
}

void ClearTraceNumbers() {
  auto& column = EditValueTable.EditValueTraceNumbers;
  std::fill(column.begin() + 1, column.end(), 0);
}

}  // namespace

// ---------------------------------------------------------------------------

void DetectTraceJumps(const std::string& FileName, bool& Failed, float Factor) {
  Failed = false;
  const int32_t n = Profile.NumberOfTraces;
  const int32_t m = Profile.NumberOfSamples;
  if (m == 0 || n < 2) {
    Failed = true;
    return;
  }
  EditValueTable.EditValueCount = 0;
  ClearTraceNumbers();
  RecordFile file;
  if (!OpenTraceFileForReading(file, FileName)) {
    Failed = true;
    return;
  }

  // The preparation shifts each trace five samples up: its sample i is sample
  // i + 5, and the last five lie beyond the trace's end, where the buffer
  // holds the same values for every trace and so adds nothing to a
  // difference. Traces of five samples or fewer would then compare nothing at
  // all; they are compared whole.
  const int32_t from = m > 5 ? 6 : 1;
  const int32_t compared = m - from + 1;
  auto data = std::make_unique<FilterArray>();
  std::vector<float> previous(static_cast<size_t>(compared)), current(static_cast<size_t>(compared));
  // D[1] stays 0: the first trace has no predecessor, yet counts in the median.
  std::vector<double> D(size_t(n) + 1, 0.0);
  for (int32_t k = 1; k <= n; ++k) {
    if (!ReadTraceRecord(file, *data, m)) {
      ShowErrorAbort("error during reading inputdatafile " + FileName);
      Failed = true;
      break;
    }
    std::copy(data->begin() + from, data->begin() + m + 1, current.begin());
    if (k >= 2) {
      double sum = 0;
      for (int32_t i = 0; i < compared; ++i) sum += std::fabs(double(current[size_t(i)]) - double(previous[size_t(i)]));
      D[size_t(k)] = sum / m;
    }
    std::swap(previous, current);
    if (ReportProgress(k, kTraceProgressInterval, ProcessingTraceText(k, n), Flags.CancelFlag)) {
      Failed = true;
      break;
    }
  }
  file.Close();
  if (Failed) return;

  // Median M := D[n div 2] of all n differences sorted ascending, the first
  // trace's 0 among them: of two traces it is that 0.
  std::vector<double> sorted(D.begin() + 1, D.end());
  const size_t middle = size_t(n / 2 - 1);
  std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(middle), sorted.end());
  const double threshold = double(Factor) * sorted[middle];
  for (int32_t k = 2; k <= n; ++k) {
    if (D[size_t(k)] <= threshold) continue;
    if (const int32_t row = EditValueTable.AppendRow()) EditValueTable.EditValueTraceNumbers[size_t(row)] = k;
  }
}

void IsIrregularTrace(std::span<const float> Values, int32_t Count, bool& Irregular) {
  const int32_t count = UsableCount(Values.size(), Count);
  int32_t repeats = 0, signChanges = 0;
  for (int32_t i = 2; i <= count; ++i) {
    const float v = Values[size_t(i)], before = Values[size_t(i - 1)];
    if (v == before) ++repeats;
    if (SignOfSingle(v) != SignOfSingle(before) && v != 0) ++signChanges;
  }
  Irregular = signChanges > count / 5 || repeats > count / 2;
}

void MaxAbsValue(std::span<const float> Values, int32_t Count, float& Max) {
  const int32_t count = UsableCount(Values.size(), Count);
  Max = 0;
  for (int32_t i = 1; i <= count; ++i) Max = std::max(Max, std::fabs(Values[size_t(i)]));
}

// Two linear passes with the result of removing entries one by one (each
// removal shifting the rest down and putting +0 at the end): zeros behind the
// last non-zero entry move down as a block, +0 fills the places freed.
void CompactIncreasingTable(std::span<float> Table) {
  if (Table.size() < 2) return;
  const size_t last = Table.size() - 1;
  auto shiftDownAndFill = [&](size_t write, size_t read) {
    for (; read <= last; ++read, ++write) Table[write] = Table[read];
    for (; write <= last; ++write) Table[write] = 0.0f;
  };

  size_t lastNonZero = 0;
  for (size_t i = 1; i <= last; ++i)
    if (Table[i] != 0) lastNonZero = i;
  size_t kept = 0;
  for (size_t i = 1; i <= lastNonZero; ++i)
    if (Table[i] != 0) Table[++kept] = Table[i];
  shiftDownAndFill(kept + 1, lastNonZero + 1);

  size_t unique = kept == 0 ? 0 : 1;
  for (size_t i = 2; i <= kept; ++i)
    if (Table[i] != Table[unique]) Table[++unique] = Table[i];
  shiftDownAndFill(unique + 1, kept + 1);
}

// ---------------------------------------------------------------------------

namespace {

// Reads FileName's header and opens its trace file; false (silently) when
// either is not possible, false after the message when the file lacks traces
// its header promises.
bool OpenCollectedProfile(const std::string& FileName, RecordFile& file, int32_t& traces) {
  if (FileName.empty()) return false;
  Files.HeaderFileName = HeaderFileNameFromDataName(FileName);
  ReadParameterFile(1, 1, 0);
  if (Flags.ParameterFileReadError) return false;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  if (!file.Open(FileName, recordSize, RecordFileMode::Read)) return false;
  traces = std::max(Profile.NumberOfTraces, 0);
  return CheckTraceFileLength(file, traces, FileName);
}

float TracePosition(int32_t c) {
  if (Plot.UseTraceHeaderDistances) return float(CurrentTraceHeader.Distance);
  return float(double(c - 1) * double(Profile.TraceIncrement) + Profile.ProfileStart);
}

// Walks the traces of an opened profile; `visit` sees each trace's number with
// its header in CurrentTraceHeader. A cancelled walk empties the table.
template <typename Visit>
void WalkTraces(RecordFile& file, int32_t traces, Visit visit) {
  auto data = std::make_unique<FilterArray>();
  for (int32_t c = 1; c <= traces; ++c) {
    if (!ReadTraceRecord(file, *data, Profile.NumberOfSamples)) break;
    visit(c);
    if (ReportProgress(c, kTraceProgressInterval, ProcessingTraceText(c, traces), Flags.CancelFlag)) {
      EditValueTable.EditValueCount = 0;
      break;
    }
  }
  file.Close();
}

void CollectMarkers(const std::string& FileName, bool constructionChangesOnly) {
  RecordFile file;
  int32_t traces = 0;
  if (!OpenCollectedProfile(FileName, file, traces)) return;
  EditValueTable.EditValueCount = 0;
  const std::string& prefix = GlobalSettings.ConstructionChangeMarker;
  // COMMENT.FIL is read once per marker code, not once per marked trace.
  std::unordered_map<int32_t, std::string> texts;
  WalkTraces(file, traces, [&](int32_t c) {
    const int32_t code = CurrentTraceHeader.Marker;
    if (code <= 100) return;
    auto found = texts.find(code);
    if (found == texts.end()) {
      std::string text;
      ReadCommentText(text, code);
      found = texts.emplace(code, std::move(text)).first;
    }
    const std::string& text = found->second;
    if (text.empty() || (constructionChangesOnly && !StartsWithText(text, prefix))) return;
    if (const int32_t row = EditValueTable.AppendRow()) EditValueTable.EditValues[size_t(row)] = TracePosition(c);
  });
}

}  // namespace

void CollectConstructionChangeMarkers(const std::string& FileName) { CollectMarkers(FileName, true); }

void CollectCommentMarkerPositions(const std::string& FileName) { CollectMarkers(FileName, false); }

void CollectTraceValueChanges(const std::string& FileName) {
  RecordFile file;
  int32_t traces = 0;
  if (!OpenCollectedProfile(FileName, file, traces)) return;
  EditValueTable.EditValueCount = 0;
  // Whether trace t is recorded depends on trace t + 1: delays and positions
  // are gathered first.
  std::vector<float> delay(size_t(traces) + 2, 0.0f), position(size_t(traces) + 2, 0.0f);
  int32_t read = 0;
  WalkTraces(file, traces, [&](int32_t c) {
    delay[size_t(c)] = CurrentTraceHeader.TimeDelay;
    position[size_t(c)] = TracePosition(c);
    read = c;
  });
  if (read < traces) {
    EditValueTable.EditValueCount = 0;  // cancelled or cut short
    return;
  }
  for (int32_t t = 1; t <= traces; ++t) {
    const bool changes = traces <= 100 || t == 1 || t == traces || delay[size_t(t)] != delay[size_t(t - 1)] ||
                         delay[size_t(t)] != delay[size_t(t + 1)];
    if (!changes) continue;
    if (const int32_t row = EditValueTable.AppendRow()) {
      EditValueTable.EditValuePositions[size_t(row)] = position[size_t(t)];
      EditValueTable.EditValues[size_t(row)] = delay[size_t(t)];
    }
  }
}

void ExtendMutingPointsToAllTraces() {
  auto& t = EditValueTable;
  if (t.EditValueTraceNumbers[1] != 1) {
    ShowErrorAbort("first muting point must be set for trace number 1");
    return;
  }
  if (t.EditValueCount < 2) {
    ShowErrorAbort("at least 2 muting points must be entered");
    return;
  }
  const int32_t n = t.EditValueCount;
  const int64_t period = t.EditValueTraceNumbers[size_t(n)];
  // A period below 1 would never reach the last trace.
  if (period < 1) return;
  for (int64_t shift = period; shift < Profile.NumberOfTraces; shift += period) {
    for (int32_t r = 1; r <= n; ++r) {
      const int32_t row = t.AppendRow();
      if (row == 0) return;  // full: nothing more can be appended
      t.EditValueTraceNumbers[size_t(row)] = int32_t(t.EditValueTraceNumbers[size_t(r)] + shift);
      t.EditValues[size_t(row)] = t.EditValues[size_t(r)];
    }
  }
}

// ---------------------------------------------------------------------------

namespace {

// Trace numbers by header distance: the trace whose Distance is nearest to a
// position, the lower trace number between equally near ones.
class TraceByDistance {
 public:
  bool Load(const std::string& dataName) {
    RecordFile file;
    if (!OpenTraceFileForReading(file, dataName)) return false;
    auto data = std::make_unique<FilterArray>();
    for (int32_t c = 1; c <= Profile.NumberOfTraces; ++c) {
      if (!ReadTraceRecord(file, *data, Profile.NumberOfSamples)) {
        ShowErrorAbort("error during reading inputdatafile " + dataName);
        return false;
      }
      byDistance_.emplace_back(CurrentTraceHeader.Distance, c);
    }
    std::sort(byDistance_.begin(), byDistance_.end());
    return true;
  }

  int32_t Nearest(double position) const {
    if (byDistance_.empty()) return 0;
    auto above = std::lower_bound(byDistance_.begin(), byDistance_.end(), std::make_pair(position, INT32_MIN));
    if (above == byDistance_.begin()) return above->second;
    // The lowest trace number of the nearest distance below.
    const double belowDistance = std::prev(above)->first;
    auto below = std::lower_bound(byDistance_.begin(), above, std::make_pair(belowDistance, INT32_MIN));
    if (above == byDistance_.end()) return below->second;
    const double gapAbove = above->first - position, gapBelow = position - below->first;
    if (gapBelow < gapAbove) return below->second;
    if (gapAbove < gapBelow) return above->second;
    return std::min(below->second, above->second);
  }

 private:
  std::vector<std::pair<double, int32_t>> byDistance_;
};

int32_t TraceNumberOfPosition(double position) {
  if (!(Profile.TraceIncrement > 0)) return 0;
  const double x = (position - Profile.ProfileStart) / double(Profile.TraceIncrement);
  if (!(x > -1e9)) return 0;
  if (x > 2e9) return INT32_MAX;
  return RoundToInt(x) + 1;
}

}  // namespace

void LoadEditPointsFromFile(bool& Failed, const std::string& DataName, const std::string& TextName) {
  Failed = false;
  Files.HeaderFileName = HeaderFileNameFromDataName(DataName);
  ReadParameterFile(1, 1, 0);
  if (Flags.ParameterFileReadError) {
    Failed = true;
    return;
  }
  std::ifstream text(ResolveCaseInsensitive(FromStoredName(TextName)), std::ios::binary);
  if (!text.is_open()) {
    ShowErrorAbort("error during opening topography file " + TextName);
    Failed = true;
    return;
  }
  // A file with lines of which none starts with a position holds no point:
  // it is refused before the table is touched.
  {
    bool content = false, point = false;
    double first = 0;
    for (std::string line; !point && std::getline(text, line);) {
      const std::vector<std::string_view> fields = LineFields(line);
      content = content || !fields.empty();
      point = !fields.empty() && ParseFileNumber(fields[0], first);
    }
    if (content && !point) {
      ShowErrorAbort("error during opening topography file " + TextName);
      Failed = true;
      return;
    }
    text.clear();
    text.seekg(0);
  }
  TraceByDistance byDistance;
  if (Plot.UseTraceHeaderDistances && !byDistance.Load(DataName)) {
    Failed = true;
    return;
  }

  auto& t = EditValueTable;
  t.EditValueCount = 0;
  ClearTraceNumbers();
  std::fill(t.EditValues.begin() + 1, t.EditValues.end(), 0.0f);

  // A line without a value keeps the one of the line before; lines before the
  // first position and lines with a field that is not a number are skipped.
  double position = 0, value = 0;
  bool havePosition = false;
  std::string line;
  while (std::getline(text, line)) {
    if (t.EditValueCount >= kMaxEditValues) {
      t.EditValueCount = 0;
      ShowErrorAbort("max. number " + std::to_string(kMaxEditValues) + " of edit traces reached");
      Failed = true;
      return;
    }
    const std::vector<std::string_view> fields = LineFields(line);
    double newPosition = position, newValue = value;
    if (fields.size() >= 1 && !ParseFileNumber(fields[0], newPosition)) continue;
    if (fields.size() >= 2 && !ParseFileNumber(fields[1], newValue)) continue;
    havePosition = havePosition || !fields.empty();
    position = newPosition;
    value = newValue;
    if (!havePosition) continue;
    const int32_t trace =
        Plot.UseTraceHeaderDistances ? byDistance.Nearest(position) : TraceNumberOfPosition(position);
    if (trace <= 0) continue;
    const int32_t row = t.AppendRow();
    t.EditValues[size_t(row)] = float(std::max(value, 0.0));
    t.EditValueTraceNumbers[size_t(row)] = trace;
  }
}
