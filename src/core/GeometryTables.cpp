/*
 * Imports trace geometry from text tables into a profile. A shot table assigns each row to the
 * trace it names and fills either the trace headers or the lookup arrays in memory; a line table
 * is keyed by distance, and traces get values interpolated between its rows or extrapolated past
 * them. Both importers read the profile header first, because its trace count limits the first
 * pass, which checks whether distances are given; a second pass then reads the values.
 */
#include <array>
#include <cmath>
#include <vector>

#include "core/GeometryTables.h"
#include "core/GeometryInputFrame.h"
#include "core/GeometryText.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/TraceLookupState.h"

namespace {

// Positions of a table line, counted from 0: trace number, distance, shot x,
// shot y, receiver x, receiver y, shot z, receiver z.
enum Column { kTrace, kDistance, kShotX, kShotY, kReceiverX, kReceiverY, kShotZ, kReceiverZ, kColumns };

constexpr int32_t kMaxLineRows = 1048576;

// Reads a geometry table line by line, so that a blank behind the last number
// of a line never takes the first number of the next line.
class GeometryTableReader {
 public:
  explicit GeometryTableReader(std::string_view text) : lines_(text) {}
  enum class Result { Line, End, Error };
  // The next line that holds anything; values not on it carry over.
  Result Next(int maxValues = kColumns) {
    std::string_view line;
    do {
      if (!lines_.Next(line)) return Result::End;
      SplitFields(line, FieldSeparators::Blanks, words_);
    } while (words_.empty());
    count = int(std::min<size_t>(words_.size(), size_t(maxValues)));
    // Numbers are converted aside first, so a line that fails leaves the values of the line before
    // intact.
    std::array<double, kColumns> read{};
    for (int k = 0; k < count; ++k)
      if (!ParsePointNumber(words_[size_t(k)], read[size_t(k)])) return Result::Error;
    for (int k = 0; k < count; ++k) values[size_t(k)] = read[size_t(k)];
    if (count <= kDistance) values[kDistance] = 0;
    // With the receiver missing, the shot stands in for it: "7 3.5 10 20" puts the receiver at 10,
    // 20, and "7 3.5 10 20 12" puts it at 12, 20.
    if (count == kReceiverX) values[kReceiverX] = values[kShotX];
    if (count == kReceiverX || count == kReceiverY) values[kReceiverY] = values[kShotY];
    return Result::Line;
  }
  bool AtEnd() const { return lines_.AtEnd(); }

  std::array<double, kColumns> values{};
  int count = 0;

