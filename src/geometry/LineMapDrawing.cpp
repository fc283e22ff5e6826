// Drawing of the line map on any painter: lines, counts of stacked lines,
// trace-header polylines and markers, picks, points of an ASCII file and the
// background picture; the cursor cross and the 2D window's current picks.
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "core/TextRoutines.h"
#include "display/Axes.h"
#include "display/ColorValue.h"
#include "display/PictureReader.h"
#include "geometry/FileHeaderCoordinates.h"
#include "geometry/LineMap.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "geometry/LineChoiceServices.h"
#include "state/CmpGeometryState.h"
#include "state/GlobalSettings.h"
#include "state/PickState.h"
#include "state/ProgramFontState.h"

namespace {

// An empty string gives '\0', so a header without a direction axis takes the branch for "not X" in
// drawLineTraces. The cast keeps characters above 127 from reaching toupper as negative values,
// which it does not accept.
char upperFirstOf(const std::string& s) {
  return s.empty() ? '\0' : char(std::toupper(static_cast<unsigned char>(s[0])));
}

// Changes the colour of the pen already set, so the width chosen once in DrawLineMap survives
// every colour change.
void setPenColor(QPainter& c, const QColor& color) {
  QPen pen = c.pen();
  pen.setColor(color);
  c.setPen(pen);
}

// Half-size g around (x, y), with the far end of both strokes e pixels longer: x = 10, g = 2, e =
// 1 runs from 8 to 13. DrawLineMap passes e = 1 for the thin pen and 0 for the wide one.
void cross(QPainter& c, int x, int y, int g, int e) {
  c.drawLine(x - g, y - g, x + g + e, y + g + e);
  c.drawLine(x - g, y + g, x + g + e, y - g - e);
}

// Mode 5: every shot of the CMP geometry as a red and its receivers as blue
// crosses of half-size 1, with the current pen width.
void drawShotReceiverGeometry(const LineChoiceState& S, QPainter& c) {
  const CmpGeometryState& g = CmpGeometry;
  // Trace numbers count from 1. A number outside the array yields coordinate 0 instead of reading
  // past its end, so such a trace is marked at the origin.
  const auto at = [](const std::vector<double>& a, int32_t t) {
    return t >= 1 && size_t(t) <= a.size() ? a[size_t(t - 1)] : 0.0;
  };
  const auto mark = [&](double x, double y, const QColor& color) {
    setPenColor(c, color);
    const int px = MapColumn(S, x), py = MapRow(S, y);
    c.drawLine(px - 1, py - 1, px + 1, py + 1);
    c.drawLine(px - 1, py + 1, px + 1, py - 1);
  };
  for (const std::vector<int32_t>& shot : CurrentLineChoiceServices().ShotEnsembleTraces()) {
    for (size_t k = 0; k < shot.size(); ++k) {
      const int32_t t = shot[k];
      // The shot position is taken from the first trace of its ensemble; an ensemble without
      // traces draws nothing.
      if (k == 0) mark(at(g.CMPShotX, t), at(g.CMPShotY, t), Qt::red);
      mark(at(g.CMPReceiverX, t), at(g.CMPReceiverY, t), Qt::blue);
    }
  }
}

// In mode 3 an entry carries its own folder: "a/b/x" is split into "a/b/" and "x", and an entry
// without a separator stays relative. In the other modes ListFolder is put in front as it is, so
// it has to end with its separator.
std::string lineDataPath(const LineChoiceState& S, const std::string& entry) {
  std::string folder = S.ListFolder, name = entry;
  if (S.LineMapMode == 3) {
    const size_t cut = entry.find_last_of("/\\");
    folder = cut == std::string::npos ? std::string() : entry.substr(0, cut + 1);
    name = cut == std::string::npos ? entry : entry.substr(cut + 1);
  }
  std::string header, data;
  LineMapFileNames(name, header, data);
  return folder + data;
}

// Starts from the finished data path and swaps just the file name, so header and data come from
// the same folder in each mode. This relies on LineMapFileNames accepting a data name as well as a
// list entry.
std::string lineHeaderPath(const LineChoiceState& S, const std::string& entry) {
  const std::string data = lineDataPath(S, entry);
  std::string header, unused;
  const size_t cut = data.find_last_of("/\\");
  LineMapFileNames(cut == std::string::npos ? data : data.substr(cut + 1), header, unused);
  return (cut == std::string::npos ? std::string() : data.substr(0, cut + 1)) + header;
}

// An empty name matches nothing, so an entry is not taken for a loaded file because of a blank
// name. The text comparison comes first and SameFile is asked if it fails.
bool sameFileName(const std::string& a, const std::string& b) {
  return !a.empty() && (SameTextAnsi(a, b) || SameFile(a, b));
}

// Trace polyline or marker ticks of listed line n. False when its data file
// cannot be opened (the message shown).
bool drawLineTraces(LineChoiceState& S, int32_t n, QPainter& c, int g, int e) {
  const TListedLine& line = S.Lines[size_t(n - 1)];
  // Mode 3 replaces the colour DrawLineMap has set, the layer colour included: red for the file in
  // slot 1, blue for one in slots 2 to 4, black otherwise. In the other modes the trace drawing
  // keeps the colour of its line.
  if (S.LineMapMode == 3) {
    const std::string data = lineDataPath(S, line.Entry);
    QColor color = Qt::black;
    if (sameFileName(data, Files.DataFileNames[1])) color = Qt::red;
    else
      for (int i = 2; i <= 4; ++i)
        if (sameFileName(data, Files.DataFileNames[size_t(i)])) color = Qt::blue;
    setPenColor(c, color);
  }
  const TLineHeader header = ReadLineMapHeader(lineHeaderPath(S, line.Entry));
  const std::string dataPath = lineDataPath(S, line.Entry);
  // The table is asked for only after the header was read, because it is built with the header's
  // values. Both failures end in the same message, and the false result makes DrawLineMap stop and
  // leave out the picks.
  const TLineTraceTable* t = header.Read ? LineTraceTable(dataPath, header.Header) : nullptr;
  if (!t) {
    ShowErrorAbort("error during assigning datafile " + dataPath);
    return false;
  }
  const ProfileState& h = header.Header;
  // Thins long lines to about a thousand points: 4500 traces give step 4, so traces 1, 4, 8 and so
  // on are drawn. Fewer than 1000 traces give 0, which must be raised to 1 because step is a
  // divisor below.
  int32_t step = S.ShowAllCoordinates ? 1 : h.NumberOfTraces / 1000;
  if (step < 1) step = 1;
  // Depth can replace y in mode 3 and in the modes above 4; modes 1, 2 and 4 keep y whatever the
  // setting says.
  const bool useZ = S.ZCoordAsSecondary && S.LineMapMode >= 3 && S.LineMapMode != 4;
  const std::vector<double>& r2 = useZ ? t->ReceiverZ : t->ReceiverY;
  const std::vector<double>& s2 = useZ ? t->ShotZ : t->ShotY;
  const char direction = upperFirstOf(h.ProfileDirectionAxis);
  int px = 0, py = 0, sx = 0, sy = 0;
  int32_t previousEnsemble = 0;
  for (size_t i = 0; i < t->Count(); ++i) {
    const int32_t k = int32_t(i) + 1;
    // Markers take precedence: with ShowMarkers on no polyline is drawn, and
    // UseTraceHeaderCoordinates then decides only where the marker positions come from.
    if (!S.ShowMarkers && S.UseTraceHeaderCoordinates) {
      if (k == 1 || k % step == 0) {
        const int x = MapColumn(S, t->ReceiverX[i]), y = MapRow(S, r2[i]);
        const int xs = MapColumn(S, t->ShotX[i]), ys = MapRow(S, s2[i]);
        if (t->ReceiverX[i] == 0 && r2[i] == 0) S.ZeroTraceHeaderCoordinatesFound = true;
        // Without the test for k the first trace would be joined to pixel (0, 0), the starting
        // value of px and py. With UseLineparts a change of ensemble number leaves a gap, in the
        // receiver line and in the crosshole shot line alike.
        if (k > 1 && (!S.UseLineparts || t->Ensemble[i] == previousEnsemble)) {
          c.drawLine(px, py, x, y);
          if (GlobalSettings.CrossholeMode) c.drawLine(sx, sy, xs, ys);
        }
        // The last pixels move on even where no segment was drawn, so the next part starts at this
        // trace and does not bridge the gap.
        px = x;
        py = y;
        sx = xs;
        sy = ys;
      }
    } else if (S.ShowMarkers) {
      const int16_t m = t->Marker[i];
      // Marker mode 1 accepts any value but 0, the other modes only values above 100: a marker of
      // 50 is drawn in the first case and skipped in the second.
      const bool marker = h.MarkerMode == 1 ? m != 0 : m > 100;
      if (marker) {
        double x = 0, y = 0;
        if (S.UseTraceHeaderCoordinates) {
          x = t->ReceiverX[i];
          y = r2[i];
        } else {
          // The trace position of the line's header geometry.
          const ProfileState saved = Profile;
          // The global Profile holds the line's header just for the coordinate call. Nothing may
          // leave the function between here and the assignment that restores it, or the program
          // would go on with another line's header as its current profile.
          Profile = h;
          double d = 0;
          int32_t scan = 0;
          CalcTraceCoordinatesFor(k, 1, x, y, d, h.ProfileDirectionAxis, h.ProfileConstantAxis, false, scan);
          Profile = saved;
        }
        const int mx = MapColumn(S, x), my = MapRow(S, y);
        // The tick stands across the line: vertical for a profile along X, horizontal for any
        // other direction.
        if (direction == 'X') c.drawLine(mx, my - g, mx, my + g + e);
        else c.drawLine(mx - g, my, mx + g + e, my);
      }
    }
    previousEnsemble = t->Ensemble[i];
  }
  return true;
}

void drawPicks(LineChoiceState& S, QPainter& c, int width) {
  // Modes 4 and 6 refresh the map's own list from the current picks, even when ShowPicks is off,
  // since the copy precedes that test. The other modes draw what MapPickList already holds.
  if (S.LineMapMode == 4 || S.LineMapMode == 6) {
    S.MapPickList.Header = Picks.PickList.Header;
    // The stored count may disagree with the list: a count of 10 over 7 records copies 7, and a
    // negative count copies none.
    const size_t n = std::min(Picks.PickList.Picks.size(), size_t(std::max(0, Picks.PickCount)));
    S.MapPickList.Picks.assign(Picks.PickList.Picks.begin(), Picks.PickList.Picks.begin() + std::ptrdiff_t(n));
    S.MapPickCount = int32_t(n);
  }
  if (!S.ShowPicks || S.MapPickCount <= 0) return;
  QPen pen(Qt::red);
  pen.setWidth(width);
  c.setPen(pen);
  const bool layerColors = (S.LineMapMode == 1 && GlobalSettings.PickUseLayerShowColors && GlobalSettings.PickUseCode) ||
                           (S.LineMapMode == 4 && S.Vor3DPickUseCode);
  // Last pixel of each code, for joining picks of one code.
  std::unordered_map<int32_t, QPoint> previous;
  const int32_t count = std::min<int32_t>(S.MapPickCount, int32_t(S.MapPickList.Picks.size()));
  for (int32_t i = 1; i <= count; ++i) {
    const TPickRecord& p = S.MapPickList.Pick(i);
    pen.setColor(layerColors ? ColorValueToQColor(LineMapLayerColor(p.Code)) : QColor(Qt::red));
    c.setPen(pen);
    const int px = MapColumn(S, p.ReceiverX), py = MapRow(S, p.ReceiverY);
    // Joins each pick to the previous one of the same code in list order, so codes may alternate
    // in the list without mixing their lines. The continue also leaves out the crosses and, in
    // mode 6, the shot squares and tags.
    if (S.PickInterpolation) {
      auto found = previous.find(p.Code);
      // Pixel (0, 0) counts as "no earlier point", so no line starts there.
      if (found != previous.end() && (found->second.x() != 0 || found->second.y() != 0))
        c.drawLine(found->second.x(), found->second.y(), px, py);
      previous[p.Code] = QPoint(px, py);
      continue;
    }
    c.drawLine(px - 2, py - 2, px + 2, py + 2);
    c.drawLine(px - 2, py + 2, px + 2, py - 2);
    if (S.LineMapMode == 6) {
      const int sx = MapColumn(S, p.ShotX), sy = MapRow(S, p.ShotY);
      QPen black = pen;
      black.setColor(Qt::black);
      c.setPen(black);
      c.drawRect(sx - 2, sy - 2, 4, 4);
      // drawText takes the baseline, so the ascent is added to bring the top of the tag to 2
      // pixels below the shot position.
      c.drawText(sx - 2, sy + 2 + QFontMetrics(c.font()).ascent(), QString::number(p.Tag));
    }
  }
}

void plotXYDataFile(const LineChoiceState& S, QPainter& c) {
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(S.XYDataFileName)));
  // A point file that cannot be opened is passed over without a message, and the map still counts
  // as complete.
  if (!in) return;
  c.setFont(ProgramFonts.SymbolFont.Font);
  const int g = QFontMetrics(c.font()).boundingRect("x").height() / 6;
  c.setPen(QPen(ColorValueToQColor(ProgramFonts.SymbolFont.Color)));
  std::string text;
  while (std::getline(in, text)) {
    std::vector<std::string> items;
    size_t pos = 0;
    while (pos < text.size()) {
      // Runs of blanks, tabs, commas, semicolons and carriage returns count as one separator, and
      // reading stops after two items: "12.5;  7 label" gives 12.5 and 7. As the comma separates,
      // it cannot serve as the decimal sign.
      const size_t start = text.find_first_not_of(" \t,;\r", pos);
      if (start == std::string::npos) break;
      const size_t end = text.find_first_of(" \t,;\r", start);
      items.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      pos = end == std::string::npos ? text.size() : end;
      if (items.size() == 2) break;
    }
    double x = 0, y = 0;
    // Title lines, blank lines and lines with a single number are skipped, so they need no special
    // marking in the file.
    if (items.size() < 2 || !TryParseReal(items[0], x) || !TryParseReal(items[1], y)) continue;
    cross(c, MapColumn(S, x), MapRow(S, y), g, 0);
  }
}

}  // namespace

