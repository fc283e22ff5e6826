/*
 * Prints the model as one picture on a page device. PrintModel fixes the axis lengths, opens the
 * document, lets CalcPrintLayout place everything, and then overwrites the shared ModellingWindow
 * geometry with the printer's, because the drawing routines read their scale from there. Raster,
 * model, isolines and travel-time panel go into an image in that order, later ones covering
 * earlier ones; colour bar, comment, frame and header boxes are drawn straight onto the page. The
 * geometry is not put back here, so the caller has to reset its plot.
 */
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "modelling/window/ModelPrinting.h"
#include "core/UnitFactors.h"
#include "display/ColorIndex.h"
#include "modelling/window/ModelDrawing.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "output/HeaderBoxes.h"
#include "output/ProfilePrinting.h"
#include "platform/Paths.h"
#include "processing/Isolines.h"
#include "state/ProfileState.h"
#include "output/PrintLayout.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/LayerModel.h"
#include "state/ModellingWindowState.h"
#include "state/PrintSettings.h"
#include "state/ProgramFontState.h"

namespace {

// Rounds to the nearest whole pixel; in the default rounding mode halves go to the even number, so
// 2.5 gives 2 and 3.5 gives 4.
int Px(double v) { return int(std::nearbyint(v)); }

// Line slot 7's raster behind the printed model: one piece over the whole
// plot, or stripes when one piece would be too large. A stripe that fails or
// asks for stripes again ends the stripes; the closing stripe is still tried.
void PrintRasterBackground(QImage& image, const QRect& plot, bool fastPrint) {
  const ModellingWindowState& w = ModellingWindow;
  const std::string file = Files.DataFileNames[7];
  QPainter painter(&image);
  // Draws whatever raster came back and hands the result on, so the caller decides about errors
  // and stripes.
  const auto render = [&](float xStart, float xEnd, int left, int width) {
    const TFastPrintResult r =
        FastPrintProfile(file, 7, xStart, xEnd, w.ModelPlotZMin, w.ModelPlotZMax, width, fastPrint);
    if (!r.Raster.isNull()) painter.drawImage(QRect(plot.left() + left, plot.top(), width, plot.height()), r.Raster);
    return r;
  };
  const TFastPrintResult whole = render(w.ModelPlotXMin, w.ModelPlotXMax, 0, plot.width());
  if (whole.Error || !whole.NeedsStrips) return;
  if (whole.StripCount <= 1) return;
  const std::vector<TModelPrintStripe> stripes =
      ModelPrintStripes(plot.width(), whole.StripCount, w.ModelPlotXMin, w.ModelPlotXMax);
  const size_t full = size_t(whole.StripCount);
  for (size_t k = 0; k < stripes.size(); ++k) {
    const TModelPrintStripe& s = stripes[k];
    const TFastPrintResult r = render(s.XStart, s.XEnd, s.Left, s.Width);
    // The loop's ++k then lands on index `full`, where the closing stripe stands: with 4 stripes,
    // a failure at k = 1 sets k to 3 and goes on at 4. The test k < full keeps the closing stripe
    // from being repeated.
    if ((r.Error || r.NeedsStrips) && k < full) k = full - 1;  // on to the closing stripe
  }
}

// The isolines of slot 7's file over the printed plot; they need its header.
void PrintRasterIsolines(QImage& image, const QRect& plot) {
  const ModellingWindowState& w = ModellingWindow;
  // Reading slot 7's header works on the program's current profile and file names, so both are
  // saved here and put back at the end, also when the read fails.
  const ProfileState profile = Profile;
  const ProfileFileNames files = Files;
  const std::string file = Files.DataFileNames[7];
  Files.HeaderFileName = HeaderFileNameFromDataName(file);
  ReadParameterFile(7, 1, 0);
  if (!Flags.ParameterFileReadError) {
    QPainter painter(&image);
    PlotIsolines(painter, file, plot.left(), plot, plot.top(), w.PlotUnitsPerPixelZ, w.PlotUnitsPerPixelX,
                 w.ModelPlotZMax, w.ModelPlotZMin, w.ModelPlotXMax, w.ModelPlotXMin);
  }
  Profile = profile;
  Files = files;
}

}  // namespace

std::vector<TModelPrintStripe> ModelPrintStripes(int plotWidth, int n, float xMin, float xMax) {
  std::vector<TModelPrintStripe> stripes;
  if (n < 1 || plotWidth < 1) return stripes;
  const int w = plotWidth / n;
  // The share n * w / plotWidth takes out the pixels lost in the integer division; without it the
  // stripes would be squeezed against the model in front.
  const float d = n * w > 0 ? ((xMax - xMin) / float(n)) * float(n * w) / float(plotWidth) : 0;
  float end = xMin;
  // With more stripes than pixels w is 0 and no stripe is made here; the closing one then covers
  // the whole plot.
  for (int k = 1; k <= n && w > 0; ++k) {
    stripes.push_back({xMin + float(k - 1) * d, xMin + float(k) * d, (k - 1) * w, w});
    end = xMin + float(k) * d;
  }
  if (end < xMax && plotWidth - n * w > 0) stripes.push_back({end, xMax, n * w, plotWidth - n * w});
  return stripes;
}

