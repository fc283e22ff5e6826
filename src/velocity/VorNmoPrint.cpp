// The printout of the CMP velocity window: the model image, the gather with
// its curves and the analysis raster with its picks side by side on one page
// at the axis lengths of the print settings.
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/PrintSettings.h"
#include "state/ProgramFontState.h"
#include "velocity/VorNmoForm.h"

namespace {

constexpr double kCmPerInch = 2.54;

// Height of a line of a font of PointSize in cm.
double LineHeightCm(double PointSize) { return (PointSize > 0 ? PointSize : 10) / 72.0 * kCmPerInch * 1.2; }

QRectF DataArea(const QImage& picture, const TNmoPlotMap& map) {
  return QRectF(map.Left, map.Top, picture.width() - map.Left, picture.height() - map.Top);
}

}  // namespace

void TVorNmoForm::print1Click() {
  Reset();
  setEnabled(false);
  const bool confirmed = CurrentCmpVelocityServices().ShowPrintSettings();
  setEnabled(true);
  if (!confirmed) return;
  PrintDevice& device = CurrentPrintDevice();
  const PrintSettingsState& ps = PrintSettings;
  const TPrinterCaps caps = device.Caps();
  if (caps.DotsPerInchX <= 0 || caps.DotsPerInchY <= 0 || caps.HorzRes <= 0 || caps.VertRes <= 0) {
    ShowErrorAbort("error in printer device");
    return;
  }
  const double ppcmX = caps.DotsPerInchX / kCmPerInch, ppcmY = caps.DotsPerInchY / kCmPerInch;
  const double printableW = caps.HorzRes / ppcmX, printableH = caps.VertRes / ppcmY;
  const double textH = LineHeightCm(ProgramFonts.TextFont.Font.pointSizeF()),
               numberH = LineHeightCm(ProgramFonts.NumberFont.Font.pointSizeF());
  double qx = 2 * textH + 3 * numberH, qy = 2 * textH + 2 * numberH;
  double r = Plot.PlotShowDepthAxis ? qx : 0;
  const double xlen = ps.PrintXAxisLength, ylen = ps.PrintYAxisLength;
  const double scale = std::clamp(double(GlobalSettings.CMPDisplayScale), 0.0, 1.0);
  const bool analysis = AnalysisImage->isVisible() && AnalysisMap.Valid;
  double width = scale * xlen + qx + xlen + qx + r + (analysis ? xlen + qx + r : 0);
  double comment = 0;
  if (ps.PrintWithComment) {
    comment = 3.2 * textH;
    if (!Profile.CommentText[2].empty()) comment = std::nearbyint(comment * 1.5);
  }
  double height = ylen + qy + comment;
  if (ps.PrintWithFrame) {
    height += 0.2;
    qx += 0.1;
    r += 0.1;
    width += 0.4;
    qy += 0.1;
  }
  // Too large a printout stops before a job is begun, so no page comes out.
  if (height > printableH) {
    ShowErrorAbort("print size in y-direction too big - abort");
    return;
  }
  if (width > printableW) {
    ShowErrorAbort("print size in x-direction too big - abort");
    return;
  }
  double left = ps.PrintLeftBorder, top = ps.PrintUpperBorder;
  if (ps.PrintAutoCenter) {
    left = (caps.PhysicalWidth / ppcmX - width) * 0.5;
    top = (caps.PhysicalHeight / ppcmY - height) * 0.5;
  }
  left = std::max(0.0, left - caps.OffsetX / ppcmX);
  top = std::max(0.0, top - caps.OffsetY / ppcmY);

  const bool landscape = device.Landscape();
  device.SetLandscape(ps.PrintLandscapeMode);
  device.SetTitle(ps.PrinterTitle);
  if (!device.BeginDoc() || !device.Canvas()) {
    ShowErrorAbort("error in printer device");
    device.SetLandscape(landscape);
    return;
  }
  QPainter& c = *device.Canvas();
  auto cm = [&](double x, double y, double w, double h) {
    return QRectF(x * ppcmX, y * ppcmY, w * ppcmX, h * ppcmY);
  };
  const double y0 = top + qy;
  const QRectF model = cm(left, y0, scale * xlen, ylen);
  const QRectF gather = cm(left + scale * xlen + qx, y0, xlen, ylen);
  DrawVelocityModelImage(c, model.toRect(), false);
  c.setPen(QPen(Qt::black, 1));
  c.drawRect(model);
  if (DataMap.Valid) c.drawImage(gather, DataImage1->Picture(), DataArea(DataImage1->Picture(), DataMap));
  c.drawRect(gather);
  c.drawText(QPointF(gather.left(), gather.top() - 0.2 * ppcmY), DataImage1Info->text());
  if (analysis) {
    const QRectF raster = cm(left + scale * xlen + qx + xlen + r + qx, y0, xlen, ylen);
    c.drawImage(raster, AnalysisImage->Picture(), DataArea(AnalysisImage->Picture(), AnalysisMap));
    c.drawRect(raster);
  }
  if (ps.PrintWithFrame) c.drawRect(cm(left, top, width, height));
  device.EndDoc();
  device.SetLandscape(landscape);
  Reset();
}
