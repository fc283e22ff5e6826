// The modelling window's colour legend, palette and ray-display switches.
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "modelling/window/ModellingForm.h"
#include "state/AnalysisState.h"
#include "state/ModellingWindowState.h"

namespace {

// Shows the legend the last redraw left in the window's picture.
class TColorBarsImage : public QWidget {
 public:
  // Provides the window's colour legend, its palette and the display switches belonging to them.
  // DrawingTargets prepares a blank legend picture in colorBars_ and hands a pointer to it, with
  // the palette, to the drawing code; this widget then paints the picture centred in its height.
  // Switching the legend off empties the picture and redraws.
  TColorBarsImage(TModellingForm* form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("ColorBarsImage");
    setFixedWidth(std::max(Analysis.ColorBarWidth, 1));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QImage& legend = form_->ColorBarsPicture();
    p.drawImage(0, (height() - legend.height()) / 2, legend);
  }

 private:
  TModellingForm* form_;
};

}  // namespace

void TModellingForm::BuildDrawingControls(QGridLayout* imageGrid, QMenu* view) {
  ShowColorBars = view->addAction("ColorBars");
  ShowColorBars->setObjectName("ShowColorBars");
  ShowColorBars->setCheckable(true);
  ShowColorBars->setChecked(ModellingWindow.ShowColorBars);
  // triggered comes from the user's choice only, so the setChecked above does not start a redraw.
  connect(ShowColorBars, &QAction::triggered, this, [this] { ShowColorBarsClick(); });
  ColorBarsImage = new TColorBarsImage(this, Image1->parentWidget());
  ColorBarsImage->setVisible(ModellingWindow.ShowColorBars);
  imageGrid->addWidget(ColorBarsImage, 0, 2);

  auto* tomo = static_cast<QGridLayout*>(TomographyGroupBox->layout());
  ShowOnlyShotRec = new QCheckBox("only shot/rec.");
  ShowOnlyShotRec->setObjectName("ShowOnlyShotRec");
  ShowOnlyShotRec->setChecked(ModellingWindow.ShowOnlyShotRec);
  tomo->addWidget(ShowOnlyShotRec, tomo->rowCount(), 0, 1, 2);
  connect(ShowOnlyShotRec, &QCheckBox::toggled, this, [](bool on) { ModellingWindow.ShowOnlyShotRec = on; });
}

void TModellingForm::ShowColorBarsClick() {
  ModellingWindowState& w = ModellingWindow;
  // The item has toggled itself already.
  w.ShowColorBars = ShowColorBars->isChecked();
  ColorBarsImage->setVisible(w.ShowColorBars);
  if (!w.ShowColorBars) colorBars_ = QImage();
  PlotModelWindow(false, false, false, true);
}

void TModellingForm::CreateAppPalette() {
  appPalette_ = std::make_unique<TPalette>(TPalette::CreateLogPalette(ModellingAppPaletteEntries()));
}

TModelPictureTargets TModellingForm::DrawingTargets(bool drawTomographyData) {
  ModellingWindowState& w = ModellingWindow;
  // The check box is looked up by name and may be absent; the stored switch then stays as it is.
  if (const auto* colored = findChild<QCheckBox*>("ShowColorRays")) w.ShowColorRays = colored->isChecked();
  if (!appPalette_) CreateAppPalette();
  TModelPictureTargets t;
  // Both pointers handed out here lead into members of the form, so the targets must not outlive
  // it or a replacement of the palette.
  t.Palette = &appPalette_->LogPalette;
  t.DrawTomographyData = drawTomographyData;
  if (w.ShowColorBars && ColorBarsImage) {
    // The legend is as high as the image, up to the maximum: 600 against a maximum of 400 gives
    // 400. The lower limit of 1 avoids an empty QImage.
    const int height = std::min(Analysis.ColorBarMaxHeight, std::max(Image1->height(), 1));
    colorBars_ = QImage(std::max(Analysis.ColorBarWidth, 1), std::max(height, 1), QImage::Format_RGB32);
    colorBars_.fill(Qt::white);
    t.ColorBars = &colorBars_;
    // update only queues the painting, so it can be asked for before anything is drawn into the
    // new picture.
    ColorBarsImage->update();
  }
  return t;
}
