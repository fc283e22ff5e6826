/*
 * Maps sheet positions in centimetres to preview pixels and back, and paints the sheet, the
 * printed block and the header boxes into an image on that basis. DrawPreviewPage derives the
 * scale from the image size and returns it; the mapping functions and the hit test take it back as
 * an argument, so they match the drawing only while the print settings stay the same.
 * RecordPreviewPage runs a print against a recording device, which yields a page picture that
 * DrawPreviewPage can stretch over the sheet.
 */
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "output/PrintPreviewPage.h"
#include "display/ColorValue.h"
#include "display/PictureReader.h"
#include "output/HeaderBoxes.h"
#include "platform/Numbers.h"
#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "state/HeaderBoxState.h"
#include "state/PrintSettings.h"

namespace {

int Round(double v) { return int(std::lrint(v)); }

// QRect counts its second corner as inside, so corners at x 10 and 50 give a width of 41. A
// negative Width or Height gives an inverted rectangle, hence the callers' normalized().
QRect MappedBox(const THeaderBox& b, double s) {
  return QRect(PreviewPointOfCm(b.X, b.Y, s), PreviewPointOfCm(b.X + b.Width, b.Y + b.Height, s));
}

}  // namespace

// Pixel 0 is the edge of the printable area, so the printer offset is taken off: 2 cm at 100
// pixels per cm, offset 50 and scale 0.5 gives 100 - 25 = 75. The offset is rounded on its own so
// that CmOfPreviewPoint can add back the same whole number.
QPoint PreviewPointOfCm(double X, double Y, double Scale) {
  const PrintSettingsState& p = PrintSettings;
  return QPoint(Round(X * p.PrinterPixelsPerCmX * Scale) - Round(Scale * p.PrinterOffsetX),
                Round(Y * p.PrinterPixelsPerCmY * Scale) - Round(Scale * p.PrinterOffsetY));
}

QPointF CmOfPreviewPoint(QPoint P, double Scale) {
  const PrintSettingsState& p = PrintSettings;
  // Guards the divisions below; written as !(x > 0) it also catches NaN. The result is then (0,
  // 0), which looks like a real position.
  if (!(Scale > 0) || !(p.PrinterPixelsPerCmX > 0) || !(p.PrinterPixelsPerCmY > 0)) return {};
  return QPointF((P.x() + Round(p.PrinterOffsetX * Scale)) / (p.PrinterPixelsPerCmX * Scale),
                 (P.y() + Round(p.PrinterOffsetY * Scale)) / (p.PrinterPixelsPerCmY * Scale));
}

std::string PageCoordinateText(const char* Axis, double Cm) {
  // The limits are exclusive: 10 still gets 5 decimals, 10.5 gets 3 and 1000.5 gets 1.
  const int decimals = std::fabs(Cm) > 1000 ? 1 : std::fabs(Cm) > 10 ? 3 : 5;
  return std::string(Axis) + ": " + FormatFixed(Cm, 0, decimals);
}

int HeaderBoxAtPreviewPoint(QPoint P, double Scale) {
  const THeaderBoxSet& set = HeaderBoxes.ActualHeaderBoxes;
  int best = 0;
  long nearest = LONG_MAX;
  for (int b = 1; b <= std::clamp(set.Count, 0, kMaxHeaderBoxes); ++b) {
    const QRect r = MappedBox(set.Boxes[size_t(b - 1)], Scale).normalized();
    // left + width lies one pixel beyond QRect's own right edge, so a click just outside the frame
    // still counts.
    if (P.x() < r.left() || P.x() > r.left() + r.width() || P.y() < r.top() || P.y() > r.top() + r.height()) continue;
    const QPoint corner = PreviewPointOfCm(set.Boxes[size_t(b - 1)].X, set.Boxes[size_t(b - 1)].Y, Scale);
    const long d = std::labs(long(P.x() - corner.x())) + std::labs(long(P.y() - corner.y()));
    // Distance is the sum of the x and y steps to the box's stored corner. With equal distances
    // the lower box number wins.
    if (d < nearest) {
      nearest = d;
      best = b;
    }
  }
  return best;
}

QImage RecordPreviewPage(const std::function<bool(PrintDevice&)>& Print, int Dpi) {
  // Print may change the global settings while it runs, so a copy is put back afterwards; p refers
  // to the live ones.
  const PrintSettingsState kept = PrintSettings;
  const PrintSettingsState& p = PrintSettings;
  if (!Print || p.PrinterDotsPerInchX <= 0 || Dpi <= 0) return {};
  // A 600 dpi printer recorded at 150 gives k = 0.25, so a width of 4960 dots becomes 1240.
  const double k = double(Dpi) / p.PrinterDotsPerInchX;
  const auto scaled = [k](int v) { return Round(v * k); };
  TPrinterCaps caps;
  caps.DotsPerInchX = caps.DotsPerInchY = Dpi;
  caps.HorzRes = scaled(p.PrinterHorzRes);
  caps.VertRes = scaled(p.PrinterVertRes);
  caps.PhysicalWidth = scaled(p.PrinterPhysicalWidth);
  caps.PhysicalHeight = scaled(p.PrinterPhysicalHeight);
  caps.OffsetX = scaled(p.PrinterOffsetX);
  caps.OffsetY = scaled(p.PrinterOffsetY);
  // The metrics are those of the printed orientation; the device turns them itself.
  if (p.PrintLandscapeMode) {
    std::swap(caps.HorzRes, caps.VertRes);
    std::swap(caps.PhysicalWidth, caps.PhysicalHeight);
    std::swap(caps.OffsetX, caps.OffsetY);
  }
  RecordingPrintDevice device(caps);
  const bool printed = Print(device);
  PrintSettings = kept;
  // Only the first page is kept, and a print that succeeds without producing a page also gives a
  // null image.
  return printed && !device.Pages().empty() ? device.Pages().front() : QImage();
}

