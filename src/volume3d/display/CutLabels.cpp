/*
 * Puts the place of a cut into words and pictures: window labels, memo lines, range and axis
 * captions, and a cube sketch. The wording depends on the current cut direction and on whether the
 * profile holds snapshots, xyz data or something else. MakeCutPositionLabel turns a cut number
 * into a coordinate and records it in Cut3D, where the overlay code picks up the window's
 * position. Set3DAxisCaptions writes captions and flags into Plot and Cut3D, and the cut plotter
 * reads these, so it has to run before the plot.
 */
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "volume3d/display/CutLabels.h"
#include "core/UnitFactors.h"
#include "display/ColorValue.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGeometry.h"

namespace {

// Compares the first 12 characters, so a content text that goes on after "FD-Snapshots" counts
// too, while xyz data must match as a whole.
bool IsSnapshots() { return Profile.DataContent.substr(0, 12) == "FD-Snapshots"; }
bool IsXyzData() { return Profile.DataContent == "xyz-data"; }

// Digits of 0 means no fixed number of decimals; Precision matters in that case alone.
std::string FormatWith(double v, const TNumberFormat& f) {
  return f.Digits > 0 ? FormatFixed(v, 0, f.Digits) : FormatGeneral(v, f.Precision);
}

double VelocityDistanceFactor() {
  float distance = 1, time = 1;
  std::string caption;
  DimensionFactors(distance, time, caption, true);
  return distance;
}

// Cut numbers count from 1, so cut 1 lies on CutOrigin. With origin 10 and spacing 0.5, cut 5 lies
// at 12.
double CutCoordinate(int32_t n) { return Cut3D.CutOrigin + double(n - 1) * Cut3D.CutSpacing; }

}  // namespace

// Keeps about five significant digits between 1 and 10000: 12.5 gets three decimals, 1250 gets
// one. A value the >= tests all reject, such as 0.0005, gets the general format, and zero is shown
// with four decimals.
TNumberFormat ChooseNumberFormat(double Value, bool OneLess) {
  TNumberFormat f;
  if (Value >= 10000) {
    f = {7, 0};
  } else if (Value >= 1000) {
    f = {6, 1};
  } else if (Value >= 100) {
    f = {6, 2};
  } else if (Value >= 10) {
    f = {6, 3};
  } else if (Value >= 1) {
    f = {6, 4};
  } else if (Value >= 0.001) {
    f = {6, 5};
  } else if (Value != 0) {
    f = {7, 0};
  } else {
    f = {6, 4};
  }
  // Taking the last decimal away turns {6, 1} into {6, 0}, so 2500 then goes through the general
  // format with precision 6 and no longer through the fixed one.
  if (OneLess && f.Digits > 0) --f.Digits;
  return f;
}

// The returned text is the bare number; CutLabel holds the same number with its axis letter.
// Calling this for a cut makes that cut the current one in the state.
std::string MakeCutPositionLabel(int32_t n) {
  Cut3DState& c = Cut3D;
  const double v = CutCoordinate(n);
  const std::string text = FormatWith(v, ChooseNumberFormat(v, false));
  const CutDirection d = CurrentCutDirection();
  if (d == CutDirection::X) c.ActualXCutPosition = v;
  if (d == CutDirection::Y) c.ActualYCutPosition = v;
  if (d == CutDirection::Slice) c.ActualSliceTime = v;
  // Windows count from 1, so a window number of 0 records no window position and changes the
  // direction's actual position alone.
  if (c.CurrentCutWindow >= 1 && c.CurrentCutWindow <= kMaxCutWindows)
    c.WindowCutPosition[size_t(c.CurrentCutWindow)] = v;
  // Most branches below set no depth label, so without this the depth of an earlier cut would stay
  // beside the new position.
  c.CutDepthLabel.clear();
  auto depthText = [&](bool general) {
    // v is a two-way time, hence the half: velocity 0.1, factor 1 and time 50 give a depth of 2.5.
    const double depth = Plot.MediumVelocity * 0.5 * v * VelocityDistanceFactor();
    const TNumberFormat f = ChooseNumberFormat(depth, true);
    return general ? FormatGeneral(depth, 7) : FormatWith(depth, f);
  };
  if (d == CutDirection::X) {
    c.CutLabel = "x: " + text;
  } else if (d == CutDirection::Y) {
    if (IsSnapshots()) {
      c.CutLabel = "t: " + text;
      if (Plot.PlotShowDepthAxis) c.CutDepthLabel = "d: " + depthText(true);
    } else {
      c.CutLabel = "y: " + text;
    }
  } else if (IsXyzData() || IsSnapshots()) {
    c.CutLabel = "z: " + text;
  } else {
    c.CutLabel = "t: " + text;
    if (Plot.PlotShowDepthAxis) c.CutDepthLabel = "d: " + depthText(false);
  }
  return text;
}

