// Printing the modelling window and copying its model area to the clipboard.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>

#include "modelling/window/ModelPrinting.h"
#include "modelling/window/ModellingForm.h"
#include "modelling/window/ModellingRayPanel.h"
#include "output/VorlenPrint.h"
#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/LayerModel.h"
#include "state/ModellingWindowState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"

namespace {

// A layer with points, or a profile behind the model.
bool ModelHasSomethingToPrint() {
  if (!Files.DataFileNames[7].empty()) return true;
  const TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m) return false;
  for (int k = 1; k <= kMaxModelLayers; ++k)
    if (m->Layers[size_t(k)].PointCount > 0) return true;
  return false;
}

}  // namespace

void TModellingForm::print1Click(PrintDevice* device) {
  if (!ModelHasSomethingToPrint() && !PrintTraveltimePanel(nullptr, {})) {
    ShowErrorAbort("no model loaded");
    return;
  }
  const PrintCommandReport report;
  // Named before the printer dialog, which offers the PDF under this name.
  (device ? *device : CurrentPrintDevice()).SetDocumentName(kModelPrintName);
  TModelPrintOptions options;
  // The filled model is rastered again at the print's plot size.
  options.RefillModelRaster = [this] { FillButtonClick(TModelExchangeCaller::Print); };
  if (PrintTraveltimePanel(nullptr, {}))
    options.DrawTraveltimePanel = [this](QImage& page, TTraveltimePanelGeometry g) { PrintTraveltimePanel(&page, g); };
  {
    TVorlenPrint dialog(this);
    for (QCheckBox* b : {dialog.FastPrint, dialog.PageBlocking, dialog.PrintSeveralFiles, dialog.PrintFileName,
                         dialog.PrintComment})
      b->setEnabled(false);
    Analysis.PrintSource = 4;
    // The preview shows this window's picture: the dialog serves this print only.
    dialog.PrintedPicture = [this] { return ModelAreaPicture(); };
    Analysis.PrintConfirmed = false;
    dialog.exec();
    PrintSettings.GeneralComment = dialog.GeneralCommentEdit->text().toStdString();
    options.FastPrint = dialog.FastPrint->isChecked();
  }
  if (!Analysis.PrintConfirmed) return;
  if (!PrintModel(device ? *device : CurrentPrintDevice(), nullptr, options)) {
    // A print that did not start leaves the window's geometry as it was.
    PlotModelWindow(false, false, false, true);
    return;
  }
  ModellingWindowState& w = ModellingWindow;
  w.PlotMarginTop = w.PlotMarginLeft = 0;
  if (Plot.PlotShowAxis) {
    w.PlotMarginLeft = w.VerticalAxisLabelWidth;
    if (LayerModels.CurrentModel && LayerModels.CurrentModel->AltitudeAxis) w.AltitudeAxisMargin = w.PlotMarginLeft;
    w.PlotMarginTop = w.HorizontalAxisLabelHeight;
  }
  ResetPlotButtonClick(TModellingCaller::Window);
}

QImage TModellingForm::ModelAreaPicture() {
  for (QScrollBar* bar : {HorScrollBar1, VerScrollBar1, HorScrollBar2, VerScrollBar2}) bar->hide();
  QPalette palette = this->palette();
  const QPalette kept = palette;
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  const QImage window = centralWidget()->grab().toImage();
  const int top = Image1->mapTo(centralWidget(), QPoint(0, 0)).y();
  const int width = std::min(Image1->width(), window.width() - 1);
  const QImage picture = window.copy(1, top + 1, width, window.height() - top - 1);
  setPalette(kept);
  for (QScrollBar* bar : {HorScrollBar1, VerScrollBar1}) bar->show();
  const bool panel = !RayPanel()->Image2->isHidden();
  for (QScrollBar* bar : {HorScrollBar2, VerScrollBar2}) bar->setVisible(panel);
  return picture;
}

void TModellingForm::CopyToClipboardButtonClick() {
  QApplication::clipboard()->setImage(ModelAreaPicture());
}
