/*
 * Builds one forward and one reverse travel-time curve between two shots, for a single layer. The
 * curves are either gathered from the picks of many shots, joined by time shifts in automatic
 * mode, or finished from picks already in the combined set. Both ways extend curves that stop
 * short to the shot positions, using the branch velocities, and end by sorting the set. Balancing
 * then splits the time difference between the two curves evenly. Failures are reported through
 * ShowErrorAbort and a false result; the combined set and its count are passed together and change
 * together.
 */
#include <algorithm>
#include <cmath>

#include "traveltime/CombinedCurve.h"
#include "picking/PickList.h"
#include "platform/Prompter.h"

namespace {

// Limits how many times of one stack of picks enter the mean or median.
constexpr int32_t kMaxRunTimes = 1000;

// The sign of the code is ignored: codes 2 and -2 both belong to layer 2.
bool InCombinedLayer(const TPickRecord& p, int32_t Layer) { return std::abs(p.Code) == Layer; }

// Zero means an unknown velocity, so it is left out of the mean: 2 and 4 give 3, 0 and 4 give 4,
// and only two zeros give 0.
double MeanVelocity(double v, double w) {
  if (v != 0 && w != 0) return (v + w) / 2;
  return v != 0 ? v : w;
}

// An end of a curve: the pick at its smallest or largest distance.
struct TCurvePoint {
  bool Set = false;
  double Distance = 0;
  // Counted from 1 and taken from the count right after appending, so it holds only until the set
  // is sorted.
  int32_t Position = 0;  // in the combined set
  double Velocity = 0;
};

// The header stays; only the picks and the count go, and they must go together.
void ClearCombined(TPickList& Combined, int32_t& CombinedCount) {
  Combined.Picks.clear();
  CombinedCount = 0;
}

// Extends a curve by copying its end pick to a new receiver position. The sign of DeltaDistance
// decides whether the time grows or falls: 10 at velocity 2 adds 5, -10 subtracts 5. Without a
// positive velocity the time is copied unchanged.
void AppendShifted(TPickList& Combined, int32_t& CombinedCount, const TCurvePoint& Point, double DeltaDistance,
                   double ReceiverX, double ReceiverY) {
  TPickRecord c = Combined.Pick(Point.Position);
  if (Point.Velocity > 0) c.Time += DeltaDistance / Point.Velocity;
  c.ReceiverX = ReceiverX;
  c.ReceiverY = ReceiverY;
  AppendPick(CombinedCount, Combined, c);
}

}  // namespace

float MeanOrMedianTime(std::vector<float> Times, int32_t Count, bool Median) {
  Count = std::clamp<int32_t>(Count, 0, int32_t(Times.size()));
  if (!Median) {
    double sum = 0;
    for (int32_t i = 0; i < Count; ++i) sum += Times[size_t(i)];
    // Dividing by 1 when there are no times gives 0 instead of a division by zero.
    return float(sum / (Count > 0 ? Count : 1));
  }
  if (Count < 1) return 0;
  // Times was passed by value, so sorting leaves the caller's order alone.
  std::sort(Times.begin(), Times.begin() + Count);
  const int32_t position = std::max(1, Count / 2);
  return Times[size_t(position - 1)];
}

