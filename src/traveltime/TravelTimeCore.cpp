/*
 * Sorts, completes, thins, resamples and checks lists of travel-time picks, where a pick ties a
 * shot position to a receiver position, a time, a code and a shot number held in Tag. The list
 * functions take the records and a separate Count, and ask PicksHeld how many records to work on.
 * Sorting gathers picks into shots and can renumber Tag, which the branch functions then use to
 * tell shots apart. Those functions split picks into forward and reverse branches by the sign of
 * PickPositionSum. Resampling chains the maximum-time, span and interpolation functions. Scratch
 * lists are working space whose former picks are lost.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "traveltime/TravelTimeCore.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "picking/PickFiles.h"
#include "picking/PickList.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

// Picks and times this close count as one when repeated picks are removed.
constexpr double kRepeatEpsilon = 1e-10;

// The sign of Code is ignored, so codes 2 and -2 both belong to layer 2. A negative Layer matches
// nothing.
bool InLayer(const TPickRecord& p, int32_t Layer) { return std::abs(p.Code) == Layer; }

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundHalfEvenToInt(double v) { return int64_t(std::nearbyint(v)); }

}  // namespace

// Straight-line distance from the corner (XMin, YMin), shifted by Origin. With XMin 100, YMin 5
// and Origin 100, the point (180, 5) gives 80 + 100 = 180, its own x coordinate.
double TProfileFrame::DistanceOf(double x, double y) const {
  return std::sqrt((x - XMin) * (x - XMin) + (y - YMin) * (y - YMin)) + Origin;
}

// The tolerance grows in steps with the size of the coordinates: a mean of 250 gives 0.001, a mean
// of 1500 gives 0.01. It is in the same unit as the positions.
double ShotPositionTolerance(double MeanShotDistance) {
  if (MeanShotDistance >= 10000) return 0.1;
  if (MeanShotDistance >= 1000) return 0.01;
  if (MeanShotDistance >= 100) return 0.001;
  return 0.000001;
}

// Rebuilds the list in shot order from small keys, then drops repeated picks and, with Renumber,
// numbers the shots from 1 in Tag. UseZ makes Z the second coordinate in place of Y, for shots and
// receivers alike. An empty list returns early with Count untouched.
void SortPicksByShotPosition(TPickList& Set, int32_t& Count, bool Renumber, bool UseCodes, bool UseZ) {
  const int32_t n = PicksHeld(Count, Set);
  if (n < 1) return;
  const auto shotS = [UseZ](const TPickRecord& p) { return UseZ ? p.ShotZ : p.ShotY; };
  const auto receiverS = [UseZ](const TPickRecord& p) { return UseZ ? p.ReceiverZ : p.ReceiverY; };

  // The sort works on small keys; the records move once, at the end.
  struct Key {
    // Receivers are ordered by the sum of their two coordinates, so (3, 1) and (1, 3) tie.
    double s, x, receiverSum;
    int32_t code, index;
  };
  std::vector<Key> keys(static_cast<size_t>(n));
  double distanceSum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TPickRecord& p = Set.Picks[size_t(i)];
    // Without UseCodes each key gets code 0, which takes the code out of both sorts.
    keys[size_t(i)] = {shotS(p), p.ShotX, p.ReceiverX + receiverS(p), UseCodes ? p.Code : 0, i};
    distanceSum += std::sqrt(p.ShotX * p.ShotX + shotS(p) * shotS(p));
  }
  // One sort by shot position, then code and receiver, the index breaking
  // ties. Where every pick of a shot sits at exactly one position this is
  // already the order within the shot, so only shots whose picks spread
  // within the tolerance are sorted again.
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.s != b.s) return a.s < b.s;
    if (a.x != b.x) return a.x < b.x;
    if (a.code != b.code) return a.code < b.code;
    if (a.receiverSum != b.receiverSum) return a.receiverSum < b.receiverSum;
    // The index makes the order total, so std::sort, which is not stable, still gives a repeatable
    // result.
    return a.index < b.index;
  });
  const double tolerance = ShotPositionTolerance(distanceSum / n);

  // A shot holds the picks that lie within the tolerance of its first pick;
  // inside it codes, then receivers ascend, ties keeping the shot-position order.
  for (size_t g = 0; g < keys.size();) {
    size_t e = g + 1;
    bool onePosition = true;
    // Distance is measured from the first pick of the group, not from the neighbour, so small
    // steps cannot chain. With tolerance 0.001, shots at 0, 0.0008 and 0.0016 form two groups,
    // because the third lies 0.0016 from the first.
    while (e < keys.size() && std::abs(keys[e].x - keys[g].x) + std::abs(keys[e].s - keys[g].s) <= tolerance) {
      onePosition = onePosition && keys[e].x == keys[g].x && keys[e].s == keys[g].s;
      ++e;
    }
    if (!onePosition)
      std::stable_sort(keys.begin() + long(g), keys.begin() + long(e), [](const Key& a, const Key& b) {
        if (a.code != b.code) return a.code < b.code;
        return a.receiverSum < b.receiverSum;
      });
    g = e;
  }

  std::vector<TPickRecord> sorted;
  sorted.reserve(size_t(n));
  int32_t shot = 1;
  double refShotX = 0, refShotS = 0, refRecX = 0, refRecS = 0, refTime = 0;
  constexpr size_t kPrefetchAhead = 16;  // the records are read in random order
  for (size_t k = 0; k < keys.size(); ++k) {
    // The prefetch is only a hint to the processor. The bound check keeps the look-ahead from
    // indexing past the last key.
    if (k + kPrefetchAhead < keys.size()) __builtin_prefetch(&Set.Picks[size_t(keys[k + kPrefetchAhead].index)]);
    TPickRecord p = Set.Picks[size_t(keys[k].index)];
    if (sorted.empty()) {
      if (Renumber) p.Tag = 1;
      refShotX = p.ShotX;
      refShotS = shotS(p);
    } else {
      const double c = std::abs(p.ShotX - refShotX) + std::abs(shotS(p) - refShotS);
      const double d = std::abs(p.ReceiverX - refRecX) + std::abs(receiverS(p) - refRecS);
      // The reference shot position moves only when a new shot begins, while the receiver and time
      // references follow each pick that is kept.
      if (c > tolerance) {
        ++shot;
        refShotX = p.ShotX;
        refShotS = shotS(p);
      } else if (d <= kRepeatEpsilon && std::abs(p.Time - refTime) <= kRepeatEpsilon) {
        continue;
      }
      if (Renumber) p.Tag = shot;
    }
    refRecX = p.ReceiverX;
    refRecS = receiverS(p);
    refTime = p.Time;
    sorted.push_back(p);
  }
  Count = int32_t(sorted.size());
  // Records beyond the first n are not carried over, so Count and the vector size agree
  // afterwards.
  Set.Picks = std::move(sorted);
}

// Compacts the list in place, keeping the first of each run of picks with identical shot and
// receiver X and Y. Times, codes and Z are not compared, and only neighbours are, so repeats must
// already be adjacent.
void RemoveRepeatedPositions(int32_t& Count, TPickList& Set) {
  const int32_t n = PicksHeld(Count, Set);
  if (n < 2) return;
  size_t kept = 1;
  for (size_t k = 1; k < size_t(n); ++k) {
    const TPickRecord& a = Set.Picks[kept - 1];
    const TPickRecord& b = Set.Picks[k];
    if (a.ShotX == b.ShotX && a.ShotY == b.ShotY && a.ReceiverX == b.ReceiverX && a.ReceiverY == b.ReceiverY)
      continue;
    // kept never exceeds k, so the write cannot overwrite a record that is still to be read.
    Set.Picks[kept++] = b;
  }
  Set.Picks.resize(kept);
  Count = int32_t(kept);
}

// Gives shots a pick with time 0 at the shot point itself, then sorts, renumbers and thins the
// list. Returns false if at least one such pick found no room under kMaxPicks; the sort and
// clean-up still run then.
bool InsertShotZeroTimes(TPickList& Set, int32_t& Count, bool ShiftShotTopography, double ShiftValue,
                         bool UseCodes) {
  const int32_t n = PicksHeld(Count, Set);
  if (n < 1) return true;
  // Cutting the vector to n makes appended picks follow directly after the ones in use.
  Set.Picks.resize(size_t(n));
  Count = n;
  bool complete = true;
  int32_t currentShot = 1;
  // The loop ends at the old n, so the zero picks appended on the way are not visited themselves.
  for (int32_t j = 1; j <= n; ++j) {
    TPickRecord& p = Set.Pick(j);
    // A pick already at its shot point is set to time 0 but leaves currentShot alone. A later pick
    // of that shot may therefore still add a zero pick, which the steps after the loop remove when
    // the two end up adjacent.
    if (p.ReceiverX == p.ShotX && p.ReceiverY == p.ShotY) {
      p.Time = 0;
      continue;
    }
    if (j != 1 && p.Tag == currentShot) continue;
    if (Count >= kMaxPicks) {
      complete = false;
      continue;
    }
    currentShot = p.Tag;
    // The copy is taken before AppendPick, because growing the vector may move the records and
    // leave p dangling.
    TPickRecord zero = p;
    zero.ReceiverX = p.ShotX;
    zero.ReceiverY = p.ShotY;
    zero.ReceiverZ = p.ShotZ + (ShiftShotTopography ? ShiftValue : 0.0);
    zero.Distance = zero.ReceiverX;
    zero.Time = 0;
    zero.Code = 0;
    AppendPick(Count, Set, zero);
  }
  // Losing shots silently would leave a set that looks complete.
  if (!complete) ShowWarning(PickCapacityMessage());
  // The sort must come first: it brings the appended picks next to their shots, and the removal
  // that follows sees only neighbours.
  SortPicksByShotPosition(Set, Count, true, UseCodes, false);
  RemoveRepeatedPositions(Count, Set);
  return complete;
}

// Replaces each shot and receiver pair by its midpoint, stored as the shot, and by the midpoint
// plus the shot-receiver offset, stored as the receiver. Shot 10 and receiver 30 become 20 and 20
// + (10 - 30) = 0. Scratch must be a different list from Set, since it is cleared before Set is
// read.
void SortTravelTimesToCmp(TPickList& Set, int32_t& Count, double Bin, TPickList& Scratch, int32_t& ScratchCount) {
  const int32_t n = PicksHeld(Count, Set);
  ScratchCount = 0;
  Scratch.Picks.clear();
  double sumX = 0, sumY = 0;
  for (int32_t i = 2; i <= n; ++i) {
    sumX += std::abs(Set.Pick(i).ReceiverX - Set.Pick(i - 1).ReceiverX);
    sumY += std::abs(Set.Pick(i).ReceiverY - Set.Pick(i - 1).ReceiverY);
  }
  // The axis along which receivers move more in total, summed from pick to pick, supplies
  // Distance. A tie goes to X.
  const bool alongX = sumY <= sumX;
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& p = Set.Pick(i);
    double mx = (p.ShotX + p.ReceiverX) / 2, my = (p.ShotY + p.ReceiverY) / 2;
    // Midpoints snap to the nearest multiple of Bin, halves going to the even multiple: 20 with
    // Bin 8 is 2.5 bins, so it becomes 16. A Bin of 0 or less leaves midpoints as they are.
    if (Bin > 0) {
      mx = std::nearbyint(mx / Bin) * Bin;
      my = std::nearbyint(my / Bin) * Bin;
    }
    TPickRecord c = p;
    c.ShotX = mx;
    c.ShotY = my;
    c.ReceiverX = mx + (p.ShotX - p.ReceiverX);
    c.ReceiverY = my + (p.ShotY - p.ReceiverY);
    c.Distance = alongX ? c.ReceiverX : c.ReceiverY;
    c.Time = p.Time;
    c.Code = 0;
    c.Tag = 0;
    AppendPick(ScratchCount, Scratch, c);
  }
  Set.Picks.assign(Scratch.Picks.begin(), Scratch.Picks.begin() + ScratchCount);
  Count = ScratchCount;
  ScratchCount = 0;
  Scratch.Picks.clear();
}

// Joins the start of the base name to the scaled, rounded position, padded to at least four
// digits: Scale 10 and Position 1.2 give 0012. Scale has to keep neighbouring shots apart after
// rounding.
std::string SingleShotFileName(const std::string& BaseName, double Scale, double Position) {
  // Every digit stays: cutting the number made neighbouring shots share one file.
  std::string number = std::to_string(RoundHalfEvenToInt(Scale * Position));
  if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
  return Utf8Left(BaseName, 4) + number;
}

// Walks the list once, collecting picks in Scratch and writing a file whenever the shot position
// changes by more than 0.00001 in X or Y from the previous pick. The picks of a shot must
// therefore be contiguous.
void SaveSingleShotTravelTimes(TPickList& Set, int32_t& Count, float Scale, const std::string& BaseName,
                               bool AlongY, TPickList& Scratch, int32_t& ScratchCount) {
  const int32_t n = PicksHeld(Count, Set);
  Scratch.Header = Set.Header;
  ScratchCount = 0;
  Scratch.Picks.clear();
  std::string name;
  const auto flush = [&] {
    if (!name.empty() && ScratchCount > 0) {
      bool error = false;
      SavePickFile(ScratchCount, Scratch, error, name);
    }
    ScratchCount = 0;
    Scratch.Picks.clear();
  };
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& p = Set.Pick(i);
    if (i == 1 || std::abs(p.ShotX - Set.Pick(i - 1).ShotX) > 0.00001 ||
        std::abs(p.ShotY - Set.Pick(i - 1).ShotY) > 0.00001) {
      // The flush has to precede the new name, because the collected picks belong to the previous
      // shot. On the first pick the name is still empty and nothing is written.
      flush();
      name = SingleShotFileName(BaseName, Scale, AlongY ? p.ShotY : p.ShotX);
    }
    AppendPick(ScratchCount, Scratch, p);
  }
  // No position change follows the last shot, so it is written here.
  flush();
}

// Finds, for one layer, the first and last pick of a forward and a reverse shot, the shot
// positions and an apparent velocity for each branch. A pick whose position sum is exactly 0 can
// count for both branches.
void EvaluateShotBranches(const TPickList& Set, int32_t Count, int32_t ForwardShot, int32_t ReverseShot,
                          int32_t Layer, const TProfileFrame& Frame, TShotBranches& Result) {
  const int32_t n = PicksHeld(Count, Set);
  Result = TShotBranches();
  // An index past the last pick marks a branch with no first pick.
  Result.FirstForward = Result.FirstReverse = n + 1;
  // First and last distance and time of one branch.
  struct Ends {
    double firstD = 0, firstT = 0, lastD = 0, lastT = 0;
  } forward, reverse;
  const auto take = [&](const TPickRecord& p, int32_t i, bool& found, double& shotX, double& shotY, int32_t& first,
                        int32_t& last, Ends& ends) {
    const double d = Frame.DistanceOf(p.ReceiverX, p.ReceiverY);
    if (!found) {
      first = i;
      ends.firstD = d;
      ends.firstT = p.Time;
    }
    found = true;
    shotX = p.ShotX;
    shotY = p.ShotY;
    last = i;
    ends.lastD = d;
    ends.lastT = p.Time;
  };
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& p = Set.Pick(i);
    // Taken before the layer test, so the largest shot number covers picks of all layers.
    Result.LargestShot = std::max(Result.LargestShot, p.Tag);
    if (!InLayer(p, Layer)) continue;
    const double sum = PickPositionSum(p);
    if (p.Tag == ForwardShot && sum >= 0)
      take(p, i, Result.ForwardFound, Result.ForwardShotX, Result.ForwardShotY, Result.FirstForward,
           Result.LastForward, forward);
    if (p.Tag == ReverseShot && sum <= 0)
      take(p, i, Result.ReverseFound, Result.ReverseShotX, Result.ReverseShotY, Result.FirstReverse,
           Result.LastReverse, reverse);
  }
  const auto velocity = [](const Ends& e) {
    // Only the end points count: 10 at time 5 and 50 at time 25 give 40 / 20 = 2. The absolute
    // value serves branches whose distance falls as time rises, and equal times, as with a single
    // pick, give 0 instead of a division by zero.
    return e.lastT != e.firstT ? float(std::abs((e.lastD - e.firstD) / (e.lastT - e.firstT))) : 0.0f;
  };
  Result.ForwardVelocity = velocity(forward);
  Result.ReverseVelocity = velocity(reverse);
}

// Maxima start at 0 and are replaced only by larger times, so an index of 0 means no positive time
// was found, and the first of equal maxima wins. The shot numbers come from the last pick with a
// strictly positive or negative sum, since a zero sum does not identify a branch.
void FindMaxForwardReverseTimes(const TPickList& Set, int32_t Count, float& MaxForwardTime, float& MaxReverseTime,
                                int32_t& ForwardIndex, int32_t& ReverseIndex, int32_t& ForwardShot,
                                int32_t& ReverseShot) {
  MaxForwardTime = MaxReverseTime = 0;
  ForwardIndex = ReverseIndex = ForwardShot = ReverseShot = 0;
  const int32_t n = PicksHeld(Count, Set);
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& p = Set.Pick(i);
    const double sum = PickPositionSum(p);
    const float t = float(p.Time);
    if (sum >= 0 && t > MaxForwardTime) {
      MaxForwardTime = t;
      ForwardIndex = i;
    }
    if (sum <= 0 && t > MaxReverseTime) {
      MaxReverseTime = t;
      ReverseIndex = i;
    }
    if (sum > 0) ForwardShot = p.Tag;
    if (sum < 0) ReverseShot = p.Tag;
  }
}

// Returns the lowest forward and the highest reverse shot number in a layer. Forward shots 3 and 5
// with reverse shots 2 and 7 give 3 and 7. The results stay 0 where nothing matches.
void FindForwardReverseShotRange(const TPickList& Set, int32_t Count, int32_t Layer, int32_t& FirstForwardShot,
                                 int32_t& LastReverseShot) {
  FirstForwardShot = LastReverseShot = 0;
  bool anyForward = false;
  const int32_t n = PicksHeld(Count, Set);
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& p = Set.Pick(i);
    if (!InLayer(p, Layer)) continue;
    const double sum = PickPositionSum(p);
    if (sum >= 0 && (!anyForward || p.Tag < FirstForwardShot)) {
      FirstForwardShot = p.Tag;
      anyForward = true;
    }
    if (sum <= 0 && p.Tag > LastReverseShot) LastReverseShot = p.Tag;
  }
}

// XMin and YMin are separate minima, so together they need not be a real receiver position. Origin
// is the minimum along the axis with the larger extent, X on a tie: receivers (100, 5) and (180,
// 9) give 100.
void GetReceiverSpan(const TPickList& Set, int32_t Count, float& XMin, float& YMin, float& Origin) {
  XMin = YMin = Origin = 0;
  const int32_t n = PicksHeld(Count, Set);
  if (n < 1) return;
  double xmin = Set.Pick(1).ReceiverX, xmax = xmin, ymin = Set.Pick(1).ReceiverY, ymax = ymin;
  for (int32_t i = 2; i <= n; ++i) {
    const TPickRecord& p = Set.Pick(i);
    xmin = std::min(xmin, p.ReceiverX);
    xmax = std::max(xmax, p.ReceiverX);
    ymin = std::min(ymin, p.ReceiverY);
    ymax = std::max(ymax, p.ReceiverY);
  }
  XMin = float(xmin);
  YMin = float(ymin);
  Origin = std::abs(ymax - ymin) > std::abs(xmax - xmin) ? float(ymin) : float(xmin);
}

// Finds the nearest pick at or below D (c) and at or above D (a) on one branch and interpolates
// linearly between them. Beyond the ends the nearest pick's time is used without extrapolation,
// and a branch without picks gives 0.
void InterpolateBranchTime(const TPickList& Set, int32_t Count, float D, float& Time, float OriginX, float OriginY,
                           float Offset, bool Forward, int32_t ForwardShot, int32_t ReverseShot) {
  const int32_t n = PicksHeld(Count, Set);
  int32_t c = 0, a = 0;
  double bestC = 0, bestA = 0, distC = 0, distA = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& p = Set.Pick(i);
    const double sum = PickPositionSum(p);
    // A pick with sum 0 joins a branch only when its shot number is that branch's own.
    const bool candidate = Forward ? (sum > 0 || (sum == 0 && p.Tag == ForwardShot))
                                   : (sum < 0 || (sum == 0 && p.Tag == ReverseShot));
    if (!candidate) continue;
    const float dx = float(p.ReceiverX) - OriginX, dy = float(p.ReceiverY) - OriginY;
    const float distance = std::sqrt(dx * dx + dy * dy) + Offset;
    const double e = double(D) - distance;
    // Both tests accept a difference of 0, so an exact hit sets c and a to the same pick and its
    // time is used directly. Among equally near picks the later one wins.
    if (e >= 0 && (c == 0 || std::abs(e) <= bestC)) {
      c = i;
      bestC = std::abs(e);
      distC = distance;
    }
    if (e <= 0 && (a == 0 || std::abs(e) <= bestA)) {
      a = i;
      bestA = std::abs(e);
      distA = distance;
    }
  }
  if (c == 0 && a == 0) {
    Time = 0;
  } else if (a == 0 || c == a) {
    Time = float(Set.Pick(c != 0 ? c : a).Time);
  } else if (c == 0) {
    Time = float(Set.Pick(a).Time);
  } else if (distC != distA) {
    const double tc = Set.Pick(c).Time, ta = Set.Pick(a).Time;
    // With 4 at distance 10 and 8 at distance 20, D = 15 gives 4 + 5 / 10 * 4 = 6.
    Time = float(tc + (D - distC) / std::abs(distC - distA) * (ta - tc));
  }
}

// Replaces the list by evenly spaced samples, k forward ones followed by k reverse ones over the
// same distances. An Increment that is zero, negative or NaN leaves everything unchanged.
void ResamplePicksEquidistant(TPickList& Set, TPickList& Scratch, int32_t& Count, float Increment) {
  const int32_t n = PicksHeld(Count, Set);
  if (n < 1 || !(Increment > 0)) return;
  float maxF = 0, maxR = 0;
  int32_t iF = 0, iR = 0, shotF = 0, shotR = 0;
  FindMaxForwardReverseTimes(Set, n, maxF, maxR, iF, iR, shotF, shotR);
  float ox = 0, oy = 0, offset = 0;
  GetReceiverSpan(Set, n, ox, oy, offset);
  float dmin = 0, dmax = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& p = Set.Pick(i);
    const float dx = float(p.ReceiverX) - ox, dy = float(p.ReceiverY) - oy;
    const float d = std::sqrt(dx * dx + dy * dy) + offset;
    if (i == 1 || d < dmin) dmin = (i == 1 ? d : std::min(dmin, d));
    if (i == 1 || d > dmax) dmax = (i == 1 ? d : std::max(dmax, d));
  }
  // Rounding lets the last sample miss the far end by up to half an increment: a span of 10 with
  // increment 4 gives k = 3 and ends at 8, a span of 14 gives k = 5 and ends at 16.
  const int64_t k = RoundHalfEvenToInt((dmax - dmin) / Increment) + 1;
  // Tested before Scratch or Set is touched, so a refused request keeps the old picks.
  if (2 * k > kMaxPicks) {
    ShowWarning(PickCapacityMessage());
    return;
  }
  Scratch.Picks.assign(size_t(2 * k), TPickRecord());
  // One running time for all samples, so that a sample without a usable
  // bracket repeats the sample before it; the first starts from 0.
  float time = 0;
  for (int64_t j = 1; j <= k; ++j) {
    const float d = dmin + float(j - 1) * Increment;
    InterpolateBranchTime(Set, n, d, time, ox, oy, offset, true, shotF, shotR);
    TPickRecord& s = Scratch.Picks[size_t(j - 1)];
    s.ReceiverX = d;
    // ShotX is 1 on forward samples and -1 on reverse ones, which keeps the two halves
    // distinguishable.
    s.ShotX = 1.0;
    s.Time = time;
  }
  for (int64_t j = 1; j <= k; ++j) {
    const float d = dmin + float(j - 1) * Increment;
    InterpolateBranchTime(Set, n, d, time, ox, oy, offset, false, shotF, shotR);
    TPickRecord& s = Scratch.Picks[size_t(k + j - 1)];
    s.ReceiverX = d;
    s.ShotX = -1.0;
    s.Time = time;
  }
  Set.Picks = std::move(Scratch.Picks);
  Scratch.Picks.clear();
  Count = int32_t(2 * k);
}

// Warns about missing branches, an unexpected distance unit, double picks and shot number changes,
// and also rescales the times in Set. With a factor of 0.001 each call scales again, so it should
// run once per set.
void CheckForwardReversePicks(TPickList& Set, int32_t& Count) {
  const int32_t n = PicksHeld(Count, Set);
  float maxF = 0, maxR = 0;
  int32_t iF = 0, iR = 0, shotF = 0, shotR = 0;
  FindMaxForwardReverseTimes(Set, n, maxF, maxR, iF, iR, shotF, shotR);
  if (shotF == 0 || shotR == 0) ShowWarning("forward or reverse shot number = 0");
  if (Profile.DistanceDimension != "METER" && Profile.DistanceDimension != "FOOT")
    ShowWarning("distance dimension must be either METER or FOOT");
  float ox = 0, oy = 0, offset = 0;
  GetReceiverSpan(Set, n, ox, oy, offset);
  // The factor turns a time of 2500 into 2.5. The unit is compared byte by byte, so its stored
  // encoding must match this literal.
  const double timeFactor = (Profile.TimeDimension == "µs" || Profile.TimeDimension == "ps") ? 0.001 : 1.0;
  const auto distanceOf = [&](const TPickRecord& p) {
    const float dx = float(p.ReceiverX) - ox, dy = float(p.ReceiverY) - oy;
    return std::sqrt(dx * dx + dy * dy) + offset;
  };
  int32_t doubles = 0, shotChanges = 0;
  float previous = 1e20f;
  int32_t previousShot = 0;
  bool havePrevious = false;
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& p = Set.Pick(i);
    if (!(PickPositionSum(p) > 0)) continue;
    const float d = distanceOf(p);
    // A double is a pick at the same distance as the one before it on its branch; time and shot
    // number are not compared.
    if (d == previous) ++doubles;
    // This counts changes, not distinct shots: numbers 1, 2, 1 give two.
    if (havePrevious && previousShot != p.Tag) ++shotChanges;
    previous = d;
    previousShot = p.Tag;
    havePrevious = true;
  }
  previous = 1e20f;
  // The reset keeps the step from the forward to the reverse branch from counting as a shot
  // change.
  havePrevious = false;
  for (int32_t i = 1; i <= n; ++i) {
    TPickRecord& p = Set.Pick(i);
    // Scaling stands before the sign test so that forward and zero-sum picks are converted too.
    p.Time *= timeFactor;
    if (!(PickPositionSum(p) < 0)) continue;
    const float d = distanceOf(p);
    if (d == previous) ++doubles;
    if (havePrevious && previousShot != p.Tag) ++shotChanges;
    previous = d;
    previousShot = p.Tag;
    havePrevious = true;
  }
  if (doubles > 0) ShowWarning(std::to_string(doubles) + " double picks found");
  if (shotChanges > 0) ShowWarning(std::to_string(shotChanges) + " different forward and reverse shotnumbers found");
}

// Overwrites a velocity with the squared ratio of light speed to it, so a third of light speed
// becomes 9. Both must share one unit. Zero, negative and NaN values stay unchanged.
void PermittivityFromVelocity(float& Value) {
  if (Value > 0) Value = (GlobalSettings.LightSpeed / Value) * (GlobalSettings.LightSpeed / Value);
}

// Text that makes TextToSingle throw yields 0, which a caller cannot tell from an entered 0.
float TravelTimeEditNumber(const std::string& Text) {
  float v = 0;
  try {
    TextToSingle(Text, v);
  } catch (...) {
    v = 0;
  }
  return v;
}
