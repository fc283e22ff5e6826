// The travel-time panel of the modelling window: its controls (projection,
// highlighted shot, ray colouring, velocity line, cursor readout), its mouse
// handlers and its redraw. The drawing itself is logic in
// modelling/runs/TraveltimePanel.
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "core/HelpTopics.h"
#include "modelling/window/ModellingRayPanel.h"
#include "state/AdaptationState.h"

namespace {

// Shows the panel's bitmap, the velocity line's rubber band over it, and
// hands the mouse to the panel.
class TTravelTimeImage : public QWidget {
 public:
  TTravelTimeImage(TModellingForm::RayRunPanel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {
    setObjectName("Image2");
    setMinimumHeight(120);
    // Without tracking, Qt delivers move events only while a button is held, and the cursor
    // readout would stand still between clicks.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Drawn unscaled at the origin, so a mouse position on this widget is also a pixel of
    // panelImage; the handlers and the rubber band rely on that.
    p.drawImage(0, 0, panel_.panelImage);
    // The band is painted on the widget and not into panelImage. A repaint therefore replaces the
    // previous band, and Image2MouseMove only has to move the end pixel and ask for an update.
    if (ModellingWindow.VelocityLineDragging) {
      p.setPen(QPen(Qt::black, 2));
      p.drawLine(panel_.VelocityLineStartPixel, panel_.VelocityLineLastPixel);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    panel_.Image2MouseDown(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    panel_.Image2MouseMove(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    panel_.Image2MouseUp(e->position().toPoint().x(), e->position().toPoint().y());
  }

 private:
  TModellingForm::RayRunPanel& panel_;
};

// The title is compared whole, ampersand included, so "&View" and "View" would become two menus. A
// missing menu is added, which lets the builders of the window run in any order and still share
// one menu.
QMenu* MenuNamed(QMainWindow& window, const QString& title) {
  for (QMenu* m : window.menuBar()->findChildren<QMenu*>())
    if (m->title() == title) return m;
  return window.menuBar()->addMenu(title);
}

// Hands back the pointer with its concrete type, so that creating, naming and assigning a control
// fit in one expression.
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

// Creates the controls first and connects them last: filling the combo box and setting the spin
// boxes change their values, and with the connections in place each change would start a redraw of
// a half-built panel. showtraveltimelines0 must exist before this runs, since it is added to the
// View menu here.
void TModellingForm::RayRunPanel::BuildTraveltimeControls() {
  TModellingForm& f = *form_;
  auto* bar = Named(new QWidget(f.centralWidget()), "TraveltimePanelBar");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  ShowCoordinates = Named(new QListWidget, "ShowCoordinates");
  // The order is fixed: ShowCursor exchanges these four texts by index, and Image2MouseMove writes
  // the line's velocity into item 3.
  ShowCoordinates->addItems({"x:", "z:", "l:", "v:"});
  ShowCoordinates->setFlow(QListView::LeftToRight);
  ShowCoordinates->setMaximumHeight(28);
  ShowCoordinates->setMinimumWidth(320);
  TravelTimeProject = Named(new QComboBox, "TravelTimeProject");
  TravelTimeProject->addItems({"x-project", "y-project", "z-project"});
  ViewShotNumberInBold = Named(new QSpinBox, "ViewShotNumberInBold");
  ViewShotNumberInBold->setRange(0, 1000000);
  ViewShotNumberReset = Named(new QPushButton("0"), "ViewShotNumberReset");
  ViewShotNumberInBoldWithoutOtherShots = Named(new QCheckBox("hide other shots"), "ViewShotNumberInBoldWithoutOtherShots");
  colorrayPanel = Named(new QWidget, "colorrayPanel");
  auto* colours = new QHBoxLayout(colorrayPanel);
  colours->setContentsMargins(0, 0, 0, 0);
  colorraysbasedontraveltimedifferences1 =
      Named(new QCheckBox("color rays on dt's"), "colorraysbasedontraveltimedifferences1");
  colorraySpinEdit = Named(new QSpinBox, "colorraySpinEdit");
  // The range has to come before the value. A new spin box ends at 99, so setValue(100) ahead of
  // this line would be cut to 99.
  colorraySpinEdit->setRange(50, 300);
  colorraySpinEdit->setValue(100);
  ColorRayResetButton = Named(new QPushButton("reset"), "ColorRayResetButton");
  colours->addWidget(colorraysbasedontraveltimedifferences1);
  colours->addWidget(new QLabel("factor"));
  colours->addWidget(colorraySpinEdit);
  colours->addWidget(ColorRayResetButton);
  // While this group is hidden, Views() reports no ray colouring even if the box inside it is
  // ticked.
  colorrayPanel->setVisible(false);
  Line2PointsAdaptation = Named(new QToolButton, "Line2PointsAdaptation");
  Line2PointsAdaptation->setText("v-line");
  Line2PointsAdaptation->setToolTip("velocity adaptation");
  Line2PointsAdaptation->setCheckable(true);
  row->addWidget(ShowCoordinates);
  row->addWidget(new QLabel("traveltimes"));
  row->addWidget(TravelTimeProject);
  row->addWidget(new QLabel("highlighted shot"));
  row->addWidget(ViewShotNumberInBold);
  row->addWidget(ViewShotNumberReset);
  row->addWidget(ViewShotNumberInBoldWithoutOtherShots);
  row->addWidget(colorrayPanel);
  row->addWidget(Line2PointsAdaptation);
  row->addStretch(1);
  if (auto* outer = qobject_cast<QVBoxLayout*>(f.centralWidget()->layout())) outer->addWidget(bar);
  Image2 = new TTravelTimeImage(*this, f.centralWidget());
  Image2->setVisible(false);

  velocityadaptation1 = MenuNamed(f, "&Traveltimes")->addAction("&velocity adaptation");
  velocityadaptation1->setCheckable(true);
  QMenu* view = MenuNamed(f, "&View");
  // The data lines switch is also a view of the window.
  view->addAction(showtraveltimelines0);
  content1 = MenuNamed(f, "&Help")->addAction("&content");

  // Needs no argument from the signals, because the redraw reads the controls afresh through
  // Views().
  auto redraw = [this] { form_->ResetPlotButtonClick(TModellingCaller::Window); };
  connect(ViewShotNumberInBold, &QSpinBox::valueChanged, this, [this] { ViewShotNumberInBoldChange(); });
  // Goes through setValue, so the change handler does the redraw; if the box already shows 0, no
  // signal is sent and nothing is redrawn.
  connect(ViewShotNumberReset, &QPushButton::clicked, this, [this] { ViewShotNumberInBold->setValue(0); });
  // clicked comes from the user and not from setChecked, so unticking a box in code does not start
  // a redraw through these connections.
  connect(ViewShotNumberInBoldWithoutOtherShots, &QCheckBox::clicked, this, redraw);
  connect(TravelTimeProject, &QComboBox::currentIndexChanged, this, redraw);
  connect(colorraysbasedontraveltimedifferences1, &QCheckBox::clicked, this,
          [this] { colorraysbasedontraveltimedifferences1Click(); });
  connect(colorraySpinEdit, &QSpinBox::valueChanged, this, redraw);
  connect(ColorRayResetButton, &QPushButton::clicked, this, [this] { colorraySpinEdit->setValue(100); });
  // The button and the menu item mirror each other. This cannot loop, because setChecked on the
  // action does not emit triggered, the signal that velocityadaptation1Click hangs on.
  connect(Line2PointsAdaptation, &QToolButton::clicked, this,
          [this] { velocityadaptation1->setChecked(Line2PointsAdaptation->isChecked()); });
  connect(velocityadaptation1, &QAction::triggered, this, [this] { velocityadaptation1Click(); });
  connect(content1, &QAction::triggered, this, [this] { content1Click(); });
}

// Takes one snapshot of the switches. The screen redraw and the printout both use it, so a printed
// panel follows the same choices as the visible one.
TTraveltimeViews TModellingForm::RayRunPanel::Views() const {
  TTraveltimeViews v;
  v.CalcRays = calcrays1->isChecked();
  v.DataPoints = showtraveltimepoints1->isChecked();
  v.CalcPoints = showtraveltimepoints2->isChecked();
  v.DataLines = showtraveltimelines0->isChecked();
  v.CalcLines = showtraveltimelines1->isChecked();
  v.Projection = TravelTimeProject->currentIndex();
  v.HighlightShot = ViewShotNumberInBold->value();
  v.HideOtherShots = ViewShotNumberInBoldWithoutOtherShots->isChecked();
  // The panel's own visibility, not the window's: the redraw may run before the window shows.
  v.ColourRays = colorraysbasedontraveltimedifferences1->isChecked() && !colorrayPanel->isHidden();
  v.ColourFactor = colorraySpinEdit->value();
  v.DifferencesInProjection = calculatetraveltimedifferences1->isChecked();
  v.SecondCoordinateZ = form_->SecCoordBox->currentIndex() == 1;
  return v;
}

void TModellingForm::DrawRayRunPanel() {
  if (!rayPanel_) return;
  RayRunPanel& P = *rayPanel_;
  ModellingWindowState& w = ModellingWindow;
  // With the four bounds at zero there is no model extent to scale by; the panel then keeps its
  // present image and visibility.
  if (w.ModelXMin == 0 && w.ModelXMax == 0 && w.ModelZMin == 0 && w.ModelZMax == 0) return;
  const bool data = P.datatraveltimes1->isChecked(), calc = P.calctraveltimes1->isChecked();
  P.Image2->setVisible(data || calc);
  P.Image2->parentWidget()->setVisible(data || calc);
  // A stretch of 0 gives the panel's row back to the rest of the grid when neither data nor
  // calculated times are ticked.
  imageGrid_->setRowStretch(2, data || calc ? 1 : 0);
  if (!data && !calc) return;
  QSize size = P.Image2->size();
  if (size.width() < 50 || size.height() < 50) size = QSize(std::max(Image1->width(), 200), 200);
  P.panelImage = QImage(size, QImage::Format_RGB32);
  P.panelImage.fill(Qt::white);
  // Called once with both switches before anything is plotted, so that data and calculated times
  // are drawn against the same time range.
  ComputeTraveltimeRange(data, calc, w.TraveltimePlotMin, w.TraveltimePlotMax);
  const TTraveltimeViews views = P.Views();
  const bool xProject = views.Projection == 0;
  TTraveltimePanelGeometry g;
  // The time axis runs along the height for the first projection and along the width for the
  // others. An image of 600 x 200 with margins of 20 above and 30 below leaves 150 for time; in
  // the other case margins of 60 and 40 at the sides leave 500.
  g.TimeAxisLength = xProject ? size.height() - w.PlotMarginTop - w.PlotMarginBottom
                              : size.width() - w.PlotMarginLeft - w.AltitudeAxisMargin;
  g.PanelTopMargin = g.ModelTopMargin = w.PlotMarginTop;
  g.RightMargin = w.AltitudeAxisMargin;
  g.LeftMargin = w.PlotMarginLeft;
  // The axes span the panel's time axis and the model's position axis.
  g.PlotWidth = xProject ? w.ModelPlotWidth : g.TimeAxisLength;
  g.PlotHeight = xProject ? g.TimeAxisLength : w.ModelPlotHeight;
  if (calc) {
    // The calculated set is also given the model image, as its rays belong there; the data call
    // below passes null instead.
    const TTraveltimePlotResult r = PlotTraveltimesAndRays(image_.isNull() ? nullptr : &image_, P.panelImage,
                                                           RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount,
                                                           true, views, g);
    if (r.UntickColourRays) {
      // The box is unticked in the middle of a redraw, so its signals are held back to keep a
      // listener from starting another one. The earlier blocking state is put back rather than
      // plain false, so that a block set further out survives.
      const bool blocked = P.colorraysbasedontraveltimedifferences1->blockSignals(true);
      P.colorraysbasedontraveltimedifferences1->setChecked(false);
      P.colorraysbasedontraveltimedifferences1->blockSignals(blocked);
    }
  }
  if (data)
    PlotTraveltimesAndRays(nullptr, P.panelImage, RayRuns.DataTraveltimePicks, w.DataTraveltimeCount, false, views,
                           g);
  // Comes after the curves because the text is written over them into the same bitmap. If both
  // switches are on, the variant over all coordinates wins.
  if (P.calculatetraveltimedifferences2->isChecked()) P.ShowTraveltimeDifferences(true, false);
  else if (P.calculatetraveltimedifferences1->isChecked()) P.ShowTraveltimeDifferences(false, false);
  P.Image2->update();
  // The model image may have received rays above, so its widget needs a repaint as well.
  Image1->update();
}

// With a null page this only answers whether there is a panel to print, and draws nothing. With a
// page, the geometry has to be in the pixels of that page.
bool TModellingForm::PrintTraveltimePanel(QImage* page, const TTraveltimePanelGeometry& geometry) {
  if (!rayPanel_) return false;
  RayRunPanel& P = *rayPanel_;
  const bool data = P.datatraveltimes1->isChecked(), calc = P.calctraveltimes1->isChecked();
  if (!data && !calc) return false;
  if (!page) return true;
  ComputeTraveltimeRange(data, calc, ModellingWindow.TraveltimePlotMin, ModellingWindow.TraveltimePlotMax);
  const TTraveltimeViews views = P.Views();
  TTraveltimePanelGeometry g = geometry;
  // Replaces whatever time axis length the caller passed, since it depends on the projection
  // chosen in the panel.
  g.TimeAxisLength = views.Projection == 0 ? g.PlotHeight : g.PlotWidth;
  // Drawn apart and laid over the page darker-wins, so that the panel's
  // margin clearing never wipes the model above it.
  QImage panel(page->size(), QImage::Format_RGB32);
  // Font sizes in points are turned into pixels by the resolution of the image painted on; without
  // these two lines the panel's text would not match the scale of the page.
  panel.setDotsPerMeterX(page->dotsPerMeterX());
  panel.setDotsPerMeterY(page->dotsPerMeterY());
  panel.fill(Qt::white);
  if (data)
    PlotTraveltimesAndRays(nullptr, panel, RayRuns.DataTraveltimePicks, ModellingWindow.DataTraveltimeCount, false,
                           views, g);
  if (calc)
    PlotTraveltimesAndRays(page, panel, RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount, true, views, g);
  QPainter painter(page);
  // Darken keeps the darker value of each colour channel: over a page value of 200, a white 255 in
  // the panel leaves 200, while a black 0 gives 0.
  painter.setCompositionMode(QPainter::CompositionMode_Darken);
  painter.drawImage(0, 0, panel);
  return true;
}

// Writes the statistics as text into panelImage and also returns them, even when there is no
// bitmap to write on. A negative tolerance selects RayRuns.PositionTolerance; zero is taken as
// given.
TTraveltimeStatistics TModellingForm::RayRunPanel::ShowTraveltimeDifferences(bool allCoordinates,
                                                                              bool onlyHighlighted, float tolerance) {
  const TTraveltimeStatistics s = ComputeTraveltimeStatistics(
      RayRuns.DataTraveltimePicks, ModellingWindow.DataTraveltimeCount, RayRuns.CalcTraveltimePicks,
      RayRuns.CalcTraveltimeCount, onlyHighlighted, ViewShotNumberInBold->value(), allCoordinates,
      TravelTimeProject->currentIndex(), tolerance < 0 ? RayRuns.PositionTolerance : tolerance);
  // Nothing of the highlighted shot matched: the lines of all shots stay.
  if (onlyHighlighted && s.Count == 0) return s;
  if (panelImage.isNull()) return s;
  QPainter p(&panelImage);
  p.setPen(Qt::black);
  // An opaque background blanks the curves behind the letters, and also covers lines written
  // earlier at the same place.
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(Qt::white);
  const QFontMetrics metrics = p.fontMetrics();
  const int h = metrics.height();
  // Starting at 1 leaves one text row free at the top. With a line height of 15 and an ascent of
  // 12 the baselines fall at 27, 42 and so on.
  int k = 1;
  for (const std::string& l :
       TraveltimeDifferenceLines(s, ModellingWindow.DataTraveltimeCount, Views().ColourRays, colorraySpinEdit->value()))
    p.drawText(0, k++ * h + metrics.ascent(), QString::fromStdString(l));
  p.end();
  Image2->update();
  return s;
}

// Lends the four item texts to the free function as plain strings and writes them back, so an item
// it leaves alone keeps its text. The leading :: on that call is needed, because the enclosing
// form has a method of the same name that would be found first.
void TModellingForm::RayRunPanel::ShowCursor(int mode, int x, int y, float& xValue, float& second) {
  std::array<std::string, 4> items;
  for (int i = 0; i < 4; ++i) items[size_t(i)] = ShowCoordinates->item(i)->text().toStdString();
  TCursorReadoutOptions o;
  o.ShowVelocities = form_->ShowVelocities->isChecked();
  o.ShowAdditionalRaster = ModellingWindow.showadditionalrasterfile;
  o.ModelImageHeight = form_->ModelPictureSize().height();
  o.Projection = TravelTimeProject->currentIndex();
  ::ShowCursorCoordinates(mode, x, y, o, items, xValue, second);
  for (int i = 0; i < 4; ++i) ShowCoordinates->item(i)->setText(QString::fromStdString(items[size_t(i)]));
}

// For callers that want only the readout; the two coordinates are dropped.
void TModellingForm::ShowCursorCoordinates(int mode, int x, int y) {
  if (!rayPanel_) return;
  float xValue = 0, second = 0;
  rayPanel_->ShowCursor(mode, x, y, xValue, second);
}

// The readout follows a press in any case, but a drag starts only while the v-line button is down.
// Start and last pixel are set equal, so that a repaint before the first move does not draw to an
// old end point.
void TModellingForm::RayRunPanel::Image2MouseDown(int x, int y) {
  float x0 = 0, t0 = 0;
  ShowCursor(2, x, y, x0, t0);
  if (!Line2PointsAdaptation->isChecked()) return;
  VelocityLineStartX = x0;
  VelocityLineStartTime = t0;
  VelocityLineStartPixel = VelocityLineLastPixel = QPoint(x, y);
  ModellingWindow.VelocityLineDragging = true;
}

void TModellingForm::RayRunPanel::Image2MouseMove(int x, int y) {
  float xValue = 0, t = 0;
  // Has to come before the velocity is shown, because it rewrites the four readout texts, item 3
  // among them.
  ShowCursor(2, x, y, xValue, t);
  if (!ModellingWindow.VelocityLineDragging || !Line2PointsAdaptation->isChecked()) return;
  const float v = VelocityLineVelocity(VelocityLineStartX, VelocityLineStartTime, xValue, t);
  std::string text;
  FloatToTextShort(text, v);
  ShowCoordinates->item(3)->setText(QString::fromStdString("v: " + text));
  VelocityLineLastPixel = QPoint(x, y);
  Image2->update();
}

void TModellingForm::RayRunPanel::Image2MouseUp(int x, int y) {
  if (!ModellingWindow.VelocityLineDragging || !Line2PointsAdaptation->isChecked()) return;
  // Cleared before the update, so the next repaint no longer draws the band; what stays is the
  // number written into the bitmap below, until panelImage is built anew.
  ModellingWindow.VelocityLineDragging = false;
  const QPoint start = VelocityLineStartPixel;
  VelocityLineLastPixel = QPoint(0, 0);
  std::string text;
  FloatToTextShort(text, Adaptation.AdaptationVelocity);
  if (!panelImage.isNull()) {
    QPainter p(&panelImage);
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    // The midpoint of the line: from (100, 80) to (160, 40) it is (130, 60). Adding half the
    // difference to the start works in either direction of the drag.
    const QPoint mid((x - start.x()) / 2 + start.x(), (y - start.y()) / 2 + start.y());
    p.drawText(mid.x(), mid.y() + p.fontMetrics().ascent(), QString::fromStdString(text));
  }
  Image2->update();
}

// Qt has already toggled the menu item when this runs. The button is the one that counts: it is
// flipped, and the item then copies it, so the two agree afterwards even if they differed before.
void TModellingForm::RayRunPanel::velocityadaptation1Click() {
  Line2PointsAdaptation->setChecked(!Line2PointsAdaptation->isChecked());
  velocityadaptation1->setChecked(Line2PointsAdaptation->isChecked());
}

void TModellingForm::RayRunPanel::ViewShotNumberInBoldChange() {
  // The redraw goes first, since the lines for the highlighted shot are written over the finished
  // bitmap. If that shot has no match, the lines already there remain.
  form_->ResetPlotButtonClick(TModellingCaller::Window);
  if (DifferencesChecked()) ShowTraveltimeDifferences(calculatetraveltimedifferences2->isChecked(), true);
}

void TModellingForm::RayRunPanel::colorraysbasedontraveltimedifferences1Click() {
  if (colorraysbasedontraveltimedifferences1->isChecked() && !DifferencesChecked()) {
    // Colouring by differences needs the differences switched on. setChecked does not emit
    // triggered, so the handler is called by hand.
    calculatetraveltimedifferences2->setChecked(true);
    calculatetraveltimedifferences1Click(true);
  }
  form_->ResetPlotButtonClick(TModellingCaller::Window);
}

void TModellingForm::RayRunPanel::Resettraveltimesrays1Click() {
  for (QAction* a : {calctraveltimes1, datatraveltimes1, calcrays1}) {
    // With the signals held back, unticking the three switches leads to the single replot at the
    // end and not to one for each of them.
    const bool blocked = a->blockSignals(true);
    a->setChecked(false);
    a->blockSignals(blocked);
  }
  form_->PlotModelWindow(false, false, false, true);
}

void TModellingForm::RayRunPanel::content1Click() { ShowHelpTopic(100); }
