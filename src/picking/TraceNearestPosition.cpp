#include <algorithm>
#include <cmath>
#include <utility>

#include "picking/TraceNearestPosition.h"
#include "state/ProfileState.h"
#include "state/TraceLookupState.h"

TraceNearestPosition::TraceNearestPosition(const std::vector<float>& Positions) {
  const int32_t count = std::min({std::max(Profile.NumberOfTraces, 0), kMaxStoredTracePositions,
                                  int32_t(Positions.size())});
  std::vector<std::pair<float, int32_t>> entries;
  entries.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i)
    if (!std::isnan(Positions[size_t(i)])) entries.push_back({Positions[size_t(i)], i + 1});
  std::sort(entries.begin(), entries.end());
  for (const auto& [value, trace] : entries) {
    if (!values_.empty() && values_.back() == value) continue;  // sorted: the first trace came first
    values_.push_back(value);
    firstTrace_.push_back(trace);
  }
}

int32_t TraceNearestPosition::Trace(float Position) const {
  if (std::isnan(Position)) return 1;
  // The distance as the table search measures it; a tie, also one made by
  // rounding, goes to the first trace. Distances only grow away from the
  // position, so each side stops at the first entry farther than the best.
  auto distance = [&](size_t k) { return std::fabs(double(values_[k]) - double(Position)); };
  const size_t right = size_t(std::lower_bound(values_.begin(), values_.end(), Position) - values_.begin());
  double best = 1e20;
  int32_t trace = 1;
  auto consider = [&](size_t k, double d) {
    if (d < best || (d == best && firstTrace_[k] < trace)) {
      best = d;
      trace = firstTrace_[k];
    }
  };
  for (size_t k = right; k < values_.size(); ++k) {
    const double d = distance(k);
    if (d > best) break;
    consider(k, d);
  }
  for (size_t k = right; k-- > 0;) {
    const double d = distance(k);
    if (d > best) break;
    consider(k, d);
  }
  return trace;
}
