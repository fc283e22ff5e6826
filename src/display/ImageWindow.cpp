#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "display/ImageWindow.h"
#include "core/FileNaming.h"
#include "core/TextRoutines.h"
#include "display/DIBPaintBox.h"
#include "display/LineMargins.h"
#include "display/Palettes.h"
#include "display/PlotInForm.h"
#include "display/QuarterTurn.h"
#include "platform/Prompter.h"
#include "platform/WindowActivation.h"
#include "platform/WindowFit.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

namespace {
constexpr int kImageSlot = 6;

bool DirectionAlongY() {
  const std::string& axis = Profile.ProfileDirectionAxis;
  return !axis.empty() && (axis[0] == 'Y' || axis[0] == 'y');
}
}  // namespace

TShowImageForm::TShowImageForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel1 = new QWidget(this);
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(4, 2, 4, 2);
  AmplitudescaleLabel = new QLabel(QStringLiteral("plotscale:"), Panel1);
  AmplitudescaleLabel->setToolTip(QStringLiteral("enter multiplication factor for the color-amplitude assignment "));
  PlotscaleEdit = new QLineEdit(Panel1);
  PlotscaleEdit->setToolTip(QStringLiteral(
      "enter multiplication factor for the color-amplitude assignment or enter multiplication factor for the wiggle "
      "size"));
  SpinButton1Up = new QToolButton(Panel1);
  SpinButton1Up->setArrowType(Qt::UpArrow);
  SpinButton1Down = new QToolButton(Panel1);
  SpinButton1Down->setArrowType(Qt::DownArrow);
  Label1 = new QLabel(Panel1);
  // A long file name must not widen the window.
  Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(AmplitudescaleLabel);
  row->addWidget(PlotscaleEdit);
  row->addWidget(SpinButton1Up);
  row->addWidget(SpinButton1Down);
  row->addWidget(Label1, 1);

  DIBPaintBox1 = new TDIBPaintBox(this);
  DIBPaintBox1->hide();

  ScrollBox1 = new QScrollArea(this);
  Image1 = new TImageControl;
  Image1->AutoSize = true;
  ScrollBox1->setWidget(Image1);
  layout->addWidget(Panel1);
  layout->addWidget(ScrollBox1, 1);

  connect(PlotscaleEdit, &QLineEdit::textChanged, this, [this] { PlotscaleEditChange(); });
  connect(SpinButton1Up, &QToolButton::clicked, this, [this] { SpinButton1UpClick(); });
  connect(SpinButton1Down, &QToolButton::clicked, this, [this] { SpinButton1DownClick(); });
  resize(500, 400);
}

void TShowImageForm::FormActivate() {
  ShowImageLastHeight = height();
  ShowImageLastWidth = width();
}

void TShowImageForm::FormShow() { PlotscaleEdit->setText(QString::fromStdString(AmplitudeScaleText())); }

void TShowImageForm::PlotscaleEditChange() {
  try {
    ApplyAmplitudeScaleText(PlotscaleEdit->text().toStdString());
  } catch (const ConversionError& e) {
    ShowErrorOk(e.what());
    return;
  }
  FormResize(PlotscaleEdit);
}

void TShowImageForm::SpinButton1DownClick() {
  CurrentImageWindowHost().ChangeDisplayAmplitudeScale(-0.2f);
  FormShow();
}

void TShowImageForm::SpinButton1UpClick() {
  CurrentImageWindowHost().ChangeDisplayAmplitudeScale(0.2f);
  FormShow();
}

void TShowImageForm::FormResize(QObject* Sender) {
  // Callers plot into the picture themselves: a replot is of the file they
  // showed, which need not be line 1's.
  const std::string file = Image1->PictureDataFile().empty() ? Files.DataFileNames[1] : Image1->PictureDataFile();
  if (!SecondaryWindows.ShowImageResizeEnabled || file.empty() || !isVisible()) return;
  if (height() == ShowImageLastHeight && width() == ShowImageLastWidth && Sender != PlotscaleEdit) return;
  const bool keptDepthAxis = Plot.PlotShowDepthAxis;
  if (windowTitle() == QStringLiteral("filtered fk-section")) Plot.PlotShowDepthAxis = false;
  ShowImageLastHeight = height();
  ShowImageLastWidth = width();

  bool failed = true;
  OpenProfileHeader(failed, file, kImageSlot);
  if (!failed) {
    const bool turn = ShowImageMode == kPlotKindLineChoice && DirectionAlongY();
    QSize area = ScrollBox1->size();
    if (turn) {
      // The image area is transposed for the plot; the turn gives it back.
      // The window keeps its size and place meanwhile: its controls could
      // not narrow it to a short line's length.
      SecondaryWindows.ShowImageResizeEnabled = false;
      RotatedWindowWidth = width();
      RotatedWindowHeight = height();
      RotatedSizeChange = contentsRect().width() - (contentsRect().height() - Panel1->height());
      area.transpose();
    }
    if (ShowImageMode == kPlotKindLineChoice && size() == LineChoiceWindowSize && LineChoiceArea.isValid())
      area = LineChoiceArea;
    // A line-choice picture is drawn as its header stores it, but at the scale
    // this window's arrows and edit set.
    {
      const KeepLineMargins keep;
      PlotProfileInForm(ShowImageMode, *Image1, area, file, kImageSlot, ShowImageMode == kPlotKindLineChoice, true);
    }
    Image1->RepaintPicture();
    if (turn) RotateImage(this, RotatedWindowWidth, RotatedWindowHeight, RotatedSizeChange);
    Label1->setText(QString::fromStdString(ImageFileInformation(file)));
    Label1->repaint();
  }
  Plot.PlotShowDepthAxis = keptDepthAxis;
  CurrentImageWindowHost().MakeLineCurrent(1);
}

void TShowImageForm::RotateImage(QObject* Sender, int ix, int iy, int ixdiff) {
  if (!DirectionAlongY()) return;
  SecondaryWindows.ShowImageResizeEnabled = false;
  PictureToSurface(Image1->Picture(), AppPaletteEntries(), rotationWorkspace_);
  TDIBSurface turned(1, 1);
  RotateSurfaceQuarterTurn(rotationWorkspace_, turned);

  // Not hidden meanwhile: a window shown again can come up behind the window
  // it was laid over.
  setUpdatesEnabled(false);
  resize(ix, iy);
  KeepOnScreen(this);
  Image1->SetPicture(turned.ToImage());
  setUpdatesEnabled(true);

  RotatedWindowWidth = ix;
  RotatedWindowHeight = iy;
  RotatedSizeChange = ixdiff;
  rotationWorkspace_.Resize(2, 2);
  SecondaryWindows.ShowImageResizeEnabled = true;
  if (Sender != this) FormResize(PlotscaleEdit);
}

void TShowImageForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  FormShow();
}

void TShowImageForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Closed, not minimised: the file shown was its caller's; the next caller
  // shows its own, and this one may be gone by then. Its line goes with it.
  if (event->spontaneous()) return;
  Image1->SetPictureDataFile({});
  Label1->clear();
}

void TShowImageForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize(this);
}

void TShowImageForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    TakeUpActivation(*this, {}, [this] { FormActivate(); });
}

TShowImageForm& ProgramImageWindow() {
  static QPointer<TShowImageForm> window;
  if (!window) window = new TShowImageForm;
  return *window;
}

void ShowImageWindowModal(TShowImageForm& Window, const std::function<void()>& Plot) {
  Window.setWindowModality(Qt::ApplicationModal);
  Window.show();
  Plot();
  while (Window.isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  Window.setWindowModality(Qt::NonModal);
}
