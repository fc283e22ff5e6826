/*
 * Turns picks into pixel positions and paints them as bars, crosses or connecting lines,
 * optionally with code labels and the numbers of difference pairs. DrawPicks clamps the requested
 * range, maps a pick through the slot's origin and units per pixel, drops it outside the data
 * area, and then chooses its colour and symbol. While the mouse moves it can take a shorter path
 * that draws just the picks inside two cursor bands. DrawPicksScaled does a plainer version with a
 * mapping from the caller. Both take pen width and symbol size from the symbol font and keep the
 * current pen colour in a local variable that must match the painter.
 */
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "picking/PickDrawing.h"
#include "core/UnitFactors.h"
#include "display/ColorValue.h"
#include "picking/CmpSortNumbers.h"
#include "picking/PickList.h"
#include "picking/PickingServices.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {

// Upper limit for a mapped x; y has no such limit. A pick far to the right ends up at 32000 and is
// then dropped by the data area test, as long as the image is narrower than that.
constexpr int32_t kMaxPickX = 32000;
constexpr int kLineSymbols = 2;  // the "line" item of the pick symbols

// Must run before a QPainter is opened, because the conversion replaces the image. A null image
// stays null, so DrawPicks tests for that afterwards.
void MakePaintable(QImage& image) {
  if (image.isNull()) return;
  const QImage::Format f = image.format();
  if (f == QImage::Format_Indexed8 || f == QImage::Format_Mono || f == QImage::Format_MonoLSB)
    image = image.convertToFormat(QImage::Format_ARGB32);
}

// Right and bottom edges are exclusive, so a band of zero width or height holds no pick.
bool InBand(const TPickBand& b, int32_t x, int32_t y) {
  return x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom;
}

// Pen of the symbols: the width and the extension of the cross arms that
// make up for the end point a line leaves out.
struct SymbolPen {
  int width = 1;
  // Added to the far end of the cross arms. With half size 3 and extension 1 an arm runs from x -
  // 3 to x + 4, and since the end point is left out it covers x - 3 to x + 3.
  int extension = 1;
  int halfSize = 0;
};

// The symbol font controls the symbols: a font that is bold and nothing else gives a pen two
// pixels wide, while bold italic still counts as thin. The half size is a sixth of the font height
// in whole numbers, so height 18 gives 3 and a height below 6 gives 0.
SymbolPen PenOfSymbolFont() {
  const QFont& font = ProgramFonts.SymbolFont.Font;
  SymbolPen pen;
  const bool exactlyBold = font.bold() && !font.italic() && !font.underline() && !font.strikeOut();
  if (exactlyBold) {
    pen.width = 2;
    pen.extension = 0;
  }
  pen.halfSize = QFontMetrics(font).height() / 6;
  return pen;
}

// A line from (x1, y1) up to, not including, (x2, y2), as the symbols are
// measured: what an aliased flat-capped pen on whole pixels draws.
void LineTo(QPainter& p, int x1, int y1, int x2, int y2) {
  // A bar with half size 0 has equal end points and draws nothing.
  if (x1 == x2 && y1 == y2) return;
  p.drawLine(QLine(x1, y1, x2, y2));
}

void DrawCross(QPainter& p, int x, int y, const SymbolPen& s) {
  const int w = s.halfSize, e = s.extension;
  LineTo(p, x - w, y - w, x + w + e, y + w + e);
  LineTo(p, x - w, y + w, x + w + e, y - w - e);
}

// The bar lies along the distance axis: horizontal in the normal plot, vertical when the plot is
// rotated and distance runs downwards.
void DrawBar(QPainter& p, int x, int y, const SymbolPen& s, bool rotated) {
  const int w = s.halfSize;
  if (rotated) LineTo(p, x, y - w, x, y + w);
  else LineTo(p, x - w, y, x + w, y);
}

