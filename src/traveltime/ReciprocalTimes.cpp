/*
 * Pairs picks whose shot and receiver positions are swapped within a bin, reports the mean
 * difference of their times, and compares two pick sets position by position. Both searches index
 * shots in a ShotGrid, which narrows the candidates before the exact distance tests run.
 * ComputeReciprocalTimes proposes DefaultReciprocalBin in a prompt, hands the answer to
 * FindReciprocalPairs and then draws or writes the pairs. ShowTravelTimeDifferences draws what
 * CompareTravelTimes finds against the second set held in TravelTime. Pick indices are 1-based
 * throughout.
 */
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <utility>

#include "traveltime/ReciprocalTimes.h"
#include "core/ReplacingFile.h"
#include "display/ColorValue.h"
#include "picking/PickList.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/TravelTimeState.h"
#include "traveltime/TravelTimePlot.h"

namespace {

// Two shots closer than this (|dx| + |dy|) count as the same shot and cannot form a reciprocal
// pair.
constexpr double kDifferentShots = 1e-8;

// Picks bucketed by their shot position on a grid of the search width, so a
// search visits only the neighbouring cells instead of the whole set.
class ShotGrid {
 public:
  // The lower bound on the cell size keeps Key from dividing by zero when the width is 0 or
  // negative.
  ShotGrid(const TPickList& set, int32_t n, double width) : cell_(std::max(width, 1e-6)) {
    for (int32_t i = 1; i <= n; ++i) cells_[Key(set.Pick(i).ShotX, set.Pick(i).ShotY)].push_back(i);
  }
  // Indices (ascending) of picks whose shot may lie within the width of (x, y).
  std::vector<int32_t> Near(double x, double y) const {
    std::vector<int32_t> found;
    const auto [cx, cy] = Key(x, y);
    // With cells at least as wide as the search width, a shot within that width lies at most one
    // cell away on each axis, so 3 x 3 cells suffice. The result may still hold shots that are too
    // far off; the callers test the distance themselves.
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        auto it = cells_.find({cx + dx, cy + dy});
        if (it != cells_.end()) found.insert(found.end(), it->second.begin(), it->second.end());
      }
    // Cells are visited in coordinate order, so the indices come out mixed. Sorting restores pick
    // order, which fixes the order of the reported pairs and decides which match
    // CompareTravelTimes takes first.
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  // floor rather than a plain cast: truncation would fold -0.5 and 0.5 into the same cell 0 and
  // make that cell twice as wide.
  std::pair<int64_t, int64_t> Key(double x, double y) const {
    return {int64_t(std::floor(x / cell_)), int64_t(std::floor(y / cell_))};
  }
  double cell_;
  std::map<std::pair<int64_t, int64_t>, std::vector<int32_t>> cells_;
};


std::string PickLine(const TPickRecord& p) {
  const int w = GlobalSettings.PickPlaces, d = GlobalSettings.PickDecimalPlaces;
  return FormatFixed(p.ShotX, w, d) + FormatFixed(p.ShotY, w, d) + FormatFixed(p.ReceiverX, w, d) +
         FormatFixed(p.ReceiverY, w, d) + FormatFixed(p.Time, w, d);
}

void TopLeftLabel(QPainter& canvas, int x, int y, const std::string& text) {
  // drawText places the baseline at y, so the ascent is added to make (x, y) the top left corner.
  // The metrics are taken for the canvas device because its resolution may differ from the
  // screen's.
  const QFontMetrics m(canvas.font(), canvas.device());
  canvas.drawText(x, y + m.ascent(), QString::fromStdString(text));
}

}  // namespace

// Receivers at 0, 2 and 4 of one shot give two steps of 2, a mean of 2 and so a bin of 1. Steps
// across a change of Tag are left out; without two neighbouring picks of the same Tag the result
// is 0.
double DefaultReciprocalBin(const TPickList& Set, int32_t Count) {
  const int32_t n = PicksHeld(Count, Set);
  double sum = 0;
  int32_t pairs = 0;
  for (int32_t i = 1; i < n; ++i) {
    const TPickRecord& a = Set.Pick(i);
    const TPickRecord& b = Set.Pick(i + 1);
    if (a.Tag != b.Tag) continue;
    sum += std::abs(a.ReceiverX - b.ReceiverX) + std::abs(a.ReceiverY - b.ReceiverY);
    ++pairs;
  }
  return pairs > 0 ? sum / pairs / 2 : 0.0;
}

