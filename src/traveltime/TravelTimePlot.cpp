/*
 * Turns travel-time picks into pixels and draws them with shot labels, connecting lines,
 * comparison sets and axes. ComputeTravelTimeView derives the ranges from the picks and sorts them
 * by shot; ComputeTravelTimeScales then turns ranges and image size into units per pixel.
 * DrawTravelTimePlot takes both from the shared TravelTime.View, so they have to be set before it
 * runs. Drawing also relies on the picks of one shot lying next to each other, because it finishes
 * a shot's label and line when the shot number changes.
 */
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "traveltime/TravelTimePlot.h"
#include "core/AxisTitles.h"
#include "core/UnitFactors.h"
#include "display/Axes.h"
#include "display/ColorValue.h"
#include "picking/PickList.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {

// Keeps pixel values small enough that adding a margin cannot overflow, however far outside the
// view a pick lies.
constexpr int32_t kPixelClamp = 32000;
constexpr size_t kMaxCollectedPoints = 65000;

int32_t ClampedPixel(double v) {
  const double r = std::nearbyint(v);
  // The negated test catches NaN as well as values that are too large; converting either to
  // int32_t could be undefined.
  if (!(r <= kPixelClamp)) return r != r ? 0 : kPixelClamp;  // NaN lands on 0
  return r < -kPixelClamp ? -kPixelClamp : int32_t(r);
}

QColor LayerColor(int32_t Index) {
  // An index outside 1..kLayerCodes takes the nearest valid entry instead of reading past the
  // colours.
  return ColorValueToQColor(LayerCodes.LayerColors[size_t(std::clamp(Index, 1, kLayerCodes))]);
}
// Colour indices repeat after 100 shots: shots 1 and 101 both give 2.
QColor ShotColor(int32_t Shot) { return LayerColor(std::abs(Shot) % 100 + 1); }

// Lines of one pen collected and drawn with one call: the plot of a million
// picks must not pay a painter call per line.
class LineBatch {
 public:
  // Collected lines reach the canvas at the next Flush, so code that paints directly has to call
  // Flush first to keep the drawing order.
  explicit LineBatch(QPainter& canvas) : canvas_(canvas) {}
  // The canvas must outlive the batch, since lines may still be waiting here.
  ~LineBatch() { Flush(); }
  void SetPen(const QColor& color, int width) {
    // A change of pen ends the batch, because the waiting lines belong to the old pen; an equal
    // pen lets it grow.
    if (color == color_ && width == width_) return;
    Flush();
    color_ = color;
    width_ = width;
  }
  void Add(int x1, int y1, int x2, int y2) { lines_.emplace_back(x1, y1, x2, y2); }
  void Flush() {
    if (lines_.empty()) return;
    QPen pen(color_);
    pen.setWidth(width_);
    canvas_.setPen(pen);
    canvas_.drawLines(lines_.data(), int(lines_.size()));
    lines_.clear();
  }

 private:
  QPainter& canvas_;
  std::vector<QLine> lines_;
  QColor color_ = Qt::black;
  int width_ = 1;
};

// The far ends reach e pixels further than the near ones: s = 3 and e = 1 cover x - 3 to x + 4.
void Cross(LineBatch& lines, int x, int y, int s, int e) {
  lines.Add(x - s, y - s, x + s + e, y + s + e);
  lines.Add(x - s, y + s, x + s + e, y - s - e);
}
void Plus(LineBatch& lines, int x, int y, int s, int e) {
  lines.Add(x, y - s, x, y + s + e);
  lines.Add(x - s, y, x + s + e, y);
}
void Square(LineBatch& lines, int x, int y, int s, int e) {
  lines.Add(x - s, y - s, x - s, y + s + e);
  lines.Add(x - s, y + s + e, x + s + e, y + s + e);
  lines.Add(x + s + e, y + s + e, x + s + e, y - s);
  lines.Add(x + s + e, y - s, x - s, y - s);
}