// Text with its top left corner at (x, y), on the brush unless transparent.
void TextOut(QPainter& p, int x, int y, const QString& text, const QColor& background, bool transparent) {
  const QFontMetrics metrics(p.font());
  const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
  if (!transparent) p.fillRect(box, background);
  // QPainter places text by its baseline, so the ascent is added to turn the wanted top edge into
  // one.
  p.drawText(QPoint(x, y + metrics.ascent()), text);
}

// The flat cap matters: a square or round cap would lengthen the lines and upset the arm lengths
// worked out in SymbolPen.
void SetPen(QPainter& p, QColor color, int width) {
  QPen pen(color);
  pen.setWidth(width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
}

// The difference picking's numbers of a pair, centred above the second pick.
void DrawPickDifference(QPainter& p, const TPickRecord& pick, const TPickRecord& before, double t, double tBefore,
                        int x, int y) {
  float distanceFactor = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(distanceFactor, timeFactor, caption, true);
  const float dt = std::fabs(float(t) - float(tBefore));
  // Half the time difference times the velocity, because the time counts the way down and back. A
  // difference of 20 at velocity 0.5 and factor 1 gives 5.
  const double dz = 0.5 * dt * double(Plot.MediumVelocity) * distanceFactor;
  const double dx = std::fabs(pick.Distance - before.Distance);
  p.setFont(ProgramFonts.NumberFont.Font);
  const QFontMetrics metrics(p.font());
  const int h = metrics.height();
  const QColor textColor = ColorValueToQColor(ProgramFonts.NumberFont.Color);
  // The caller remembers which colour its pen has, so the pen is put back at the end, and the
  // symbol font with it.
  const QPen pen = p.pen();
  p.setPen(textColor);
  auto centred = [&](double value, double lines) {
    const QString text = QString::fromStdString(FormatFixed(value, 0, GlobalSettings.PickDecimalPlaces));
    // The factor counts text heights above the pick, which stacks the numbers. With height 10 and
    // y = 100 the distance starts at 65, the time at 75 and the depth at 85.
    const int top = y - RoundToPixel(h * lines);
    TextOut(p, x - metrics.horizontalAdvance(text) / 2, top, text, ColorValueToQColor(Plot.BackgroundColor),
            PickUi.PickCodeTransparent);
  };
  centred(dt, 2.5);
  centred(dz, 1.5);
  if (GlobalSettings.UsePickDiffDistance) centred(dx, 3.5);
  p.setPen(pen);
  p.setFont(ProgramFonts.SymbolFont.Font);
}

}  // namespace

// The clamp comes before the cast because converting a double outside the int range is undefined,
// and NaN is caught first because a clamp lets it through. 2.5 gives 2 and 3.5 gives 4.
int32_t RoundToPixel(double v) {
  const double r = std::nearbyint(v);
  if (std::isnan(r)) return 0;
  return int32_t(std::clamp(r, -2147483647.0, 2147483647.0));
}

float ReductionVelocity() {
  float distanceFactor = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(distanceFactor, timeFactor, caption, true);
  return Plot.MediumVelocity * distanceFactor;
}

// Example with the shot at 10, the pick at distance 30, time 50 and v = 2: 50 - 20 / 2 = 40. The
// absolute value makes picks on both sides of the shot behave alike.
double ReducedPickTime(const TPickRecord& Pick, double Time, float v) {
  if (v == 0) return Time;
  const double shot = Pick.ShotY != 0 ? double(Profile.ShotPosition) : Pick.ShotX;
  return Time - std::fabs(Pick.Distance - shot) / v;
}