void DrawCutNameLines(QImage& Picture, const TProgramFont& Font, int Left, int Top, bool Upward,
                      const std::vector<std::string>& Lines) {
  QPainter p(&Picture);
  p.setFont(Font.Font);
  p.setPen(ColorValueToQColor(Font.Color));
  const QFontMetrics metrics = p.fontMetrics();
  const int h = metrics.height();
  // Upward, two lines of height 15 with Top 100 start at 70 and end at 100. The ascent is added
  // below because drawText takes the baseline and not the upper edge.
  const int first = Upward ? Top - int(Lines.size()) * h : Top;
  for (size_t i = 0; i < Lines.size(); ++i)
    p.drawText(Left, first + int(i) * h + metrics.ascent(), QString::fromStdString(Lines[i]));
}

std::vector<std::string> CutPositionMemoLines(const std::string& Text, int32_t n) {
  const CutDirection d = CurrentCutDirection();
  if (IsSnapshots()) {
    const char* lead = d == CutDirection::X   ? "actual x-pos at: "
                       : d == CutDirection::Y ? "actual snapshottime: "
                                              : "actual z-pos at: ";
    return {lead + Text};
  }
  const std::string number = std::to_string(n);
  if (d == CutDirection::X) return {number + ". actual x-line at: " + Text};
  if (d == CutDirection::Y) return {number + ". actual y-line at: " + Text};
  if (IsXyzData()) return {number + ". actual z-line at: " + Text};
  std::vector<std::string> lines{number + ".actual timeslice at: " + Text};
  // A velocity of 0 means no depth can be given, so the memo has one line in that case.
  if (Plot.MediumVelocity != 0) {
    const bool time = Profile.TimeAxisIsTime;
    // On a depth axis the coordinate already is the depth, so the factor is 1. The last line is
    // then empty but still present, which keeps the memo at three lines.
    const double f = time ? Plot.MediumVelocity * 0.5 * VelocityDistanceFactor() : 1.0;
    lines.push_back("calculated depth: " + FormatGeneral(CutCoordinate(n) * f, 7));
    lines.push_back(time ? " at v=" + FormatGeneral(Plot.MediumVelocity, 7) + "[" + Profile.VelocityUnit + "]" : "");
  }
  return lines;
}

