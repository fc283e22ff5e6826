/*
 * Draws the time, distance and depth axes of a plot with their ticks, numbers, titles and grid
 * lines, and writes trace header labels along a profile. For a linear axis, ChooseAxisScale picks
 * a power-of-ten factor and a title to match, ComputeLinearAxisTicks turns the scaled range into
 * whole-number ticks at pixel positions, and DrawTimeDistanceAxes paints them. The measuring
 * functions run the same layout or the same margin fractions without painting, so room can be
 * reserved beforehand. The depth axis goes its own way: it takes velocities from the service set
 * by SetDepthAxisModelService and looks up its ticks sample by sample. Fonts and settings are read
 * from shared globals, so they must not change between measuring and drawing.
 */
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "display/Axes.h"
#include "core/NumericBasics.h"
#include "core/TraceFile.h"
#include "core/TraceRecord.h"
#include "core/UnitFactors.h"
#include "display/ColorValue.h"
#include "display/RotatedFont.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {

// Bounds the tick loops of both the linear and the depth axis. At the 10-pixel minimum step of a
// linear axis it takes effect at a length of about 100000 pixels.
constexpr int kMaxNumberedTicks = 10000;
// Relative shortfall up to which a sample's model depth counts as reaching a tick's depth.
constexpr double kDepthTolerance = 1e-5;
// Spelled as UTF-8 bytes, so comparisons do not depend on the encoding the source is compiled
// with.
constexpr char kMicroseconds[] = "\xC2\xB5s";  // "µs"

// Any other AxisLanguage gives an empty text, so a title built from it keeps just its unit, such
// as " [s]".
std::string ByLanguage(const char* english, const char* german) {
  if (Profile.AxisLanguage == 0) return english;
  if (Profile.AxisLanguage == 1) return german;
  return {};
}

// Title of rule 1: a time or metre caption moves to the next larger unit.
std::string ThousandsTitle(const std::string& caption) {
  // The caption must match word for word, unit included. Both languages are recognised whatever
  // AxisLanguage is, but the new title follows AxisLanguage.
  const std::string& t = Profile.TimeDimension;
  if (caption == "TIME [" + t + "]" || caption == "ZEIT [" + t + "]") {
    // Seconds serve for every unit not listed below. The step must be a factor of 1000, because
    // the numbers are scaled by 0.001: 20000 ns are numbered 20 under a title in µs.
    std::string unit = " [s]";
    if (t == "ns" || t == "NSEK" || t == "NSEC") unit = " [\xC2\xB5s]";
    else if (t == "ps") unit = " [ns]";
    else if (t == kMicroseconds) unit = " [ms]";
    return ByLanguage("TIME", "ZEIT") + unit;
  }
  // Metres are the one distance unit with a larger one to move to; other captions get the
  // multiplier appended instead.
  const std::string& d = Profile.DistanceDimension;
  if ((caption == "DISTANCE [" + d + "]" || caption == "ENTFERNUNG [" + d + "]") && d == "METER")
    return ByLanguage("DISTANCE", "ENTFERNUNG") + " [KM]";
  return caption + "*10E+3";
}

// A cosmetic pen stays one device pixel wide whatever transformation the painter has.
QPen SolidPen(TColorValue color) {
  QPen pen(ColorValueToQColor(color));
  pen.setWidth(1);
  pen.setCosmetic(true);
  return pen;
}

QPen GridPen() {
  QPen pen = SolidPen(Plot.GridColor);
  pen.setStyle(Qt::DotLine);
  return pen;
}

void Line(QPainter& c, int x1, int y1, int x2, int y2) { c.drawLine(QPoint(x1, y1), QPoint(x2, y2)); }

// Text with the top-left corner of its cell at (x, y).
void TextAt(QPainter& c, int x, int y, const std::string& text) {
  // drawText takes the baseline, so the ascent is added to turn the top of the cell into it.
  c.drawText(QPoint(x, y + c.fontMetrics().ascent()), QString::fromStdString(text));
}

int TextWidth(const QPainter& c, const std::string& text) {
  return c.fontMetrics().horizontalAdvance(QString::fromStdString(text));
}
int TextHeight(const QPainter& c) { return c.fontMetrics().height(); }

// Measured on the painter's own device, so that ticks grow with the resolution of a printer just
// as the numbers do.
int NumberFontTickLength(const QPainter& c) {
  return QFontMetrics(ProgramFonts.NumberFont.Font, c.device()).height() / 5;
}

// Title of a vertical axis, turned so that it reads along the axis.
void DrawVerticalTitle(QPainter& c, int x0, int y0, int dataHeight, int side, int leftMargin,
                       const std::string& title) {
  TRotatedFont rotated;
  CreateRotatedFont(ProgramFonts.TextFont.Font, side * 900, rotated);
  // The plain font stands in when no turned one could be made; the width below is then measured
  // with the font really used.
  if (!rotated.Valid()) rotated.Font = ProgramFonts.TextFont.Font;
  const int tw = QFontMetrics(rotated.Font, c.device()).horizontalAdvance(QString::fromStdString(title));
  // Half the text width moves the starting point off the middle of the axis: down for a title on
  // the left, which reads upwards, and up for one on the right, which reads downwards.
  if (side >= 0)
    TextOutRotated(c, x0 - leftMargin + leftMargin / 6, y0 + dataHeight / 2 + tw / 2, title, rotated);
  else
    TextOutRotated(c, x0 + leftMargin - leftMargin / 6, y0 + dataHeight / 2 - tw / 2, title, rotated);
}

