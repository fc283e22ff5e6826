#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/PositionInterpolation.h"
#include "core/GpsNmea.h"
#include "geometry/HeaderRewrite.h"
#include "state/GeometryState.h"

namespace {

constexpr double kTolerance = 1e-10;
constexpr int32_t kReference = 10;

// Fills one value of every trace that is not a carrier from the carriers
// around it (trace indexes ascending): linear between two, extrapolated from
// the first or last two, a single carrier's value everywhere. The pair taken
// for a trace is the one the main interpolation takes, so values agree with
// it bit for bit. Without a carrier the values stay as they were.
template <typename Field, typename Finish>
void FillFromCarriers(std::vector<TTraceHeaderRecord>& headers, const std::vector<int64_t>& carriers, Field field,
                      Finish finish) {
  const size_t m = carriers.size();
  if (m == 0) return;
  size_t p = 0;  // the pair (carriers[p], carriers[p + 1])
  size_t next = 0;
  for (int64_t i = 1; i <= int64_t(headers.size()); ++i) {
    if (next < m && carriers[next] == i) {
      ++next;
      continue;
    }
    TTraceHeaderRecord& h = headers[size_t(i - 1)];
    if (m == 1) {
      field(h) = field(headers[size_t(carriers[0] - 1)]);
      continue;
    }
    while (p + 2 < m && carriers[p + 1] < i) ++p;
    const int64_t a = carriers[p], b = carriers[p + 1];
    const double va = field(headers[size_t(a - 1)]), vb = field(headers[size_t(b - 1)]);
    const double t = double(i - a) * (1.0 / double(b - a));
    field(h) = finish(va + t * (vb - va));
  }
}

struct Slot {
  double distance = 0, shotX = 0, shotY = 0, shotZ = 0, receiverX = 0, receiverY = 0, receiverZ = 0, cmpX = 0,
         cmpY = 0, timeCollect = 0;
  int32_t state = 0;
};

// The algorithm reads traces in a fixed order, classifying each as it comes;
// the position test carries the last reference from one classification to
// the next, so the same order of classifications is kept here, on headers in
// memory instead of reads of the file.
class InterpolationChange : public TraceHeaderChange {
 public:
  InterpolationChange(bool preset, bool dataTest, bool positionTest, int32_t mode,
                      const std::vector<uint8_t>& withoutElevation)
      : preset_(preset), dataTest_(dataTest), positionTest_(positionTest), mode_(mode),
        withoutElevation_(withoutElevation) {}

  bool NeedsAllHeaders() const override { return true; }

  ChangeOutcome ChangeAll(std::vector<TTraceHeaderRecord>& headers) override {
    const int64_t n = int64_t(headers.size());
    const bool anyOption = preset_ || dataTest_ || positionTest_;
    const std::vector<TTraceHeaderRecord> file = headers;
    if (n == 0) return ChangeOutcome::KeepFile;

    int64_t k = 0;  // the last trace read
    Slot prev, next;
    do {
      ++k;
      prev = Take(file[size_t(k - 1)], k);
    } while (prev.state != kReference && k < n);
    const int64_t k1Start = k;
    std::vector<int64_t> anchors{k1Start};
    if (k < n) {
      do {
        ++k;
        next = Take(file[size_t(k - 1)], k);
      } while (next.state != kReference && k < n);
    }
    if (next.state != kReference)
      next = prev;
    else
      anchors.push_back(k);
    int64_t k1 = k1Start, k2 = k;
    if (k1 >= n) {
      // Flags the caller wrote must not stay behind as trace numbers.
      if (!preset_) return ChangeOutcome::KeepFile;
      for (int64_t i = 1; i <= n; ++i) headers[size_t(i - 1)].TraceNumber = int32_t(i);
      return ChangeOutcome::Write;
    }

    // Once no reference follows, none can follow later: the traces searched
    // were no references and classifying them again changes nothing.
    bool exhausted = false;
    for (int64_t i = 1; i <= n; ++i) {
      if (i > k2 && !exhausted) {
        int64_t j = k2;
        Slot found;
        bool hit = false;
        while (j < n) {
          ++j;
          found = Take(file[size_t(j - 1)], j);
          if (found.state == kReference) {
            hit = true;
            break;
          }
        }
        if (hit) {
          prev = next, k1 = k2;
          next = found, k2 = j;
          anchors.push_back(j);
        } else {
          exhausted = true;
        }
      }
      TTraceHeaderRecord& h = headers[size_t(i - 1)];
      Take(file[size_t(i - 1)], i);
      const double w = k2 > k1 ? 1.0 / double(k2 - k1) : 0.0;
      const double t = double(i - k1) * w;
      auto lerp = [t](double a, double b) { return a + t * (b - a); };
      if (anyOption) h.TraceNumber = int32_t(i);
      if (mode_ == 10) continue;
      h.Distance = lerp(prev.distance, next.distance);
      if (!positionTest_ || mode_ == 0 || mode_ == 11) {
        h.ShotX = lerp(prev.shotX, next.shotX);
        h.ReceiverX = lerp(prev.receiverX, next.receiverX);
        h.CMPX = lerp(prev.cmpX, next.cmpX);
      }
      if (!positionTest_ || mode_ == 1) {
        h.ShotY = lerp(prev.shotY, next.shotY);
        h.ReceiverY = lerp(prev.receiverY, next.receiverY);
        h.CMPY = lerp(prev.cmpY, next.cmpY);
      }
    }

    // Elevations and times come only from the references that carry them: a
    // GPS fix without a height, or a trace without a time collect, would
    // otherwise pull its neighbours towards 0.
    auto carriers = [&](auto carries) {
      std::vector<int64_t> kept;
      for (int64_t a : anchors)
        if (carries(a)) kept.push_back(a);
      return kept;
    };
    auto keep = [](double v) { return v; };
    if (mode_ != 10) {
      const std::vector<int64_t> heights = carriers([&](int64_t a) {
        return size_t(a) >= withoutElevation_.size() || withoutElevation_[size_t(a)] == 0;
      });
      FillFromCarriers(headers, heights, [](TTraceHeaderRecord& h) -> double& { return h.ShotZ; }, keep);
      FillFromCarriers(headers, heights, [](TTraceHeaderRecord& h) -> double& { return h.ReceiverZ; }, keep);
    }
    if (mode_ != 11) {
      const std::vector<int64_t> times =
          carriers([&](int64_t a) { return std::fabs(file[size_t(a - 1)].TimeCollect) > kTolerance; });
      // A time collect is a time of day, also where it is extrapolated.
      FillFromCarriers(headers, times, [](TTraceHeaderRecord& h) -> double& { return h.TimeCollect; },
                       SecondsWithinTheDay);
    }
    return ChangeOutcome::Write;
  }

