/*
 * Prints the line map as one document at the size the print settings ask for. The device is
 * started first, because font heights and pixel densities come from it; from these the room for
 * axis labels, comment and frame is added up in centimetres, checked against the printable area
 * and placed on the page. The map is then drawn by the same routine and state the screen uses, so
 * margins and plot size are swapped for printer values and put back afterwards. Each way out after
 * the landscape setting was changed also restores it.
 */
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "output/LineMapPrint.h"
#include "core/UnitFactors.h"
#include "geometry/LineMap.h"
#include "output/HeaderBoxes.h"
#include "output/PrintLayout.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {

int truncated(double v) { return int(std::trunc(v)); }

// Puts the screen margins back whatever way the print ends: those the map on
// the screen was drawn with, which its clicks are read with.
struct ScreenMargins {
  LineChoiceState& S;
  // Copied when the object is built, which must happen before the print sets its own margins. S
  // has to stay the first member, as these initializers read it.
  const int32_t top = S.MapMarginTop, right = S.MapMarginRight, left = S.MapMarginLeft, bottom = S.MapMarginBottom;
  ~ScreenMargins() {
    S.MapMarginTop = top;
    S.MapMarginRight = right;
    S.MapMarginLeft = left;
    S.MapMarginBottom = bottom;
    // Not saved but worked out again from the image size, which the print does not change.
    S.MapPlotWidth = S.MapImageWidth - S.MapMarginLeft - S.MapMarginRight;
    S.MapPlotHeight = S.MapImageHeight - S.MapMarginTop - S.MapMarginBottom;
  }
};

}  // namespace

bool LineMapHasSomethingToPrint(const LineChoiceState& S) {
  if (S.BackgroundBitmap || S.ShowXYData || S.MapPickCount > 0) return true;
  // A negative count is raised to 0 before the conversion, as it would otherwise turn into a huge
  // unsigned number.
  const size_t listed = std::min(S.Lines.size(), size_t(std::max(S.ListedLineCount, 0)));
  for (size_t k = 0; k < listed; ++k)
    if (S.Lines[k].Code != 0) return true;
  return false;
}