void DrawHorizontalTitle(QPainter& c, int x0, int y0, int dataWidth, int side, int topMargin,
                         const std::string& title) {
  c.setFont(ProgramFonts.TextFont.Font);
  const int x = x0 + dataWidth / 2 - TextWidth(c, title) / 2;
  int y = y0 + (topMargin * side) / 2;
  // y is the top of the text cell, so a title above the axis is lifted by nearly its own height to
  // end, not begin, at half the margin.
  if (side < 0) y -= RoundToInt(0.95 * TextHeight(c));
  TextAt(c, x, y, title);
}

// Scales the increment variable for the drawing and back on every exit.
class ScaledIncrement {
 public:
  ScaledIncrement(float& increment, float factor) : increment_(increment), factor_(factor) {
    increment_ *= factor_;
  }
  // Divides whatever the variable holds by now, including a spacing stored meanwhile. For an axis
  // of 0 .. 1.5 the factor is 10 and the automatic spacing of the scaled range 15 is 1, so the
  // caller gets 0.1 back.
  ~ScaledIncrement() { increment_ /= factor_; }

 private:
  float& increment_;
  float factor_;
};

// Not owned: whoever installs the service must keep it alive until it is replaced. While it is
// null, no model file can be chosen and the velocities stay zero.
DepthAxisModelService* gDepthModelService = nullptr;

// Scale and ticks of a linear axis as DrawTimeDistanceAxes lays it out;
// Increment is the increment variable as it stands (unscaled).
struct TLinearAxisLayout {
  TAxisScale Scale;
  TLinearAxisTicks Ticks;
};
// Shared by drawing and measuring, so that equal arguments give both the same scale and ticks.
// Increment is passed by value and must not be scaled yet, as the factor is applied here.
TLinearAxisLayout LayOutLinearAxis(float Minimum, float Maximum, float UnitsPerPixel, float Increment, int AxisLength,
                                   int Direction, int DataHeight, const std::string& Caption, int FirstIndex) {
  TLinearAxisLayout l;
  l.Scale = ChooseAxisScale(Minimum, Maximum, Increment, Caption, DataHeight, false);
  const float r = l.Scale.Factor;
  // Scaled values are kept in single precision: 0.2 x 10 must be exactly 2.
  const float minimum = Minimum * r, maximum = Maximum * r;
  // Scaled along with the range, so that pixel distances come out the same for every factor.
  const float unitsPerPixel = UnitsPerPixel * r;
  const float increment = Increment * r;
  l.Ticks = ComputeLinearAxisTicks(minimum, maximum, unitsPerPixel, AxisLength, Direction, Plot.ManualAxisIncrements,
                                   increment, Plot.PlotTickNumber, FirstIndex);
  return l;
}

// Where the number of a numbered tick stands along its axis, in pixels from
// the axis start: its first pixel and its size; Moved when it was pulled in
// from beyond the axis end (a leader line then joins it to its tick).
struct TNumberPlace {
  int At = 0, Size = 0;
  bool Moved = false;
};

// Which numbered ticks get their number: a number that would touch one
// already placed is left out, its tick kept. The ticks within the axis are
// placed first, in order, then those beyond its ends.
std::vector<bool> NumbersKeptApart(const std::vector<TNumberPlace>& Places, const TLinearAxisTicks& Ticks,
                                   int Length, int Gap) {
  // Places and the tick arrays run in parallel: index i means the same tick in both.
  const size_t n = Places.size();
  const auto inside = [&](size_t i) { return Ticks.NumberedPixels[i] >= 0 && Ticks.NumberedPixels[i] <= Length; };
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  // The sort must be stable, or the ticks within the axis would lose their order and a different
  // set of numbers could survive.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return inside(a) && !inside(b); });
  std::vector<bool> kept(n, false);
  for (size_t i : order) {
    bool apart = true;
    // Compared with the numbers already kept, not with those left out. Numbers 20 wide at 0, 15
    // and 30 with a gap of 3: the second is dropped since 0 + 20 + 3 > 15, the third stays since
    // 23 <= 30.
    for (size_t j = 0; j < n && apart; ++j)
      if (kept[j])
        apart = Places[i].At + Places[i].Size + Gap <= Places[j].At || Places[j].At + Places[j].Size + Gap <= Places[i].At;
    kept[i] = apart;
  }
  return kept;
}

}  // namespace

bool CanvasIsPrinter(const QPainter& Canvas) {
  // Printers and PDF writers are the paged devices.
  const QPaintDevice* device = Canvas.device();
  // The cast catches paged devices that do not report the printer type. A painter that is not
  // active has no device and counts as a screen.
  return device && (device->devType() == QInternal::Printer || dynamic_cast<const QPagedPaintDevice*>(device));
}

