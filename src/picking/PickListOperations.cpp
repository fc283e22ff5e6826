/*
 * Rewrites whole pick lists in place, and copies one list into the edit-value table. The
 * operations count picks from 1 and ask PicksHeld for the number to work on before they touch a
 * pick. Those that remove picks move the survivors towards the front, keep their order and write
 * the new number into the caller's Count. Mirroring and the secondary correction change the picks
 * themselves and can redraw them, which is why they also take the images and the slot.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "picking/PickListOperations.h"
#include "core/NumericBasics.h"
#include "core/NumericGeometry.h"
#include "picking/PickDrawing.h"
#include "picking/PickList.h"
#include "picking/PickingServices.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"

namespace {

// Upper bound on the picks that enter the median. RemoveOutlierPicks fills its array from index 1,
// so the array must have room for index 65000.
constexpr int32_t kMedianTimes = 65000;

// Keeps the picks for which Keep(position) is true, in order; Keep sees the
// kept picks so far through the list (they are compacted in place).
template <typename Keep>
void KeepPicks(int32_t& Count, TPickList& List, Keep keep) {
  const int32_t n = PicksHeld(Count, List);
  int32_t kept = 0;
  for (int32_t j = 1; j <= n; ++j) {
    if (!keep(j, kept)) continue;
    ++kept;
    // kept never exceeds j, so no pick is overwritten before it has been tested: with pick 2 of 4
    // dropped, 3 moves to 2 and 4 to 3.
    if (kept != j) List.Pick(kept) = List.Pick(j);
  }
  Count = kept;
}

}  // namespace

void PicksToEditValues(int32_t Count, const TPickList& List, bool Warn) {
  const int32_t n = PicksHeld(Count, List);
  // The step is rounded up so that the row limit never cuts off the end of the list: 32,001 picks
  // give k = 2 and 16,000 rows, 70,000 give k = 3 and 23,333 rows.
  const int32_t k = n < kMaxEditValues + 1 ? 1 : n / kMaxEditValues + 1;
  if (k > 1 && Warn)
    ShowWarning("max.number " + std::to_string(kMaxEditValues) + " of edit values reached - picks are automatically smoothed");
  EditValueTableState& t = EditValueTable;
  t.EditValueCount = 0;
  for (int32_t i = 1; i <= n && t.EditValueCount < kMaxEditValues; ++i) {
    if (i % k != 0) continue;
    const int32_t row = t.AppendRow();
    const TPickRecord& p = List.Pick(i);
    const float position = float(p.Distance);
    t.EditValues[size_t(row)] = float(p.Time);
    t.EditValuePositions[size_t(row)] = position;
    // Trace numbers count from 1, so a pick at ProfileStart is on trace 1. The test keeps a zero
    // increment out of the division; the row's trace number then stays as AppendRow left it.
    if (Profile.TraceIncrement > 0)
      t.EditValueTraceNumbers[size_t(row)] =
          RoundToPixel((double(position) - Profile.ProfileStart) / double(Profile.TraceIncrement)) + 1;
  }
}

// With PickUseCode a pick is compared with all earlier kept picks of its trace, otherwise only
// with the last kept one, so doubles must then be neighbours in the list. The time is measured
// from a kept pick, not from a dropped one: times 0, 3 and 5 with a limit of 4 lose the 3 but keep
// the 5.
void RemoveDoublePicks(int32_t& Count, TPickList& List, bool WithinTime, float MaxTimeDifference, int32_t Code) {
  if (PicksHeld(Count, List) < 1) return;
  auto close = [&](const TPickRecord& a, const TPickRecord& b) {
    return !WithinTime || std::fabs(a.Time - b.Time) <= MaxTimeDifference;
  };
  if (GlobalSettings.PickUseCode) {
    // A pick of Code goes when an earlier kept pick of Code lies on its trace
    // (within the time limit); the kept picks of each trace are few.
    std::unordered_map<int32_t, std::vector<int32_t>> keptOnTrace;
    KeepPicks(Count, List, [&](int32_t j, int32_t kept) {
      const TPickRecord& p = List.Pick(j);
      if (p.Code != Code) return true;
      std::vector<int32_t>& earlier = keptOnTrace[p.TraceNumber];
      for (int32_t e : earlier)
        if (close(List.Pick(e), p)) return false;
      // The place KeepPicks copies this pick to once true is returned. Kept picks do not move
      // again, so the stored places stay valid for the later tests.
      earlier.push_back(kept + 1);
      return true;
    });
  } else {
    KeepPicks(Count, List, [&](int32_t j, int32_t kept) {
      if (kept == 0) return true;
      const TPickRecord& before = List.Pick(kept);
      const TPickRecord& p = List.Pick(j);
      return !(p.TraceNumber == before.TraceNumber && close(before, p));
    });
  }
  ShrinkPickBlock(Count, List);
}

void RemoveNonDoublePicks(int32_t& Count, TPickList& List) {
  const int32_t n = PicksHeld(Count, List);
  int32_t kept = 0;
  for (int32_t i = 1; i <= n;) {
    // Only neighbours in the list form a pair. Of three picks in a row on one trace the first two
    // are kept and the third is dropped; four make two pairs.
    if (i < n && List.Pick(i + 1).TraceNumber == List.Pick(i).TraceNumber) {
      List.Pick(++kept) = List.Pick(i);
      List.Pick(++kept) = List.Pick(i + 1);
      i += 2;
    } else {
      ++i;
    }
  }
  Count = kept;
  // Picks were kept two at a time, so Count is even and the pairs lie at 1-2, 3-4 and so on; the
  // swap never crosses from one pair to the next.
  for (int32_t m = 1; 2 * m <= Count; ++m)
    if (List.Pick(2 * m - 1).Time > List.Pick(2 * m).Time) std::swap(List.Pick(2 * m - 1), List.Pick(2 * m));
  ShrinkPickBlock(Count, List);
}

void RemoveOutlierPicks(bool Always, int32_t& Count, TPickList& List) {
  if (!Always && PickUi.DifferencePick) return;
  const int32_t n = PicksHeld(Count, List);
  if (n < 1) return;
  auto times = std::make_unique<FilterArray>();
  const int32_t m = std::min(n, kMedianTimes);
  // In longer lists the median comes from the first 65,000 picks, while the limit is applied to
  // the whole list.
  for (int32_t i = 1; i <= m; ++i) (*times)[size_t(i)] = float(List.Pick(i).Time);
  const float median = MeanOrMedianOfRange(*times, 1, m, 1);
  // A limit of 0 or below would take every pick as an outlier.
  if (!(median > 0)) return;
  const double limit = 1000.0 * double(median);
  // A median of 50 gives a limit of 50,000, and a pick at exactly the limit stays. A time that is
  // not a number fails the comparison and is removed.
  KeepPicks(Count, List, [&](int32_t j, int32_t) { return List.Pick(j).Time <= limit; });
  ShrinkPickBlock(Count, List);
}

void FlipPicksInX(QImage& Image, QImage& WorkImage, int Slot, bool Redraw, TPickList& List, int32_t& Count) {
  const int32_t n = PicksHeld(Count, List);
  for (int32_t j = 1; j <= n; ++j) {
    TPickRecord& p = List.Pick(j);
    // With a profile from 10 to 110 a pick at 30 moves to 90, and of 101 traces number 21 becomes
    // 81. The list order is not reversed, so ascending distances descend afterwards.
    p.Distance = Profile.ProfileEnd - p.Distance + Profile.ProfileStart;
    p.TraceNumber = Profile.NumberOfTraces - p.TraceNumber + 1;
  }
  if (Redraw) DrawPicks(Image, WorkImage, Slot, Count, List, 1, Count, true, false, false, false);
}

void CorrectPicksForSecondaryPicks(QImage& Image, QImage& WorkImage, int Slot, int32_t First, int32_t Last,
                                   int32_t& Count, int32_t& SecondaryCount, TPickList& List,
                                   const TPickList& SecondaryList, bool Redraw, bool RedrawAll, bool KeepCurrentLine) {
  if (!KeepCurrentLine) CurrentPickingWindowServices().MakeLineCurrent(Slot);
  Count = PicksHeld(Count, List);
  First = std::max(First, 1);
  Last = std::min(Last, Count);
  // An empty list makes Last and then First 0, which the First >= 1 test below turns into no
  // correction. A First beyond Last is pulled back to Last.
  First = std::min(First, Last);
  // The secondary picks by distance; at equal distances the first in the list.
  struct Secondary {
    double distance, time;
  };
  std::vector<Secondary> secondary;
  const int32_t m = PicksHeld(SecondaryCount, SecondaryList);
  for (int32_t i = 1; i <= m; ++i) {
    const TPickRecord& s = SecondaryList.Pick(i);
    // A distance that is not a number has no place in the order that the sort and both searches
    // depend on.
    if (!std::isnan(s.Distance)) secondary.push_back({s.Distance, s.Time});
  }
  std::stable_sort(secondary.begin(), secondary.end(),
                   [](const Secondary& a, const Secondary& b) { return a.distance < b.distance; });
  if (!secondary.empty() && First >= 1) {
    for (int32_t j = First; j <= Last; ++j) {
      TPickRecord& p = List.Pick(j);
      // L: the nearest at or before the pick, H: the nearest at or after it;
      // beyond either end both are the end pick, so the pick moves by its time.
      auto after = std::lower_bound(secondary.begin(), secondary.end(), p.Distance,
                                    [](const Secondary& s, double d) { return s.distance < d; });
      auto atOrBefore = std::upper_bound(secondary.begin(), secondary.end(), p.Distance,
                                         [](double d, const Secondary& s) { return d < s.distance; });
      const Secondary* high = after != secondary.end() ? &*after : &secondary.back();
      const Secondary* low = nullptr;
      if (atOrBefore != secondary.begin()) {
        // upper_bound leads to the last of several secondary picks at one distance; stepping back
        // finds the one that came first in the list.
        auto first = std::prev(atOrBefore);
        while (first != secondary.begin() && std::prev(first)->distance == first->distance) --first;
        low = &*first;
      } else {
        low = high;
      }
      if (after == secondary.end()) high = low;
      const double dl = std::fabs(low->distance - p.Distance), dh = std::fabs(high->distance - p.Distance);
      // Secondary times of 4 at distance 10 and 8 at distance 20 add 4 + 2.5 * 4 / 10 = 5 to a
      // pick at 12.5. On an exact hit both distances are 0, and the first case avoids 0 / 0.
      const float addend =
          dl + dh == 0 ? float(low->time) : float(low->time + dl * (high->time - low->time) / (dl + dh));
      p.Time += addend;
    }
  }
  if (!Redraw) return;
  if (RedrawAll) DrawPicks(Image, WorkImage, Slot, Count, List, 1, Count, true, false, false, false);
  else DrawPicks(Image, WorkImage, Slot, Count, List, First, Last, false, false, false, false);
}

void RestrictPicksToMaxAngle(int32_t& Count, TPickList& List, float MaxAngle) {
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  auto angle = [](float part, float length) {
    // A ray with dx = 3, dy = 0 and dz = 4 has length 5 and angles of 36.9, 0 and 53.1 degrees;
    // the last folds to 36.9. No folded angle exceeds 45, so a larger MaxAngle removes nothing.
    float a = float(ArcSinSafe(part / length) * kDegrees);
    return a > 45 ? 90 - a : a;
  };
  const int32_t n = PicksHeld(Count, List);
  int32_t kept = 0;
  for (int32_t j = 1; j <= n; ++j) {
    const TPickRecord& p = List.Pick(j);
    const float dx = float(std::fabs(p.ShotX - p.ReceiverX));
    const float dy = float(std::fabs(p.ShotY - p.ReceiverY));
    const float dz = float(std::fabs(p.ShotZ - p.ReceiverZ));
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    float ax = 0, ay = 0, az = 0;
    // Shot and receiver at one point would divide by 0; such a ray keeps three zero angles and
    // goes only when MaxAngle is 0 or below.
    if (length > 0) {
      ax = angle(dx, length);
      ay = angle(dy, length);
      az = angle(dz, length);
    }
    if (ax >= MaxAngle || ay >= MaxAngle || az >= MaxAngle) continue;
    ++kept;
    if (kept != j) List.Pick(kept) = List.Pick(j);
  }
  Count = kept;
}