void DrawPicks(QImage& Image, QImage& WorkImage, int Slot, int32_t Count, TPickList& List, int32_t First, int32_t Last,
               bool Restore, bool Erase, bool Secondary, bool OnlyInCursorBands) {
  if (Slot < 1 || Slot > kLineSlots) return;
  const PlotSlotView& view = Slots.View[size_t(Slot)];
  if (!(view.XUnitsPerPixel > 0) || !(view.YUnitsPerPixel > 0)) return;
  PickingWindowServices& services = CurrentPickingWindowServices();
  const bool busy = Last - First > 100;
  if (busy) services.SetBusyCursor(true);
  // Its destructor repaints the image and resets the cursor on the early returns below too. The
  // painter is declared later and is therefore destroyed first, so painting has ended when
  // RepaintImage runs.
  struct EndOfDrawing {
    PickingWindowServices& services;
    QImage& image;
    bool busy;
    ~EndOfDrawing() {
      if (busy) services.SetBusyCursor(false);
      services.RepaintImage(image);
    }
  } end{services, Image, busy};

  // Done before the range is checked, so that an empty list still wipes the old symbols from the
  // image.
  if (Restore) Image = WorkImage;
  const int32_t held = PicksHeld(Count, List);
  First = std::max(First, 1);
  // With Last = 0 this pulls First down to 0 as well, and the test below returns. If First lies
  // beyond the picks held, the loops simply visit nothing.
  First = std::min(First, Last);
  Last = std::min(Last, held);
  if (Last <= 0 || First < 1) return;
  MakePaintable(Image);
  if (Image.isNull()) return;

  const bool rotated = Plot.PlotRotated90;
  const bool cmp = PickUi.SpeedCMPProcessing;
  const bool difference = PickUi.DifferencePick;
  const bool keepDistance = GlobalSettings.UsePickDiffDistance;
  const int symbols = GlobalSettings.PickSymbolSetting;
  const int32_t step = std::max(GlobalSettings.PickDisplayStep, 1);
  const int32_t left = Slots.PlotMarginLeft, top = Slots.PlotMarginTop;
  // The right edge leaves out a margin, but the bottom edge is the full image height.
  const int32_t right = Image.width() - Slots.PlotMarginRight, bottom = Image.height();
  const float reductionVelocity = Plot.PlotUseReductionVelocity ? ReductionVelocity() : 0.0f;
  std::optional<CmpTraceLookup> cmpTraces;
  if (cmp) cmpTraces.emplace();

  QPainter painter(&Image);
  const SymbolPen symbolPen = PenOfSymbolFont();
  painter.setFont(ProgramFonts.SymbolFont.Font);
  const QColor background = ColorValueToQColor(Plot.BackgroundColor);
  // The pen takes a new colour only when a pick is drawn in another one.
  TColorValue penColor = Secondary ? GlobalSettings.SecondPicksColor
                                   : (Erase ? Plot.BackgroundColor : PickUi.PickColorPanelColor);
  SetPen(painter, ColorValueToQColor(penColor), symbolPen.width);
  const int textHalf = RoundToPixel(QFontMetrics(painter.font()).height() * 0.5);

  // The time as drawn: reduced while the plot uses a reduction velocity.
  auto timeOf = [&](const TPickRecord& pick) {
    return reductionVelocity != 0 ? ReducedPickTime(pick, pick.Time, reductionVelocity) : pick.Time;
  };
  // In the CMP display the pick's TraceNumber is a sort number, and x comes from the first trace
  // shown for it. Trace 5 with increment 0.5 and start 10 lies at 12; with origin 10 and 0.25
  // units per pixel that is 8 pixels right of the margin. Without such a trace the result stays at
  // (0, 0). The flipped time axis applies just to the plain, unrotated plot.
  auto pixelOf = [&](const TPickRecord& pick, double t, int32_t& x, int32_t& y) {
    x = 0;
    y = 0;
    if (cmp) {
      const int32_t trace = cmpTraces->FirstTrace(pick.TraceNumber);
      if (trace > 0) {
        const float position = float(trace - 1) * Profile.TraceIncrement + float(Profile.ProfileStart);
        x = RoundToPixel((position - view.PlotOriginX) / view.XUnitsPerPixel) + left;
        y = RoundToPixel((t - view.PlotOriginY) / view.YUnitsPerPixel) + top;
      }
    } else if (rotated) {
      y = RoundToPixel((pick.Distance - view.PlotOriginX) / view.XUnitsPerPixel) + top;
      x = RoundToPixel((t - view.PlotOriginY) / view.YUnitsPerPixel) + left;
    } else {
      x = RoundToPixel((pick.Distance - view.PlotOriginX) / view.XUnitsPerPixel) + left;
      y = top + (Plot.PlotFlipYAxis ? RoundToPixel((view.PlotEndY - t) / view.YUnitsPerPixel)
                                    : RoundToPixel((t - view.PlotOriginY) / view.YUnitsPerPixel));
    }
    x = std::min(x, kMaxPickX);
  };
  // Draws pick j at (x, y) when it lies in the data area; (previousX,
  // previousY) and previousCode belong to the pick visited before it.
  auto draw = [&](int32_t j, const TPickRecord& pick, double t, int32_t x, int32_t y, int32_t previousX,
                  int32_t previousY, int32_t previousCode) {
    if (!(x >= left && x <= right && y >= top && y <= bottom)) return;
    TColorValue wanted = penColor;
    // Primary picks use the panel colour, unless codes are in use and the pick has another code
    // than the current one; then it takes its layer colour or the inactive colour. When erasing,
    // the background colour set at the start stays.
    if (!Secondary && !Erase) {
      wanted = PickUi.PickColorPanelColor;
      if (GlobalSettings.PickUseCode && pick.Code != Picks.CurrentPickCode)
        wanted = PickUi.PickUseLayerShowColorsBox ? LayerColorOfCode(pick.Code) : GlobalSettings.InactivePicksColor;
    } else if (Secondary && PickUi.SecPicksUseLayerShowColors) {
      wanted = LayerColorOfCode(pick.Code);
    }
    if (wanted != penColor) {
      penColor = wanted;
      SetPen(painter, ColorValueToQColor(penColor), symbolPen.width);
    }
    // A single pick gets a bar whatever the symbol setting, so drawing and erasing one pick during
    // editing use the same shape.
    if (First == Last || symbols == 1) DrawBar(painter, x, y, symbolPen, rotated);
    else if (symbols == 0) DrawCross(painter, x, y, symbolPen);
    if (PickUi.ShowPickCode) {
      // Saving and restoring keeps the painter's pen in step with penColor; otherwise the next
      // pick of the same colour would be drawn in the label's colour.
      painter.save();
      painter.setPen(ColorValueToQColor(ProgramFonts.SymbolFont.Color));
      TextOut(painter, x + symbolPen.halfSize + 2, y - textHalf, QString::number(pick.Code), background,
              PickUi.PickCodeTransparent);
      painter.restore();
    }
    // Pairs are picks 1 and 2, 3 and 4 and so on; the numbers appear at the even one, whose
    // partner is then at j - 1.
    if (difference && j % 2 == 0 && j > 1 && GlobalSettings.ShowPickDifferences) {
      const TPickRecord& before = List.Pick(j - 1);
      DrawPickDifference(painter, pick, before, t, timeOf(before), x, y);
    }
    // The line starts at the pick visited before. The start values left - 1 and top - 1 fail this
    // test, so the first visited pick gets no line. With codes in use, a change of code breaks the
    // line.
    if (symbols == kLineSymbols && First != Last && j > 1 && previousX >= left && previousY >= top &&
        !(GlobalSettings.PickUseCode && pick.Code != previousCode)) {
      LineTo(painter, previousX, previousY, x, y);
    }
  };

  // Visits picks whose index is a multiple of the step, so a partial redraw hits the same picks as
  // a full one. With step 5, First = 1 starts at 5 and First = 12 at 15.
  const int32_t firstVisited = First % step == 0 ? First : First + (step - First % step);
  // Difference mode takes the full loop below, because that loop also copies positions within the
  // pairs.
  if (OnlyInCursorBands && !difference) {
    // While the mouse moves only the few picks in the bands are drawn; the
    // rest are only measured, and in line mode a drawn pick's predecessor is
    // measured again.
    const TPickBand row = PickUi.CursorRowBand, column = PickUi.CursorColumnBand;
    // A quick look in data units, a pixel wider than the bands, lets the
    // exact pixel be computed only for picks near them. The comparisons are
    // combined without branches: for scattered picks they would be guesses.
    struct Near {
      double distanceLow, distanceHigh, timeLow, timeHigh;
      bool Holds(double d, double t) const {
        return (d >= distanceLow) & (d <= distanceHigh) & (t >= timeLow) & (t <= timeHigh);
      }
    };
    auto nearOf = [&](const TPickBand& b) {
      // The band's pixel ranges along the distance and the time axis.
      const double alongLow = rotated ? b.Top - 1 - top : b.Left - 1 - left;
      const double alongHigh = rotated ? b.Bottom + 1 - top : b.Right + 1 - left;
      const double downLow = rotated ? b.Left - 1 - left : b.Top - 1 - top;
      const double downHigh = rotated ? b.Right + 1 - left : b.Bottom + 1 - top;
      Near n;
      // Reverses the mapping of pixelOf. With a left margin of 50, band edge 150, origin 0 and 0.5
      // units per pixel the lower limit is (150 - 1 - 50) * 0.5 = 49.5.
      n.distanceLow = view.PlotOriginX + alongLow * view.XUnitsPerPixel;
      n.distanceHigh = view.PlotOriginX + alongHigh * view.XUnitsPerPixel;
      // On a flipped axis larger pixels mean smaller times, so the lower time limit comes from the
      // band's bottom edge.
      if (Plot.PlotFlipYAxis && !rotated) {
        n.timeLow = view.PlotEndY - downHigh * view.YUnitsPerPixel;
        n.timeHigh = view.PlotEndY - downLow * view.YUnitsPerPixel;
      } else {
        n.timeLow = view.PlotOriginY + downLow * view.YUnitsPerPixel;
        n.timeHigh = view.PlotOriginY + downHigh * view.YUnitsPerPixel;
      }
      return n;
    };
    const Near nearRow = nearOf(row), nearColumn = nearOf(column);
    for (int32_t j = firstVisited; j <= Last; j += step) {
      const TPickRecord& pick = List.Pick(j);
      const double t = reductionVelocity != 0 ? timeOf(pick) : pick.Time;
      // The quick look is skipped in the CMP display, where the screen position comes from the
      // sort number and not from the pick's distance.
      if (!cmp) {
        const double d = pick.Distance;
        // A damaged (NaN) value lands on pixel 0 of the exact mapping: that one decides.
        if (!(nearRow.Holds(d, t) | nearColumn.Holds(d, t) | (d != d) | (t != t))) continue;
      }
      int32_t x, y;
      pixelOf(pick, t, x, y);
      if (!InBand(row, x, y) && !InBand(column, x, y)) continue;
      // Without a predecessor in the visited range these values keep draw() from adding a line.
      int32_t previousX = left - 1, previousY = top - 1, previousCode = 0;
      if (symbols == kLineSymbols && j - step >= firstVisited) {
        const TPickRecord& before = List.Pick(j - step);
        pixelOf(before, timeOf(before), previousX, previousY);
        previousCode = before.Code;
      }
      draw(j, pick, t, x, y, previousX, previousY, previousCode);
    }
    return;
  }
  int32_t previousX = left - 1, previousY = top - 1, previousCode = 0;
  for (int32_t j = firstVisited; j <= Last; j += step) {
    TPickRecord& pick = List.Pick(j);
    const double t = timeOf(pick);
    // Gives the second pick of a pair the place of the first before it is mapped, so the two are
    // plotted at the same distance. It writes to the list itself, so the change outlasts the
    // drawing.
    if (difference && j % 2 == 0 && j > 1 && !keepDistance) {
      const TPickRecord& before = List.Pick(j - 1);
      pick.Distance = before.Distance;
      pick.ShotX = before.ShotX;
      pick.ShotY = before.ShotY;
      pick.ShotZ = before.ShotZ;
      pick.ReceiverX = before.ReceiverX;
      pick.ReceiverY = before.ReceiverY;
      pick.ReceiverZ = before.ReceiverZ;
    }
    int32_t x, y;
    pixelOf(pick, t, x, y);
    draw(j, pick, t, x, y, previousX, previousY, previousCode);
    // Updated also for picks that draw() rejected, so a line can come from a neighbour beyond the
    // right or bottom edge.
    previousCode = pick.Code;
    previousX = x;
    previousY = y;
  }
}