// Each list is in the order horizontal start and end, vertical start and end, then the range the
// cuts step through. On an x cut of ordinary data these are y, time and x.
TCutRangeLabels CutRangeLabels() {
  const bool snap = IsSnapshots(), xyz = IsXyzData();
  switch (CurrentCutDirection()) {
    case CutDirection::X:
      if (snap) return {"TimeStart:", "TimeEnd:", "ZStart:", "ZEnd:", "XStart:", "XEnd:"};
      if (xyz) return {"YStart:", "YEnd:", "ZStart:", "ZEnd:", "XStart:", "XEnd:"};
      return {"YStart:", "YEnd:", "TimeStart:", "TimeEnd:", "XStart:", "XEnd:"};
    case CutDirection::Y:
      if (snap) return {"XStart:", "XEnd:", "YStart:", "YEnd:", "TimeStart:", "TimeEnd:"};
      if (xyz) return {"XStart:", "XEnd:", "ZStart:", "ZEnd:", "YStart:", "YEnd:"};
      return {"XStart:", "XEnd:", "TimeStart:", "TimeEnd:", "YStart:", "YEnd:"};
    case CutDirection::Slice:
      if (snap) return {"XStart:", "XEnd:", "TimeStart:", "TimeEnd:", "ZStart:", "ZEnd:"};
      if (xyz) return {"XStart:", "XEnd:", "YStart:", "YEnd:", "ZStart:", "ZEnd:"};
      return {"XStart:", "XEnd:", "YStart:", "YEnd:", "TimeStart:", "TimeEnd:"};
  }
  return {};
}

void ReadRangeTexts(const TCutRangeTexts& Texts) {
  Cut3DState& c = Cut3D;
  // Generic over the field's type: the parsed double is narrowed to whatever type the field has.
  // Window ranges go to the entries of window 1.
  auto read = [](const std::string& text, auto& value, bool zeroWhenBad) {
    if (text.empty() || text == "-") return;
    double v = 0;
    if (TryParseReal(text, v)) {
      value = static_cast<std::remove_reference_t<decltype(value)>>(v);
    } else if (zeroWhenBad) {
      value = 0;
    }
  };
  read(Texts.XStart, c.WindowXStart[1], false);
  read(Texts.XEnd, c.WindowXEnd[1], false);
  read(Texts.YStart, c.WindowYStart[1], false);
  read(Texts.YEnd, c.WindowYEnd[1], false);
  read(Texts.ScrollStart, c.ScrollStart, false);
  read(Texts.ScrollEnd, c.ScrollEnd, true);
  read(Texts.ScaleX, c.Cube3DScaleX, false);
  read(Texts.ScaleY, c.Cube3DScaleY, false);
  read(Texts.ScaleZ, c.Cube3DScaleZ, false);
  read(Texts.MinValue, c.Cube3DMinValue, false);
  read(Texts.MaxValue, c.Cube3DMaxValue, false);
}

// The flags start as for a cut with a vertical time axis, and the branches below take that back
// for the cases that differ.
void Set3DAxisCaptions() {
  Cut3DState& c = Cut3D;
  c.CutVerticalIsTime = true;
  c.CutAxesBothSpatial = false;
  // The captions are built from the saved ones, not from Plot's current ones, so repeated calls do
  // not pile up prefixes such as "X-X-".
  const std::string& SX = c.Saved3DXAxisCaption;
  const std::string& SY = c.Saved3DYAxisCaption;
  std::string& X = Plot.XAxisCaption;
  std::string& Y = Plot.YAxisCaption;
  const CutDirection d = CurrentCutDirection();
  if (IsSnapshots()) {
    if (d == CutDirection::X) {
      X = SY;
      Y = SX;
      c.CutVerticalIsTime = false;
    } else if (d == CutDirection::Y) {
      X = "X-" + SX;
      Y = "Z-" + SX;
      c.CutAxesBothSpatial = true;
      c.CutVerticalIsTime = false;
    } else {
      X = SX;
      Y = SY;
    }
  } else if (d == CutDirection::Slice) {
    X = "X-" + SX;
    Y = "Y-" + SX;
    c.CutAxesBothSpatial = true;
    c.CutVerticalIsTime = false;
    // A slice has two distance axes, but in the cube display of data that is not xyz the vertical
    // caption stays the saved one.
    if (!IsXyzData() && Volume3D.Display3DCube) Y = SY;
  } else if (IsXyzData()) {
    X = (d == CutDirection::X ? "Y-" : "X-") + SX;
    Y = SY;
  } else {
    X = SX;
    Y = SY;
  }
  // The plot options' own names take precedence.
  if (d == CutDirection::X) {
    // An x cut has y across and z down, so the Y and Z names apply here; a y cut takes X and Z, a
    // slice X and Y.
    if (Plot.YAxisCaptionFixed) X = Plot.YAxisEditText;
    if (Plot.ZAxisCaptionFixed) Y = Plot.ZAxisEditText;
  } else if (d == CutDirection::Y) {
    if (Plot.XAxisCaptionFixed) X = Plot.XAxisEditText;
    if (Plot.ZAxisCaptionFixed) Y = Plot.ZAxisEditText;
  } else {
    if (Plot.XAxisCaptionFixed) X = Plot.XAxisEditText;
    if (Plot.YAxisCaptionFixed) Y = Plot.YAxisEditText;
  }
  if (Plot.DepthAxisCaptionFixed) Plot.DepthAxisCaption = Plot.DepthAxisEditText;
}

