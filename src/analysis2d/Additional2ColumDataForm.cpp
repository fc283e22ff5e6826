/*
 * Keeps the settings of the two-column data strip in step with the shared TwoColumnData state.
 * Showing the dialog reads the data range afresh and fills the widgets from the state. While it is
 * open, the strip height and the column choice go into the state at once, whereas overlay, manual
 * range, flip and the two range values wait for closing. Closing goes through done, which lets
 * FormClose store these values and refuses to close when a range text cannot be converted. The
 * show button gives the owner's strip a blank picture of the right size and then closes the dialog
 * by that same path.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <algorithm>

#include "analysis2d/Additional2ColumDataForm.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/TextRoutines.h"
#include "display/AdditionalDataCurve.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "state/TwoColumnDataState.h"

TAdditional2ColumDataForm* Additional2ColumDataForm = nullptr;

namespace {
template <typename W>
W* Named2Colum(W* w, const char* name) {
  // Returns the widget it was given, so that making, naming and storing it fit into one
  // expression.
  w->setObjectName(name);
  return w;
}
}  // namespace

TAdditional2ColumDataForm::TAdditional2ColumDataForm(TDataAnalysis* Owner) : QDialog(Owner), owner_(Owner) {
  OpenCentredOnScreen(this);
  setObjectName("Additional2ColumDataForm");
  setWindowTitle("additional 2ColumnData");
  setWindowFlag(Qt::Window);
  auto* g = new QGridLayout(this);
  Add2ColumVerticalSizeLabel = Named2Colum(new QLabel("vertical size (pixels): ", this), "Add2ColumVerticalSizeLabel");
  Add2ColumVerticalSizeSpinEdit = Named2Colum(new QSpinBox(this), "Add2ColumVerticalSizeSpinEdit");
  // Zero is a permitted height, which is why Add2ColumDataShoweClick raises the picture size to at
  // least one pixel.
  Add2ColumVerticalSizeSpinEdit->setRange(0, 1000);
  Add2ColumOverlayBool = Named2Colum(new QCheckBox("overlay primary section", this), "Add2ColumOverlayBool");
  Add2ColumManualScaling = Named2Colum(new QCheckBox("manual scaling", this), "Add2ColumManualScaling");
  Add2ColumMinValueLabel = Named2Colum(new QLabel("min. value", this), "Add2ColumMinValueLabel");
  Add2ColumMinValueEdit = Named2Colum(new QLineEdit(this), "Add2ColumMinValueEdit");
  Add2ColumMaxValueLabel = Named2Colum(new QLabel("max. value", this), "Add2ColumMaxValueLabel");
  Add2ColumMaxValueEdit = Named2Colum(new QLineEdit(this), "Add2ColumMaxValueEdit");
  for (QWidget* w : std::initializer_list<QWidget*>{Add2ColumMinValueLabel, Add2ColumMinValueEdit,
                                                    Add2ColumMaxValueLabel, Add2ColumMaxValueEdit})
    w->setEnabled(false);
  Add2ColumFlipYAxisCheck = Named2Colum(new QCheckBox("flip y-axis", this), "Add2ColumFlipYAxisCheck");
  MultiColumnBox = Named2Colum(new QCheckBox("multi columns", this), "MultiColumnBox");
  MultiColumnBox->setToolTip("if activated you select where the 2. column data have been stored");
  FirstColumnLabel = Named2Colum(new QLabel("1. column", this), "FirstColumnLabel");
  FirstColumn = Named2Colum(new QSpinBox(this), "FirstColumn");
  FirstColumn->setRange(1, 100);
  FirstColumn->setValue(1);
  MultiColumnText = Named2Colum(new QLabel("2. column", this), "MultiColumnText");
  SecondColumn = Named2Colum(new QSpinBox(this), "SecondColumn");
  // Starts at 2 because the first column can never be the second one; the upper end matches that
  // of FirstColumn.
  SecondColumn->setRange(2, 100);
  SecondColumn->setValue(2);
  for (QWidget* w : std::initializer_list<QWidget*>{FirstColumnLabel, FirstColumn, MultiColumnText, SecondColumn})
    w->setEnabled(false);
  Add2ColumDataShowe = Named2Colum(new QPushButton("show", this), "Add2ColumDataShowe");

  g->addWidget(Add2ColumVerticalSizeLabel, 0, 0);
  g->addWidget(Add2ColumVerticalSizeSpinEdit, 0, 1);
  g->addWidget(Add2ColumOverlayBool, 1, 0, 1, 2);
  g->addWidget(Add2ColumManualScaling, 2, 0, 1, 2);
  g->addWidget(Add2ColumMinValueLabel, 3, 0);
  g->addWidget(Add2ColumMinValueEdit, 3, 1);
  g->addWidget(Add2ColumMaxValueLabel, 4, 0);
  g->addWidget(Add2ColumMaxValueEdit, 4, 1);
  g->addWidget(Add2ColumFlipYAxisCheck, 5, 0, 1, 2);
  g->addWidget(MultiColumnBox, 6, 0, 1, 2);
  g->addWidget(FirstColumnLabel, 7, 0);
  g->addWidget(FirstColumn, 7, 1);
  g->addWidget(MultiColumnText, 8, 0);
  g->addWidget(SecondColumn, 8, 1);
  g->addWidget(Add2ColumDataShowe, 9, 0, 1, 2);

  // The signals are connected after the starting values are set, so building the dialog neither
  // writes to TwoColumnData nor resizes the strip.
  connect(Add2ColumManualScaling, &QCheckBox::toggled, this, [this] { Add2ColumManualScalingClick(); });
  connect(MultiColumnBox, &QCheckBox::toggled, this, [this] { MultiColumnBoxClick(); });
  connect(Add2ColumVerticalSizeSpinEdit, &QSpinBox::valueChanged, this,
          [this] { Add2ColumVerticalSizeSpinEditChange(); });
  connect(Add2ColumDataShowe, &QPushButton::clicked, this, [this] { Add2ColumDataShoweClick(); });
  // The drawing reads the column choice as it stands.
  connect(MultiColumnBox, &QCheckBox::toggled, this, [](bool on) { TwoColumnData.MultiColumn = on; });
  // The column numbers bypass FormClose: they are in the state as soon as the spin box changes,
  // and a refused close does not hold them back. FormShow does not set these boxes either, so they
  // keep their values while the dialog exists.
  connect(FirstColumn, &QSpinBox::valueChanged, this, [](int v) { TwoColumnData.FirstColumn = v; });
  connect(SecondColumn, &QSpinBox::valueChanged, this, [](int v) { TwoColumnData.SecondColumn = v; });
}

// Goes with its 2D window.
TAdditional2ColumDataForm::~TAdditional2ColumDataForm() {
  // The global is cleared only if it still points to this dialog, so the end of one dialog cannot
  // wipe out the pointer to another.
  if (Additional2ColumDataForm == this) Additional2ColumDataForm = nullptr;
}

void TAdditional2ColumDataForm::showEvent(QShowEvent* event) {
  // The base class handles the event first; FormShow then runs only for showings the program
  // itself asked for.
  QDialog::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  FormShow();
}

void TAdditional2ColumDataForm::FormShow() {
  // A reference, so the range call below writes the minimum and maximum straight into the shared
  // state before the texts are made from them.
  TwoColumnDataState& s = TwoColumnData;
  // A manual range of an earlier use gives way to the file's range.
  GetAdditionalDataRange(s.Add2ColumMinValue, s.Add2ColumMaxValue, MultiColumnBox->isChecked(),
                         SecondColumn->value());
  Add2ColumMinValueEdit->setText(QString::fromStdString(FormatGeneral(s.Add2ColumMinValue, 7)));
  Add2ColumMaxValueEdit->setText(QString::fromStdString(FormatGeneral(s.Add2ColumMaxValue, 7)));
  {
    // Without the blocker setValue would emit valueChanged, and
    // Add2ColumVerticalSizeSpinEditChange would resize the owner's strip merely because the dialog
    // was opened.
    const QSignalBlocker quiet(Add2ColumVerticalSizeSpinEdit);
    Add2ColumVerticalSizeSpinEdit->setValue(s.StripHeight);
  }
  Add2ColumOverlayBool->setChecked(s.Add2ColumOverlay);
  Add2ColumManualScaling->setChecked(s.Add2ColumManualRange);
  Add2ColumFlipYAxisCheck->setChecked(s.Add2ColumFlip);
  // Called directly because toggled is emitted only on a change: if the box already had the stored
  // state, setChecked would leave the range fields as they were.
  Add2ColumManualScalingClick();
}

void TAdditional2ColumDataForm::Add2ColumManualScalingClick() {
  const bool on = Add2ColumManualScaling->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{Add2ColumMinValueLabel, Add2ColumMinValueEdit,
                                                    Add2ColumMaxValueLabel, Add2ColumMaxValueEdit})
    w->setEnabled(on);
}

void TAdditional2ColumDataForm::MultiColumnBoxClick() {
  const bool on = MultiColumnBox->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{FirstColumnLabel, FirstColumn, MultiColumnText, SecondColumn})
    w->setEnabled(on);
}

void TAdditional2ColumDataForm::Add2ColumVerticalSizeSpinEditChange() {
  // Acts on each change of the number, so the strip follows while the dialog is still open; its
  // width is left alone.
  TwoColumnData.StripHeight = Add2ColumVerticalSizeSpinEdit->value();
  owner_->Add2ColumData->resize(owner_->Add2ColumData->width(), TwoColumnData.StripHeight);
}

void TAdditional2ColumDataForm::Add2ColumDataShoweClick() {
  // The height is stored again here because FormShow sets the spin box with its signals blocked,
  // and the box may have limited a stored height to its range of 0 to 1000.
  TwoColumnData.StripHeight = Add2ColumVerticalSizeSpinEdit->value();
  const int w = owner_->Image[1]->width();
  owner_->Add2ColumData->resize(w, TwoColumnData.StripHeight);
  // A QImage with a zero side is a null image that cannot be filled. With width 640 and height 0
  // the picture becomes 640 by 1, while the strip itself is resized to height 0.
  QImage blank(std::max(1, w), std::max(1, TwoColumnData.StripHeight), QImage::Format_RGB32);
  blank.fill(Qt::white);
  owner_->Add2ColumData->SetPicture(blank);
  // On a visible dialog close leads to reject and so to done, which means the remaining settings
  // are stored only now, after the blank picture has been set.
  close();
}

bool TAdditional2ColumDataForm::FormClose() {
  TwoColumnDataState& s = TwoColumnData;
  // The check boxes are stored before the texts are converted, since they cannot fail.
  s.Add2ColumOverlay = Add2ColumOverlayBool->isChecked();
  s.Add2ColumManualRange = Add2ColumManualScaling->isChecked();
  s.Add2ColumFlip = Add2ColumFlipYAxisCheck->isChecked();
  try {
    // Both texts are converted whether or not manual scaling is on, so a disabled field takes part
    // as well. The state then holds the value as the text shows it, in the form FormShow gave it
    // or the user typed it.
    TextToSingle(Add2ColumMinValueEdit->text().toStdString(), s.Add2ColumMinValue);
    TextToSingle(Add2ColumMaxValueEdit->text().toStdString(), s.Add2ColumMaxValue);
  } catch (const ConversionError& e) {
    ShowErrorOk(e.what());
    return false;
  }
  return true;
}

void TAdditional2ColumDataForm::done(int result) {
  // accept, reject, the Escape key and closing the window all arrive here, so this one test guards
  // each way out. Returning without the base call leaves the dialog visible.
  if (!FormClose()) return;
  QDialog::done(result);
}
