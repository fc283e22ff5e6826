#include <cmath>
#include <vector>

#include "geometry/PositionInterpolation.h"
#include "geometry/HeaderRewrite.h"
#include "state/GeometryState.h"

namespace {

constexpr double kTolerance = 1e-10;
constexpr int32_t kReference = 10;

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
  InterpolationChange(bool preset, bool dataTest, bool positionTest, int32_t mode)
      : preset_(preset), dataTest_(dataTest), positionTest_(positionTest), mode_(mode) {}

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
    if (k < n) {
      do {
        ++k;
        next = Take(file[size_t(k - 1)], k);
      } while (next.state != kReference && k < n);
    }
    if (next.state != kReference) next = prev;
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
      if (mode_ == 10) {
        h.TimeCollect = lerp(prev.timeCollect, next.timeCollect);
        continue;
      }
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
      h.ShotZ = lerp(prev.shotZ, next.shotZ);
      h.ReceiverZ = lerp(prev.receiverZ, next.receiverZ);
      if (mode_ != 11) h.TimeCollect = lerp(prev.timeCollect, next.timeCollect);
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
  double lastShotX_ = 0, lastShotY_ = 0, lastReceiverX_ = 0, lastReceiverY_ = 0;
};

}  // namespace

void InterpolateTraceHeaderCoordinates(const std::string& FileName, bool PresetFlags, bool DataTest,
                                       bool PositionTest, bool& Error, int32_t Mode) {
  InterpolationChange change(PresetFlags, DataTest, PositionTest, Mode);
  RewriteTraceHeaders(FileName, change, Error);
}