void TopLeftText(QPainter& canvas, int x, int y, const std::string& text) {
  const QFontMetrics m(canvas.font(), canvas.device());
  // drawText places the baseline at its y; adding the ascent makes y the top edge of the text.
  canvas.drawText(x, y + m.ascent(), QString::fromStdString(text));
}

}  // namespace

TProfileFrame TravelTimeFrame(const TravelTimeViewState& View) {
  return {View.ReceiverXMin, View.ReceiverYMin, View.DistanceOrigin};
}

float ReducedPickTime(const TPickRecord& Pick, const TravelTimeViewState& View) {
  double t = Pick.Time;
  // Velocity 0 means no reduction and would divide by zero. A time of 40 at a shot-receiver
  // distance of 100 and velocity 5 becomes 40 - 20 = 20; the sign of the velocity does not matter.
  if (Plot.PlotUseReductionVelocity && View.TravelTimeReductionVelocity != 0) {
    const double dx = Pick.ShotX - Pick.ReceiverX, dy = Pick.ShotY - Pick.ReceiverY;
    t -= std::abs(std::sqrt(dx * dx + dy * dy) / View.TravelTimeReductionVelocity);
  }
  return float(t);
}

void TravelTimePickPixel(const TPickRecord& Pick, const TravelTimeViewState& View, int32_t Left, int32_t Top,
                         int32_t& X, int32_t& Y) {
  const double d = TravelTimeFrame(View).DistanceOf(Pick.ReceiverX, Pick.ReceiverY);
  // With DistanceStart 0, 0.5 units per pixel and Left 60, distance 10 lands on 20 + 60 = 80.
  X = std::min(ClampedPixel((d - View.DistanceStart) / View.DistanceScale) + Left, kPixelClamp);
  int32_t y = ClampedPixel((ReducedPickTime(Pick, View) - View.TimeStart) / View.TimeScale);
  // Pixel rows count downward, so the flip makes time grow upward.
  if (Plot.PlotFlipYAxis) y = View.PlotHeight - y;
  Y = y + Top;
}

float TravelTimeReductionVelocityNow() {
  float distanceFactor = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(distanceFactor, timeFactor, caption, true);
  return Plot.MediumVelocity * distanceFactor;
}