 private:
  TextLines lines_;
  std::vector<std::string_view> words_;
};

bool OpenTable(const std::string& name, std::string& text) {
  if (ReadGeometryTextFile(name, text)) return true;
  ShowErrorAbort("error during opening geometry file " + name);
  return false;
}

void TellReadError(const std::string& name) { ShowErrorAbort("error during reading from geometry file " + name); }

// First pass: true when every distance of the first Limit lines is 0. False
// as the function result when a line could not be read.
bool DistancesAbsent(std::string_view text, int64_t limit, bool& absent) {
  GeometryTableReader reader(text);
  absent = true;
  for (int64_t k = 0; k < limit; ++k) {
    // Two columns are converted in this pass; an unreadable number further right is left for the
    // second pass to find.
    const auto r = reader.Next(2);
    if (r == GeometryTableReader::Result::End) break;
    if (r == GeometryTableReader::Result::Error) return false;
    if (reader.values[kDistance] != 0) absent = false;
  }
  return true;
}

// Shot 0, 0 and receiver 3, 4 give 5; a height difference of 12 makes it 13.
double ShotReceiverOffset(const std::array<double, kColumns>& v, bool withHeights) {
  const double dz = withHeights ? v[kReceiverZ] - v[kShotZ] : 0.0;
  const double dx = v[kReceiverX] - v[kShotX];
  const double dy = v[kReceiverY] - v[kShotY];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Values outside the 32-bit range and NaN become 0, which the caller skips because traces start at
// 1.
int32_t RoundedTraceNumber(double v) { return std::fabs(v) < 2147483647.0 ? RoundToInt(v) : 0; }

void FillCmpArray(std::vector<double>& a, size_t n) {
  if (a.size() < n) a.resize(n, 0.0);
}

// The rows of a line geometry table.
struct LineRows {
  std::vector<double> distance;                // as stored (the key)
  std::array<std::vector<double>, 7> values;   // distance, shot x, y, receiver x, y, shot z, receiver z
};

// Weight of the row neighbours of a trace at distance d: value = v(first) +
// (v(second) - v(first)) x weight.
struct RowWeight {
  bool valid = false;
  int64_t first = 0, second = 0;
  double weight = 0;
  bool markerRequest = false;
};

// Finds the nearest row at or below d and the nearest one above, then expresses d as a weight
// between two rows. A weight below 0 or above 1 extrapolates; an invalid result tells the caller
// to leave the values alone.
RowWeight WeightAt(const LineRows& rows, double d, double halfIncrement, bool sorted) {
  const std::vector<double>& dist = rows.distance;
  const int64_t n = int64_t(dist.size());
  int64_t below = -1, above = -1;
  if (sorted) {
    below = LastIndexAtOrBelow(dist, d);
    above = FirstIndexAbove(dist, d);
  } else {
    // Keys that are not increasing (offsets in place of the distances).
    for (int64_t k = 0; k < n; ++k) {
      const double diff = d - dist[size_t(k)];
      if (diff >= 0 && (below < 0 || diff < d - dist[size_t(below)])) below = k;
      if (diff < 0 && (above < 0 || -diff < dist[size_t(above)] - d)) above = k;
    }
  }
  const double b = below >= 0 ? d - dist[size_t(below)] : 0.0;
  const double a = above >= 0 ? dist[size_t(above)] - d : 0.0;
  RowWeight w;
  if (b == 0 && below >= 0) {
    w = {true, below, below, 0.0, true};
  } else if (b > 0 && a > 0) {
    // Rows at 10 and 20 with d = 12.5 give b = 2.5, a = 7.5 and weight 0.25, so values 100 and 200
    // yield 125. A marker is requested when either row is nearer than half a trace increment.
    w = {true, below, above, b / (a + b), a < halfIncrement || b < halfIncrement};
  } else if (below < 0 && above >= 0 && above < n - 1) {
    // Before the first row, the line through it and the next one is extended backwards: with the
    // same rows, d = 5 gives weight -0.5 and the value 50.
    w = {true, above, above + 1, -a / (dist[size_t(above + 1)] - dist[size_t(above)]), a < halfIncrement};
  } else if (above < 0 && below > 0) {
    // Past the last row, the line through the last two is extended: d = 25 gives (5 + 10) / 10 =
    // 1.5 and the value 250. A lone row has no slope and is valid at its own distance alone.
    const double e = dist[size_t(below)] - dist[size_t(below - 1)];
    w = {true, below - 1, below, (b + e) / e, b < halfIncrement};
  }
  return w;
}

}  // namespace

void ImportShotGeometryFile(bool& Failed, const std::string& DataFileName, const std::string& GeometryFileName,
                            bool RewriteFile, bool InterpolateAfter) {
  Failed = true;
  if (!ReadProfileHeaderOf(DataFileName)) return;
  const bool interpolate = RewriteFile && InterpolateAfter;
  std::string text;
  if (!OpenTable(GeometryFileName, text)) return;
  const int32_t traces = std::max<int32_t>(Profile.NumberOfTraces, 0);
  bool absent = false;
  if (!DistancesAbsent(text, traces, absent)) {
    TellReadError(GeometryFileName);
    // Without RewriteFile an unreadable line shows its message but returns Failed as False; a
    // table that matches no trace leaves it True in both modes.
    if (!RewriteFile) Failed = false;
    return;
  }

  TracePositionTables tables;
  if (RewriteFile && !tables.Allocate(traces)) return;
  if (!RewriteFile) {
    for (std::vector<double>* a : {&TraceLookup.CMPShotX, &TraceLookup.CMPShotY, &TraceLookup.CMPReceiverX,
                                   &TraceLookup.CMPReceiverY, &TraceLookup.CMPMidpointX, &TraceLookup.CMPMidpointY,
                                   &TraceLookup.CMPOffset})
      FillCmpArray(*a, size_t(traces));
  }
  GeometryTableReader reader(text);
  bool matched = false;
  // At most as many filled lines are read as the profile has traces; blank ones do not count. Rows
  // naming a trace outside the profile use up this count too.
  for (int32_t line = 0; line < traces; ++line) {
    const auto r = reader.Next();
    if (r == GeometryTableReader::Result::End) break;
    if (r == GeometryTableReader::Result::Error) {
      TellReadError(GeometryFileName);
      if (!RewriteFile) Failed = false;
      return;
    }
    const auto& v = reader.values;
    const int32_t n = RoundedTraceNumber(v[kTrace]);
    if (n < 1 || n > traces) continue;
    matched = true;
    const bool eight = reader.count == kColumns;
    if (RewriteFile) {
      const size_t k = size_t(n);
      tables.Distance[k] = absent ? ShotReceiverOffset(v, eight) : v[kDistance];
      tables.ShotX[k] = v[kShotX];
      tables.ShotY[k] = v[kShotY];
      tables.ReceiverX[k] = v[kReceiverX];
      tables.ReceiverY[k] = v[kReceiverY];
      // After a shorter line, v still holds the heights of an earlier one, so they must not be
      // written for this trace.
      if (eight) {
        tables.ShotZ[k] = v[kShotZ];
        tables.ReceiverZ[k] = v[kReceiverZ];
      }
      tables.MarkerRequest[k] = 1;
    } else if (reader.count >= 6) {
      // The lookup arrays count from 0, unlike the tables: trace 1 is entry 0. Lines with fewer
      // than six values leave their entries unchanged.
      const size_t k = size_t(n - 1);
      const double sx = v[kShotX], sy = v[kShotY], rx = v[kReceiverX], ry = v[kReceiverY];
      TraceLookup.CMPShotX[k] = sx;
      TraceLookup.CMPShotY[k] = sy;
      TraceLookup.CMPReceiverX[k] = rx;
      TraceLookup.CMPReceiverY[k] = ry;
      TraceLookup.CMPMidpointX[k] = (sx + rx) * 0.5;
      TraceLookup.CMPMidpointY[k] = (sy + ry) * 0.5;
      TraceLookup.CMPOffset[k] = std::sqrt((rx - sx) * (rx - sx) + (ry - sy) * (ry - sy));
    }
  }
  // A table without a row for any trace of the profile is not its geometry.
  if (!matched && traces > 0) {
    TellReadError(GeometryFileName);
    return;
  }
  if (!RewriteFile) {
    Failed = false;
    return;
  }
  text.clear();
  WritePositionTables(Failed, DataFileName, tables, interpolate);
}

void ImportLineGeometryFile(bool& Failed, const std::string& DataFileName, const std::string& GeometryFileName) {
  Failed = true;
  if (!ReadProfileHeaderOf(DataFileName)) return;
  std::string text;
  if (!OpenTable(GeometryFileName, text)) return;
  bool absent = false;
  if (!DistancesAbsent(text, std::max<int32_t>(Profile.NumberOfTraces, 0), absent)) {
    TellReadError(GeometryFileName);
    return;
  }

  // The heights have rows of their own: a line without them gives no
  // elevation, and taking its unset value for one would pull the traces
  // around it towards 0.
  LineRows rows, heights;
  GeometryTableReader reader(text);
  double lastKey = -1e20;
  bool lastLineEight = false;
  while (true) {
    const auto r = reader.Next();
    if (r == GeometryTableReader::Result::End) break;
    if (r == GeometryTableReader::Result::Error) {
      TellReadError(GeometryFileName);
      return;
    }
    const auto& v = reader.values;
    // The last line of the table decides for all traces whether heights are written, even if its
    // row is dropped below.
    lastLineEight = reader.count == kColumns;
    // A row is kept when its distance exceeds that of the last kept row, so 0, 5, 5, 3, 8 keeps 0,
    // the first 5 and 8. Written as a negation, the test would drop a NaN as well.
    if (!(v[kDistance] > lastKey) || int64_t(rows.distance.size()) >= kMaxLineRows) continue;
    lastKey = v[kDistance];
    const double key = absent ? ShotReceiverOffset(v, lastLineEight) : v[kDistance];
    rows.distance.push_back(key);
    const double row[5] = {key, v[kShotX], v[kShotY], v[kReceiverX], v[kReceiverY]};
    for (size_t c = 0; c < 5; ++c) rows.values[c].push_back(row[c]);
    if (lastLineEight) {
      heights.distance.push_back(key);
      heights.values[5].push_back(v[kShotZ]);
      heights.values[6].push_back(v[kReceiverZ]);
    }
  }
  text.clear();
  if (rows.distance.size() < 2) {
    ShowErrorAbort("number of lines within geometry file must be grreater than 1");
    return;
  }

  // Offsets used as keys need not rise with the row order, and the binary search is valid on
  // sorted keys alone.
  const bool sorted = std::is_sorted(rows.distance.begin(), rows.distance.end());
  const bool heightsSorted = std::is_sorted(heights.distance.begin(), heights.distance.end());
  const double halfIncrement = 0.5 * double(Profile.TraceIncrement);
  const double increment = double(Profile.TraceIncrement);
  const double start = Profile.ProfileStart;
  const bool markers = GpsMarkerUpdateOn();
  int16_t gpsCode = 0;
  bool codeFetched = false;
  auto change = [&](int32_t i, TTraceHeaderRecord& h) {
    // The position follows from the trace number, not from the stored distance: start 10 and
    // increment 0.5 put trace 3 at 11.
    const double d = double(i - 1) * increment + start;
    const RowWeight w = WeightAt(rows, d, halfIncrement, sorted);
    if (!w.valid) return;
    auto at = [](const LineRows& r, const RowWeight& rw, size_t column) {
      const std::vector<double>& v = r.values[column];
      return v[size_t(rw.first)] + (v[size_t(rw.second)] - v[size_t(rw.first)]) * rw.weight;
    };
    h.Distance = at(rows, w, 0);
    h.ShotX = at(rows, w, 1);
    h.ShotY = at(rows, w, 2);
    h.ReceiverX = at(rows, w, 3);
    h.ReceiverY = at(rows, w, 4);
    h.CMPX = (h.ShotX + h.ReceiverX) / 2;
    h.CMPY = (h.ShotY + h.ReceiverY) / 2;
    if (lastLineEight) {
      // Heights can have fewer rows than the coordinates, so the indices in w could point at the
      // wrong entries here and a separate weight is needed.
      const RowWeight z = WeightAt(heights, d, halfIncrement, heightsSorted);
      if (z.valid) {
        h.ShotZ = at(heights, z, 5);
        h.ReceiverZ = at(heights, z, 6);
      }
    }
    if (w.markerRequest && markers) {
      // The code is fetched at the first trace that needs it, since marker requests are worked out
      // during the pass. The separate flag keeps it to one call whatever code comes back.
      if (!codeFetched) gpsCode = GpsCommentMarkerCode();
      codeFetched = true;
      h.Marker = gpsCode;
    }
  };
  if (RewriteProfileTraceHeaders(DataFileName, change)) Failed = false;
}