bool DrawLineMap(LineChoiceState& S, const std::string& A1, const std::string& A2, int32_t Top, int32_t Left,
                 int32_t H, int32_t W, QPainter& Canvas) {
  // An unset range draws nothing and still returns true; false is kept for a data file that
  // stopped the drawing.
  if (MapRangeUnset(S)) return true;
  if (W > 0 && H > 0) {
    // Units per pixel, stored in S because the pixel mapping of everything drawn below depends on
    // them: a range of 0 to 500 over 250 pixels gives 2. Without a positive size the earlier
    // scales stay in force and no axes are drawn.
    S.MapXScale = (S.MapXMax - S.MapXMin) / W;
    S.MapYScale = (S.MapYMax - S.MapYMin) / H;
    const bool manual = Plot.ManualAxisIncrements;
    // The axis routine is steered through the global plot settings, so the map's own choice is
    // lent to them for the two calls and the former value is put back afterwards.
    Plot.ManualAxisIncrements = S.ManualScaling;
    const int space = std::max(1, S.MapMarginBottom);
    DrawTimeDistanceAxes(Left, Top + H + kMapAxisGap, W, H, float(S.MapXMin), float(S.MapXMax), float(S.MapXScale),
                         S.MapXTickInterval, 1, kAxisHorizontal, 1, Plot.PlotShowAxis, Plot.PlotShowGrid,
                         A1 + " [" + Profile.DistanceDimension + "]", Canvas, std::max(1, S.MapMarginLeft), space,
                         false);
    DrawTimeDistanceAxes(Left - kMapAxisGap, Top, W, H, float(S.MapYMin), float(S.MapYMax), float(S.MapYScale),
                         S.MapYTickInterval, 1, kAxisVertical, -1, Plot.PlotShowAxis, Plot.PlotShowGrid,
                         A2 + " [" + Profile.DistanceDimension + "]", Canvas, std::max(1, S.MapMarginLeft), space,
                         false);
    Plot.ManualAxisIncrements = manual;
  }
  // A range typed with equal minimum and maximum ends here with a scale of 0: the axes have been
  // drawn, but no lines can be placed.
  if (S.MapXScale == 0 || S.MapYScale == 0) return true;
  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setFont(ProgramFonts.SymbolFont.Font);
  const QFontMetrics metrics(Canvas.font());
  const int g = metrics.boundingRect("x").height() / 6;
  // Only plain bold widens the pen to 2 pixels; bold combined with italic, underline or strike-out
  // keeps the thin pen.
  const bool bold = ProgramFonts.SymbolFont.Font.bold() && !ProgramFonts.SymbolFont.Font.italic() &&
                    !ProgramFonts.SymbolFont.Font.underline() && !ProgramFonts.SymbolFont.Font.strikeOut();
  const int width = bold ? 2 : 1, e = bold ? 0 : 1;
  QPen pen(Qt::black);
  pen.setWidth(width);
  Canvas.setPen(pen);
  Canvas.setBrush(Qt::NoBrush);
  // Cleared for each drawing and set again by drawLineTraces, so after the call it tells about
  // this map alone.
  S.ZeroTraceHeaderCoordinatesFound = false;
  const bool panelModes = S.LineMapMode == 3 || S.LineMapMode == 5 || S.LineMapMode == 6 || S.LineMapMode == 7;
  bool complete = true;
  for (int32_t n = 1; n <= S.ListedLineCount && complete; ++n) {
    const TListedLine& line = S.Lines[size_t(n - 1)];
    const int x1 = MapColumn(S, line.Geometry[0]), x2 = MapColumn(S, line.Geometry[1]);
    const int y1 = MapRow(S, line.Geometry[2]), y2 = MapRow(S, line.Geometry[3]);
    const int32_t k = CountIdenticalLines(S, n);
    QColor color = Qt::black;
    if (panelModes) {
      if (S.LoadedLineSlotCount < S.ListedLineCount && n <= S.LoadedLineSlotCount) color = Qt::red;
      if (S.LineMapMode == 3 && S.UseLayerShowColors) color = ColorValueToQColor(LineMapLayerColor(n));
    } else if (line.Code > 0) {
      color = Qt::red;
    } else {
      for (int32_t q = 1; q < n; ++q) {
        const TListedLine& other = S.Lines[size_t(q - 1)];
        if (other.Geometry == line.Geometry && other.Code > 0) color = Qt::red;
      }
    }
    setPenColor(Canvas, color);
    if (!S.UseTraceHeaderCoordinates) Canvas.drawLine(x1, y1, x2, y2);
    // Mode 6 is absent here although it belongs to panelModes: it colours its lines like the
    // panels but still gets end marks.
    const bool displayMode = S.LineMapMode == 3 || S.LineMapMode == 5 || S.LineMapMode == 7;
    if (!displayMode && !S.UseTraceHeaderCoordinates) {
      if (k > 1) {
        // Shifts the count so that it sits roughly centred on the line's start: an advance of 6
        // and a height of 16 give (3 + 8) / 2 = 5 pixels to the left and up. The number replaces
        // the start cross; the end cross is drawn either way.
        const int o = (metrics.horizontalAdvance("*") / 2 + metrics.height() / 2) / 2;
        Canvas.drawText(x1 - o, y1 - o + metrics.ascent(), QString::number(k));
      } else {
        cross(Canvas, x1, y1, g, e);
      }
      cross(Canvas, x2, y2, g, e);
    }
    // Mode 5 takes its positions from the CMP geometry and goes on to the next line, so it opens
    // no data file and cannot make the drawing incomplete.
    if (S.LineMapMode == 5) {
      drawShotReceiverGeometry(S, Canvas);
      continue;
    }
    if (S.ShowMarkers || S.UseTraceHeaderCoordinates) complete = drawLineTraces(S, n, Canvas, g, e);
  }
  if (complete) {
    drawPicks(S, Canvas, width);
    if (S.ShowXYData && !S.XYDataFileName.empty()) plotXYDataFile(S, Canvas);
  }
  Canvas.restore();
  return complete;
}

