/*
 * Draws three kinds of overlay into an existing image: a curve of sampled values, crosses at the
 * travel times expected from the shot and receiver positions, and the line of a profile. The curve
 * is scaled here from the image size and the top margin, while the other two place their points
 * through the geometry of a plot slot and drop those outside the data area. Margins, colours,
 * fonts and the medium velocity come from shared program state. The profile line also sets the
 * shared header file name and reads that header before it takes its end points.
 */
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "display/CurveOverlays.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "core/UnitFactors.h"
#include "display/ColorValue.h"
#include "display/VelocityOverlays.h"
#include "platform/Numbers.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/TraceBuffers.h"

namespace {

// QPainter cannot draw on indexed images, so other formats are converted. This replaces the
// caller's image and therefore has to happen before a painter is opened on it.
void PrepareCurveImage(QImage& image) {
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
      image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_RGB32);
}

// The pen of a program font: its colour, 2 pixels wide when the font is bold and nothing else.
QPen ProgramFontPen(const TProgramFont& font) {
  const bool boldOnly = font.Font.bold() && !font.Font.italic() && !font.Font.underline() && !font.Font.strikeOut();
  return QPen(ColorValueToQColor(font.Color), boldOnly ? 2 : 1);
}

// The brush only matters for closed shapes: they are left open or filled with the background
// colour.
void PrepareSymbolPainter(QPainter& p) {
  p.setPen(ProgramFontPen(ProgramFonts.SymbolFont));
  p.setFont(ProgramFonts.SymbolFont.Font);
  p.setBrush(PickUi.PickCodeTransparent ? QBrush(Qt::NoBrush)
                                        : QBrush(ColorValueToQColor(Plot.BackgroundColor)));
}

// A slot number outside 1..kLineSlots is taken as the nearest valid one, so the array is never
// read out of bounds.
bool SlotHasScale(int Slot) {
  const PlotSlotView& v = Slots.View[size_t(std::clamp(Slot, 1, kLineSlots))];
  return v.XUnitsPerPixel > 0 && v.YUnitsPerPixel > 0;
}

// The limits themselves count as inside. Only the left, right and top have margins; at the bottom
// the rows run to the image height.
bool InsideDataColumnsAndRows(const QImage& image, int32_t col, int32_t row) {
  return col >= Slots.PlotMarginLeft && col <= image.width() - Slots.PlotMarginRight && row >= Slots.PlotMarginTop &&
         row <= image.height();
}

}  // namespace

// Values[1] belongs to StartValue and element 0 is not drawn. MaxAbs is written with AutoScale and
// read without it, so a caller can pass one curve's maximum on to draw another at the same scale.
void PlotCurveInImage(const std::vector<float>& Values, QImage& Image, int32_t Count, float StartValue,
                      float ViewStart, float ViewEnd, float Increment, bool AlongWidth, bool OneSided,
                      bool AutoScale, float& MaxAbs, const std::string& Caption, bool Fill) {
  if (Image.isNull() || !(ViewEnd > ViewStart) || !(Increment > 0)) return;
  Count = std::clamp(Count, 0, int32_t(Values.size()) - 1);
  const auto value = [&](int32_t k) { return Values[size_t(k)]; };
  if (AutoScale) {
    MaxAbs = 0;
    for (int32_t k = 1; k <= Count; ++k) MaxAbs = std::max(MaxAbs, std::fabs(value(k)));
    // Halving the maximum doubles the scale, as a one-sided curve has the full width for its peak.
    // In an image 210 high with a peak of 50, two-sided gives 2 pixels per unit from the middle
    // and one-sided 4 from the edge; either way the peak ends 5 pixels from the border.
    if (OneSided) MaxAbs *= 0.5f;
  }
  const auto index = [&](float at) {
    // With StartValue 0 and Increment 2, position 10 is element 6. The limits keep the conversion
    // to an integer defined for extreme views.
    return int64_t(std::clamp(RoundHalfEven((double(at) - StartValue) / Increment), -1e9, 1e9)) + 1;
  };
  const int64_t i0 = index(ViewStart), i1 = index(ViewEnd);
  if (i0 >= i1) return;
  const int64_t n = i1 - i0 + 1;
  PrepareCurveImage(Image);
  const int w = Image.width(), h = Image.height(), top = Slots.PlotMarginTop;
  const double across = AlongWidth ? h - 10 : w - 10;
  // A curve of zeros gets scale 0 and is drawn flat instead of dividing by zero.
  const double sa = MaxAbs > 0 ? across / (2.0 * MaxAbs) : 0.0;
  // With a width of 500, a margin of 20 and 240 points, each takes 2 pixels: the first lies at 22
  // and the last at 500.
  const double sp = double(AlongWidth ? w - top : h - top) / double(n);

  QPainter p(&Image);
  p.setFont(ProgramFonts.TextFont.Font);
  const QColor fillColor = ColorValueToQColor(Plot.WiggleFillColor);
  if (Fill) p.fillRect(Image.rect(), Qt::cyan);
  p.setPen(QPen(Fill ? fillColor : QColor(Qt::red), 1));
  p.setBrush(Qt::cyan);
  if (top > 0) {
    const QString caption = QString::fromStdString(Utf8Left(Caption, 20));
    const QFontMetrics m(p.font());
    const int x = AlongWidth ? top / 2 : 5, y = AlongWidth ? 5 : top / 2;
    p.drawText(x, y + m.ascent(), caption);
  }
  std::vector<QPoint> line;
  // The limit only keeps a huge view from reserving its memory at once; the line can still grow
  // beyond it.
  line.reserve(size_t(std::min<int64_t>(n, 1 << 20)));
  const int centre = AlongWidth ? h / 2 : w / 2;
  for (int64_t pt = 1; pt <= n; ++pt) {
    const int64_t k = i0 + pt - 1;
    const int pos = int(std::clamp(RoundHalfEven(double(pt) * sp), -1e9, 1e9)) + top;
    int amp = centre;
    // Positions before the first value or after the last keep the centre, so the line spans the
    // whole view even where there is no data.
    if (k >= 1 && k <= Count) {
      const int a = int(std::clamp(RoundHalfEven(double(value(int32_t(k))) * sa), -1e9, 1e9));
      // Image rows grow downwards, so the amplitude is subtracted to make positive values point
      // up.
      if (AlongWidth) amp = OneSided ? h - a - 5 : h / 2 - a;
      else amp = OneSided ? a + 5 : w / 2 + a;
    }
    line.push_back(AlongWidth ? QPoint(pos, amp) : QPoint(amp, pos));
  }
  if (line.size() > 1) p.drawPolyline(line.data(), int(line.size()));
}