// The first rule that fits wins, so the order from large values down to small ones matters. The
// factor is chosen to let ticks fall on whole scaled numbers, which is what ComputeLinearAxisTicks
// works with.
TAxisScale ChooseAxisScale(float Minimum, float Maximum, float Increment, const std::string& Caption,
                           int DataHeight, bool DepthAxis) {
  const bool manual = Plot.ManualAxisIncrements;
  const float inc = Increment;
  const float range = Maximum - Minimum;
  const bool exponent = Plot.AxisWithExponent;
  const bool freeRange = Plot.PlotManualScaling;
  // A manual increment counts only when it is set (the box alone does not
  // make a 0 .. 5 axis one of ten-thousandths).
  auto manualBelow = [&](float limit) { return manual && inc > 0 && inc < limit; };

  // With exponents on and no manual increment, a distance axis of 0 .. 50000 takes the factor
  // 0.001, whereas a depth axis of that range falls through to 0.01.
  const float big = DepthAxis ? 100000.0f : 10000.0f;
  // The limits keep enough to divide: a range of 2000 becomes 2, the least AutomaticTickSpacing
  // accepts, and a manual increment of 1000 becomes 1, the smallest whole step. The next two rules
  // do the same with 200 and 100, then 20 and 10. PlotManualScaling lifts the range condition.
  if (exponent && (Maximum >= big || Minimum <= -big) && (!manual || inc >= 1000) && (freeRange || range >= 2000))
    return {0.001f, DepthAxis ? Caption + "*10E+3" : ThousandsTitle(Caption)};
  if (exponent && (Maximum >= 10000 || Minimum <= -10000) && (!manual || inc >= 100) && (freeRange || range >= 200))
    return {0.01f, Caption + "*10E+2"};
  if (exponent && (Maximum >= 1000 || Minimum <= -1000) && (!manual || inc >= 10) && (freeRange || range >= 20) &&
      DataHeight < 400)
    return {0.1f, Caption + "*10"};
  // Factors 10000 and 1000 are told in the title. The factors 100 and 10 further down leave the
  // caption alone, because AxisNumberText divides them out again. A narrow range far from zero,
  // such as 100 .. 100.005, fits here too.
  if ((Maximum < 0.01f && Minimum > -0.01f) || range < 0.01f || manualBelow(0.01f)) return {10000, Caption + "*10E-4"};
  // A depth axis skips this factor; its manual increments below 0.1 are caught by the factor 100
  // instead.
  if (!DepthAxis && ((Maximum < 0.05f && Minimum > -0.05f) || range < 0.051f || manualBelow(0.1f)))
    return {1000, Caption + "*10E-3"};
  if ((Maximum < 0.3f && Minimum > -0.3f) || range < 0.3f || (DepthAxis && manualBelow(0.1f))) return {100, Caption};
  if ((Maximum < 3 && Minimum > -3) || range < 3 || manualBelow(1)) return {10, Caption};
  return {1, Caption};
}

// Gives the largest power of ten that fits into the range at least twice: 250 gives 100, while 150
// gives 10, since 100 fits only once. Zero means no ticks.
int64_t AutomaticTickSpacing(double Range) {
  // Written as a negated comparison so that NaN ends here as well as ranges that are too small.
  if (!(Range >= 2)) return 0;
  int64_t v = 1;
  // Beyond 1e18 the spacing would overflow; such an axis gets no ticks.
  while (Range / double(v) >= 2) {
    if (v > int64_t(1e17)) return 0;
    v *= 10;
  }
  return v / 10;
}

// All values are in scaled units. A result without ticks can still carry StoreIncrement and
// IncrementSpacing, so the caller's increment is written even then.
TLinearAxisTicks ComputeLinearAxisTicks(double Minimum, double Maximum, double UnitsPerPixel, int AxisLength,
                                        int Direction, bool Manual, double ScaledIncrement, int TickNumber,
                                        int FirstIndex) {
  TLinearAxisTicks t;
  const double range = Maximum - Minimum;
  int64_t v;
  // With the manual box ticked but no increment set, the axis falls back to automatic spacing.
  if (Manual && ScaledIncrement > 0) {
    // Returns before StoreIncrement is set, so an increment this large yields no ticks but stays
    // in the caller's variable.
    if (std::abs(ScaledIncrement) > 32000) return t;
    // An increment below one half rounds to 0 and is stopped by the test for v <= 0, before
    // anything is divided by it.
    v = RoundToInt64(ScaledIncrement);
  } else {
    v = AutomaticTickSpacing(range);
    t.StoreIncrement = true;
  }
  t.IncrementSpacing = v;
  if (v <= 0) return t;

  // Finds the first multiple of v at or above Minimum. Truncation already rounds a negative value
  // up, a positive one needs the extra step: with v = 100, 130 gives 200 and -130 gives -100.
  int64_t k = int64_t(std::trunc(Minimum / double(v)));
  if (Minimum > 0 && double(k * v) < Minimum) ++k;
  const double firstValue = double(k * v);
  const double offset = firstValue - Minimum;
  // A zero or negative range, an empty axis or a non-positive scale has no
  // place for ticks (and would never satisfy the 10-pixel rule).
  if (range <= 0 || AxisLength <= 0 || !(UnitsPerPixel > 0) || !std::isfinite(range)) return t;
  // The cap keeps the conversion within 32 bits. This first pixel rests on UnitsPerPixel but the
  // step below on range and length, so the caller must pass values that agree.
  const int32_t p0 = RoundToInt(std::min(std::abs(offset) / UnitsPerPixel, 1.0e9));
  double d = double(v) / range * AxisLength;
  // Widens the spacing until numbered ticks are at least 10 pixels apart. A range of 1000 on 60
  // pixels starts with v = 100 and 6 pixels, and ends with 200 and 12. IncrementSpacing keeps the
  // 100, so a small plot does not coarsen the stored increment.
  while (d < 10) {
    v *= 2;
    d = double(v) / range * AxisLength;
  }
  t.Spacing = v;
  t.PixelStep = d;
  t.FirstPixel = p0;
  const int64_t firstNumber = RoundToInt64(Minimum + offset);
  // Direction -1 counts from the far end, as for values that grow upwards.
  auto mirrored = [&](int32_t p) { return Direction == -1 ? AxisLength - p : p; };

  // FirstIndex -1 adds a tick one step before the first, whose pixel may lie ahead of the axis
  // start; numbered ticks are cut off at the end alone.
  for (int z = FirstIndex; z - FirstIndex < kMaxNumberedTicks; ++z) {
    const int32_t p = RoundToInt(z * d) + p0;
    if (p > AxisLength) break;
    t.NumberedPixels.push_back(mirrored(p));
    t.NumberedValues.push_back(firstNumber + int64_t(z) * v);
    for (int j = 1; j < TickNumber; ++j) {
      const double f = double(j) / TickNumber;
      const int32_t after = RoundToInt((f + z) * d) + p0;
      if (after < AxisLength) t.MinorPixels.push_back(mirrored(after));
      // The stretch ahead of the first numbered tick is filled once, from that tick backwards.
      // With a step of 50, the first tick at 20 and TickNumber 5, ticks go to 10 and 0, while -10
      // is dropped.
      if (z == 0) {
        const int32_t before = RoundToInt((z - f) * d) + p0;
        if (before >= 0) t.MinorPixels.push_back(mirrored(before));
      }
    }
  }
  return t;
}