// An edit that is empty, half typed or unreadable leaves its old value standing, so a redraw while
// the user is typing does not destroy the range.
void ReadScalingEdits(LineChoiceState& S) {
  auto real = [](const std::string& text, double& value) {
    if (text.empty() || text == "-" || text == "." || text == ",") return;
    double v = value;
    if (TryParseReal(text, v)) value = v;
  };
  real(S.ScalingEdits[0], S.MapXMin);
  real(S.ScalingEdits[1], S.MapYMin);
  real(S.ScalingEdits[2], S.MapXMax);
  real(S.ScalingEdits[3], S.MapYMax);
  // The tick intervals are stored as float while the helper writes to a double, hence the detour
  // through dx and dy.
  double dx = S.MapXTickInterval, dy = S.MapYTickInterval;
  real(S.ScalingEdits[4], dx);
  real(S.ScalingEdits[5], dy);
  S.MapXTickInterval = float(dx);
  S.MapYTickInterval = float(dy);
}

void ShowMapRangeInScalingEdits(LineChoiceState& S) {
  // The order (both minima, both maxima, both intervals) must match the indices in
  // ReadScalingEdits, which reads these texts back at the next redraw with manual scaling.
  S.ScalingEdits = {FormatGeneral(S.MapXMin), FormatGeneral(S.MapYMin), FormatGeneral(S.MapXMax),
                    FormatGeneral(S.MapYMax), FormatGeneral(S.MapXTickInterval), FormatGeneral(S.MapYTickInterval)};
}

