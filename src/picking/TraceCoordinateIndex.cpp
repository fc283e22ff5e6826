#include <algorithm>
#include <cmath>

#include "picking/TraceCoordinateIndex.h"
#include "core/TraceScan.h"
#include "picking/PickList.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {
// Grid coordinates beyond this cannot be held exactly; such profiles are searched trace by trace.
constexpr double kMaxCellIndex = 1e15;
}  // namespace

double PickTraceGap(const TPickRecord& Pick, const TTraceCoordinates& Trace) {
  const float a = float(std::fabs(Pick.ShotX - Trace.ShotX));
  const float b = float(std::fabs(Pick.ShotY - Trace.ShotY));
  const float c = float(std::fabs(Pick.ReceiverX - Trace.ReceiverX));
  const float d = float(std::fabs(Pick.ReceiverY - Trace.ReceiverY));
  return double(a) + double(b) + double(c) + double(d);
}

size_t TraceCoordinateIndex::CellHash::operator()(const Cell& c) const {
  uint64_t h = 1469598103934665603ULL;
  for (int64_t k : c.k) {
    h ^= uint64_t(k);
    h *= 1099511628211ULL;
    h ^= h >> 29;
  }
  return size_t(h);
}

bool TraceCoordinateIndex::CellOf(const double (&v)[4], Cell& cell) const {
  for (int i = 0; i < 4; ++i) {
    const double k = std::floor(v[i] / cellSize_);
    if (!(std::fabs(k) <= kMaxCellIndex)) return false;
    cell.k[i] = int64_t(k);
  }
  return true;
}

void TraceCoordinateIndex::Build(RecordFile& F, double Tolerance) {
  traces_.clear();
  cells_.clear();
  tracesByCell_.clear();
  tolerance_ = Tolerance;
  // A gap within the tolerance moves each coordinate by at most the
  // tolerance: with cells of sixteen tolerances a match lies mostly in the
  // pick's own cell, at most in one of two per coordinate.
  cellSize_ = Tolerance > 0 ? 16 * Tolerance : 1.0;
  linear_ = false;
  const int64_t n = std::max(Profile.NumberOfTraces, 0);
  traces_.resize(size_t(n));
  ScanTraceHeaders(F, n, Profile.NumberOfSamples, [&](int64_t i) {
    const TTraceHeaderRecord& h = CurrentTraceHeader;
    traces_[size_t(i)] = {h.ShotX, h.ShotY, h.ShotZ, h.ReceiverX, h.ReceiverY, h.ReceiverZ,
                          Plot.UseTraceHeaderDistances ? h.Distance : EquidistantTraceDistance(int32_t(i) + 1)};
  });
  std::vector<std::pair<Cell, int32_t>> entries;
  entries.reserve(traces_.size());
  for (size_t i = 0; i < traces_.size(); ++i) {
    const TTraceCoordinates& t = traces_[i];
    const double v[4] = {t.ShotX, t.ShotY, t.ReceiverX, t.ReceiverY};
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]) || !std::isfinite(v[3]))
      continue;  // never within a tolerance
    Cell cell;
    if (!CellOf(v, cell)) {
      linear_ = true;
      return;
    }
    entries.push_back({cell, int32_t(i) + 1});
  }
  // Cells in any fixed order, the traces of a cell ascending.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    for (int i = 0; i < 4; ++i)
      if (a.first.k[i] != b.first.k[i]) return a.first.k[i] < b.first.k[i];
    return a.second < b.second;
  });
  tracesByCell_.resize(entries.size());
  cells_.reserve(entries.size());
  for (size_t i = 0; i < entries.size();) {
    size_t end = i;
    for (; end < entries.size() && entries[end].first == entries[i].first; ++end) tracesByCell_[end] = entries[end].second;
    cells_.emplace(entries[i].first, Range{uint32_t(i), uint32_t(end)});
    i = end;
  }
}

int32_t TraceCoordinateIndex::FirstMatch(const TPickRecord& Pick) const {
  if (tolerance_ < 0) return 0;  // a gap is never negative
  auto matches = [&](int32_t trace) { return PickTraceGap(Pick, traces_[size_t(trace - 1)]) <= tolerance_; };
  const double v[4] = {Pick.ShotX, Pick.ShotY, Pick.ReceiverX, Pick.ReceiverY};
  // Each coordinate of a match lies within the tolerance of the pick's, give
  // or take the rounding of the gap to single precision.
  const double reach = tolerance_ * (1 + 1e-6) + 1e-40;
  double low[4], high[4];
  for (int i = 0; i < 4; ++i) {
    low[i] = v[i] - reach;
    high[i] = v[i] + reach;
  }
  Cell first, last;
  if (linear_ || !CellOf(low, first) || !CellOf(high, last)) {
    for (int32_t t = 1; t <= int32_t(traces_.size()); ++t)
      if (matches(t)) return t;
    return 0;
  }
  int32_t best = 0;
  Cell cell = first;
  // Every cell of the box first..last (at most two per coordinate).
  for (cell.k[0] = first.k[0]; cell.k[0] <= last.k[0]; ++cell.k[0])
    for (cell.k[1] = first.k[1]; cell.k[1] <= last.k[1]; ++cell.k[1])
      for (cell.k[2] = first.k[2]; cell.k[2] <= last.k[2]; ++cell.k[2])
        for (cell.k[3] = first.k[3]; cell.k[3] <= last.k[3]; ++cell.k[3]) {
          const auto it = cells_.find(cell);
          if (it == cells_.end()) continue;
          for (uint32_t i = it->second.first; i < it->second.end; ++i) {
            const int32_t trace = tracesByCell_[i];
            if (best != 0 && trace >= best) break;
            if (matches(trace)) {
              best = trace;
              break;
            }
          }
        }
  return best;
}