// The exact comparison works because ChooseAxisScale returns these factors as constants. A scaled
// 25 is written from 2.5 under factor 10; under the other factors the whole number stands and the
// title explains it.
std::string AxisNumberText(double Value, float Factor) {
  if (Factor == 10) return FormatFixed(Value / 10.0, 3, 1);
  if (Factor == 100) return FormatFixed(Value / 100.0, 3, 2);
  return FormatInt(RoundToInt64(Value));
}

// Side 1 puts numbers and title below a horizontal axis or left of a vertical one, Side -1
// opposite; the grid runs the other way. Increment is input and output: an automatic spacing is
// written back to it in unscaled units.
void DrawTimeDistanceAxes(int X0, int Y0, int DataWidth, int DataHeight, float Minimum, float Maximum,
                          float UnitsPerPixel, float& Increment, int Side, int Orientation, int Direction,
                          bool Labels, bool Grid, const std::string& Caption, QPainter& Canvas, int LeftMargin,
                          int TopMargin, bool GridOnly, int RoomAfter) {
  const bool horizontal = Orientation == kAxisHorizontal;
  // The early exits stand before Canvas.save, which needs its restore at the end, and leave
  // Increment as it was.
  if (GridOnly && !Grid) return;
  if (TopMargin <= 0) return;
  if (!horizontal && LeftMargin <= 0) return;

  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setFont(ProgramFonts.TextFont.Font);
  Canvas.setBrush(Qt::NoBrush);
  Canvas.setBackgroundMode(Qt::TransparentMode);
  const QPen axisPen = SolidPen(ProgramFonts.NumberFont.Color);
  Canvas.setPen(axisPen);
  // An absurdly large increment is treated as not set, which leads to automatic spacing.
  if (std::abs(Increment) > 1e10f) Increment = 0;

  const int length = horizontal ? DataWidth : DataHeight;
  if (!GridOnly) {
    if (horizontal) Line(Canvas, X0, Y0, X0 + DataWidth, Y0);
    else Line(Canvas, X0, Y0, X0, Y0 + DataHeight);
  }

  const bool printer = CanvasIsPrinter(Canvas);
  const int firstIndex =
      (horizontal && printer && PrintSettings.PrinterWithoutCurveCaps && PrintSettings.PrintingWithoutPrinterOffsets) ? -1 : 0;
  const TLinearAxisLayout layout =
      LayOutLinearAxis(Minimum, Maximum, UnitsPerPixel, Increment, length, Direction, DataHeight, Caption, firstIndex);
  const TAxisScale& scale = layout.Scale;
  const float r = scale.Factor;
  {
    // Must follow the layout, which applies the factor to Increment itself; scaling earlier would
    // apply it twice.
    ScaledIncrement scaled(Increment, r);

    if (Labels && !GridOnly) {
      if (horizontal) DrawHorizontalTitle(Canvas, X0, Y0, DataWidth, Side, TopMargin, scale.Title);
      else DrawVerticalTitle(Canvas, X0, Y0, DataHeight, Side, LeftMargin, scale.Title);
    }

    const TLinearAxisTicks& ticks = layout.Ticks;
    // Belongs inside the life of scaled: the spacing is in scaled units and is divided back when
    // the block ends.
    if (ticks.StoreIncrement) Increment = float(ticks.IncrementSpacing);

    int t = NumberFontTickLength(Canvas);
    if (t < 2) t = 2;
    else if (horizontal) t = std::min(t, TopMargin / 10);

    // Set before the line height and number widths are taken, since drawing the title left the
    // text font selected.
    Canvas.setFont(ProgramFonts.NumberFont.Font);
    const int th = TextHeight(Canvas);
    // A number past the axis end that has no room there is pulled in over
    // the axis: on the screen unless the depth axis leaves room for it, on
    // paper where the caller says how much room there is (a frame or the
    // next panel beside it).
    const bool usual = RoomAfter == kAxisRoomAsUsual;
    // Half the largest int stands for unlimited room, so that length + room below cannot overflow.
    const int room = !usual                                                  ? RoomAfter
                     : printer || (Plot.PlotShowDepthAxis && !Plot.PlotRotated90) ? std::numeric_limits<int>::max() / 2
                                                                              : 0;
    const size_t count = ticks.NumberedPixels.size();
    std::vector<TNumberPlace> places(count);
    for (size_t i = 0; i < count; ++i) {
      const int p = ticks.NumberedPixels[i];
      TNumberPlace& at = places[i];
      if (horizontal) {
        at.Size = TextWidth(Canvas, AxisNumberText(double(ticks.NumberedValues[i]), r));
        at.At = p - at.Size / 2;
        // With a length of 500 and no room, a number 30 wide at tick 495 would span 480 .. 510, so
        // it is moved to 470.
        if (at.At + at.Size > length + room) at.At = length - at.Size, at.Moved = true;
      } else {
        at.Size = th;
        at.At = p - th / 2;
        // Downwards, a number may hang a quarter of its line past the axis end before it is pulled
        // in. Upwards the limit is the top of the canvas, not of the axis: At = -Y0 puts the
        // number at row 0. RoomAfter plays no part here.
        if (at.At + RoundToInt(0.75 * th) > length && !printer && Direction == 1 &&
            (!Plot.PlotShowDepthAxis || !Plot.PlotRotated90))
          at.At = length - th + 1, at.Moved = true;
        else if (Y0 + at.At < -RoundToInt(0.25 * th) && Direction == -1 && !printer)
          at.At = -Y0, at.Moved = true;
      }
    }
    // Numbers that would touch are left out, on the screen as on paper.
    const std::vector<bool> numbered = Labels && !GridOnly
                                           ? NumbersKeptApart(places, ticks, length, std::max(1, th / 4))
                                           : std::vector<bool>(count, true);
    for (size_t i = 0; i < count; ++i) {
      const int p = ticks.NumberedPixels[i];
      if (!GridOnly) {
        // Set again in each round, because the grid line of the round before left its own pen
        // behind.
        Canvas.setPen(axisPen);
        const std::string number = AxisNumberText(double(ticks.NumberedValues[i]), r);
        const int tw = TextWidth(Canvas, number);
        const TNumberPlace& at = places[i];
        if (horizontal) {
          Line(Canvas, X0 + p, Y0 - t, X0 + p, Y0 + t);
          if (Labels && numbered[i]) {
            const int x = X0 + at.At;
            // The middle of the number stands a quarter of the margin off the axis.
            // HorizontalAxisMargin reckons with this fraction, so the two must change together.
            const int y = Y0 + (TopMargin / 4) * Side - th / 2;
            if (at.Moved) Line(Canvas, X0 + p, Y0, x + tw / 2, Y0 + Side * t);
            TextAt(Canvas, x, y, number);
          }
        } else {
          Line(Canvas, X0 - Side * t, Y0 + p, X0 + Side * t, Y0 + p);
          if (Labels && numbered[i]) {
            const int y = Y0 + at.At;
            // Numbers on the left are right-aligned, ending an eighth of the margin before the
            // axis; VerticalAxisMargin counts on that.
            const int x = Side >= 0 ? X0 - tw - LeftMargin / 8 : X0 + LeftMargin / 8;
            if (at.Moved) Line(Canvas, X0, Y0 + p, X0 - 2 * Side * t, y + th / 2);
            TextAt(Canvas, x, y, number);
          }
        }
      }
      if (Grid) {
        Canvas.setPen(GridPen());
        // Lines begin 5 pixels off the axis, clear of its ticks, and run 5 past the far edge of
        // the plot area.
        if (horizontal) Line(Canvas, X0 + p, Y0 - 5 * Side, X0 + p, Y0 - (DataHeight + 5) * Side);
        else Line(Canvas, X0 + 5 * Side, Y0 + p, X0 + (DataWidth + 5) * Side, Y0 + p);
      }
    }
    if (!GridOnly) {
      Canvas.setPen(axisPen);
      const int h = t / 2;
      for (int p : ticks.MinorPixels) {
        if (horizontal) Line(Canvas, X0 + p, Y0 - h, X0 + p, Y0 + h);
        else Line(Canvas, X0 - Side * h, Y0 + p, X0 + Side * h, Y0 + p);
      }
    }
  }
  Canvas.restore();
}