bool RedrawLineMap(LineChoiceState& S, QImage& Image) {
  // The edits come first because the width of the axis numbers, and so the left margin, depends on
  // the range. The bottom margin must be settled before the left one, which needs the plot height:
  // 400 pixels less 20 above and 50 below leave 330.
  if (S.ManualScaling) ReadScalingEdits(S);
  Image.fill(Qt::white);
  S.MapImageWidth = Image.width();
  S.MapImageHeight = Image.height();
  // A range typed by hand may need more room for its numbers.
  S.MapMarginBottom = MapHorizontalAxisMargin(S.MapMarginBottom, &Image);
  S.MapMarginLeft =
      MapVerticalAxisMargin(S, S.MapMarginLeft, Image.height() - S.MapMarginTop - S.MapMarginBottom, &Image);
  S.MapPlotWidth = Image.width() - S.MapMarginRight - S.MapMarginLeft;
  S.MapPlotHeight = Image.height() - S.MapMarginTop - S.MapMarginBottom;
  QPainter painter(&Image);
  if (S.BackgroundBitmap && !MapRangeUnset(S)) {
    if (S.MapPlotWidth > 0 && S.MapPlotHeight > 0) {
      // The scales of this drawing place the picture.
      S.MapXScale = (S.MapXMax - S.MapXMin) / S.MapPlotWidth;
      S.MapYScale = (S.MapYMax - S.MapYMin) / S.MapPlotHeight;
    }
    ShowBackgroundBitmap(S, painter, false, QRect());
    // The picture may reach beyond the plot, so the left and bottom margins are whitened again.
    // This has to happen before DrawLineMap, which puts the axes there.
    painter.fillRect(0, 0, S.MapMarginLeft, Image.height(), Qt::white);
    painter.fillRect(0, Image.height() - S.MapMarginBottom, Image.width(), S.MapMarginBottom, Qt::white);
  }
  std::string a1 = S.MapHorizontalAxis, a2 = S.MapVerticalAxis;
  return DrawLineMap(S, a1, a2, S.MapMarginTop, S.MapMarginLeft, S.MapPlotHeight, S.MapPlotWidth, painter);
}

