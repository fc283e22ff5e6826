/*
 * Assigns shot and receiver positions along boreholes to the traces of a profile. One route reads
 * trace ranges from a geometry file, optionally bends them along deviation logs and writes whole
 * position tables. The other reads two borehole paths, measures length along them and rewrites the
 * trace headers one by one. Both set Failed at the start, so each early return reports a failure,
 * and both read the profile header before anything else.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "core/BoreholeFiles.h"
#include "core/FileNameRoutines.h"
#include "core/GeometryInputFrame.h"
#include "core/GeometryText.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace {

constexpr size_t kMaxLogLines = 10000;
constexpr size_t kMaxPathPoints = 65000;

// A RAMAC deviation log: depth along the hole, x, y, z per line.
struct DeviationLog {
  std::vector<double> depth, x, y, z;
  bool sorted = true;
};

// Reading ends at the first line that does not begin with four numbers; the lines before it are
// kept and the result is still true. A log can therefore be empty, which callers check before
// LogPositionAt.
bool ReadDeviationLog(const std::string& name, DeviationLog& log) {
  std::string text;
  if (!ReadGeometryTextFile(name, text)) {
    ShowErrorAbort("error during opening Ramac borehole file " + name);
    return false;
  }
  TextNumberStream numbers(text);
  while (!numbers.AtEnd()) {
    if (log.depth.size() == kMaxLogLines) {
      ShowWarning("max.number 10000 of borehole values reached");
      break;
    }
    double v[4];
    bool read = true;
    for (double& value : v) read = read && numbers.ReadNumber(value);
    if (!read) break;
    // Further items on the line are dropped, so the next read starts with a depth again.
    numbers.SkipLine();
    log.depth.push_back(v[0]);
    log.x.push_back(v[1]);
    log.y.push_back(v[2]);
    log.z.push_back(v[3]);
  }
  log.sorted = std::is_sorted(log.depth.begin(), log.depth.end());
  return true;
}

// The logged position at depth d.
void LogPositionAt(const DeviationLog& log, double d, double& x, double& y, double& z) {
  // The log must not be empty, or m - 1 would wrap around. Both searches look for the first logged
  // depth at or below the wanted one in the hole; the binary one needs ascending depths, hence the
  // sorted flag.
  const size_t m = log.depth.size();
  size_t k = m - 1;
  if (log.sorted) {
    k = size_t(std::lower_bound(log.depth.begin(), log.depth.end(), d) - log.depth.begin());
    if (k == m) k = m - 1;
  } else {
    for (size_t j = 0; j < m; ++j)
      if (log.depth[j] >= d) {
        k = j;
        break;
      }
  }
  // Index 0 has no point before it to interpolate from, and an exact hit needs none.
  if (k == 0 || k == m - 1 || log.depth[k] == d) {
    x = log.x[k], y = log.y[k], z = log.z[k];
    return;
  }
  const double span = log.depth[k] - log.depth[k - 1];
  // Weight of the point before: between depths 10 and 12, d = 11.5 gives 0.25, so x values 1 and 2
  // yield 1.75. Equal depths give 0 and avoid a division by zero.
  const double w = span > 0 ? (log.depth[k] - d) / span : 0.0;
  x = log.x[k] + (log.x[k - 1] - log.x[k]) * w;
  y = log.y[k] + (log.y[k - 1] - log.y[k]) * w;
  z = log.z[k] + (log.z[k - 1] - log.z[k]) * w;
}

}  // namespace

void ImportRamacBoreholeFiles(bool& Failed, const std::string& DataFileName, const std::string& TlfFileName,
                              float Borehole1X, float Borehole2X, bool UseDeviationLogs) {
  Failed = true;
  if (!ReadProfileHeaderOf(DataFileName)) return;
  DeviationLog transmitter, receiver;
  if (UseDeviationLogs) {
    std::string folder;
    ExtractFilePathPart(TlfFileName, true, folder);
    if (!ReadDeviationLog(folder + "F1.FOT", transmitter) || !ReadDeviationLog(folder + "F2.FOT", receiver)) return;
  }
  std::string text;
  if (!ReadGeometryTextFile(TlfFileName, text)) {
    ShowErrorAbort("error during opening geometry file " + TlfFileName);
    return;
  }
  // The trace count comes from the header read above; it sizes the tables and bounds the ranges
  // below.
  const int32_t traces = std::max<int32_t>(Profile.NumberOfTraces, 0);
  TracePositionTables tables;
  if (!tables.Allocate(traces)) return;

  TextNumberStream numbers(text);
  // The first line holds no trace range and is skipped.
  numbers.SkipLine();
  while (!numbers.AtEnd()) {
    int32_t first = 0, last = 0;
    double start = 0, end = 0, receiverDepth = 0;
    if (!numbers.ReadInteger(first) || !numbers.ReadInteger(last) || !numbers.ReadNumber(start) ||
        !numbers.ReadNumber(end) || !numbers.ReadNumber(receiverDepth))
      break;
    numbers.SkipLine();
    const int64_t span = int64_t(last) - int64_t(first);
    const double step = span < 1 ? 0.0 : (end - start) / double(span);
    // A range covers the traces first + 1 to last: 0, 4, 10, 14 gives step 1 and depths 10, 11,
    // 12, 13 for traces 1 to 4. The bounds keep the index inside the one-based tables, and 64-bit
    // arithmetic prevents overflow in the differences.
    for (int64_t i = std::max<int64_t>(int64_t(first) + 1, 1); i <= std::min<int64_t>(last, traces); ++i) {
      const size_t k = size_t(i);
      const double depth = double(i - first - 1) * step + start;
      // Without logs the holes are vertical: x is fixed for each hole and the depth is stored in
      // Y, with Z at 0.
      if (!UseDeviationLogs) {
        tables.ShotX[k] = Borehole1X, tables.ShotY[k] = depth, tables.ShotZ[k] = 0;
        tables.ReceiverX[k] = Borehole2X, tables.ReceiverY[k] = receiverDepth, tables.ReceiverZ[k] = 0;
        continue;
      }
      if (!transmitter.depth.empty())
        LogPositionAt(transmitter, depth, tables.ShotX[k], tables.ShotY[k], tables.ShotZ[k]);
      if (!receiver.depth.empty())
        LogPositionAt(receiver, receiverDepth, tables.ReceiverX[k], tables.ReceiverY[k], tables.ReceiverZ[k]);
    }
  }
  text.clear();
  WritePositionTables(Failed, DataFileName, tables, false);
}

// Returns false only when the file cannot be read; a file without usable lines gives an empty path
// and true. The points come back ordered from the top down, as BoreholeLevels expects.
bool ReadBoreholeFile(const std::string& FileName, BoreholePath& Path) {
  Path = BoreholePath{};
  std::string text;
  if (!ReadGeometryTextFile(FileName, text)) {
    ShowErrorAbort("error during opening borehole file " + FileName);
    return false;
  }
  TextLines lines(text);
  std::string_view line;
  std::vector<std::string_view> items;
  double x = 0, y = 0, z = 0;
  UnusedLines unused("borehole file");
  for (int64_t number = 1; Path.Count() < kMaxPathPoints && lines.Next(line); ++number) {
    SplitFields(line, FieldSeparators::Items, items);
    // A caption or any other line without a number first is no point.
    if (!ParsePointNumber(FieldAt(items, 1), x)) continue;
    // Items left off keep the line before's values; a written one that does
    // not convert is a typing error, not that value.
    const auto written = [&](size_t k, double& v) {
      return FieldAt(items, k).empty() || ParsePointNumber(FieldAt(items, k), v);
    };
    // Works on copies, so a rejected line does not change the values that later lines inherit. The
    // third item is looked at only when the second is present.
    double ny = y, nz = z;
    if (!written(2, ny) || (!FieldAt(items, 2).empty() && !written(3, nz))) {
      unused.Add(number);
      continue;
    }
    y = ny, z = nz;
    Path.X.push_back(x);
    Path.Y.push_back(y);
    Path.Z.push_back(z);
  }
  unused.Report(FileName);
  // Sorted by z, highest first; equal heights keep their order.
  std::vector<size_t> order(Path.Count());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return Path.Z[a] > Path.Z[b]; });
  BoreholePath sorted;
  for (size_t k : order) {
    sorted.X.push_back(Path.X[k]);
    sorted.Y.push_back(Path.Y[k]);
    sorted.Z.push_back(Path.Z[k]);
  }
  Path = std::move(sorted);
  return true;
}

// A level is the height of the first point minus the length measured along the path, so levels
// never rise. Points (0, 0, 100) and (3, 0, 96) are 5 apart and get the levels 100 and 95.
std::vector<double> BoreholeLevels(const BoreholePath& Path) {
  std::vector<double> levels(Path.Count());
  for (size_t k = 0; k < Path.Count(); ++k) {
    if (k == 0) {
      levels[k] = Path.Z[0];
      continue;
    }
    const double dx = Path.X[k] - Path.X[k - 1], dy = Path.Y[k] - Path.Y[k - 1], dz = Path.Z[k] - Path.Z[k - 1];
    levels[k] = levels[k - 1] - std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  return levels;
}

// Depth is added to the top height, so negative values lead down the hole. With the levels 100 and
// 95 above, -2.5 aims at 97.5, halfway along, and gives x = 1.5 and z = 98. A target at or above
// the top returns the first point; an empty path leaves X, Y and Z untouched.
void BoreholePointAt(const BoreholePath& Path, const std::vector<double>& Levels, double Depth, double& X,
                     double& Y, double& Z) {
  const size_t n = Path.Count();
  if (n == 0) return;
  const double target = Path.Z[0] + Depth;
  X = Path.X[0], Y = Path.Y[0], Z = Path.Z[0];
  if (!(Levels[0] > target) || n == 1) return;
  // The walk down stops at the first point whose level is at or below the target.
  const size_t k = size_t(std::partition_point(Levels.begin() + 1, Levels.end(), [&](double l) { return l > target; }) -
                          Levels.begin());
  if (k < n) {
    const double q = Levels[k - 1], l = Levels[k];
    const double w = q == l ? 0.0 : (target - l) / (q - l);
    X = Path.X[k] + (Path.X[k - 1] - Path.X[k]) * w;
    Y = Path.Y[k] + (Path.Y[k - 1] - Path.Y[k]) * w;
    Z = Path.Z[k] + (Path.Z[k - 1] - Path.Z[k]) * w;
    return;
  }
  // Below the last point the hole is continued straight down by the remaining length: target 90
  // with last level 95 and z = 96 gives z = 91.
  X = Path.X[n - 1], Y = Path.Y[n - 1];
  Z = Path.Z[n - 1] - (Levels[n - 1] - target);
}

void ApplyBoreholeDeviationFiles(bool& Failed, const std::string& DataFileName, const std::string& SourceBoreholeFile,
                                 const std::string& ReceiverBoreholeFile) {
  Failed = true;
  if (!ReadProfileHeaderOf(DataFileName)) return;
  BoreholePath source, receiver;
  if (!ReadBoreholeFile(SourceBoreholeFile, source) || !ReadBoreholeFile(ReceiverBoreholeFile, receiver)) return;
  const std::vector<double> sourceLevels = BoreholeLevels(source), receiverLevels = BoreholeLevels(receiver);
  auto change = [&](int32_t, TTraceHeaderRecord& h) {
    // The old ShotZ is the depth looked up and is then overwritten; this works because Depth is
    // passed by value. A second run would take the new heights for depths.
    if (source.Count() > 0) BoreholePointAt(source, sourceLevels, h.ShotZ, h.ShotX, h.ShotY, h.ShotZ);
    if (receiver.Count() > 0)
      BoreholePointAt(receiver, receiverLevels, h.ReceiverZ, h.ReceiverX, h.ReceiverY, h.ReceiverZ);
  };
  Failed = !RewriteProfileTraceHeaders(DataFileName, change);
}