bool PrintLineMapOn(LineChoiceState& S, PrintDevice& Device, const std::string& GeneralComment) {
  PrintSettingsState& p = PrintSettings;
  float u = 1;
  DistanceUnitsPerMeter(u);
  // A fixed scale sets the axis length in centimetres: 200 m at a relation of 1000 give 200 / 1000
  // * 100 = 20 cm. Dividing by u brings other distance units back to metres. The result replaces
  // the length in the print settings.
  if (p.PrintXScaleMode && p.PrintXScaleRelation != 0)
    p.PrintXAxisLength = float((S.MapXMax - S.MapXMin) / p.PrintXScaleRelation * 100 / u);
  if (p.PrintYScaleMode && p.PrintYScaleRelation != 0)
    p.PrintYAxisLength = float((S.MapYMax - S.MapYMin) / p.PrintYScaleRelation * 100 / u);

  const bool landscape = Device.Landscape();
  Device.SetLandscape(p.PrintLandscapeMode);
  Device.SetDocumentName(kLineMapPrintName);
  // The order counts: the canvas is asked for only once the document has begun, and the
  // capabilities are read only when both succeeded.
  bool failed = !Device.BeginDoc() || !Device.Canvas();
  if (!failed) ReadPrinterCaps(Device.Caps(), failed);
  if (failed) {
    if (Device.Printing()) Device.AbortDoc();
    Device.SetLandscape(landscape);
    ShowErrorAbort(PrinterDeviceErrorText(Device));
    return false;
  }
  // From here on every return puts the screen margins back, the one for a print that is too big
  // included.
  ScreenMargins restore{S};
  QPainter& c = *Device.Canvas();
  const float ppcx = p.PrinterPixelsPerCmX, ppcy = p.PrinterPixelsPerCmY;
  c.setFont(ProgramFonts.TextFont.Font);
  // Measured against the printer, since the same font has a different pixel height on the screen.
  const float H = float(QFontMetrics(c.font(), c.device()).height());
  c.setFont(ProgramFonts.NumberFont.Font);
  const float D = float(QFontMetrics(c.font(), c.device()).height());

  // Room in centimetres for labels and numbers. With H = 50, D = 40 and 100 pixels per cm, L is 1
  // + 1.2 = 2.2 and B is 1 + 0.8 = 1.8.
  float L = 2 * H / ppcx + 3 * D / ppcx, R = 0, B = 2 * H / ppcy + 2 * D / ppcy, T = 0;
  // Wide coordinates need more room for the numbers than that; the numbers
  // centred on the ticks at the right end and the top reach past the plot.
  if (ppcx > 0 && ppcy > 0) {
    const int32_t width = int32_t(std::nearbyint(p.PrintXAxisLength * ppcx));
    const int32_t height = int32_t(std::nearbyint(p.PrintYAxisLength * ppcy));
    // The margin is rounded up to whole pixels for the call, and max lets the result only widen
    // it.
    B = std::max(B, float(MapHorizontalAxisMargin(int32_t(std::ceil(B * ppcy)), c.device())) / ppcy);
    L = std::max(L, float(MapVerticalAxisMargin(S, int32_t(std::ceil(L * ppcx)), height, c.device())) / ppcx);
    const TMapNumberReach reach = MapAxisNumberReach(S, width, height, c.device());
    R = float(reach.Across) / ppcx;
    T = float(reach.Up) / ppcy;
  }
  float Wc = p.PrintXAxisLength + L + R, Hc = p.PrintYAxisLength + B + T, C = 0;
  if (p.PrintWithComment) {
    C = 3.2f * H / ppcy;
    // Written as a negation so that NaN, from 0 / 0 without a resolution, also ends at 1.
    if (!(C > 0)) C = 1;
    if (!Profile.CommentText[2].empty()) C = ppcy > 0 ? float(std::nearbyint(1.5 * C)) : 2 * C;
  }
  Hc += C;
  if (p.PrintWithFrame) {
    // The frame's line keeps off the top number as it does off the others.
    if (T > 0) {
      T += 0.1f;
      Hc += 0.1f;
    }
    Hc += 0.2f;
    L += 0.1f;
    R += 0.1f;
    Wc += 0.4f;
    B += 0.1f;
  }
  // Height is tested first, so a map too big both ways reports the y-direction.
  const char* tooBig = Hc > p.PrintableHeightCm   ? "print size in y-direction too big - abort"
                       : Wc > p.PrintableWidthCm ? "print size in x-direction too big - abort"
                                                 : nullptr;
  if (tooBig) {
    Device.AbortDoc();
    Device.SetLandscape(landscape);
    ShowErrorAbort(tooBig);
    return false;
  }
  if (p.PrintAutoCenter) {
    // Half of the free paper goes on each side: 2100 pixels of paper and a 10 cm block at 100
    // pixels per cm leave 1100 pixels, so the border is 5.5 cm.
    p.PrintLeftBorder = (p.PrinterPhysicalWidth - truncated(Wc * ppcx)) / ppcx * 0.5f;
    p.PrintUpperBorder = (p.PrinterPhysicalHeight - truncated(Hc * ppcy)) / ppcy * 0.5f;
  }
  // Borders count from the paper's edge, but the painter's origin is the printable area, hence the
  // offset.
  int x0 = int(std::nearbyint(p.PrintLeftBorder * ppcx)) - p.PrinterOffsetX;
  int y0 = int(std::nearbyint(p.PrintUpperBorder * ppcy)) - p.PrinterOffsetY;
  if (x0 < 0) x0 = 0;
  if (p.PrintAutoCenter) {
    if (x0 < p.PrinterRightMargin - p.PrinterOffsetX || x0 < 0) x0 = 0;
    if (y0 < p.PrinterBottomMargin - p.PrinterOffsetY || y0 < 0) y0 = 0;
    // Worked back from the limited corner, so that the plot placed from these borders below stays
    // in line with the frame drawn at x0, y0.
    p.PrintLeftBorder = (p.PrinterOffsetX + x0) / ppcx;
    p.PrintUpperBorder = (p.PrinterOffsetY + y0) / ppcy;
  }
  const int left = std::max(0, int(std::nearbyint((p.PrintLeftBorder + L) * ppcx)) - p.PrinterOffsetX);
  const int top = std::max(0, int(std::nearbyint((p.PrintUpperBorder + T) * ppcy)) - p.PrinterOffsetY);
  const int width = int(std::nearbyint(p.PrintXAxisLength * ppcx));
  const int height = int(std::nearbyint(p.PrintYAxisLength * ppcy));
  // The margins are the axes' label room; the map is drawn with its plot's
  // corner at (margin, 0), moved to the plot's place on the page.
  S.MapMarginTop = 0;
  S.MapMarginLeft = int(std::nearbyint(L * ppcx));
  S.MapMarginRight = 0;
  S.MapMarginBottom = int(std::nearbyint(B * ppcy));
  S.MapPlotWidth = width;
  S.MapPlotHeight = height;
  if (S.BackgroundBitmap) {
    if (width > 0 && height > 0) {
      // Map units per printed pixel; an empty plot would divide by zero.
      S.MapXScale = (S.MapXMax - S.MapXMin) / width;
      S.MapYScale = (S.MapYMax - S.MapYMin) / height;
    }
    // Drawn before the map, so that the lines lie on top of it.
    ShowBackgroundBitmap(S, c, true, QRect(left, top, width, height));
  }
  c.save();
  c.translate(left - S.MapMarginLeft, top);
  DrawLineMap(S, S.MapHorizontalAxis, S.MapVerticalAxis, 0, S.MapMarginLeft, height, width, c);
  c.restore();
  if (p.PrintWithGeneralComment) {
    c.setFont(ProgramFonts.TextFont.Font);
    c.setPen(Qt::black);
    // Two text heights below the whole block, so it also clears the frame.
    const int y = y0 + int(std::nearbyint(Hc * ppcy)) + int(std::nearbyint(2 * H));
    c.drawText(x0, y, QString::fromStdString(GeneralComment));
  }
  if (p.PrintWithFrame) {
    // Without this a brush left set would fill the rectangle and cover the finished map.
    c.setBrush(Qt::NoBrush);
    c.setPen(Qt::black);
    c.drawRect(x0, y0, int(std::nearbyint(Wc * ppcx)), int(std::nearbyint(Hc * ppcy)));
  }
  // The boxes have their own positions on the page and do not move with the map.
  if (p.PrintWithHeaderBoxes) PrintCommentBoxes(c);
  const bool ended = Device.EndDoc();
  // Put back before the result is looked at, so a failed end of the document restores it too.
  Device.SetLandscape(landscape);
  if (!ended) ShowErrorAbort(PrinterDeviceErrorText(Device));
  return ended;
}