void DrawCutPositionSketch(int32_t n, bool Redraw, QImage& Image) {
  if (Image.isNull()) return;
  // The front face of side L plus the slanted offset d = 0.707 L must fit the width, hence 1.707.
  // Width 171 gives L = 99 and d = 70, which ends at 169.
  const int32_t L = RoundToInt(Image.width() / 1.707) - 1;
  const int32_t d = RoundToInt(0.707 * L);
  // Without Redraw the picture keeps its earlier marks and the new one is added to them.
  if (Redraw) Image.fill(Qt::white);
  QPainter p(&Image);
  if (Redraw) {
    if (Volume3D.XYZCutsMode) {
      p.setPen(QPen(Qt::black, 1, Qt::DotLine));
      const QPoint outline[] = {{0, d}, {0, d + L}, {d, L}, {d + L, L}, {d + L, 0}, {d, 0}, {0, d}};
      p.drawPolyline(outline, 7);
    } else {
      p.setPen(QPen(Qt::black, 1));
      const QPoint front[] = {{0, d}, {L, d}, {L, d + L}, {0, d + L}, {0, d}};
      p.drawPolyline(front, 5);
      const QPoint top[] = {{0, d}, {d, 0}, {d + L, 0}, {L, d}};
      p.drawPolyline(top, 4);
      const QPoint right[] = {{L, d + L}, {L + d, L}, {L + d, 0}};
      p.drawPolyline(right, 3);
    }
  }
  const Cut3DState& c = Cut3D;
  if ((Volume3D.Display3DWindows || Volume3D.Display3DScroll) && n >= 1 && c.CutCount > 0) {
    // The last cut gives f = 1 and lies on the far face. The test above keeps CutCount from being
    // zero in this division.
    const double f = double(n) / c.CutCount;
    switch (CurrentCutDirection()) {
      case CutDirection::X: {
        p.setPen(QPen(Qt::green, 1));
        const int32_t x = RoundToInt(f * L);
        const QPoint plane[] = {{x, d}, {x, d + L}, {x + d, L}, {x + d, 0}, {x, d}};
        p.drawPolyline(plane, 5);
        break;
      }
      case CutDirection::Slice: {
        p.setPen(QPen(Qt::blue, 1));
        const int32_t y = d + RoundToInt(f * L);
        const QPoint plane[] = {{0, y}, {L, y}, {d + L, y - d}, {d, y - d}, {0, y}};
        p.drawPolyline(plane, 5);
        break;
      }
      case CutDirection::Y: {
        p.setPen(QPen(Qt::red, 1));
        // Y cuts move back along the slanted edge, so the square shifts right and up by the same
        // amount: half way with L = 100 it is 35.
        const int32_t k = RoundToInt(f * L * 0.707);
        const QPoint square[] = {{k, d - k}, {k + L, d - k}, {k + L, d - k + L}, {k, d - k + L}, {k, d - k}};
        p.drawPolyline(square, 5);
        break;
      }
    }
  }
}