// With Reset the ranges start anew from the picks; without it they can only widen around what the
// view already holds. ReducedPickTime reads the reduction velocity from the view, so it must be
// current on entry. Count can shrink, because the sort at the end removes repeated picks.
void ComputeTravelTimeView(TPickList& Set, int32_t& Count, bool Reset) {
  TravelTimeViewState& v = TravelTime.View;
  if (Reset) v.ReceiverXMin = v.ReceiverXMax = v.ReceiverYMin = v.ReceiverYMax = v.TimeStart = v.TimeEnd = 0;
  const int32_t n = PicksHeld(Count, Set);
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& p = Set.Pick(i);
    const float t = ReducedPickTime(p, v);
    const float x = float(p.ReceiverX), y = float(p.ReceiverY);
    // The first pick seeds the ranges; the zeros set above would otherwise stay in them and turn
    // receivers from 100 to 200 into a range from 0 to 200.
    if (i == 1 && Reset) {
      v.ReceiverXMin = v.ReceiverXMax = x;
      v.ReceiverYMin = v.ReceiverYMax = y;
      v.TimeStart = v.TimeEnd = t;
      continue;
    }
    v.TimeStart = std::min(v.TimeStart, t);
    v.TimeEnd = std::max(v.TimeEnd, t);
    v.ReceiverXMin = std::min(v.ReceiverXMin, x);
    v.ReceiverXMax = std::max(v.ReceiverXMax, x);
    v.ReceiverYMin = std::min(v.ReceiverYMin, y);
    v.ReceiverYMax = std::max(v.ReceiverYMax, y);
  }
  // The time range begins at 0, or earlier where reduced times are negative.
  if (v.TimeStart > 0) v.TimeStart = 0;
  const float xSpan = v.ReceiverXMax - v.ReceiverXMin, ySpan = v.ReceiverYMax - v.ReceiverYMin;
  // Distances start at the minimum of the coordinate in which the receivers spread further.
  // Receivers with x 10 to 40 and y 0 to 40 give origin 0 and, two lines on, the end sqrt(900 +
  // 1600) = 50.
  v.DistanceOrigin = std::abs(ySpan) > std::abs(xSpan) ? v.ReceiverYMin : v.ReceiverXMin;
  v.DistanceStart = v.DistanceOrigin;
  v.DistanceEnd = std::sqrt(xSpan * xSpan + ySpan * ySpan) + v.DistanceStart;
  float w = v.DistanceEnd - v.DistanceStart, h = v.TimeEnd - v.TimeStart;
  // A single receiver position would leave a range of zero and so a scale of zero, with which no
  // pick is drawn; the same holds for the times.
  if (w == 0) w = 1;
  if (h == 0) h = 1;
  v.DistanceStart -= 0.01f * w;
  v.DistanceEnd += 0.01f * w;
  // The time margin is added at a reset only: otherwise the range still contains the earlier
  // margin and would grow with each call. The distance range is rebuilt from the receiver limits,
  // so its margin cannot pile up.
  if (Reset) {
    v.TimeStart -= 0.01f * h;
    v.TimeEnd += 0.01f * h;
  }
  // The unzoomed ranges, which the print and the full scales use.
  v.FullDistanceStart = v.DistanceStart;
  v.FullDistanceEnd = v.DistanceEnd;
  v.FullTimeStart = v.TimeStart;
  v.FullTimeEnd = v.TimeEnd;
  v.ModelXMin = v.ReceiverXMin;
  v.ModelXMax = v.ReceiverXMax;
  v.ModelYMin = v.ReceiverYMin;
  v.ModelYMax = v.ReceiverYMax;
  // Groups the picks by shot as the drawing needs them. Shots get new numbers only with Reset, so
  // other calls keep the existing ones.
  SortPicksByShotPosition(Set, Count, Reset, TravelTime.UseCodeForDiscrimination, false);
}

bool ComputeTravelTimeScales(int32_t ImageWidth, int32_t ImageHeight, int32_t VerticalAxisWidth,
                             int32_t HorizontalAxisHeight) {
  TravelTimeViewState& v = TravelTime.View;
  v.MarginLeft = v.MarginRight = v.MarginTop = v.MarginBottom = 0;
  if (Plot.PlotShowAxis) {
    v.MarginLeft = VerticalAxisWidth;
    (Plot.PlotFlipYAxis ? v.MarginBottom : v.MarginTop) = HorizontalAxisHeight;
  }
  v.PlotWidth = ImageWidth - v.MarginLeft - v.MarginRight;
  v.PlotHeight = ImageHeight - v.MarginTop - v.MarginBottom;
  // Stops before dividing by an empty area; the scales keep their earlier values.
  if (v.PlotWidth <= 0 || v.PlotHeight <= 0) return false;
  // Units per pixel: a span of 400 over 800 pixels gives 0.5.
  v.DistanceScale = (v.DistanceEnd - v.DistanceStart) / float(v.PlotWidth);
  v.TimeScale = (v.TimeEnd - v.TimeStart) / float(v.PlotHeight);
  v.FullDistanceScale = (v.FullDistanceEnd - v.FullDistanceStart) / float(v.PlotWidth);
  v.FullTimeScale = (v.FullTimeEnd - v.FullTimeStart) / float(v.PlotHeight);
  return true;
}