// Starts from shots F and R and continues each curve shot by shot to both sides. On a missing
// branch it corrects the shot number in In where it can and returns false, so a second call can
// succeed; Combined is untouched in that case.
bool CombineForwardReverseCurves(const TPickList& Set, int32_t Count, TCombineInputs& In, bool Automatic,
                                 TPickList& Combined, int32_t& CombinedCount) {
  const int32_t n = PicksHeld(Count, Set);
  const int32_t L = In.Layer;
  const TProfileFrame& frame = In.Frame;
  TShotBranches b;
  EvaluateShotBranches(Set, n, In.ForwardShot, In.ReverseShot, L, frame, b);
  if (!b.ForwardFound || !b.ReverseFound) {
    int32_t firstForward = 0, lastReverse = 0;
    FindForwardReverseShotRange(Set, n, L, firstForward, lastReverse);
    // Only one side is handled per call: if both shots are wrong, the forward number is corrected
    // first and the reverse one on the next call.
    if (!b.ForwardFound) {
      if (firstForward == 0) {
        ShowErrorAbort("no forward traveltimes assigned");
      } else {
        ShowErrorAbort("forward shotnumber wrong - automatically set to min.number");
        In.ForwardShot = firstForward;
      }
    } else if (lastReverse == 0) {
      ShowErrorAbort("no Reverse traveltimes assigned");
    } else {
      ShowErrorAbort("Reverse shotnumber wrong - automatically set to max.number");
      In.ReverseShot = lastReverse;
    }
    return false;
  }
  const int32_t F = In.ForwardShot, R = In.ReverseShot;
  const auto dist = [&](const TPickRecord& p) { return frame.DistanceOf(p.ReceiverX, p.ReceiverY); };
  // Df and Dr are the profile distances of the two shots; picks taken from neighbouring shots must
  // lie between them, ends included.
  const double Df = frame.DistanceOf(Set.Pick(b.FirstForward).ShotX, Set.Pick(b.FirstForward).ShotY);
  const double Dr = frame.DistanceOf(Set.Pick(b.FirstReverse).ShotX, Set.Pick(b.FirstReverse).ShotY);
  Combined.Header = Set.Header;
  ClearCombined(Combined, CombinedCount);

  const auto append = [&](const TPickRecord& p, double time, bool forwardCurve) {
    TPickRecord c = p;
    c.Time = time;
    // In automatic mode a neighbour's pick is relabelled as belonging to F or R, so the result
    // looks like two shots; a collection keeps the original shots.
    if (Automatic) {
      c.ShotX = forwardCurve ? b.ForwardShotX : b.ReverseShotX;
      c.ShotY = forwardCurve ? b.ForwardShotY : b.ReverseShotY;
      c.Tag = forwardCurve ? F : R;
    }
    AppendPick(CombinedCount, Combined, c);
    return CombinedCount;
  };
  const auto inRange = [&](const TPickRecord& p, double d) { return d >= Df && d <= Dr && InCombinedLayer(p, L); };

  // The joining point (u, tau) and the velocity v are shared with continueCurve, which moves them
  // along with each pick it appends. They must therefore be set anew before a walk starts from
  // another place.
  double u = dist(Set.Pick(b.FirstForward)), tau = Set.Pick(b.FirstForward).Time;
  double v = b.ForwardVelocity;
  TCurvePoint fStart, fEnd, rStart, rEnd;

  // Continues the curve ending at (u, tau) with the branch of a neighbouring
  // shot: from its first pick beyond u on, shifted in time so that it joins
  // the curve (automatic), or as it is (collection).
  const auto continueCurve = [&](const TShotBranches& s, bool forwardCurve, bool towardsSmaller, TCurvePoint& start,
                                 TCurvePoint& end) {
    const int32_t first = forwardCurve ? s.FirstForward : s.FirstReverse;
    const int32_t last = forwardCurve ? s.LastForward : s.LastReverse;
    const double P = MeanVelocity(v, forwardCurve ? s.ForwardVelocity : s.ReverseVelocity);
    // Forward times grow with the distance, reverse times fall.
    const double slope = forwardCurve ? 1 : -1;
    // A collection counts as started at once, so no pick is skipped and the shift stays 0.
    bool started = !Automatic;
    double shift = 0;
    // Walking towards smaller distances takes the branch from its last pick back to its first, so
    // the picks nearest the joining point come first.
    for (int32_t step = 0; step <= last - first; ++step) {
      const TPickRecord& p = Set.Pick(towardsSmaller ? last - step : first + step);
      const double d = dist(p);
      if (!started) {
        if (towardsSmaller ? d > u : d < u) continue;
        started = true;
        // The shift is fixed once per branch, at its first pick beyond u. With tau 50 at u 100, P
        // 2 and a forward pick at 110 with time 60, the expected time is 55, so the whole branch
        // moves by -5.
        shift = (P != 0 ? tau + slope * (d - u) / P : tau) - p.Time;
        // The averaged velocity carries over, so the next shot is averaged with it in turn.
        if (P > 0) v = P;
      }
      // Tested after the shift is set, so a pick of another layer can still fix the shift without
      // being appended.
      if (!inRange(p, d)) continue;
      const double t = p.Time + shift;
      const int32_t pos = append(p, t, forwardCurve);
      u = d;
      tau = t;
      if (!start.Set || d < start.Distance) start = {true, d, pos, P};
      if (!end.Set || d > end.Distance) end = {true, d, pos, P};
    }
  };

  // Forward curve, shots before F, from the nearest down. Shot numbers without a forward branch
  // are passed over, and k ends the search once no picks lie before the last branch used.
  for (int32_t k = b.FirstForward - 1, S = F; k > 0 && S > 1;) {
    --S;
    TShotBranches s;
    EvaluateShotBranches(Set, n, S, S, L, frame, s);
    if (!s.ForwardFound) continue;
    continueCurve(s, true, true, fStart, fEnd);
    k = s.FirstForward - 1;
  }

  // Shot F itself.
  bool any = false;
  for (int32_t i = b.FirstForward; i <= b.LastForward; ++i) {
    const TPickRecord& p = Set.Pick(i);
    const double d = dist(p);
    if (!InCombinedLayer(p, L) || d > Dr) continue;
    // Picks of F itself keep their times; the neighbours are fitted to them.
    AppendPick(CombinedCount, Combined, p);
    // A start already found in an earlier shot is kept, while the end moves on with each pick of
    // F.
    if (!fStart.Set) fStart = {true, d, CombinedCount, b.ForwardVelocity};
    fEnd = {true, d, CombinedCount, b.ForwardVelocity};
    u = d;
    tau = p.Time;
    any = true;
  }
  if (!any) {
    ShowErrorAbort("no traveltimes for forward shotnumber within given range");
    ClearCombined(Combined, CombinedCount);
    return false;
  }

  // Forward curve, shots after F.
  v = b.ForwardVelocity;
  // The velocity is back at F's own because the walk to smaller distances changed it; u and tau
  // already stand at F's last accepted pick.
  for (int32_t k = b.LastForward + 1, S = F; k <= n && S < b.LargestShot;) {
    ++S;
    TShotBranches s;
    EvaluateShotBranches(Set, n, S, S, L, frame, s);
    if (!s.ForwardFound) continue;
    continueCurve(s, true, false, fStart, fEnd);
    k = s.LastForward + 1;
  }

  if (Automatic) {
    // Closes gaps up to the shot positions: a curve ending at 90 with Dr 100 and velocity 2 gets a
    // pick at shot R, 5 later. At the start the difference is negative, so the time falls towards
    // shot F.
    if (fEnd.Distance < Dr) AppendShifted(Combined, CombinedCount, fEnd, Dr - fEnd.Distance, b.ReverseShotX, b.ReverseShotY);
    if (fStart.Distance > Df)
      AppendShifted(Combined, CombinedCount, fStart, Df - fStart.Distance, b.ForwardShotX, b.ForwardShotY);
  }

  // Shot R itself.
  any = false;
  for (int32_t i = b.FirstReverse; i <= b.LastReverse; ++i) {
    const TPickRecord& p = Set.Pick(i);
    const double d = dist(p);
    if (!InCombinedLayer(p, L) || d < Df) continue;
    AppendPick(CombinedCount, Combined, p);
    if (!any) {
      // The first accepted pick is the joining point for the walk towards smaller distances that
      // follows.
      u = d;
      tau = p.Time;
      rStart = {true, d, CombinedCount, b.ReverseVelocity};
    }
    rEnd = {true, d, CombinedCount, b.ReverseVelocity};
    any = true;
  }
  if (!any) {
    ShowErrorAbort("no traveltimes for reverse shotnumber within given range");
    ClearCombined(Combined, CombinedCount);
    return false;
  }

  // Reverse curve, shots before R.
  v = b.ReverseVelocity;
  // The mirror of the forward walk, with reverse branches and falling times.
  for (int32_t k = b.FirstReverse - 1, S = R; k > 0 && S > 1;) {
    --S;
    TShotBranches s;
    EvaluateShotBranches(Set, n, S, S, L, frame, s);
    if (!s.ReverseFound) continue;
    continueCurve(s, false, true, rStart, rEnd);
    k = s.FirstReverse - 1;
  }

  if (Automatic && rStart.Distance > Df && CombinedCount > 0)
    AppendShifted(Combined, CombinedCount, rStart, rStart.Distance - Df, b.ForwardShotX, b.ForwardShotY);

  // Reverse curve, shots after R, from R's last reverse pick.
  v = b.ReverseVelocity;
  // The previous walk left u and tau at the small-distance end, so they are moved back before
  // going the other way.
  u = dist(Set.Pick(b.LastReverse));
  tau = Set.Pick(b.LastReverse).Time;
  for (int32_t k = b.LastReverse + 1, S = R; k <= n && S < b.LargestShot;) {
    ++S;
    TShotBranches s;
    EvaluateShotBranches(Set, n, S, S, L, frame, s);
    if (!s.ReverseFound) continue;
    continueCurve(s, false, false, rStart, rEnd);
    k = s.LastReverse + 1;
  }

  if (Automatic && rEnd.Distance < Dr)
    AppendShifted(Combined, CombinedCount, rEnd, rEnd.Distance - Dr, b.ReverseShotX, b.ReverseShotY);

  // Picks were appended in walking order and extensions at the end, so the set needs sorting
  // before use.
  SortPicksByShotPosition(Combined, CombinedCount, false, In.UseCodes, false);
  return true;
}

