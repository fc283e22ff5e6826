// The example trace preview and the parameter rows of the 1D processing
// step dialog.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>

#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "processing/ExamplePreview.h"
#include "processing/OneDDialogLogic.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingStep.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"

TStepImages TOneDProcessing::PreviewImages() const {
  TStepImages images{};
  for (int k = 1; k <= 5; ++k) images[size_t(k)] = Image[size_t(k)];
  return images;
}

void TOneDProcessing::PlotExample() {
  // isVisibleTo asks whether the image would show once the dialog does, so the answer is right
  // even before the dialog is on screen.
  SaveReferenceTrace->setVisible(Image[5]->isVisibleTo(this));
  PlotExampleTrace(OneDDialog.FilterStepError, PreviewImages());
}

bool TOneDProcessing::LoadExternalTraceInto(int ImageNumber, bool InputWavelet) {
  // Image 6 and its label may still be hidden, so they are shown before the trace is loaded into
  // it.
  if (ImageNumber == 6) {
    Image6->show();
    Label6->show();
  }
  // The wavelet flag is tested first; without it, "background removal" loads a plain external
  // trace and the other steps a desired wavelet.
  const TExternalTraceKind kind = InputWavelet                     ? TExternalTraceKind::InputWavelet
                                  : IsSelected("background removal") ? TExternalTraceKind::ExternalTrace
                                                                     : TExternalTraceKind::DesiredWavelet;
  return LoadExternalTrace(Image[size_t(ImageNumber)], ImageNumber, kind);
}

void TOneDProcessing::TraceNumberSpinEditChange() {
  const std::string text = TraceNumberSpinEdit->cleanText().toStdString();
  // An empty field is a number being retyped, so the last trace number and the plot stay.
  if (text.empty()) return;
  int32_t number = 0;
  if (TryParseInt(text, number)) {
    OneDDialog.ExampleTraceNumber = number;
  } else {
    // A text that is no integer falls back to 0, and the controls are refreshed before the plot.
    OneDDialog.ExampleTraceNumber = 0;
    ShowCurrentStep();
  }
  PlotExample();
}

void TOneDProcessing::UpDown2Click() {
  // Three clicks down give position -3 and stretch the time axis of images 1, 2 and 5 by 1 + 3 / 5
  // = 1.6.
  const float zoom = AxisZoomOfPosition(UpDown2->Position, true);
  for (int k : {1, 2, 5}) ExampleImageScales.AxisZoom[size_t(k)] = zoom;
  PlotExample();
}

void TOneDProcessing::UpDown1Click() {
  const float zoom = AxisZoomOfPosition(UpDown1->Position, false);
  for (int k : {3, 4}) ExampleImageScales.AxisZoom[size_t(k)] = zoom;
  PlotExample();
}

void TOneDProcessing::UpDown4Click() {
  // Each image passes its own previous index, since a position of 0 or below keeps what that image
  // had.
  for (int k : {1, 2, 5})
    ExampleImageScales.FirstIndex[size_t(k)] =
        FirstIndexOfPosition(UpDown4->Position, ExampleImageScales.FirstIndex[size_t(k)]);
  PlotExample();
}

void TOneDProcessing::UpDown5Click() {
  for (int k : {3, 4})
    ExampleImageScales.FirstIndex[size_t(k)] =
        FirstIndexOfPosition(UpDown5->Position, ExampleImageScales.FirstIndex[size_t(k)]);
  PlotExample();
}

void TOneDProcessing::Image1MouseMove(int ImageNumber, int X, int Y) {
  const std::array<std::string, 2> lines = ExampleCoordinateLines(ImageNumber, X, Y);
  // The list has to hold two items already; only their texts are replaced here.
  ShowCoordinates->item(0)->setText(QString::fromStdString(lines[0]));
  ShowCoordinates->item(1)->setText(QString::fromStdString(lines[1]));
}

void TOneDProcessing::Image3MouseDown(int X, int Y) {
  (void)X;  // the frequency runs down the spectrum
  const TOneDStep* step = SelectedStep();
  if (!step || !step->FrequencyClick) return;
  int row = 0;
  // Filter1EditEnter leaves at most one flag set, so the row found is the one entered last. With
  // no row entered the click does nothing.
  for (int r = 1; r <= 4 && row == 0; ++r)
    if (OneDDialog.FilterEditFocus[size_t(r)]) row = r;
  if (row == 0) return;
  // The pixel row is read through the scale of image 3, and the frequency goes straight into the
  // step's value.
  CurStepValue(row) = float(ExampleImageFrequency(3, Y));
  ShowCurrentStep();
  PlotExample();
}

// The leading :: is needed because the class has a button of the same name, which would hide the
// function.
void TOneDProcessing::SaveReferenceTraceClick() { ::SaveReferenceTrace(PreviewImages()); }

void TOneDProcessing::Filter1EditEnter(int Row) {
  // Sets one flag and clears the others in the same pass.
  for (int r = 1; r <= 4; ++r) OneDDialog.FilterEditFocus[size_t(r)] = r == Row;
}

void TOneDProcessing::ShowMaxAngleTravelTime() {
  KirchhoffMigrationAdaptMaxAngleTravelTime->setText(QString::fromStdString(MaxAngleTravelTimeText(
      float(KirchhoffMigrationAdaptMaxAngleEdit->value()), CurrentStep.CurStepValue1, CurrentStep.CurStepValue2)));
}

void TOneDProcessing::Filter1EditChange(int Row) {
  const std::string text = FilterEdit[size_t(Row)]->text().toStdString();
  double value = 0;
  // A text that is no number (yet) waits for the next key; Start refuses
  // what is left, naming the row.
  if (!TryParseReal(text, value)) return;
  CurStepValue(Row) = float(value);
  if (Row == 1) {
    // Row 1 may hold the resampling interval; it is snapped before the plot below, which then
    // works with the interval that fits.
    if (SnapFrequencyResampling()) FilterEdit[1]->setText(QString::fromStdString(FormatGeneral(CurStepValue(1), 7)));
    if (KirchhoffmigrationBox->isVisibleTo(this)) ShowMaxAngleTravelTime();
  }
  if (ApplyFilterParameterChange->isChecked()) PlotExample();
  // Stands outside the test for row 1 because the time depends on the width in row 1 and on the
  // velocity in row 2.
  if (IsSelected("Kirchhoff migration") || IsSelected("diffraction stack")) ShowMaxAngleTravelTime();
}

void TOneDProcessing::SpinButton1UpClick(int Row) {
  // The spin changes only the step's state, so the controls are refreshed afterwards.
  if (const TOneDStep* step = SelectedStep()) SpinStepValue(*step, Row, true);
  ShowCurrentStep();
  if (ApplyFilterParameterChange->isChecked()) PlotExample();
}

void TOneDProcessing::SpinButton1DownClick(int Row) {
  if (const TOneDStep* step = SelectedStep()) SpinStepValue(*step, Row, false);
  ShowCurrentStep();
  if (ApplyFilterParameterChange->isChecked()) PlotExample();
}

void TOneDProcessing::KirchhoffMigrationAdaptMaxAngleEditChange() {
  // While stored parameters are being put into the controls nothing is written back, but the
  // travel time shown is still renewed.
  if (!settingControls_) CurrentStep.CurStepParam2 = KirchhoffMigrationAdaptMaxAngleEdit->value();
  ShowMaxAngleTravelTime();
}