void ShowBackgroundBitmap(const LineChoiceState& S, QPainter& Canvas, bool Printing, const QRect& Plot) {
  // Written as "not greater than 0" so that a scale that is not a number is refused too; both
  // scales are divisors further down.
  if (S.BackgroundFileName.empty() || !(S.MapXScale > 0) || !(S.MapYScale > 0)) return;
  std::string error;
  const QImage picture = ReadPictureFile(S.BackgroundFileName, error);
  if (picture.isNull()) {
    ShowErrorOk("error during reading bitmap " + S.BackgroundFileName + ": " + error);
    return;
  }
  const double xmin = S.BackgroundXMin, xmax = S.BackgroundXMax, ymin = S.BackgroundYMin, ymax = S.BackgroundYMax;
  const int wp = picture.width(), hp = picture.height();
  // For printing, the map range is laid out on a canvas of the picture's own pixel size: a range
  // of 0 to 100 over 200 pixels gives 0.5 per pixel, and a background from x = 25 to 75 covers
  // columns 50 to 150.
  const double xs = Printing ? std::fabs(S.MapXMax - S.MapXMin) / wp : S.MapXScale;
  const double ys = Printing ? std::fabs(S.MapYMax - S.MapYMin) / hp : S.MapYScale;
  const int ml = Printing ? 0 : S.MapMarginLeft, mt = Printing ? 0 : S.MapMarginTop;
  const int left = int(std::nearbyint((xmin - S.MapXMin) / xs)) + ml;
  const int right = int(std::nearbyint((xmax - S.MapXMin) / xs)) + ml;
  // Rows count downwards from the map's upper limit, so ymax gives the smaller row number when
  // ymax exceeds ymin.
  int top = int(std::nearbyint((S.MapYMax - ymax) / ys)) + mt;
  int bottom = int(std::nearbyint((S.MapYMax - ymin) / ys)) + mt;
  // The transfer runs from the picture's bottom row upwards: with FlipYAxis
  // the bottom row lands at ymax, so the picture shows upside down.
  if (!S.FlipYAxis) std::swap(top, bottom);
  QImage source = picture.mirrored(false, true);
  // Keeps the target height positive. Without FlipYAxis, rows 20 (ymax) and 120 (ymin) arrive here
  // exchanged, so this second mirroring cancels the first and the picture stands upright. Dropping
  // either mirroring would turn it over.
  if (bottom < top) {
    std::swap(top, bottom);
    source = source.mirrored(false, true);
  }
  const QRect target(left, top, right - left, bottom - top);
  if (!Printing) {
    Canvas.drawImage(target, source);
    return;
  }
  QImage whole(wp, hp, QImage::Format_RGB32);
  whole.fill(Qt::white);
  {
    // The inner block ends this painter before the image is used as a source. The image is opaque
    // white outside the picture and covers all of Plot, so it has to be drawn before the map's
    // lines.
    QPainter p(&whole);
    p.drawImage(target, source);
  }
  Canvas.drawImage(Plot, whole);
}