bool PrintModel(PrintDevice& device, TModelPrintResult* result, const TModelPrintOptions& options) {
  PrintSettingsState& s = PrintSettings;
  ModellingWindowState& w = ModellingWindow;
  const TLayerModel* model = LayerModels.CurrentModel.get();
  const bool altitude = model && model->AltitudeAxis;
  const int c = w.ShowColorBars ? 3 : 0;
  const bool colorBar = w.showadditionalrasterfile && w.ShowColorBars;
  float unitsPerMeter = 1;
  DistanceUnitsPerMeter(unitsPerMeter);
  // Written as a negation so that a NaN is caught as well as zero and negative factors, since the
  // lengths divide by it.
  if (!(unitsPerMeter > 0)) unitsPerMeter = 1;
  // The scales use the range shown when the print starts.
  if (s.PrintXScaleMode)
    s.PrintXAxisLength = (w.ModelPlotXMax - w.ModelPlotXMin) / s.PrintXScaleRelation * (100 / unitsPerMeter);
  // Lengths are in cm: a range of 50 units at relation 1000 and one unit per metre gives 50 / 1000
  // * 100 = 5 cm.
  if (s.PrintYScaleMode)
    s.PrintYAxisLength = (w.ModelPlotZMax - w.ModelPlotZMin) / s.PrintYScaleRelation * (100 / unitsPerMeter);

  const bool previousOrientation = device.Landscape();
  device.SetLandscape(s.PrintLandscapeMode);
  device.SetDocumentName(kModelPrintName);
  bool failed = !device.BeginDoc() || !device.Canvas();
  if (!failed) ReadPrinterCaps(device.Caps(), failed);
  if (failed) {
    // The failure may come after BeginDoc succeeded, through a missing canvas or the printer caps,
    // so an open document must be aborted.
    if (device.Printing()) device.AbortDoc();
    device.SetLandscape(previousOrientation);
    ShowErrorAbort(PrinterDeviceErrorText(device));
    return false;
  }
  QPainter& canvas = *device.Canvas();
  const float textH = float(QFontMetrics(ProgramFonts.TextFont.Font, canvas.device()).height());
  const float numberD = float(QFontMetrics(ProgramFonts.NumberFont.Font, canvas.device()).height());
  const float barCm = float(c) * 0.6f + 0.25f;
  // The bar's room, 3 * 0.6 + 0.25 = 2.05 cm, is lent to the axis length for the layout call only.
  // It is taken off again before `failed` is tested, so the setting is right on both paths.
  if (colorBar) s.PrintXAxisLength += barCm;
  const bool panel = bool(options.DrawTraveltimePanel) || w.calctraveltimes || w.datatraveltimes;
  const TCalcPrintLayout layout = CalcPrintLayout(textH, numberD, altitude, panel, false, failed);
  if (colorBar) s.PrintXAxisLength -= barCm;
  if (failed) {
    if (device.Printing()) device.AbortDoc();
    return false;
  }

  const float ppx = s.PrinterPixelsPerCmX, ppy = s.PrinterPixelsPerCmY;
  // Clamped to 0, so borders smaller than the printer's offset do not push the plot off the page's
  // left or upper edge.
  const int left = std::max(Px((s.PrintLeftBorder + layout.LeftLabelCm) * ppx) - s.PrinterOffsetX, 0);
  const int top = std::max(Px((s.PrintUpperBorder + layout.TopLabelCm) * ppy) - s.PrinterOffsetY, 0);
  const int width = Px(s.PrintXAxisLength * ppx), height = Px(s.PrintYAxisLength * ppy);
  w.ModelPlotWidth = width;
  w.ModelPlotHeight = height;
  // Without axes all margins stay 0 and the picture is just the plot area.
  w.PlotMarginTop = w.AltitudeAxisMargin = w.PlotMarginLeft = w.PlotMarginBottom = 0;
  if (Plot.PlotShowAxis) {
    w.PlotMarginTop = Px(ppy * layout.TopLabelCm);
    w.PlotMarginLeft = Px(ppx * layout.LeftLabelCm);
    if (altitude) w.AltitudeAxisMargin = w.PlotMarginLeft;
  }
  // The print shows the model's full range, even if the window was zoomed in. This has to follow
  // the scale-mode lengths above, which use the range on display.
  w.ModelPlotXMin = w.ModelXMin;
  w.ModelPlotXMax = w.ModelXMax;
  w.ModelPlotZMin = w.ModelZMin;
  w.ModelPlotZMax = w.ModelZMax;
  // A plot without extent would divide by zero here; the drawing further down is skipped under the
  // same condition.
  if (width > 0 && height > 0) {
    w.PlotUnitsPerPixelX = (w.ModelXMax - w.ModelXMin) / float(width);
    w.PlotUnitsPerPixelZ = (w.ModelZMax - w.ModelZMin) / float(height);
  }

  const bool rasterView = w.showadditionalrasterfile && !Files.DataFileNames[7].empty();
  // Only the project's own DUMMYDAT.DAT is rasterized again for the print size; another file in
  // slot 7 is used as it stands.
  if (rasterView && options.RefillModelRaster &&
      SameFile(Files.DataFileNames[7], (std::filesystem::path(Dirs.ProjectDirectory) / "DUMMYDAT.DAT").string())) {
    // The window's fill may redraw the screen, which takes the geometry back.
    const ModellingWindowState printGeometry = w;
    options.RefillModelRaster();
    w = printGeometry;
  }
  if (width > 0 && height > 0) {
    // The model is drawn into an image of the printer's resolution whose
    // margins are the axes' label room, and goes onto the page whole with
    // its plot at the plot's place. The raster goes in first, so that the
    // model stays visible over it.
    const int rightMargin = w.AltitudeAxisMargin;
    const int marginLeft = w.PlotMarginLeft, marginTop = w.PlotMarginTop;
    // Moves the picture back by its margins: with left = 300 and a margin of 120 it starts at 180,
    // and the plot inside it falls on 300 again.
    const QPoint origin(left - marginLeft, top - marginTop);
    // With the panel the picture reaches down to the layout's end.
    const int pageBottom = options.DrawTraveltimePanel ? layout.TopPx + layout.HeightPx - origin.y() : 0;
    // The added pixel gives the column at marginLeft + width and the row at marginTop + height a
    // place even without further margins.
    QImage image(marginLeft + width + rightMargin + 1, std::max(marginTop + height, pageBottom) + 1,
                 QImage::Format_RGB32);
    // Pixels per cm times 100. Fonts given in points take their pixel size from this, so labels
    // come out in the printer's size.
    image.setDotsPerMeterX(Px(ppx * 100));
    image.setDotsPerMeterY(Px(ppy * 100));
    image.fill(Qt::white);
    const QRect plot(marginLeft, marginTop, width, height);
    if (rasterView) PrintRasterBackground(image, plot, options.FastPrint);
    DrawModel(image, width, height, marginTop, rightMargin, marginLeft);
    if (rasterView && Plot.ShowIsolines) PrintRasterIsolines(image, plot);
    if (options.DrawTraveltimePanel) {
      // The panel lies in the layout's lower half; the rays go over the model.
      TTraveltimePanelGeometry g;
      g.PanelTopMargin = layout.HeightPx / 2 + marginTop;
      g.ModelTopMargin = marginTop;
      g.RightMargin = rightMargin;
      g.LeftMargin = marginLeft;
      g.PlotWidth = width;
      g.PlotHeight = height;
      options.DrawTraveltimePanel(image, g);
    }
    canvas.drawImage(origin, image);
  }
  if (result) result->Plot = QRect(left, top, width, height);

  if (colorBar) {
    // Starts 0.25 cm right of the plot and is about 1.8 cm wide, which fits the room reserved for
    // the layout. A plot 1000 pixels high gets a bar of 800, beginning 100 below its top.
    const QRect bar(left + width + Px(0.25 * ppx), top + height / 10, int(float(c) * 0.6f * ppx) - 2,
                    height - height / 5);
    DrawColorBar(canvas, Qt::white, bar.left(), bar.top(), bar.width(), bar.height(), "AMPLITUDE");
    if (result) result->ColorBar = bar;
  }

  const int pageTop = layout.TopPx, totalHeight = layout.HeightPx;
  if (s.PrintWithGeneralComment) {
    canvas.setFont(ProgramFonts.TextFont.Font);
    const QFontMetrics fm(ProgramFonts.TextFont.Font, canvas.device());
    // Two text heights, expressed in cm and turned back into pixels below. As drawText places the
    // baseline, the ascent is added to keep the gap clear above the letters.
    const float gap = ppy > 0 ? 2 * float(fm.height()) / ppy : 1;
    canvas.setPen(Qt::black);
    canvas.drawText(layout.LeftPx, pageTop + totalHeight + Px(gap * ppy) + fm.ascent(),
                    QString::fromStdString(s.GeneralComment));
  }
  if (s.PrintWithFrame) {
    // Without this a brush left on the canvas would fill the rectangle and cover the finished
    // page.
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(Qt::black);
    canvas.drawRect(layout.LeftPx, pageTop, layout.WidthPx, totalHeight);
  }
  if (s.PrintWithHeaderBoxes) PrintCommentBoxes(canvas);
  if (!device.EndDoc()) ShowErrorAbort(PrinterDeviceErrorText(device));
  return true;
}