// Finishes a set the user picked by hand: assigns the picks to F and R, gives stacked picks one
// time and extends both curves to the shots. It returns false when either direction has no picks.
bool CombineManualPicks(TCombineInputs& In, TPickList& Combined, int32_t& CombinedCount) {
  const int32_t F = In.ForwardShot, R = In.ReverseShot;
  SortPicksByShotPosition(Combined, CombinedCount, false, In.UseCodes, false);
  TShotBranches b;
  EvaluateShotBranches(Combined, CombinedCount, F, R, In.Layer, In.Frame, b);
  const int32_t n0 = PicksHeld(CombinedCount, Combined);
  bool foreign = false;
  // One pick with another shot number is enough to relabel the whole set.
  for (int32_t i = 1; i <= n0; ++i) foreign = foreign || (Combined.Pick(i).Tag != F && Combined.Pick(i).Tag != R);
  if (foreign) {
    for (int32_t i = 1; i <= n0; ++i) {
      TPickRecord& p = Combined.Pick(i);
      // The sign of the position sum decides the direction, and zero counts as forward.
      const bool forward = PickPositionSum(p) >= 0;
      p.Tag = forward ? F : R;
      p.ShotX = forward ? b.ForwardShotX : b.ReverseShotX;
      p.ShotY = forward ? b.ForwardShotY : b.ReverseShotY;
    }
    // Relabelling changed the shot positions, so the order has to be made again.
    SortPicksByShotPosition(Combined, CombinedCount, false, In.UseCodes, false);
  }
  const int32_t n = PicksHeld(CombinedCount, Combined);
  const double Df = In.Frame.DistanceOf(b.ForwardShotX, b.ForwardShotY);
  const double Dr = In.Frame.DistanceOf(b.ReverseShotX, b.ReverseShotY);

  // Index 0 means not found, as picks count from 1. These indices stay usable below because
  // averaging changes only times and extensions are appended after them.
  int32_t fMax = 0, fMin = 0, rMin = 0, rMax = 0;
  double dfMax = 0, dfMin = 0, drMin = 0, drMax = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& p = Combined.Pick(i);
    const double d = In.Frame.DistanceOf(p.ReceiverX, p.ReceiverY);
    if (PickPositionSum(p) >= 0) {
      if (fMax == 0 || d >= dfMax) dfMax = d, fMax = i;
      if (fMin == 0 || d <= dfMin) dfMin = d, fMin = i;
    } else {
      if (rMin == 0 || d <= drMin) drMin = d, rMin = i;
      if (rMax == 0 || d >= drMax) drMax = d, rMax = i;
    }
  }
  if (fMax == 0 || rMin == 0) {
    ShowErrorAbort("no forward and/or reverse traveltimes found");
    return false;
  }

  // Picks the user stacked on one position become one time.
  for (int32_t first = 1; first <= n;) {
    // Only neighbours are compared, so this relies on the sort having brought equal positions
    // together.
    int32_t last = first;
    const auto samePlace = [&](const TPickRecord& a, const TPickRecord& c) {
      return a.ShotX == c.ShotX && a.ShotY == c.ShotY && a.ReceiverX == c.ReceiverX && a.ReceiverY == c.ReceiverY;
    };
    while (last < n && samePlace(Combined.Pick(last + 1), Combined.Pick(first))) ++last;
    if (last > first) {
      std::vector<float> times;
      for (int32_t i = first; i <= last && int32_t(times.size()) < kMaxRunTimes; ++i)
        times.push_back(float(Combined.Pick(i).Time));
      // The picks of a stack all stay and share the value: times 10, 12 and 14 with the mean
      // become 12 each.
      const float value = MeanOrMedianTime(times, int32_t(times.size()), In.Median);
      for (int32_t i = std::max(first, last - kMaxRunTimes + 1); i <= last; ++i) Combined.Pick(i).Time = value;
    }
    first = last + 1;
  }

  // Evaluated again because the averaging may have changed times, and before the extensions add
  // picks of their own.
  EvaluateShotBranches(Combined, n, F, R, In.Layer, In.Frame, b);
  const double vF = b.ForwardVelocity, vR = b.ReverseVelocity;
  const auto extend = [&](int32_t index, double shift, double velocity, double rx, double ry) {
    TPickRecord c = Combined.Pick(index);
    if (velocity > 0) c.Time += shift / velocity;
    c.ReceiverX = rx;
    c.ReceiverY = ry;
    AppendPick(CombinedCount, Combined, c);
  };
  // A reverse time grows towards shot F and falls towards shot R: with drMax 95, Dr 100 and vR
  // 2.5, the pick added at R is 2 earlier.
  if (drMin > Df) extend(rMin, drMin - Df, vR, b.ForwardShotX, b.ForwardShotY);
  if (drMax < Dr) extend(rMax, drMax - Dr, vR, b.ReverseShotX, b.ReverseShotY);
  if (dfMax < Dr) extend(fMax, Dr - dfMax, vF, b.ReverseShotX, b.ReverseShotY);
  if (dfMin > Df) extend(fMin, Df - dfMin, vF, b.ForwardShotX, b.ForwardShotY);
  SortPicksByShotPosition(Combined, CombinedCount, false, In.UseCodes, false);
  return true;
}