std::vector<TReciprocalPair> FindReciprocalPairs(const TPickList& Set, int32_t Count, double Bin, int32_t OnlyShot,
                                                 int32_t OnlyLayer, double& MeanError) {
  const int32_t n = PicksHeld(Count, Set);
  std::vector<TReciprocalPair> pairs;
  double sum = 0;
  const ShotGrid grid(Set, n, Bin);
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& a = Set.Pick(i);
    if (OnlyShot != 0 && a.Tag != OnlyShot) continue;
    // A reciprocal partner was shot where this pick was received, so the grid is asked for shots
    // around the receiver of a.
    for (int32_t j : grid.Near(a.ReceiverX, a.ReceiverY)) {
      // Without a shot restriction both picks of a pair come up as a, so the lower index reports
      // it. With OnlyShot the partner usually belongs to another shot that is skipped as a, so a
      // smaller j has to be accepted.
      if (OnlyShot == 0 && j < i) continue;
      const TPickRecord& b = Set.Pick(j);
      if (OnlyLayer != 0 && std::abs(b.Code) != OnlyLayer) continue;
      // Sums of absolute differences: signed sums cancel and would pair
      // picks that are not each other's reciprocal.
      if (std::abs(a.ReceiverX - b.ShotX) + std::abs(a.ReceiverY - b.ShotY) > Bin) continue;
      // With Bin 1, a pick shot at 0 and received at 10 pairs with one shot at 10.5 and received
      // at 0.2 (Y equal): the sums are 0.5 and 0.2.
      if (std::abs(a.ShotX - b.ReceiverX) + std::abs(a.ShotY - b.ReceiverY) > Bin) continue;
      // A pick received at its own shot point passes both swap tests against itself; this test
      // drops it. Written as a negated comparison, it also rejects NaN coordinates.
      if (!(std::abs(a.ShotX - b.ShotX) + std::abs(a.ShotY - b.ShotY) > kDifferentShots)) continue;
      pairs.push_back({i, j});
      sum += std::abs(a.Time - b.Time);
    }
  }
  MeanError = pairs.empty() ? 0.0 : sum / double(pairs.size());
  return pairs;
}

bool ComputeReciprocalTimes(const TPickList& Set, int32_t Count, const TReciprocalRequest& Request,
                            QPainter* Canvas, bool& FileWritten) {
  FileWritten = false;
  ReplacingFile out;
  if (!Request.ToScreen) {
    if (!out.Open(Request.OutputFile)) {
      ShowErrorAbort("error during opening outputfile " + Request.OutputFile);
      return false;
    }
    out.WriteLine("shot_x  shot_y  rec._x  rec._y  time");
  }
  std::string binText = FormatGeneral(DefaultReciprocalBin(Set, Count), 7);
  if (!InputText("geophone mean", "enter a bin value for the geophone coordinates", binText)) return false;
  double bin = 0;
  TryParseReal(binText, bin);
  double mean = 0;
  // The restriction passed is 0 unless Types selects it, so a Shot or Layer left over in the
  // request has no effect.
  const auto pairs = FindReciprocalPairs(Set, Count, bin, Request.Types == 1 ? Request.Shot : 0,
                                         Request.Types == 2 ? Request.Layer : 0, mean);
  const int w = GlobalSettings.PickPlaces, d = GlobalSettings.PickDecimalPlaces;
  if (Request.ToScreen && Canvas) {
    const TravelTimeViewState& view = TravelTime.View;
    int32_t k = 0;
    for (const TReciprocalPair& pair : pairs) {
      ++k;
      // Colours repeat after 100 pairs and stay within 1 to 100: pair 1 takes entry 2, pair 99
      // entry 100, pair 100 entry 1.
      Canvas->setPen(ColorValueToQColor(LayerCodes.LayerColors[size_t(k % 100 + 1)]));
      for (int32_t index : {pair.First, pair.Second}) {
        const TPickRecord& p = Set.Pick(index);
        int32_t x = 0, y = 0;
        TravelTimePickPixel(p, view, view.MarginLeft, view.MarginTop, x, y);
        TopLeftLabel(*Canvas, x, y, FormatFixed(p.Time, w, d) + "_" + std::to_string(p.Tag));
      }
    }
    Canvas->setPen(Qt::black);
    const int h = QFontMetrics(Canvas->font(), Canvas->device()).height();
    TopLeftLabel(*Canvas, 0, h, "mean reciprocal time error: " + FormatGeneral(mean, 7));
    return true;
  }
  // Screen output without a canvas still succeeds; the pairs are found but nothing is drawn, and
  // FileWritten stays false.
  if (Request.ToScreen) return true;
  for (const TReciprocalPair& pair : pairs) {
    out.WriteLine(PickLine(Set.Pick(pair.First)));
    out.WriteLine(PickLine(Set.Pick(pair.Second)));
    out.WriteLine(std::string(68, '-'));
  }
  out.WriteLine("");
  out.WriteLine("mean reciprocal time error: " + FormatFixed(mean, 10, 4));
  FileWritten = out.Finish("error during opening outputfile ");
  return FileWritten;
}