std::vector<std::string> LinearAxisNumberTexts(float Minimum, float Maximum, float UnitsPerPixel, float Increment,
                                               int AxisLength, int DataHeight) {
  // Works on the function's own copy, so asking for the texts never changes the stored increment.
  // Direction 1 is passed below because it affects pixels, not values.
  if (std::abs(Increment) > 1e10f) Increment = 0;
  const TLinearAxisLayout layout =
      LayOutLinearAxis(Minimum, Maximum, UnitsPerPixel, Increment, AxisLength, 1, DataHeight, std::string(), 0);
  std::vector<std::string> texts;
  for (int64_t value : layout.Ticks.NumberedValues) texts.push_back(AxisNumberText(double(value), layout.Scale.Factor));
  return texts;
}

std::vector<std::string> LinearAxisNumberTextsAnyLength(double Minimum, double Maximum, float Increment) {
  if (Minimum > Maximum) std::swap(Minimum, Maximum);
  // A zero range, NaN or an infinite range gives no numbers; the negated test is what catches NaN.
  if (!(Maximum > Minimum) || !std::isfinite(Maximum - Minimum)) return {};
  // Long enough that automatic spacing, with fewer than 20 steps in the range, gives more than
  // 5000 pixels a step and is not widened. A shorter axis may show fewer numbers. As height it
  // also switches off the *10 rule for plots lower than 400.
  constexpr int kEveryTick = 100000;
  return LinearAxisNumberTexts(float(Minimum), float(Maximum), float((Maximum - Minimum) / kEveryTick), Increment,
                               kEveryTick, kEveryTick);
}

// Tries one pixel more until the widest number clears the title. The numbers' side gains about 7/8
// of a pixel per step and the title's 1/6, so the loop ends. With Base 1, AxisGap 0, widest 40,
// title 16 and gap 3 it stops at 82: 82 - 10 - 40 = 32 reaches 13 + 16 + 3 = 32. Starting from 6 *
// AxisGap keeps the title's position from going negative.
int VerticalAxisMargin(const std::vector<std::string>& Numbers, int AxisGap, int Base, QPaintDevice* Device) {
  const QFontMetrics text = Device ? QFontMetrics(ProgramFonts.TextFont.Font, Device)
                                   : QFontMetrics(ProgramFonts.TextFont.Font);
  const QFontMetrics number = Device ? QFontMetrics(ProgramFonts.NumberFont.Font, Device)
                                     : QFontMetrics(ProgramFonts.NumberFont.Font);
  int widest = 0;
  for (const std::string& n : Numbers) widest = std::max(widest, number.horizontalAdvance(QString::fromStdString(n)));
  // The title's cell and a gap as wide as the tick marks keep it off the numbers.
  const int title = text.height(), gap = std::max(2, number.height() / 5);
  // The title stands from M / 6 - AxisGap, the numbers end M / 8 left of the axis.
  int m = std::max({Base, 6 * AxisGap, 1});
  while (m - AxisGap - m / 8 - widest < m / 6 - AxisGap + title + gap) ++m;
  return m;
}

