/*
 * Splits picked travel times into a delay per shot, a delay per receiver and one common refractor
 * velocity. RunTimeTermAnalysis drives the work: it numbers the receiver positions in the picks,
 * fills a dense shot by receiver table from the picks that take part, marks the reciprocal pairs
 * and solves the table. The steps depend on each other, since the table is sized and indexed by
 * the numbers written into the picks. The solved terms replace the picks in Picks.PickList2 and
 * are also written as text, while a small helper derives the drawing grid from their extent.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "traveltime/TimeTerms.h"
#include "core/LongOperation.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "picking/PickList.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "processing/LineFits.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/TravelTimeState.h"
#include "traveltime/TravelTimeCore.h"

namespace {

// Layer 0 selects by time alone and ignores the codes; another layer selects by code alone, and
// MinTime then has no effect.
bool TakesPart(const TPickRecord& p, float MinTime) {
  return TravelTime.LayerNumber == 0 ? p.Time >= MinTime : p.Code == TravelTime.LayerNumber;
}

// Pick d is the reciprocal of pick l: shot and receiver exchanged, and the
// two shots apart.
bool IsReciprocal(const TPickRecord& l, const TPickRecord& d) {
  // The difference is narrowed to float before it is compared, and x and y share one tolerance of
  // 1e-5. The last condition rules out picks whose shot and receiver coincide, which would
  // otherwise be their own reciprocal.
  const auto diff = [](double a, double b) { return std::fabs(float(a - b)); };
  return diff(l.ReceiverX, d.ShotX) + diff(l.ReceiverY, d.ShotY) <= 1e-5f &&
         diff(l.ShotX, d.ReceiverX) + diff(l.ShotY, d.ReceiverY) <= 1e-5f &&
         std::fabs(l.ShotX - d.ShotX) + std::fabs(l.ShotY - d.ShotY) > 1e-8;
}

// Cell of a position on a grid much wider than the reciprocal tolerance, so
// that a partner lies in the same or a neighbouring cell.
constexpr double kPairCell = 1.0 / 64;
// Positions closer than the tolerance can still fall on two sides of a cell border: 10 gives cell
// 640 and 9.999995 gives 639, which is why the search has to look at neighbours too.
int64_t PairCell(double v) { return int64_t(std::floor(v / kPairCell)); }

struct PairKey {
  int64_t sx, sy, rx, ry;
  // The map needs exact equality of all four cells, as different keys may share a hash.
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  // Unsigned arithmetic wraps by definition, so negative cells and overflowing products are fine.
  // The multiplication between the values makes their order count, so that exchanged shot and
  // receiver cells do not simply hash alike.
  size_t operator()(const PairKey& k) const {
    uint64_t h = 1469598103934665603ull;
    for (int64_t v : {k.sx, k.sy, k.rx, k.ry}) h = (h ^ uint64_t(v)) * 1099511628211ull;
    return size_t(h);
  }
};

}  // namespace

// Needs the receiver numbers in TraceNumber and a system already sized. Marks are only set here
// and not cleared, so the zeros must come from Resize.
void MarkReciprocalPairs(const TPickList& Set, int32_t Count, float MinTime, TTimeTermSystem& S) {
  const int32_t n = PicksHeld(Count, Set);
  // The range checks keep S.At inside the arrays: a shot number of 0 or an unnumbered receiver
  // would index before the start.
  const auto takes = [&](const TPickRecord& p) {
    return TakesPart(p, MinTime) && p.Tag >= 1 && p.Tag <= S.nS && p.TraceNumber >= 1 && p.TraceNumber <= S.nR;
  };
  // Taking part picks by their shot and receiver cells: a pick's partner has
  // its shot near the pick's receiver and its receiver near the pick's shot.
  // The relation is symmetric, so marking every pick that has a partner
  // anywhere in the set marks what searching each pick's followers marks.
  std::unordered_map<PairKey, std::vector<int32_t>, PairKeyHash> cells;
  for (int32_t l = 1; l <= n; ++l) {
    const TPickRecord& p = Set.Pick(l);
    if (takes(p))
      cells[{PairCell(p.ShotX), PairCell(p.ShotY), PairCell(p.ReceiverX), PairCell(p.ReceiverY)}].push_back(l);
  }
  for (int32_t l = 1; l <= n; ++l) {
    const TPickRecord& p = Set.Pick(l);
    if (!takes(p)) continue;
    int32_t& mark = S.R[S.At(p.Tag, p.TraceNumber)];
    // Several picks may share one shot and receiver number; after the first success the others
    // need no search.
    if (mark == 1) continue;
    // The key is built with shot and receiver exchanged, so it addresses the cells where a partner
    // would have been entered.
    const int64_t sx = PairCell(p.ReceiverX), sy = PairCell(p.ReceiverY), rx = PairCell(p.ShotX),
                  ry = PairCell(p.ShotY);
    bool found = false;
    // At most 3 * 3 * 3 * 3 = 81 cells are looked up for a pick, and the found flag ends all four
    // loops at once.
    for (int64_t a = -1; a <= 1 && !found; ++a)
      for (int64_t b = -1; b <= 1 && !found; ++b)
        for (int64_t c = -1; c <= 1 && !found; ++c)
          for (int64_t d = -1; d <= 1 && !found; ++d) {
            const auto it = cells.find({sx + a, sy + b, rx + c, ry + d});
            if (it == cells.end()) continue;
            for (int32_t k : it->second)
              if (k != l && IsReciprocal(p, Set.Pick(k))) {
                found = true;
                break;
              }
          }
    if (found) mark = 1;
  }
}

void TTimeTermSystem::Resize(int32_t shots, int32_t receivers) {
  nS = shots;
  nR = receivers;
  // Multiplied as size_t, since 50000 shots by 50000 receivers already exceed 32 bits. The
  // assignments also clear what an earlier analysis left.
  const size_t n = size_t(shots) * size_t(receivers);
  T.assign(n, 0.0f);
  D.assign(n, 0.0f);
  R.assign(n, 0);
}

// Overwrites the TraceNumber of the picks held. Positions are compared exactly, so receivers that
// differ by a rounding error get two numbers.
void NumberReceiverPositions(TPickList& Set, int32_t Count, int32_t& Positions) {
  const int32_t n = PicksHeld(Count, Set);
  Positions = 0;
  // Sorting by (y, x) and numbering the runs of equal positions gives the
  // numbers the repeated smallest-unnumbered search gives.
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // The order holds pick numbers counted from 1, not vector indices.
    order[size_t(i)] = i + 1;
    Set.Pick(i + 1).TraceNumber = 0;
  }
  std::stable_sort(order.begin(), order.end(), [&Set](int32_t a, int32_t b) {
    const TPickRecord &p = Set.Pick(a), &q = Set.Pick(b);
    return p.ReceiverY != q.ReceiverY ? p.ReceiverY < q.ReceiverY : p.ReceiverX < q.ReceiverX;
  });
  int32_t number = 1;
  for (size_t k = 0; k < order.size(); ++k) {
    const TPickRecord& p = Set.Pick(order[k]);
    if (k > 0) {
      const TPickRecord& q = Set.Pick(order[k - 1]);
      // In sorted order a new position has either a larger y or the same y and a larger x.
      // Receivers (0,0), (5,0), (5,0), (0,10) get 1, 2, 2, 3.
      if (p.ReceiverY > q.ReceiverY || p.ReceiverX > q.ReceiverX) ++number;
    }
    Set.Pick(order[k]).TraceNumber = number;
    Positions = number;
  }
}

// Works by double centring: taking the shot mean and the receiver mean off times and distances
// cancels the delays when all pairs are present, which leaves a plain slope of time against
// distance. The delays then follow from the mean times after the distance part is removed.
void SolveTimeTerms(const TTimeTermSystem& S, TTimeTermSolution& Out) {
  Out = TTimeTermSolution{};
  Out.ReceiverTerms.assign(size_t(S.nR) + 1, 0.0f);
  Out.ShotTerms.assign(size_t(S.nS) + 1, 0.0f);
  std::vector<double> rowT(size_t(S.nS) + 1), rowD(size_t(S.nS) + 1), colT(size_t(S.nR) + 1),
      colD(size_t(S.nR) + 1);
  std::vector<int32_t> rowN(size_t(S.nS) + 1), colN(size_t(S.nR) + 1);
  double sumT = 0, sumD = 0;
  int64_t present = 0;
  for (int32_t i = 1; i <= S.nS; ++i)
    for (int32_t j = 1; j <= S.nR; ++j) {
      const double t = S.T[S.At(i, j)], d = S.D[S.At(i, j)];
      rowT[size_t(i)] += t, rowD[size_t(i)] += d, colT[size_t(j)] += t, colD[size_t(j)] += d;
      if (t > 0) ++rowN[size_t(i)], ++colN[size_t(j)], sumT += t, sumD += d, ++present;
    }
  // Without a present pair the terms stay 0, and so do V2 and K.
  if (present == 0) return;
  const double tm = sumT / double(present), dm = sumD / double(present);
  // The lower bound of 1 avoids a division by zero for a shot without present pairs; the receivers
  // are treated the same way.
  for (int32_t i = 1; i <= S.nS; ++i) rowT[size_t(i)] /= std::max(rowN[size_t(i)], 1), rowD[size_t(i)] /= std::max(rowN[size_t(i)], 1);
  for (int32_t j = 1; j <= S.nR; ++j) colT[size_t(j)] /= std::max(colN[size_t(j)], 1), colD[size_t(j)] /= std::max(colN[size_t(j)], 1);

  double ee = 0, de = 0;
  for (int32_t i = 1; i <= S.nS; ++i)
    for (int32_t j = 1; j <= S.nR; ++j) {
      if (!(S.T[S.At(i, j)] > 0)) continue;
      // The overall mean is added back because the shot mean and the receiver mean have each taken
      // it off once.
      const double d = S.T[S.At(i, j)] - rowT[size_t(i)] - colT[size_t(j)] + tm;
      const double e = S.D[S.At(i, j)] - rowD[size_t(i)] - colD[size_t(j)] + dm;
      ee += e * e;
      de += d * e;
    }
  // This is the inverse of the least squares slope of time on distance: if each time residual is
  // its distance residual / 2000, de is ee / 2000 and v2 becomes 2000.
  const double v2 = de != 0 ? ee / de : 0;
  // Without a positive velocity the distance part is dropped, and the terms come from the mean
  // times alone.
  const double s = v2 > 0 ? 1 / v2 : 0;
  // The intercept at the mean distance, that is the mean shot delay plus the mean receiver delay,
  // which K divides between the two below.
  const double c = tm - dm * s;

  std::vector<double> rs(size_t(S.nS) + 1), rr(size_t(S.nR) + 1);
  for (int32_t i = 1; i <= S.nS; ++i)
    for (int32_t j = 1; j <= S.nR; ++j) {
      const size_t k = S.At(i, j);
      if (!(S.T[k] > 0)) continue;
      rs[size_t(i)] += S.T[k] - S.D[k] * s;
      rr[size_t(j)] += S.T[k] - S.D[k] * s;
    }
  for (int32_t i = 1; i <= S.nS; ++i) rs[size_t(i)] /= std::max(rowN[size_t(i)], 1);
  for (int32_t j = 1; j <= S.nR; ++j) rr[size_t(j)] /= std::max(colN[size_t(j)], 1);

  // ComputePairTermShare over the marked pairs.
  double kSum = 0;
  int64_t kCount = 0;
  for (int32_t i = 1; i <= S.nS; ++i)
    for (int32_t j = 1; j <= S.nR; ++j)
      if (S.R[S.At(i, j)] == 1 && rowN[size_t(i)] > 0 && colN[size_t(j)] > 0) {
        // A single pair gives K plus half the difference of its receiver and shot delay. Its
        // reciprocal has that difference with the opposite sign, so the mean over both is K:
        // delays 10 and 14 give K + 2 and K - 2.
        kSum += (rr[size_t(j)] - rs[size_t(i)] + c) / 2;
        ++kCount;
      }
  // With no reciprocal pair nothing fixes the split, and the intercept is halved.
  const double K = kCount > 0 ? kSum / double(kCount) : c / 2;
  // K cancels in the sum of a shot and a receiver term, so it moves delay between the two without
  // changing the fit. Positions without a present pair keep 0.
  for (int32_t i = 1; i <= S.nS; ++i)
    if (rowN[size_t(i)] > 0) Out.ShotTerms[size_t(i)] = float(rs[size_t(i)] - c + K);
  for (int32_t j = 1; j <= S.nR; ++j)
    if (colN[size_t(j)] > 0) Out.ReceiverTerms[size_t(j)] = float(rr[size_t(j)] - K);
  Out.V2 = float(v2);
  Out.K = float(K);
}

// A group is a run of neighbouring picks with the same shot number, so a shot scattered over the
// list is fitted in pieces. The velocity of each pick in the group is overwritten.
void AnalyseFirstLayerVelocities(float MaxTime, float TimeFactor) {
  TPickList& set = TravelTime.Sets[kTravelTimes];
  const int32_t n = PicksHeld(TravelTime.Counts[kTravelTimes], set);
  int32_t first = 1;
  for (int32_t l = 1; l <= n; ++l) {
    if (l < n && set.Pick(l + 1).Tag == set.Pick(l).Tag) continue;
    // Shot group first..l ends here.
    std::vector<float> x{0}, t{0};
    for (int32_t k = first; k <= l; ++k) {
      const TPickRecord& p = set.Pick(k);
      if (std::abs(p.Code) == 1 || (TravelTime.LayerNumber == 0 && p.Time < MaxTime)) {
        x.push_back(float(std::hypot(p.ShotX - p.ReceiverX, p.ShotY - p.ReceiverY)));
        t.push_back(float(p.Time));
      }
    }
    float v = 0, intercept = 0, r2 = 0;
    const int32_t used = int32_t(x.size()) - 1;
    if (used >= 2) FitLine(x, t, 1, 0, used, intercept, v, r2);
    // A group with fewer than two usable picks has no slope and gets velocity 0.
    for (int32_t k = first; k <= l; ++k) set.Pick(k).Velocity = used >= 2 ? std::fabs(v) * TimeFactor : 0;
    first = l + 1;
  }
}

// Both early returns leave Done false and Picks.PickList2 untouched, though velocities and
// receiver numbers in the travel times have already been changed by then.
TTimeTermRun RunTimeTermAnalysis(const TTimeTermControls& Controls) {
  TTimeTermRun run;
  TPickList& set = TravelTime.Sets[kTravelTimes];
  const int32_t n = PicksHeld(TravelTime.Counts[kTravelTimes], set);
  float fv = 1, ft = 1;
  std::string caption;
  DimensionFactors(fv, ft, caption, true);
  const float minTime = TravelTimeEditNumber(Controls.MinTravelTimeText);
  const float maxFirstTime = TravelTimeEditNumber(Controls.MaxTimeForFirstVelText);

  BeginLongOperation();
  StartStatusReport();
  if (Controls.ConvertToDepths) {
    const float v1 = TravelTimeEditNumber(Controls.FirstLayerVelocityText);
    if (Controls.AutoVelocityAnalyse)
      AnalyseFirstLayerVelocities(maxFirstTime, ft);
    else
      for (int32_t l = 1; l <= n; ++l) set.Pick(l).Velocity = v1;
  }
  AddStatusLine("sort data");
  int32_t nR = 0;
  NumberReceiverPositions(set, n, nR);
  // Sized by the largest shot number: the last pick need not carry it.
  int32_t nS = 0;
  for (int32_t l = 1; l <= n; ++l) nS = std::max(nS, set.Pick(l).Tag);
  if (nS < 1 || nR < 1) {
    EndLongOperation();
    return run;
  }
  // Each pair takes 12 bytes, four each for T, D and R. 1000 shots by 2000 receivers need 24000000
  // bytes, which the question would show as 22 Mbyte.
  const uint64_t need = uint64_t(nS) * uint64_t(nR) * 12u;
  if (double(need) > RoundHalfEven(0.8 * double(CurrentSystemInfo().totalMemory())) &&
      !AskYesNo("needed memory of " + std::to_string(need / 1048576) +
                " Mbyte exceeds 80 % of physical memory - do you want to proceed nevertheless?")) {
    EndLongOperation();
    return run;
  }
  TTimeTermSystem S;
  S.Resize(nS, nR);
  std::vector<float> rx(size_t(nR) + 1), ry(size_t(nR) + 1), sx(size_t(nS) + 1), sy(size_t(nS) + 1);
  std::vector<float> v1(size_t(Controls.Shots ? nS : nR) + 1);
  for (int32_t l = 1; l <= n; ++l) {
    const TPickRecord& p = set.Pick(l);
    if (!TakesPart(p, minTime) || p.Tag < 1) continue;
    const int32_t i = p.Tag, j = p.TraceNumber;
    // If several picks share a pair the last one in the list wins, and the same goes for the
    // positions and velocities below.
    S.T[S.At(i, j)] = float(p.Time);
    S.D[S.At(i, j)] = float(std::hypot(p.ShotX - p.ReceiverX, p.ShotY - p.ReceiverY));
    rx[size_t(j)] = float(p.ReceiverX), ry[size_t(j)] = float(p.ReceiverY);
    sx[size_t(i)] = float(p.ShotX), sy[size_t(i)] = float(p.ShotY);
    v1[size_t(Controls.Shots ? i : j)] = p.Velocity;
  }
  MarkReciprocalPairs(set, n, minTime, S);
  StartStatusReport();
  AddStatusLine("perform timeterm analysis");
  TTimeTermSolution solution;
  SolveTimeTerms(S, solution);
  // Scaled by the same factor as the analysed first layer velocities, so that the two can be
  // combined in the depth formula.
  const float V2 = solution.V2 * ft;
  run.V2 = V2;

  TPickList& out = Picks.PickList2;
  int32_t& count = Picks.PickCount2;
  count = 0;
  // Whatever picks the combine panel held in this list are replaced by the result.
  out.Picks.clear();
  out.Header = set.Header;
  const int32_t positions = Controls.Shots ? nS : nR;
  for (int32_t u = 1; u <= positions && count < kMaxPicks; ++u) {
    TPickRecord r;
    r.Time = Controls.Shots ? solution.ShotTerms[size_t(u)] : solution.ReceiverTerms[size_t(u)];
    r.ShotX = r.ReceiverX = Controls.Shots ? sx[size_t(u)] : rx[size_t(u)];
    r.ShotY = r.ReceiverY = Controls.Shots ? sy[size_t(u)] : ry[size_t(u)];
    r.Velocity = v1[size_t(u)];
    r.Code = TravelTime.LayerNumber;
    if (Controls.ConvertToDepths) {
      const double v = r.Velocity, term = r.Time;
      // The vertical depth is the fallback where the refractor is not faster than the first layer
      // and the root below would be zero or undefined. With fv = 1, a term of 0.01, v = 1000 and
      // V2 = 2000, it gives 10 and the full formula 11.55.
      r.Amplitude = float(term * fv * v);
      if (double(V2) * V2 - v * v > 0) r.Amplitude = float(term * fv * v * V2 / std::sqrt(double(V2) * V2 - v * v));
    }
    AppendPick(count, out, r);
    TTimeTermExtent& e = run.Extent;
    const float x = float(r.ShotX), y = float(r.ShotY), t = float(r.Time);
    // The first point sets the whole extent; starting from the zeros would force the origin into x
    // and y.
    if (u == 1) {
      e = {x, x, y, y, t, t};
    } else {
      e.XMin = std::min(e.XMin, x), e.XMax = std::max(e.XMax, x);
      e.YMin = std::min(e.YMin, y), e.YMax = std::max(e.YMax, y);
      e.TermMin = std::min(e.TermMin, t), e.TermMax = std::max(e.TermMax, t);
    }
  }
  // Terms that are all positive are shown from zero: 5 to 12 becomes 0 to 12, while a negative
  // minimum stays.
  if (run.Extent.TermMin > 0) run.Extent.TermMin = 0;

  // The result goes beside the project's other text results, not into
  // whatever the working directory happens to be.
  const std::filesystem::path folder = ResolveCaseInsensitive(FromStoredName(Dirs.ProjectDirectory) / "ASCII");
  const std::filesystem::path file = folder / (Controls.FileName + ".TimeTerm");
  // The velocity stands alone on the first line, followed by one line per position.
  std::string text = FormatFixed(V2, 12, 6) + "\r\n";
  const int w = GlobalSettings.PickPlaces, dp = GlobalSettings.PickDecimalPlaces;
  for (int32_t u = 1; u <= count; ++u) {
    const TPickRecord& r = out.Pick(u);
    text += FormatFixed(r.Time, w, dp) + FormatFixed(r.ShotX, w, dp) + FormatFixed(r.ShotY, w, dp) +
            FormatFixed(r.Velocity, w, dp) + FormatFixed(r.Amplitude, w, dp) + "\r\n";
  }
  // A typed name names a file in that folder, never another place.
  const bool plainName = Controls.FileName.find_first_of("/\\") == std::string::npos &&
                         Controls.FileName.find("..") == std::string::npos;
  EndLongOperation();
  if (!plainName) {
    ShowErrorAbort("error during writing file " + file.string());
  } else if (ReplaceFileWith(file.string(), text)) {
    run.ResultFile = file.string();
  }
  // Set even when the file could not be written: the picks are valid then, and only ResultFile
  // stays empty.
  run.Done = true;
  return run;
}

TTimeTermPointGrid TimeTermPointViewGrid(const TTimeTermExtent& e) {
  TTimeTermPointGrid g;
  const auto increment = [&g](float lo, float hi) {
    // 200 points span 199 intervals, so an extent from 0 to 398 gets increment 2.
    return hi > lo ? double((hi - lo) / float(g.Points - 1)) : 1.0;
  };
  g.StartX = e.XMin, g.IncrementX = increment(e.XMin, e.XMax);
  g.StartY = e.YMin, g.IncrementY = increment(e.YMin, e.YMax);
  g.StartTerm = e.TermMin, g.IncrementTerm = increment(e.TermMin, e.TermMax);
  return g;
}