TTravelTimeDifferences CompareTravelTimes(const TPickList& Set, int32_t Count, const TPickList& Second,
                                          int32_t SecondCount, double Tolerance) {
  const int32_t n = PicksHeld(Count, Set), m = PicksHeld(SecondCount, Second);
  TTravelTimeDifferences r;
  // The grid holds the shots of Second, since the loop looks up each shot of Set among them.
  const ShotGrid grid(Second, m, Tolerance);
  double sum = 0, sumAbs = 0, sumSquares = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& s = Set.Pick(i);
    // Picks received exactly at their shot point are left out of the comparison.
    if (std::abs(s.ShotX - s.ReceiverX) + std::abs(s.ShotY - s.ReceiverY) == 0) continue;
    for (int32_t j : grid.Near(s.ShotX, s.ShotY)) {
      const TPickRecord& q = Second.Pick(j);
      // The tolerance applies to each coordinate by itself, unlike the summed distance used for
      // reciprocal pairs.
      if (std::abs(s.ShotX - q.ShotX) > Tolerance || std::abs(s.ShotY - q.ShotY) > Tolerance ||
          std::abs(s.ReceiverX - q.ReceiverX) > Tolerance || std::abs(s.ReceiverY - q.ReceiverY) > Tolerance)
        continue;
      const double delta = s.Time - q.Time;
      sum += delta;
      sumAbs += std::abs(delta);
      sumSquares += delta * delta;
      ++r.Matches;
      // The first match in pick order wins, so a pick of Set is counted at most once, while a pick
      // of Second may serve several picks of Set.
      break;
    }
  }
  // Differences are Set minus Second: 3 and -1 give a mean absolute value of 2, a mean of 1 and an
  // RMS of sqrt(5), about 2.24. Without a match all three stay 0.
  if (r.Matches > 0) {
    r.MeanAbsolute = sumAbs / r.Matches;
    r.Mean = sum / r.Matches;
    r.Rms = std::sqrt(sumSquares / r.Matches);
  }
  return r;
}

void ShowTravelTimeDifferences(const TPickList& Set, int32_t Count, QPainter& Canvas, double Tolerance) {
  const TTravelTimeDifferences r = CompareTravelTimes(Set, Count, TravelTime.Sets[kSecondTravelTimes],
                                                      TravelTime.Counts[kSecondTravelTimes], Tolerance);
  const int h = QFontMetrics(Canvas.font(), Canvas.device()).height();
  Canvas.setPen(Qt::black);
  TopLeftLabel(Canvas, 0, 1 * h, "total absolute timedifference: " + FormatGeneral(r.MeanAbsolute, 7) + " ");
  TopLeftLabel(Canvas, 0, 2 * h, "total timedifference: " + FormatGeneral(r.Mean, 7) + " ");
  TopLeftLabel(Canvas, 0, 3 * h, "RMS deviation: " + FormatGeneral(r.Rms, 7) + " ");
  TopLeftLabel(Canvas, 0, 4 * h,
               "nr. of identical positions: " + FormatGeneral(r.Matches, 7) + " of max. " +
                   FormatGeneral(PicksHeld(Count, Set), 7) + " ");
}
