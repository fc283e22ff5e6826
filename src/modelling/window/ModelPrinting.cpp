#include "modelling/window/ModelPrinting.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/UnitFactors.h"
#include "display/ColorIndex.h"
#include "modelling/window/ModelDrawing.h"
#include "output/HeaderBoxes.h"
#include "output/PrintLayout.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/LayerModel.h"
#include "state/ModellingWindowState.h"
#include "state/PrintSettings.h"
#include "state/ProgramFontState.h"

namespace {

int Px(double v) { return int(std::nearbyint(v)); }

}  // namespace

bool PrintModel(PrintDevice& device, TModelPrintResult* result) {
  PrintSettingsState& s = PrintSettings;
  ModellingWindowState& w = ModellingWindow;
  const TLayerModel* model = LayerModels.CurrentModel.get();
  const bool altitude = model && model->AltitudeAxis;
  const int c = w.ShowColorBars ? 3 : 0;
  const bool colorBar = w.showadditionalrasterfile && w.ShowColorBars;
  float unitsPerMeter = 1;
  DistanceUnitsPerMeter(unitsPerMeter);
  if (!(unitsPerMeter > 0)) unitsPerMeter = 1;
  // The scales use the range shown when the print starts.
  if (s.PrintXScaleMode)
    s.PrintXAxisLength = (w.ModelPlotXMax - w.ModelPlotXMin) / s.PrintXScaleRelation * (100 / unitsPerMeter);
  if (s.PrintYScaleMode)
    s.PrintYAxisLength = (w.ModelPlotZMax - w.ModelPlotZMin) / s.PrintYScaleRelation * (100 / unitsPerMeter);

  const bool previousOrientation = device.Landscape();
  device.SetLandscape(s.PrintLandscapeMode);
  bool failed = !device.BeginDoc() || !device.Canvas();
  if (!failed) ReadPrinterCaps(device.Caps(), failed);
  if (failed) {
    if (device.Printing()) device.EndDoc();
    device.SetLandscape(previousOrientation);
    ShowErrorAbort("error in printer device");
    return false;
  }
  QPainter& canvas = *device.Canvas();
  const float textH = float(QFontMetrics(ProgramFonts.TextFont.Font, canvas.device()).height());
  const float numberD = float(QFontMetrics(ProgramFonts.NumberFont.Font, canvas.device()).height());
  const float barCm = float(c) * 0.6f + 0.25f;
  if (colorBar) s.PrintXAxisLength += barCm;
  const bool panel = w.calctraveltimes || w.datatraveltimes;
  const TCalcPrintLayout layout = CalcPrintLayout(textH, numberD, altitude, panel, false, failed);
  if (colorBar) s.PrintXAxisLength -= barCm;
  if (failed) {
    if (device.Printing()) device.EndDoc();
    return false;
  }

  const float ppx = s.PrinterPixelsPerCmX, ppy = s.PrinterPixelsPerCmY;
  const int left = std::max(Px((s.PrintLeftBorder + layout.LeftLabelCm) * ppx) - s.PrinterOffsetX, 0);
  const int top = std::max(Px((s.PrintUpperBorder + layout.TopLabelCm) * ppy) - s.PrinterOffsetY, 0);
  const int width = Px(s.PrintXAxisLength * ppx), height = Px(s.PrintYAxisLength * ppy);
  w.ModelPlotWidth = width;
  w.ModelPlotHeight = height;
  w.PlotMarginTop = w.AltitudeAxisMargin = w.PlotMarginLeft = w.PlotMarginBottom = 0;
  if (Plot.PlotShowAxis) {
    w.PlotMarginTop = Px(ppy * layout.TopLabelCm);
    w.PlotMarginLeft = Px(ppx * layout.LeftLabelCm);
    if (altitude) w.AltitudeAxisMargin = w.PlotMarginLeft;
  }
  w.ModelPlotXMin = w.ModelXMin;
  w.ModelPlotXMax = w.ModelXMax;
  w.ModelPlotZMin = w.ModelZMin;
  w.ModelPlotZMax = w.ModelZMax;
  if (width > 0 && height > 0) {
    w.PlotUnitsPerPixelX = (w.ModelXMax - w.ModelXMin) / float(width);
    w.PlotUnitsPerPixelZ = (w.ModelZMax - w.ModelZMin) / float(height);
  }

  if (width > 0 && height > 0) {
    // The model is drawn with the page position as its margins, into an
    // image of the printer's resolution, and goes onto the page whole.
    const int rightMargin = w.AltitudeAxisMargin;
    const int keptLeft = w.PlotMarginLeft, keptTop = w.PlotMarginTop;
    w.PlotMarginLeft = left;
    w.PlotMarginTop = top;
    QImage image(left + width + rightMargin + 1, top + height + 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(Px(ppx * 100));
    image.setDotsPerMeterY(Px(ppy * 100));
    image.fill(Qt::white);
    DrawModel(image, width, height, top, rightMargin, left);
    w.PlotMarginLeft = keptLeft;
    w.PlotMarginTop = keptTop;
    canvas.drawImage(0, 0, image);
  }
  if (result) result->Plot = QRect(left, top, width, height);

  if (colorBar) {
    const QRect bar(left + width + Px(0.25 * ppx), top + height / 10, int(float(c) * 0.6f * ppx) - 2,
                    height - height / 5);
    canvas.setFont(ProgramFonts.NumberFont.Font);
    DrawColorBar(canvas, Qt::white, bar.left(), bar.top(), bar.width(), bar.height(), "AMPLITUDE");
    if (result) result->ColorBar = bar;
  }

  const int pageTop = layout.TopPx, totalHeight = layout.HeightPx;
  if (s.PrintWithGeneralComment) {
    canvas.setFont(ProgramFonts.TextFont.Font);
    const QFontMetrics fm(ProgramFonts.TextFont.Font, canvas.device());
    const float gap = ppy > 0 ? 2 * float(fm.height()) / ppy : 1;
    canvas.setPen(Qt::black);
    canvas.drawText(layout.LeftPx, pageTop + totalHeight + Px(gap * ppy) + fm.ascent(),
                    QString::fromStdString(s.GeneralComment));
  }
  if (s.PrintWithFrame) {
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(Qt::black);
    canvas.drawRect(layout.LeftPx, pageTop, layout.WidthPx, totalHeight);
  }
  if (s.PrintWithHeaderBoxes) PrintCommentBoxes(canvas);
  device.EndDoc();
  return true;
}
