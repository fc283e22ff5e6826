/*
 * Builds a tool window with a row of controls above a scrollable picture and keeps the chosen
 * magnification in WindowSettings. A new choice in either box goes through ComboBox1Change, which
 * rewrites the stored factors. AutoSizeClick lines the picture up with that of the 2D host by
 * stretching the control row and the window. A resize replaces the picture with a white one, and
 * closing tells the hosts to release their glass button.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include "display/ZoomWindow.h"
#include "platform/WindowFit.h"
#include "state/GlobalSettings.h"

namespace {
// Normal height of the control row and its lower limit; AutoSizeClick makes the row taller to push
// the picture down.
constexpr int kPanelHeight = 27;
const QStringList kMagnifications = {"full", "* 1", "* 2", "* 3", "* 5", "* 7", "* 10", "* 15", "* 20", "* 40"};

std::string ChoiceOf(const QComboBox* box) {
  return box->currentIndex() < 0 ? std::string() : box->currentText().toStdString();
}
}  // namespace

TDataZoomForm::TDataZoomForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("DataZoom"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel1 = new QWidget(this);
  Panel1->setFixedHeight(kPanelHeight);
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(4, 0, 4, 0);
  Xlabel = new QLabel(QStringLiteral("x"), Panel1);
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->addItems(kMagnifications);
  ComboBox1->setToolTip(QStringLiteral(
      "enter the magnification factor in x- direction - within 3D-datainterpretation also for y-direction"));
  YLabel = new QLabel(QStringLiteral("y"), Panel1);
  ComboBox2 = new QComboBox(Panel1);
  ComboBox2->addItems(kMagnifications);
  ComboBox2->setToolTip(
      QStringLiteral("enter the magnification factor in y- (time) direction - only valid within the 2D-dataanalysis"));
  AutoSize = new QCheckBox(QStringLiteral("AutoSize"), Panel1);
  AutoSize->setToolTip(QStringLiteral(
      "if activated the height of the zoom image is automatically adapted to the image height of the primary line"));
  row->addWidget(Xlabel);
  row->addWidget(ComboBox1);
  row->addWidget(YLabel);
  row->addWidget(ComboBox2);
  row->addWidget(AutoSize);
  row->addStretch();

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setWidgetResizable(true);
  Image1 = new TImageControl;
  ScrollBox1->setWidget(Image1);
  layout->addWidget(Panel1);
  layout->addWidget(ScrollBox1, 1);

  // FormCreate
  ComboBox1->setCurrentText(QStringLiteral("* 2"));
  // Both boxes get their start values before the signals are connected, so building the window
  // leaves WindowSettings as it was.
  ComboBox2->setCurrentIndex(0);

  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
  connect(AutoSize, &QCheckBox::clicked, this, [this] { AutoSizeClick(); });
  resize(400, 300);
}

void TDataZoomForm::ComboBox1Change() {
  float factor = WindowSettings.ZoomFactorX;
  ZoomFactorOfChoice(ChoiceOf(ComboBox1), factor);
  WindowSettings.ZoomFactorX = factor;
  WindowSettings.ZoomFactor = factor;
  ZoomFactorOfChoice(ChoiceOf(ComboBox2), WindowSettings.ZoomFactorY);
}

void TDataZoomForm::AutoSizeClick() {
  if (!AutoSize->isChecked() || !analysisHost_) {
    Panel1->setFixedHeight(kPanelHeight);
    layout()->activate();
    return;
  }
  // The zoom image starts level with the 2D window's image and is as tall;
  // measured on the screen, whatever the frames and menus of the two windows.
  move(x(), analysisHost_->WindowTop());
  // Positive when the host's picture starts lower on the screen. It is added to the present row
  // height, not to the normal one, so a repeat changes nothing: pictures at 200 and 150 give 50
  // and a row of 77, and the next call finds 0 and keeps 77.
  const int shift = analysisHost_->ImageTop() - Image1->mapToGlobal(QPoint(0, 0)).y();
  Panel1->setFixedHeight(std::max(Panel1->height() + shift, kPanelHeight));
  layout()->activate();  // the image area follows the panel at once
  // Everything but the scroll area, taken after the row got its new height: a window of 300 with a
  // row of 77 leaves 223, so a host picture of 600 needs 677.
  const int frame = height() - ScrollBox1->height();
  resize(width(), analysisHost_->ImageHeight() + frame);
  KeepOnScreen(this);
}

void TDataZoomForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  if (AutoSize->isChecked()) AutoSizeClick();
}

void TDataZoomForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // At least 1 by 1, as a QImage with a zero side is null and cannot be filled. Whatever an owner
  // drew is gone after a resize.
  QImage empty(std::max(Image1->width(), 1), std::max(Image1->height(), 1), QImage::Format_RGB32);
  empty.fill(Qt::white);
  Image1->SetPicture(empty);
}

void TDataZoomForm::closeEvent(QCloseEvent* event) {
  if (analysisHost_) analysisHost_->ReleaseGlassButton();
  if (interpretation3DHost_) interpretation3DHost_->ReleaseGlassButton();
  QWidget::closeEvent(event);
}