void DrawTravelTimePlot(QPainter& Canvas, const TPickList& Set, int32_t Count, int32_t PlotWidth,
                        int32_t PlotHeight, int32_t& Left, int32_t& Right, int32_t& Top, int32_t& Bottom,
                        int32_t ImageWidth, int32_t ImageHeight, const TTravelTimePlotControls& C) {
  TravelTimeViewState& view = TravelTime.View;
  const int32_t n = PicksHeld(Count, Set);
  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setBrush(Qt::NoBrush);

  const std::string unit = Set.Header.PickTimeUnit;
  const bool feet = Set.Header.PickDistanceUnit == "FOOT";
  std::string distanceCaption, timeCaption;
  if (Profile.AxisLanguage == 1) {
    distanceCaption = feet ? "Entfernung [ft]" : "Entfernung [m]";
    timeCaption = "Zeit [" + unit + "]";
  } else {
    distanceCaption = feet ? "distance [ft]" : "distance [m]";
    timeCaption = "time [" + unit + "]";
  }
  if (Plot.XAxisCaptionFixed) distanceCaption = Plot.XAxisEditText;

  // The original picks are hidden during a manual combination that already has picks, unless they
  // are asked for.
  const bool visible = !(C.CombineDown && Picks.PickCount2 > 0 && C.ManualCombine && !C.ShowOriginalData);
  // Without positive scales no position can be computed; picks and axes are then left out and just
  // the margins are cleared.
  const bool inside = view.DistanceScale > 0 && view.TimeScale > 0;
  if (inside) {
    Canvas.setFont(ProgramFonts.SymbolFont.Font);
    const QFontMetrics symbolMetrics(ProgramFonts.SymbolFont.Font, Canvas.device());
    // Symbols follow the size of the symbol font: a height of 18 gives s = 3.
    const int s = symbolMetrics.height() / 6;
    const QFont& sf = ProgramFonts.SymbolFont.Font;
    const bool boldOnly = sf.bold() && !sf.italic() && !sf.underline() && !sf.strikeOut();
    const int penWidth = boldOnly ? 2 : 1, e = boldOnly ? 0 : 1;
    // Set before the first pixelOf, because ReducedPickTime reads it from the view.
    view.TravelTimeReductionVelocity = TravelTimeReductionVelocityNow();
    const auto pixelOf = [&](const TPickRecord& p, int32_t& x, int32_t& y) {
      TravelTimePickPixel(p, view, Left, Top, x, y);
    };
    const auto inArea = [&](int32_t x, int32_t y) {
      return Left <= x && x <= ImageWidth - Right && Top <= y && y <= ImageHeight - Bottom;
    };

    LineBatch lines(Canvas);
    // Best label position of each shot so far: the pick nearest its shot.
    struct LabelPick {
      double sum;
      int32_t index;
    };
    std::unordered_map<int32_t, LabelPick> labels;
    std::vector<QPoint> collected;
    // The inner max guards the cast: a negative setting would otherwise become a huge size_t.
    // Points beyond the limit are missing from the shot's line.
    const size_t maxCollected = std::min<size_t>(size_t(std::max(Plot.MaxPolygonPoints, 0)), kMaxCollectedPoints);
    const auto drawLabel = [&](int32_t shot, int32_t next) {
      auto it = labels.find(shot);
      const int32_t index = it != labels.end() ? it->second.index : next - 1;
      if (index < 1) return;
      int32_t x = 0, y = 0;
      pixelOf(Set.Pick(index), x, y);
      // Paints the waiting symbols first, so that the label lies on top of them.
      lines.Flush();
      Canvas.setPen(ColorValueToQColor(ProgramFonts.SymbolFont.Color));
      TopLeftText(Canvas, x, y, std::to_string(shot));
    };
    const auto drawCollected = [&](int32_t shot) {
      if (!collected.empty() && C.ShowLines && !C.AssignDown && !C.CombineDown && visible) {
        lines.Flush();
        QPen pen(PickUi.PickUseLayerShowColorsBox ? ShotColor(shot) : QColor(Qt::black));
        pen.setWidth(1);
        Canvas.setPen(pen);
        Canvas.drawPolyline(collected.data(), int(collected.size()));
      }
      // Cleared even when nothing was drawn, so that the next shot's line does not begin in this
      // one.
      collected.clear();
    };

    int32_t previousShot = -1, previousCode = 0, px = 0, py = 0;
    for (int32_t u = 1; u <= n; ++u) {
      const TPickRecord& p = Set.Pick(u);
      // A new shot number finishes the shot before it; at u = 1 there is none yet and previousShot
      // is just a start value.
      if (p.Tag != previousShot && u > 1) {
        drawLabel(previousShot, u);
        drawCollected(previousShot);
      }
      int32_t x = 0, y = 0;
      pixelOf(p, x, y);
      if (inArea(x, y) && visible) {
        if (C.ShowPoints) {
          const int32_t code = std::abs(p.Code);
          QColor color = PickUi.PickUseLayerShowColorsBox ? ShotColor(p.Tag)
                         : (code >= 1 && code <= kLayerCodes) ? LayerColor(code)
                                                              : QColor(Qt::black);
          const bool red = C.ChangeSetDown && ((C.MarkedFirst == u) || (C.MarkedLast == u));
          if (red) color = Qt::red;
          lines.SetPen(color, penWidth);
          Cross(lines, x, y, s, e);
          const bool modeDown = C.AssignDown || C.CombineDown;
          if ((code == TravelTime.LayerNumber && modeDown) || red) Plus(lines, x, y, s, e);
          // Joins neighbouring picks of one shot and layer. px and py are updated for picks
          // outside the area too, so a line can come in from beyond the edge.
          if (modeDown && u > 1 && p.Tag == previousShot && code == std::abs(previousCode))
            lines.Add(px, py, x, y);
        }
        if (collected.size() < maxCollected) collected.emplace_back(x, y);
      }
      // The smallest value marks the label position, and on a tie the later pick wins: 2, 0.5, 0.5
      // puts the label at the third.
      const double sum = std::abs(PickPositionSum(p));
      auto it = labels.find(p.Tag);
      if (it == labels.end())
        labels.emplace(p.Tag, LabelPick{sum, u});
      else if (sum <= it->second.sum)
        it->second = {sum, u};
      px = x;
      py = y;
      previousShot = p.Tag;
      previousCode = p.Code;
    }
    if (n > 0) {
      // The last shot has no following change of number to finish it.
      drawLabel(previousShot, n + 1);
      // The last shot number is a count only for shots numbered 1, 2, ... in order, as
      // ComputeTravelTimeView leaves them with Reset.
      TravelTime.ShotCount = previousShot;
      drawCollected(previousShot);
    }

    const TPickList& second = TravelTime.Sets[kSecondTravelTimes];
    const int32_t secondCount = PicksHeld(TravelTime.Counts[kSecondTravelTimes], second);
    if (secondCount > 0 && C.ShowSecond) {
      lines.SetPen(Qt::red, penWidth);
      for (int32_t i = 1; i <= secondCount; ++i) {
        int32_t x = 0, y = 0;
        pixelOf(second.Pick(i), x, y);
        if (inArea(x, y)) Square(lines, x, y, s, e);
      }
    }

    const TPickList& combined = Picks.PickList2;
    const int32_t combinedCount = PicksHeld(Picks.PickCount2, combined);
    bool haveCurves = false;
    if (combinedCount > 0 && C.CombineChecked) {
      const int32_t F = TravelTime.ForwardShotNumber, R = TravelTime.ReverseShotNumber;
      QColor color = Qt::black;
      int width = 1;
      int32_t firstF = 0, lastF = 0, firstR = 0, lastR = 0;
      for (int32_t i = 1; i <= combinedCount; ++i) {
        const TPickRecord& p = combined.Pick(i);
        // The sign tells forward from reverse. A pick at its shot has sum 0 and is assigned by
        // shot number instead; if that is neither R nor F, it keeps the pen of the pick before and
        // joins no branch.
        const double sum = PickPositionSum(p);
        if (sum > 0) {
          color = Qt::black;
          width = p.Tag == F ? 2 : 1;
        } else if (sum < 0) {
          color = Qt::magenta;
          width = p.Tag == R ? 2 : 1;
        } else if (p.Tag == R) {
          color = Qt::magenta;
          width = 2;
        } else if (p.Tag == F) {
          color = Qt::black;
          width = 2;
        }
        if (sum > 0 || (sum == 0 && p.Tag == F)) {
          // Index 0 stands for not found yet. The branch ends are noted before the area test, so
          // picks outside a zoomed view count as well.
          if (firstF == 0) firstF = i;
          lastF = i;
        }
        if (sum < 0 || (sum == 0 && p.Tag == R)) {
          if (firstR == 0) firstR = i;
          lastR = i;
        }
        int32_t x = 0, y = 0;
        pixelOf(p, x, y);
        if (!inArea(x, y)) continue;
        lines.SetPen(color, width);
        Square(lines, x, y, s, e);
      }
      // Needed before the possible return below: nothing may be left for the destructor to paint
      // after the painter state is restored.
      lines.Flush();
      haveCurves = firstF > 0 && firstR > 0;
      if (!haveCurves) {
        Canvas.restore();
        return;
      }
      if (TravelTime.GeneratingCombination) {
        // Relies on receivers ascending: the farthest forward pick is then the last and the
        // farthest reverse pick the first, while the intercept times sit at the opposite ends.
        const double maxForward = combined.Pick(lastF).Time, maxReverse = combined.Pick(firstR).Time;
        const std::string texts[5] = {
            "max. forward traveltime: " + FormatGeneral(maxForward, 7),
            "max. reverse traveltime: " + FormatGeneral(maxReverse, 7),
            "difference: " + FormatGeneral(std::abs(maxForward - maxReverse), 7),
            "forward intercepttime: " + FormatGeneral(combined.Pick(firstF).Time, 7),
            "reverse intercepttime: " + FormatGeneral(combined.Pick(lastR).Time, 7)};
        Canvas.setFont(ProgramFonts.TextFont.Font);
        Canvas.setPen(Qt::black);
        const int h = QFontMetrics(Canvas.font(), Canvas.device()).height();
        for (int k = 1; k <= 5; ++k) TopLeftText(Canvas, Left, Top + k * h, texts[k - 1]);
      }
    }
  }

  Canvas.setPen(QPen(Qt::black, 1));
  // Clears what symbols and lines painted into the left and top margins, so it has to come after
  // the picks and before the axes.
  Canvas.fillRect(0, 0, Left, Top + PlotHeight, Qt::white);
  Canvas.fillRect(0, 0, Left + PlotWidth, Top, Qt::white);

  if (Plot.PlotShowAxis && inside) {
    if (Plot.PlotUseReductionVelocity && view.TravelTimeReductionVelocity != 0) AppendReductionVelocityText(timeCaption);
    // The flip moves the distance axis from above the plot to below it and turns the direction of
    // the time axis, matching TravelTimePickPixel.
    const bool flip = Plot.PlotFlipYAxis;
    constexpr int kAxisGap = 5;
    DrawTimeDistanceAxes(Left, flip ? Top + PlotHeight + kAxisGap : Top - kAxisGap, PlotWidth, PlotHeight,
                         view.DistanceStart, view.DistanceEnd, view.DistanceScale, view.XAxisIncrement,
                         flip ? 1 : -1, kAxisHorizontal, 1, true, Plot.PlotShowGrid, distanceCaption, Canvas, Left,
                         flip ? std::max(Bottom, 1) : Top, false);
    DrawTimeDistanceAxes(Left - kAxisGap, Top, PlotWidth, PlotHeight, view.TimeStart, view.TimeEnd, view.TimeScale,
                         view.YAxisIncrement, 1, kAxisVertical, flip ? -1 : 1, true, Plot.PlotShowGrid, timeCaption,
                         Canvas, Left, std::max(Top, 1), false);
  }
  Canvas.restore();
}