// Makes the two curves agree on the time between the shots. If either branch is missing, the set
// is only sorted.
void BalanceCombinedPicks(const TCombineInputs& In, TPickList& Combined, int32_t& CombinedCount) {
  SortPicksByShotPosition(Combined, CombinedCount, false, In.UseCodes, false);
  TShotBranches b;
  EvaluateShotBranches(Combined, CombinedCount, In.ForwardShot, In.ReverseShot, In.Layer, In.Frame, b);
  if (!b.ForwardFound || !b.ReverseFound) return;
  // Half the difference goes to each curve: a last forward time of 50 and a first reverse time of
  // 60 give 5, and both become 55. It is computed before the loop, which changes these very times.
  const double delta = (Combined.Pick(b.FirstReverse).Time - Combined.Pick(b.LastForward).Time) / 2;
  const int32_t n = PicksHeld(CombinedCount, Combined);
  for (int32_t i = 1; i <= n; ++i) {
    TPickRecord& p = Combined.Pick(i);
    const double sum = PickPositionSum(p);
    // A pick whose sum is exactly zero goes with the forward curve only if it carries the forward
    // shot number.
    if (sum >= 0 && p.Tag == In.ForwardShot)
      p.Time += delta;
    else if (sum <= 0)
      p.Time -= delta;
  }
}