// Takes the numbers at their own ticks, before any is pulled in or left out, so the result is the
// room needed for all of them to stay in place.
TAxisNumberReach LinearAxisNumberReach(float Minimum, float Maximum, float UnitsPerPixel, float Increment,
                                       int AxisLength, int Orientation, int Direction, int DataHeight,
                                       QPaintDevice* Device) {
  if (std::abs(Increment) > 1e10f) Increment = 0;
  const bool horizontal = Orientation == kAxisHorizontal;
  const bool printer =
      Device && (Device->devType() == QInternal::Printer || dynamic_cast<const QPagedPaintDevice*>(Device));
  // Must be the same choice as in DrawTimeDistanceAxes, or the extra tick before the axis start
  // would be missing from Before.
  const int firstIndex =
      (horizontal && printer && PrintSettings.PrinterWithoutCurveCaps && PrintSettings.PrintingWithoutPrinterOffsets) ? -1 : 0;
  const TLinearAxisLayout layout = LayOutLinearAxis(Minimum, Maximum, UnitsPerPixel, Increment, AxisLength, Direction,
                                                    DataHeight, std::string(), firstIndex);
  const QFontMetrics number = Device ? QFontMetrics(ProgramFonts.NumberFont.Font, Device)
                                     : QFontMetrics(ProgramFonts.NumberFont.Font);
  TAxisNumberReach reach;
  for (size_t i = 0; i < layout.Ticks.NumberedPixels.size(); ++i) {
    const std::string text = AxisNumberText(double(layout.Ticks.NumberedValues[i]), layout.Scale.Factor);
    // Across, a number is as wide as it writes; along a vertical axis, a line high.
    const int extent = horizontal ? number.horizontalAdvance(QString::fromStdString(text)) : number.height();
    // On an axis of 500, a number 31 wide at tick 500 starts at 485 and ends at 516, which makes
    // After 16.
    const int start = layout.Ticks.NumberedPixels[i] - extent / 2;
    reach.Before = std::max(reach.Before, -start);
    reach.After = std::max(reach.After, start + extent - AxisLength);
  }
  return reach;
}

// Grows the margin until three things hold: the title fits inside it, the numbers do not climb
// over the axis, and they end above the title. With Base 1, AxisGap 0, a title height of 16 and a
// number height of 14 the result is 31, where 15 + 16 just fits.
int HorizontalAxisMargin(int AxisGap, int Base, QPaintDevice* Device) {
  const QFontMetrics text = Device ? QFontMetrics(ProgramFonts.TextFont.Font, Device)
                                   : QFontMetrics(ProgramFonts.TextFont.Font);
  const QFontMetrics number = Device ? QFontMetrics(ProgramFonts.NumberFont.Font, Device)
                                     : QFontMetrics(ProgramFonts.NumberFont.Font);
  const int title = text.height(), th = number.height();
  // The numbers stand around M / 4, the title from M / 2 below the axis.
  int m = std::max(Base, 1);
  while (AxisGap + m / 2 + title > m || m / 4 < th / 2 || m / 4 - th / 2 + th > m / 2) ++m;
  return m;
}

// Returns the service set before, so that a caller can put it back afterwards.
DepthAxisModelService* SetDepthAxisModelService(DepthAxisModelService* service) {
  DepthAxisModelService* before = gDepthModelService;
  gDepthModelService = service;
  return before;
}