// Paints from back to front: sheet, picture, block outline, then the boxes in number order, so a
// higher box covers a lower one.
TPreviewPage DrawPreviewPage(QImage& Image, const QImage& Picture, int SelectedBox, bool PictureIsPage) {
  const PrintSettingsState& p = PrintSettings;
  TPreviewPage page;
  if (p.PrinterPhysicalWidth <= 0 || p.PrinterPhysicalHeight <= 0 || Image.isNull()) return page;
  QPainter canvas(&Image);
  canvas.fillRect(Image.rect(), QColor(192, 192, 192));
  // The smaller ratio makes the whole paper fit: an image of 400 x 600 for a paper of 4000 x 5000
  // gives min(0.1, 0.12) = 0.1.
  const double s = std::min(double(Image.width()) / p.PrinterPhysicalWidth,
                            double(Image.height()) / p.PrinterPhysicalHeight);
  // Frame widths shrink half as much as the sheet but never grow: at s = 0.1 a PenWidth of 10
  // becomes trunc(2) + 1 = 3.
  const double f = std::min(2 * s, 1.0);
  page.Scale = s;
  page.Sheet = QRect(0, 0, Round(p.PrinterHorzRes * s), Round(p.PrinterVertRes * s));
  canvas.fillRect(page.Sheet, Qt::white);
  const QPoint corner = PreviewPointOfCm(p.PrintLeftBorder, p.PrintUpperBorder, s);
  page.PrintArea = QRect(corner, QSize(Round(p.TotalPrintSizeX * p.PrinterPixelsPerCmX * s),
                                       Round(p.TotalPrintSizeY * p.PrinterPixelsPerCmY * s)));
  // The picture shows the whole print, so it is left out when the print is spread over several
  // pages.
  if (!Picture.isNull() && p.PrintPageCount == 1) canvas.drawImage(PictureIsPage ? page.Sheet : page.PrintArea, Picture);
  canvas.setPen(QPen(Qt::black, 1));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(page.PrintArea);

  const THeaderBoxSet& set = HeaderBoxes.ActualHeaderBoxes;
  const double dpi = p.PrinterDotsPerInchY > 0 ? p.PrinterDotsPerInchY : 96;
  for (int b = 1; b <= std::clamp(set.Count, 0, kMaxHeaderBoxes); ++b) {
    const THeaderBox& box = set.Boxes[size_t(b - 1)];
    const QPoint lt = PreviewPointOfCm(box.X, box.Y, s);
    const QPoint ru = PreviewPointOfCm(box.X + box.Width, box.Y + box.Height, s);
    const int inset = int(std::trunc(box.PenWidth * f)) + 1;
    // Selection changes only the pen; inset still follows the box's own PenWidth, so the picture
    // inside does not move when a box is selected.
    QPen pen(ColorValueToQColor(box.FrameColor), b == SelectedBox ? 3 : inset);
    pen.setStyle(box.PenWidth > 0 ? Qt::SolidLine : Qt::DashLine);
    canvas.setPen(pen);
    canvas.setBrush(box.Transparent ? QBrush(Qt::NoBrush) : QBrush(ColorValueToQColor(box.FillColor)));
    const QRect r = QRect(lt, ru).normalized();
    // Corners on the same pixel column or row enclose no area, so a line stands for the box.
    if (ru.x() == lt.x() || ru.y() == lt.y())
      canvas.drawLine(lt, ru);
    else
      canvas.drawRect(r);
    const QRect inner = r.adjusted(inset, inset, -inset, -inset);
    if (box.Picture) {
      std::string error;
      // For a picture box the sixth line holds the file name. The file is read again on each
      // drawing, so an unreadable one brings its message each time.
      const QImage logo = ReadPictureFile(box.Lines[5].Text, error);
      if (logo.isNull()) {
        ShowErrorOk("picture could not be loaded - please check format");
        page.PictureFailed = true;
      } else if (inner.width() > 0 && inner.height() > 0) {
        canvas.drawImage(inner, logo);
      }
    }
    canvas.setBrush(Qt::NoBrush);
    for (int i = 0; i < kHeaderBoxLines; ++i) {
      const THeaderBoxLine& l = box.Lines[size_t(i)];
      if (l.Text.empty() || (i == 5 && box.Picture)) continue;
      // The line covers the same share of the sheet as on paper.
      THeaderBoxLine measured = l;
      const TProgramFont& font = HeaderBoxes.HeaderBoxFonts[size_t(b - 1)][size_t(i)];
      // measured is a copy, so the stored line keeps its size. Qt reports -1 for a font sized in
      // pixels, and then the line's own FontSize stays.
      if (font.Font.pointSize() > 0) measured.FontSize = font.Font.pointSize();
      const QFont previewFont = HeaderLineFont(measured, dpi * s);
      canvas.setFont(previewFont);
      canvas.setPen(ColorValueToQColor(l.FontColor));
      canvas.save();
      canvas.translate(PreviewPointOfCm(box.X + l.X, box.Y + l.Y, s));
      // Qt turns clockwise for positive angles, so Angle counts counterclockwise. Each line turns
      // about its own start point, and save and restore keep the turn from reaching the next line.
      if (box.Angle >= 1) canvas.rotate(-box.Angle);
      // drawText places the baseline, so the ascent moves the text down until its top sits at the
      // line's position.
      canvas.drawText(QPointF(0, QFontMetricsF(previewFont).ascent()), QString::fromStdString(l.Text));
      canvas.restore();
    }
  }
  canvas.setPen(QPen(Qt::black, 1));
  canvas.setBrush(Qt::white);
  return page;
}