// Each cross lies at the time a direct wave would take from shot to receiver at the medium
// velocity, so crosses away from the first arrivals point to wrong coordinates or velocity.
void DrawGeometryCheckMarks(const std::string& FileName, QImage& Image, int Slot) {
  if (Image.isNull() || !SlotHasScale(Slot) || FileName.empty() || !(Plot.MediumVelocity > 0)) return;
  RecordFile f;
  int32_t size = 0;
  TraceRecordSize(size);
  if (!f.Open(FileName, size, RecordFileMode::Read)) return;
  PrepareCurveImage(Image);
  QPainter p(&Image);
  PrepareSymbolPainter(p);
  const int m = QFontMetrics(p.font()).height() / 6;
  const int e = p.pen().width() == 1 ? 1 : 0;
  float vf = 1, tf = 1;
  std::string caption;
  DimensionFactors(vf, tf, caption, true);
  const double v = double(Plot.MediumVelocity) * vf;
  const TOverlayGeometry g = SlotOverlayGeometry(Slot, Image.width(), Image.height());
  // Records the file lacks draw nothing rather than repeat the last header.
  const int64_t inFile = std::min<int64_t>(Profile.NumberOfTraces, LargeFileSize(f));
  ScanTraceHeaders(f, inFile, Profile.NumberOfSamples, [&](int64_t i) {
    const TTraceHeaderRecord& h = CurrentTraceHeader;
    const double x = Profile.ProfileStart + double(i) * Profile.TraceIncrement;
    // Coordinate differences of 3 and 4 are a distance of 5, which at a velocity of 0.1 takes a
    // time of 50.
    const double t = std::hypot(h.ShotX - h.ReceiverX, h.ShotY - h.ReceiverY) / v;
    int32_t col = 0, row = 0;
    ProfilePointToPixel(g, x, t, col, row);
    // Leaves only this trace out; the scan goes on with the next.
    if (!InsideDataColumnsAndRows(Image, col, row)) return;
    // The strokes end one pixel short of their end point, as line drawing does.
    const int end = m + e - 1;
    // With m = 3 and a pen 1 wide, the stroke runs from col - 3 to col + 3; with a pen 2 wide it
    // stops at col + 2, since the thicker pen covers more by itself.
    p.drawLine(col - m, row - m, col + end, row + end);
    p.drawLine(col - m, row + m, col + end, row - end);
  });
}

void DrawProfileLineInImage(const std::string& FileName, QImage& Image, int Slot, int Mode) {
  if (Image.isNull() || !SlotHasScale(Slot) || FileName.empty() || !(Plot.MediumVelocity > 0)) return;
  const PlotSlotView& v = Slots.View[size_t(std::clamp(Slot, 1, kLineSlots))];
  const double originX = v.PlotOriginX, endX = v.PlotEndX;
  // ReadParameterFile is given no name, so the shared one must be set first. It keeps this value
  // after the return.
  Files.HeaderFileName = HeaderFileNameFromDataName(FileName);
  // The header as stored: the track is its own start and end point.
  ReadParameterFile(0, 3, 0);
  // Cases that set no points leave both at the same place, and the comparison of the two pixels
  // below then ends without a line.
  QPointF points[2] = {{0, 0}, {0, 0}};
  if (Mode == 4) {
    points[0] = {Profile.StartX, Profile.StartY};
    points[1] = {Profile.EndX, Profile.EndY};
  } else if (Mode == 0 && Profile.ProfileDataType == 4) {
    // A level line at the start elevation across the whole distance range of the slot.
    points[0] = {originX, Profile.StartZ};
    points[1] = {endX, Profile.StartZ};
  }
  PrepareCurveImage(Image);
  const TOverlayGeometry g = SlotOverlayGeometry(Slot, Image.width(), Image.height());
  std::vector<QPoint> used;
  for (const QPointF& pt : points) {
    int32_t col = 0, row = 0;
    ProfilePointToPixel(g, pt.x(), pt.y(), col, row);
    // The line is not cut at the border: with one end outside, fewer than two points remain and
    // nothing is drawn.
    if (InsideDataColumnsAndRows(Image, col, row)) used.emplace_back(col, row);
  }
  // Two ordinary profiles give one point twice: no line.
  if (used.size() < 2 || used[0] == used[1]) return;
  QPainter p(&Image);
  PrepareSymbolPainter(p);
  p.drawPolyline(used.data(), int(used.size()));
}