// The axis runs linearly in time and is numbered in depth, so ticks are unevenly spaced where the
// velocity changes. Increment is written back as in DrawTimeDistanceAxes.
void DrawDepthAxis(int X0, int Y0, int DataWidth, int DataHeight, float MinimumTime, float MaximumTime,
                   float /*TimeUnitsPerPixel*/, float /*DepthFactor*/, float& Increment, int Side,
                   int /*Orientation*/, int Direction, bool Labels, bool Grid, const std::string& Caption,
                   QPainter& Canvas, int LeftMargin, int /*TopMargin*/, bool GridOnly) {
  if (GridOnly && !Grid) return;
  // The choice is kept in Plot, so later calls do not ask again. If the user cancels or no service
  // is set, nothing is drawn.
  if (Plot.DepthAxisVelocityFile.empty()) {
    std::string chosen;
    const std::string folder = (std::filesystem::path(Dirs.ProjectDirectory) / "ROHDATA").string() + "/";
    if (!gDepthModelService || !gDepthModelService->ChooseModelFile(folder, "1D-models(*.vel)|*.vel", chosen) ||
        chosen.empty())
      return;
    Plot.DepthAxisVelocityFile = chosen;
  }

  const int n = Profile.NumberOfSamples;
  // Samples count from 1 and element 0 is unused, hence the extra element.
  std::vector<float> velocity(size_t(n) + 1, 0.0f);
  if (gDepthModelService) {
    gDepthModelService->AverageVelocities(Plot.DepthAxisVelocityFile, velocity);
    // Restores the length in case the service changed it, as the loops below index up to n.
    velocity.resize(size_t(n) + 1, 0.0f);
  }
  float distanceFactor = 1, timeFactor = 1;
  DimensionFactors(distanceFactor, timeFactor, Profile.VelocityUnit, true);
  std::vector<double> time(size_t(n) + 1, 0.0), depth(size_t(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i) {
    velocity[i] *= distanceFactor;
    time[i] = Profile.StartTime + (i - 1) * double(Profile.TimeIncrement);
    // The half treats the time as two-way, down to the reflector and back.
    depth[i] = velocity[i] * 0.5 * time[i];
  }
  // Takes the velocity of the nearest sample but the exact time. With start 0 and increment 0.5,
  // time 10 uses sample 21. Times outside the trace use the velocity of its first or last sample.
  auto depthAtTime = [&](double t) {
    if (n < 1) return 0.0;
    int i = Profile.TimeIncrement > 0 ? RoundToInt(std::clamp((t - Profile.StartTime) / Profile.TimeIncrement, -1e9, 1e9)) + 1 : 1;
    i = std::clamp(i, 1, n);
    return t * velocity[i] * 0.5;
  };
  const float minDepth = float(depthAtTime(MinimumTime));
  const float maxDepth = float(depthAtTime(MaximumTime));

  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setFont(ProgramFonts.TextFont.Font);
  Canvas.setBrush(Qt::NoBrush);
  Canvas.setBackgroundMode(Qt::TransparentMode);
  const QPen axisPen = SolidPen(kColorBlack);
  Canvas.setPen(axisPen);
  if (std::abs(Increment) > 1e10f) Increment = 0;
  if (!GridOnly) Line(Canvas, X0, Y0, X0, Y0 + DataHeight);

  const TAxisScale scale = ChooseAxisScale(minDepth, maxDepth, Increment, Caption, DataHeight, true);
  const float r = scale.Factor;
  {
    // Follows ChooseAxisScale, which needs the unscaled increment; from here to the end of the
    // block Increment is in scaled units.
    ScaledIncrement scaled(Increment, r);
    if (Labels && !GridOnly) DrawVerticalTitle(Canvas, X0, Y0, DataHeight, Side, LeftMargin, scale.Title);

    const float minimum = minDepth * r, maximum = maxDepth * r;
    int64_t v;
    bool drawTicks = true;
    if (Plot.ManualAxisIncrements && Increment > 0) {
      if (std::abs(Increment) > 32000) drawTicks = false;
      v = RoundToInt64(Increment);
    } else {
      v = AutomaticTickSpacing(maximum - minimum);
      Increment = float(v);
    }
    const double timeRange = double(MaximumTime) - MinimumTime;
    // pixelOfDepth divides by timeRange and reads depth[1], so neither an empty time window nor a
    // trace without samples may get past here.
    if (drawTicks && v > 0 && timeRange != 0 && n >= 1) {
      double first;
      if (minimum > 0) first = std::ceil(minimum / double(v)) * double(v);
      else first = std::trunc(minimum / double(v)) * double(v);

      // The depths come from single-precision running averages, which drift a
      // few units in the last place: a sample whose depth falls on a numbered
      // depth would otherwise miss it by a hair and the tick land a sample late.
      auto pixelOfDepth = [&](double scaledDepth) {
        // Goes back to unscaled depth, then takes the first sample that reaches it, without
        // interpolating. For a target of 1 a sample at 0.999995 counts, as the limit is 0.99999.
        // If none reaches the target, the last sample is used.
        const double target = scaledDepth / r;
        const double reached = target - kDepthTolerance * std::abs(target);
        int i = 1;
        while (i < n && depth[i] < reached) ++i;
        int p = RoundToInt(std::clamp((time[i] - MinimumTime) * DataHeight / timeRange, -1e9, 1e9));
        if (Direction == -1) p = DataHeight - p;
        return p;
      };
      Canvas.setFont(ProgramFonts.NumberFont.Font);
      const int th = TextHeight(Canvas);
      const int t = std::clamp(NumberFontTickLength(Canvas), 2, 4);
      const int tickNumber = Plot.PlotTickNumber;
      int count = 0;
      // A depth equal to the maximum gets no tick here, unlike on a linear axis, where the end
      // pixel is included.
      for (double d = first; d < maximum && count < kMaxNumberedTicks; d += double(v), ++count) {
        const int p = pixelOfDepth(d);
        if (!GridOnly) {
          Canvas.setPen(axisPen);
          Line(Canvas, X0 - Side * t, Y0 + p, X0 + Side * t, Y0 + p);
          if (Labels) {
            const std::string number = AxisNumberText(d, r);
            const int tw = TextWidth(Canvas, number);
            const int x = Side < 0 ? X0 + LeftMargin / 8 : X0 - tw - LeftMargin / 8;
            TextAt(Canvas, x, Y0 + p - th / 2, number);
          }
          for (int j = 1; j < tickNumber; ++j) {
            // Each part of the step is looked up by its own depth, as equal depths are not equal
            // pixels.
            const int q = pixelOfDepth(d + j * double(v) / tickNumber);
            Line(Canvas, X0 - Side * (t / 2), Y0 + q, X0 + Side * (t / 2), Y0 + q);
          }
        }
        if (Grid) {
          Canvas.setPen(GridPen());
          Line(Canvas, X0 + 5 * Side, Y0 + p, X0 + (DataWidth + 5) * Side, Y0 + p);
        }
      }
    }
  }
  Canvas.restore();
}

std::string TraceHeaderLabelText(double ReceiverX, double ReceiverY, double TimeCollectSeconds,
                                 bool MinimumDistance, bool TimeCollect) {
  std::string xs = FormatFixed(ReceiverX, GlobalSettings.PickPlaces, GlobalSettings.PickDecimalPlaces);
  const std::string ys = FormatFixed(ReceiverY, GlobalSettings.PickPlaces, GlobalSettings.PickDecimalPlaces);
  // With MinimumDistance the Y coordinate is left off, because DrawTraceHeaderAxis adds it itself.
  if (!MinimumDistance) xs += "/" + ys;
  if (TimeCollect) {
    const double tc = TimeCollectSeconds;
    // The time replaces the coordinates altogether. 3725.5 seconds split into 1, 2 and 5.5; hours
    // are not wrapped at 24.
    const int64_t hours = int64_t(std::trunc(tc / 3600.0));
    const int64_t minutes = int64_t(std::trunc((tc - hours * 3600.0) / 60.0));
    const double seconds = tc - hours * 3600.0 - minutes * 60.0;
    xs = FormatInt(hours) + ":" + FormatInt(minutes) + ":" + FormatGeneral(seconds, 7);
  }
  return xs;
}

// Labels traces near multiples of LabelInterval. Reading goes through the shared TraceData and
// CurrentTraceHeader, so their former contents are lost.
void DrawTraceHeaderAxis(const std::string& DataFileName, int X0, int Y0, int DataWidth, int DataHeight,
                         float DistanceOrigin, float UnitsPerPixel, float LabelInterval, QPainter& Canvas,
                         bool Top, bool Bottom, bool MinimumDistance, bool TimeCollect) {
  if (!Plot.PlotShowAxis || !(UnitsPerPixel > 0) || Plot.FlipXAxis || Plot.PlotRotated90) return;
  RecordFile file;
  if (!OpenTraceFileForReading(file, DataFileName)) return;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);

  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  const int direction = Plot.PlotFlipYAxis ? 1 : -1;
  TRotatedFont rotated;
  // With MinimumDistance the label is written across, so the font stays unturned through the
  // fallback below.
  if (!MinimumDistance) CreateRotatedFont(ProgramFonts.NumberFont.Font, direction * 900, rotated);
  if (!rotated.Valid()) rotated.Font = ProgramFonts.NumberFont.Font;
  Canvas.setFont(ProgramFonts.NumberFont.Font);
  Canvas.setPen(SolidPen(ProgramFonts.NumberFont.Color));
  Canvas.setBackground(Qt::white);
  Canvas.setBackgroundMode(GlobalSettings.CommentMarkerTransparent == 1 ? Qt::TransparentMode : Qt::OpaqueMode);
  const QFontMetrics metrics(rotated.Font, Canvas.device());
  const int th = metrics.height();

  const bool headerDistances = Plot.UseTraceHeaderDistances;
  const int32_t traces = Profile.NumberOfTraces;
  // Header distances may be uneven, so their mean over the plot width is used; half of the spacing
  // serves as the tolerance around a multiple.
  const double spacing = headerDistances ? double(DataWidth) * UnitsPerPixel / std::max(1, traces)
                                         : double(Profile.TraceIncrement);
  bool written = false;
  for (int32_t m = 1; m <= traces && !written; ++m) {
    double position;
    if (headerDistances) {
      // Records count from 0, traces from 1. Here the header must be read first, as the position
      // comes from it.
      LargeSeek(file, m - 1);
      if (!ReadTraceRecord(file, TraceData, Profile.NumberOfSamples)) break;
      position = CurrentTraceHeader.Distance;
    } else {
      position = Profile.ProfileStart + (m - 1) * double(Profile.TraceIncrement);
    }
    const int x = X0 + RoundToInt(std::clamp((position - DistanceOrigin) / UnitsPerPixel, -1e9, 1e9));
    // Skips rather than stops, since header distances need not rise with the trace number.
    if (x < X0 || x > X0 + DataWidth) continue;
    if (LabelInterval == 0 || !IsNearMultiple(float(position), LabelInterval, float(spacing / 2))) continue;

    // A position worked out from the profile geometry needs no reading, so the file is touched
    // only for traces that get a label.
    if (!headerDistances) {
      LargeSeek(file, m - 1);
      if (!ReadTraceRecord(file, TraceData, Profile.NumberOfSamples)) break;
    }
    const TTraceRecordWithSamples& h = CurrentTraceHeader;
    const std::string xs = TraceHeaderLabelText(h.ReceiverX, h.ReceiverY, h.TimeCollect, MinimumDistance, TimeCollect);
    const int tw = metrics.horizontalAdvance(QString::fromStdString(xs));
    const bool flip = Plot.PlotFlipYAxis;
    if (MinimumDistance) {
      // Only the first labelled trace, written across.
      const std::string ys = FormatFixed(h.ReceiverY, GlobalSettings.PickPlaces, GlobalSettings.PickDecimalPlaces);
      const int left = std::max(0, x - RoundToInt(0.5 * tw));
      const int bottomEdge = Y0 + DataHeight;
      // Two lines reach 3.5 text heights above the plot; with less room there, both coordinates
      // share one line.
      if (Y0 < RoundToInt(3.5 * th)) {
        TextAt(Canvas, left, flip ? bottomEdge + RoundToInt(2.5 * th) : Y0 - RoundToInt(2.5 * th), xs + "/" + ys);
      } else {
        TextAt(Canvas, left, flip ? bottomEdge + RoundToInt(3.5 * th) : Y0 - RoundToInt(3.5 * th), xs);
        TextAt(Canvas, left, flip ? bottomEdge + RoundToInt(2.5 * th) : Y0 - RoundToInt(2.5 * th), ys);
      }
      // Ends the loop through its condition, so that restore and Close still run.
      written = true;
      continue;
    }
    if (Top) {
      // Half a line height to the side centres the turned text on its trace: it reads downwards
      // normally and upwards when flipped.
      if (!flip) TextOutRotated(Canvas, x + th / 2, Y0, xs, rotated);
      else TextOutRotated(Canvas, x - th / 2, Y0 + DataHeight, xs, rotated);
    }
    if (Bottom) {
      // Starts one text width before the edge, so that the label ends exactly there.
      if (!flip) TextOutRotated(Canvas, x + th / 2, Y0 + DataHeight - tw, xs, rotated);
      else TextOutRotated(Canvas, x - th / 2, Y0 + tw, xs, rotated);
    }
  }
  Canvas.restore();
  file.Close();
}