void ActualizeActPosition(const LineChoiceState& S, QImage& Image, const QImage& Work, double X, double Y,
                          bool ResetImage, uint32_t Color, int32_t Size) {
  if (!(S.MapXScale > 0) || !(S.MapYScale > 0)) return;
  // The image is replaced before a painter is opened on it. If Work has another size, for instance
  // after a resize, nothing is restored and the cross is added to the image as it stands.
  if (ResetImage && Work.size() == Image.size()) Image = Work.copy();
  QPainter c(&Image);
  c.setPen(QPen(ColorValueToQColor(Color)));
  const int px = MapColumn(S, X), py = MapRow(S, Y);
  c.drawLine(px - Size, py - Size, px + Size, py + Size);
  c.drawLine(px - Size, py + Size, px + Size, py - Size);
}

void DrawLineMapCurrentPicks(const LineChoiceState& S, QImage& Image, QImage& Work, uint32_t Color, int32_t Width) {
  {
    // The painter lives in its own block so that it has finished before Image is copied below.
    QPainter c(&Image);
    QPen pen(ColorValueToQColor(Color));
    pen.setWidth(Width);
    const bool layer = S.LineMapMode == 1 && GlobalSettings.PickUseLayerShowColors && GlobalSettings.PickUseCode;
    const int32_t count = std::min<int32_t>(Picks.PickCount, int32_t(Picks.PickList.Picks.size()));
    for (int32_t i = 1; i <= count; ++i) {
      const TPickRecord& p = Picks.PickList.Pick(i);
      pen.setColor(layer ? ColorValueToQColor(LineMapLayerColor(p.Code)) : ColorValueToQColor(Color));
      c.setPen(pen);
      const int px = MapColumn(S, p.ReceiverX), py = MapRow(S, p.ReceiverY);
      c.drawLine(px - 2, py - 2, px + 2, py + 2);
      c.drawLine(px - 2, py + 2, px + 2, py - 2);
    }
  }
  // The picks become part of the stored picture, so a later ActualizeActPosition with ResetImage
  // removes the old cross but keeps them.
  Work = Image.copy();
}

void MapCoordinateTexts(const LineChoiceState& S, int32_t Px, int32_t Py, std::string& Xc, std::string& Yc) {
  double x = 0, y = 0;
  MapPixelToCoordinates(S, Px, Py, x, y);
  auto text = [](double v) {
    // Larger values get fewer decimals: 1234.5 is shown with two, 50 with three and 5 with five.
    // The limits themselves fall to the finer format, so 1000 has three decimals and 10 has five;
    // the sign plays no part.
    if (std::fabs(v) > 1000) return FormatFixed(v, 10, 2);
    if (std::fabs(v) > 10) return FormatFixed(v, 7, 3);
    return FormatFixed(v, 7, 5);
  };
  Xc = "xc: " + text(x);
  Yc = "yc: " + text(y);
}