 private:
  // Classifies trace i as read from the file and returns its slot values.
  Slot Take(const TTraceHeaderRecord& h, int64_t i) {
    Slot s;
    s.distance = h.Distance, s.shotX = h.ShotX, s.shotY = h.ShotY, s.shotZ = h.ShotZ;
    s.receiverX = h.ReceiverX, s.receiverY = h.ReceiverY, s.receiverZ = h.ReceiverZ;
    s.cmpX = h.CMPX, s.cmpY = h.CMPY, s.timeCollect = h.TimeCollect;
    int32_t flag = h.TraceNumber;
    if (dataTest_) {
      flag = IsDataReference(h) ? 1 : 0;
    } else if (positionTest_) {
      flag = IsPositionReference(h, i) ? 1 : 0;
    }
    s.state = (preset_ || dataTest_ || positionTest_) ? (flag == 1 ? kReference : 0) : h.Marker;
    return s;
  }

  bool IsDataReference(const TTraceHeaderRecord& h) const {
    const bool time = std::fabs(h.TimeCollect) > kTolerance;
    if (mode_ == 10 && !time) return false;
    for (double v : {h.Distance, h.ShotX, h.ShotY, h.ReceiverX, h.ReceiverY, h.ShotZ, h.ReceiverZ})
      if (std::fabs(v) > kTolerance) return true;
    return time && !TraceHeaderOptions.IgnoreTimeCollect;
  }

  bool IsPositionReference(const TTraceHeaderRecord& h, int64_t i) {
    if (i == 1) return true;
    const bool sameX = std::fabs(h.ShotX - lastShotX_) <= kTolerance && std::fabs(h.ReceiverX - lastReceiverX_) <= kTolerance;
    const bool sameY = std::fabs(h.ShotY - lastShotY_) <= kTolerance && std::fabs(h.ReceiverY - lastReceiverY_) <= kTolerance;
    if ((sameX && (mode_ == 0 || mode_ == 11)) || (sameY && mode_ == 1)) return false;
    lastShotX_ = h.ShotX, lastShotY_ = h.ShotY, lastReceiverX_ = h.ReceiverX, lastReceiverY_ = h.ReceiverY;
    return true;
  }

  bool preset_, dataTest_, positionTest_;
  int32_t mode_;
  const std::vector<uint8_t>& withoutElevation_;
  double lastShotX_ = 0, lastShotY_ = 0, lastReceiverX_ = 0, lastReceiverY_ = 0;
};

}  // namespace

void InterpolateTraceHeaderCoordinates(const std::string& FileName, bool PresetFlags, bool DataTest,
                                       bool PositionTest, bool& Error, int32_t Mode,
                                       const std::vector<uint8_t>& WithoutElevation) {
  InterpolationChange change(PresetFlags, DataTest, PositionTest, Mode, WithoutElevation);
  RewriteTraceHeaders(FileName, change, Error);
}