// Unlike DrawPicks it visits the whole range without a step, draws no labels or connecting lines,
// and leaves repainting to the caller.
void DrawPicksScaled(QImage& Image, int32_t Count, const TPickList& List, int32_t First, int32_t Last,
                     double DistanceOrigin, double TimeOrigin, double TimeEnd, float DistancePerPixel,
                     float TimePerPixel, int TopMargin, int LeftMargin, int ImageWidth, int ImageHeight) {
  PickingWindowServices& services = CurrentPickingWindowServices();
  const bool busy = Last - First > 100;
  if (busy) services.SetBusyCursor(true);
  const int32_t held = PicksHeld(Count, List);
  First = std::max(First, 1);
  First = std::min(First, Last);
  Last = std::min(Last, held);
  // Both scales are divisors below, so zero is excluded; negative scales are let through.
  if (Last > 0 && First >= 1 && DistancePerPixel != 0 && TimePerPixel != 0) {
    MakePaintable(Image);
    QPainter painter(&Image);
    const SymbolPen symbolPen = PenOfSymbolFont();
    TColorValue penColor = List.Header.ListColor;
    SetPen(painter, ColorValueToQColor(penColor), symbolPen.width);
    const bool layerColors = GlobalSettings.PickUseCode && PickUi.PickUseLayerShowColorsBox;
    // A velocity of 0 makes ReducedPickTime return the time unchanged, so the loop needs no
    // separate case.
    const float v = Plot.PlotUseReductionVelocity ? ReductionVelocity() : 0.0f;
    for (int32_t j = First; j <= Last; ++j) {
      const TPickRecord& pick = List.Pick(j);
      double t = float(pick.Time);
      t = ReducedPickTime(pick, t, v);
      int32_t x = 0, y = 0;
      if (Plot.PlotRotated90) {
        y = TopMargin + RoundToPixel((pick.Distance - DistanceOrigin) / DistancePerPixel);
        x = LeftMargin + RoundToPixel((t - TimeOrigin) / TimePerPixel);
      } else {
        x = LeftMargin + RoundToPixel((pick.Distance - DistanceOrigin) / DistancePerPixel);
        y = TopMargin + (Plot.PlotFlipYAxis ? RoundToPixel((TimeEnd - t) / TimePerPixel)
                                            : RoundToPixel((t - TimeOrigin) / TimePerPixel));
      }
      x = std::min(x, kMaxPickX);
      // The pen is rebuilt just when the layer colour differs from the one in use. Without layer
      // colours the list's own colour serves for the whole run.
      if (layerColors && LayerColorOfCode(pick.Code) != penColor) {
        penColor = LayerColorOfCode(pick.Code);
        SetPen(painter, ColorValueToQColor(penColor), symbolPen.width);
      }
      if (x >= LeftMargin && x <= ImageWidth - Slots.PlotMarginRight && y >= TopMargin && y <= ImageHeight) {
        // There is no line mode here: settings other than the cross give bars.
        if (GlobalSettings.PickSymbolSetting == 0) DrawCross(painter, x, y, symbolPen);
        else DrawBar(painter, x, y, symbolPen, Plot.PlotRotated90);
      }
    }
  }
  if (busy) services.SetBusyCursor(false);
}
