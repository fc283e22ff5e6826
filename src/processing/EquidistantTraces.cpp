/*
 * Resamples a profile with irregular trace distances onto a regular grid of positions. The input
 * distances are read first and put into a sorted PositionIndex, which then finds the neighbours of
 * each grid position by binary search. An output trace is either the mean of the traces in a
 * window around its position or a linear blend of the two neighbours, in both cases with an
 * optional shift that lines up differing time delays. The grid has to be empty when no input
 * position exists, because the neighbour choice relies on at least one.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "processing/EquidistantTraces.h"
#include "core/TracePositions.h"
#include "state/ProfileState.h"

namespace {

// Stands for the distance to a neighbour that does not exist; being larger than real distances, it
// makes comparisons choose the other side.
constexpr double kNone = 1e20;
constexpr int32_t kMaxGridTraces = 1048576;

// The trace-header distances of the input, in single precision, ordered:
// each distinct position with the traces at it in trace order, so that the
// neighbours of a grid position, and their ties, are found by binary search.
class PositionIndex {
 public:
  // Positions 2, 0, 2, 1 give traces_ 2, 4, 1, 3, value_ 0, 1, 2 and begin_ 0, 1, 2, 4. Trace
  // numbers count from 1, and NaN distances are left out because they would break the ordering.
  // The lists are appended to, so call this once per object.
  void Build(const std::vector<float>& p) {
    std::vector<int32_t> order;
    for (size_t j = 0; j < p.size(); ++j)
      if (!std::isnan(p[j])) order.push_back(int32_t(j + 1));
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return p[size_t(a - 1)] < p[size_t(b - 1)]; });
    traces_ = order;
    for (size_t i = 0; i < order.size(); ++i) {
      const double v = p[size_t(order[i] - 1)];
      if (value_.empty() || v != value_.back()) {
        value_.push_back(v);
        begin_.push_back(uint32_t(i));
      }
    }
    // The extra end entry gives the last position an upper bound and makes TracesBegin(Count()) a
    // valid end pointer.
    begin_.push_back(uint32_t(order.size()));
  }
  size_t Count() const { return value_.size(); }
  double Value(size_t u) const { return value_[u]; }
  int32_t Earliest(size_t u) const { return traces_[begin_[u]]; }
  // The entry just before the next position's first one; the stable sort makes it the highest
  // trace number there.
  int32_t Latest(size_t u) const { return traces_[begin_[u + 1] - 1]; }
  // The traces at positions u0..u1 - 1.
  const int32_t* TracesBegin(size_t u) const { return traces_.data() + begin_[u]; }
  // The first position u with Below(value[u]) false (Below true up to some u).
  template <typename Below>
  size_t First(Below below) const {
    return size_t(std::partition_point(value_.begin(), value_.end(), below) - value_.begin());
  }

 private:
  std::vector<double> value_;
  std::vector<uint32_t> begin_;
  std::vector<int32_t> traces_;
};

// Turns a delay difference into samples: 3 at a time increment of 0.5 is a shift of 6.
int32_t RoundedShift(double delayDifference, float timeIncrement) {
  return RoundedStepValue(float(delayDifference / double(timeIncrement)));
}

}  // namespace

void MakeEquidistantTraces(bool& Stop, const std::string& StepName, const WholeFileParameters& P) {
  if (StepName != "make equidist.traces") return;
  // Written as a negation so that NaN is refused too; the increment is a divisor in RoundedShift.
  if (!(Profile.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  if (!run.OpenInput()) return;
  run.LoadInput();
  const int32_t N = run.InputTraces(), ns = run.InputSamples();
  // Positions and markers in one pass before the output is built; traces
  // beyond the table's capacity have no position and take no part.
  std::vector<float> position;
  std::vector<int16_t> marker;
  {
    RecordFile f;
    if (!OpenTraceFileForReading(f, run.InputName())) {
      // The input is already open in run at this point, so the run is abandoned rather than simply
      // left.
      Stop = true;
      run.Abandon();
      return;
    }
    ReadTracePositionsAndMarkers(f, position, marker, N, ns);
    f.Close();
  }
  PositionIndex index;
  index.Build(position);

  ProfileState& p = Profile;
  const float dt = p.TimeIncrement;
  // Value1 is the new increment, Value2 the first grid position and Value3 the wanted end.
  p.TraceIncrement = P.Value1;
  int64_t traces = 0;
  if (p.TraceIncrement > 0 && index.Count() > 0) {
    // From 0 to 10 by 0.25 gives 41 traces. The quotient is rounded, so the last trace can pass
    // the end: 0 to 11 by 4 gives 2.75, thus 3 + 1 = 4 traces, the last at 12.
    const double n = std::nearbyint(std::clamp((double(P.Value3) - double(P.Value2)) / double(p.TraceIncrement),
                                               -4e9, 4e9)) + 1;
    traces = std::clamp<int64_t>(int64_t(n), 0, kMaxGridTraces);
  }
  p.NumberOfTraces = int32_t(traces);
  float start = P.Value2, end = P.Value3;
  SetProfileRangeFromSingles(start, end);
  if (!run.CreateOutput()) return;

  const bool stack = P.Param1 == 1, delays = P.Param2 == 1;
  auto out = std::make_unique<FilterArray>();
  auto left = std::make_unique<FilterArray>();
  auto right = std::make_unique<FilterArray>();
  auto x = std::make_unique<FilterArray>();
  out->fill(0);
  std::vector<int32_t> bin;
  TTraceHeaderRecord header, leftHeader;
  for (int32_t k = 1; k <= int32_t(traces); ++k) {
    // Computed from k instead of adding up increments, so rounding errors do not accumulate along
    // the profile.
    const double at = double(k - 1) * double(p.TraceIncrement) + double(P.Value2);
    // Neighbours: the first position at or after the grid position, and the
    // one before it; at a shared position the earliest trace.
    const size_t uRight = index.First([&](double v) { return v - at < 0; });
    // An exact hit lies on the right side with distance 0, because the left neighbour is strictly
    // before the grid position.
    const double dR = uRight < index.Count() ? index.Value(uRight) - at : kNone;
    const double dL = uRight > 0 ? at - index.Value(uRight - 1) : kNone;
    if (stack) {
      // Nearest trace, the later one on equal distances.
      int32_t nearest;
      if (dR < dL)
        nearest = index.Latest(uRight);
      else if (dL < dR)
        nearest = index.Latest(uRight - 1);
      else
        nearest = std::max(index.Latest(uRight), index.Latest(uRight - 1));
      // Besides the header, this trace supplies the samples for places where a shifted trace has
      // none.
      if (!run.Read(nearest, *right)) break;
      // Copied now, since the reads in the loop below replace CurrentTraceHeader.
      header = CurrentTraceHeader;
      // Value4 is the full window width, both ends included: width 2 at position 10 takes the
      // traces from 9 to 11.
      const double half = 0.5 * double(P.Value4);
      const size_t u0 = index.First([&](double v) { return v - at < -half; });
      const size_t u1 = index.First([&](double v) { return v - at <= half; });
      bin.assign(index.TracesBegin(u0), index.TracesBegin(u1));
      // The index lists traces by position; sorting brings them back into file order for reading
      // and summing.
      std::sort(bin.begin(), bin.end());
      std::fill(out->begin() + 1, out->begin() + 1 + ns, 0.0f);
      bool failed = false;
      for (int32_t j : bin) {
        if (!run.Read(j, *x)) {
          failed = true;
          break;
        }
        if (delays) {
          // If the nearest trace has delay 10, this one 8 and the increment is 0.5, s is 4: output
          // sample i takes sample i + 4, which lies at the same time.
          const int32_t s = RoundedShift(double(header.TimeDelay) - double(CurrentTraceHeader.TimeDelay), dt);
          for (int32_t i = 1; i <= ns; ++i) {
            const int64_t is = int64_t(i) + s;
            (*out)[size_t(i)] += is >= 1 && is <= ns ? (*x)[size_t(is)] : (*right)[size_t(i)];
          }
        } else {
          for (int32_t i = 1; i <= ns; ++i) (*out)[size_t(i)] += (*x)[size_t(i)];
        }
      }
      if (failed) break;
      // An empty window leaves a zero trace under the nearest trace's header and must not reach
      // the division.
      if (!bin.empty())
        for (int32_t i = 1; i <= ns; ++i) (*out)[size_t(i)] /= float(bin.size());
    } else {
      // The carried marker: the first trace within half an increment that has one.
      const double half = 0.5 * double(p.TraceIncrement);
      // Here both ends are excluded, unlike the stacking window.
      const size_t u0 = index.First([&](double v) { return v - at <= -half; });
      const size_t u1 = index.First([&](double v) { return v - at < half; });
      int32_t markerTrace = 0;
      // The lowest trace number wins, which need not be the first in position order.
      for (const int32_t* t = index.TracesBegin(u0); t != index.TracesBegin(u1); ++t)
        if (marker[size_t(*t - 1)] != 0 && (markerTrace == 0 || *t < markerTrace)) markerTrace = *t;
      const int16_t carried = markerTrace ? marker[size_t(markerTrace - 1)] : int16_t(0);

      const bool onlyRight = dR == 0 || dL >= kNone;
      const bool onlyLeft = !onlyRight && (dL == 0 || dR >= kNone);
      // The weight of the left trace grows as the right one gets farther: grid position 9.25
      // between 9 and 10 gives 0.75 / 1 = 0.75.
      const float wL = onlyRight ? 0.0f : onlyLeft ? 1.0f : float(dR / (dL + dR));
      if (!onlyLeft) {
        if (!run.Read(index.Earliest(uRight), *right)) break;
        header = CurrentTraceHeader;
      }
      if (!onlyRight) {
        if (!run.Read(index.Earliest(uRight - 1), *left)) break;
        leftHeader = CurrentTraceHeader;
      }
      if (onlyRight) {
        std::copy(right->begin() + 1, right->begin() + 1 + ns, out->begin() + 1);
      } else if (onlyLeft) {
        std::copy(left->begin() + 1, left->begin() + 1 + ns, out->begin() + 1);
        header = leftHeader;
      } else {
        const FilterArray &R = *right, &L = *left;
        if (!delays) {
          for (int32_t i = 1; i <= ns; ++i) (*out)[size_t(i)] = R[size_t(i)] + (L[size_t(i)] - R[size_t(i)]) * wL;
        } else if (dR < dL) {
          // The nearer trace keeps its time axis and the other is shifted onto it; samples without
          // a partner are taken from the nearer trace unblended.
          const int32_t s = RoundedShift(double(header.TimeDelay) - double(leftHeader.TimeDelay), dt);
          for (int32_t i = 1; i <= ns; ++i) {
            const int64_t is = int64_t(i) + s;
            (*out)[size_t(i)] = is >= 1 && is <= ns ? R[size_t(i)] + (L[size_t(is)] - R[size_t(i)]) * wL : R[size_t(i)];
          }
        } else {
          // Equal distances come here too, so the left trace then sets the time axis, matching the
          // header choice below.
          const int32_t s = RoundedShift(double(leftHeader.TimeDelay) - double(header.TimeDelay), dt);
          for (int32_t i = 1; i <= ns; ++i) {
            const int64_t is = int64_t(i) + s;
            (*out)[size_t(i)] = is >= 1 && is <= ns ? R[size_t(is)] + (L[size_t(i)] - R[size_t(is)]) * wL : L[size_t(i)];
          }
        }
        // The nearer neighbour gives the header, the coordinates lie between.
        const TTraceHeaderRecord r = header;
        if (!(dR < dL)) header = leftHeader;
        const double w = wL;
        // Starts from the right trace with the left weight: right 100, left 96 and weight 0.75
        // give 97.
        const auto between = [w](double a, double b) { return a + (b - a) * w; };
        header.ShotX = between(r.ShotX, leftHeader.ShotX);
        header.ShotY = between(r.ShotY, leftHeader.ShotY);
        header.ShotZ = between(r.ShotZ, leftHeader.ShotZ);
        header.ReceiverX = between(r.ReceiverX, leftHeader.ReceiverX);
        header.ReceiverY = between(r.ReceiverY, leftHeader.ReceiverY);
        header.ReceiverZ = between(r.ReceiverZ, leftHeader.ReceiverZ);
        header.CMPX = between(r.CMPX, leftHeader.CMPX);
        header.CMPY = between(r.CMPY, leftHeader.CMPY);
      }
      // A marker of the chosen header has priority; the carried one fills the gap.
      if (header.Marker == 0) header.Marker = carried;
    }
    // Replaces the distance copied from the input trace by the grid position.
    header.Distance = at;
    if (!run.Write(*out, header)) break;
    if (run.Progress(k, N)) break;
  }
  run.Finish(P);
}
