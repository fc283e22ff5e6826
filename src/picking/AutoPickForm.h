#pragma once
// The auto-pick dialog ("AutoPickForm"): edits Picks.AutoPickParameters,
// stores and loads them as ".api" files, starts the search on the current
// profile and runs it as a batch over several data files.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class RadioGroup;

class TAutoPickForm : public QDialog {
 public:
  explicit TAutoPickForm(QWidget* parent = nullptr);

  QFrame* AutoPickPanel1;
  QLabel *FirstTimeLabel, *EndTimeLabel, *FirstDistanceLabel, *EndDistanceLabel, *SlopeLabel;
  QLineEdit *FirstTimeEdit, *EndTimeEdit, *FirstDistanceEdit, *EndDistanceEdit, *SlopeEdit;
  QComboBox *AutoPickTypeBox, *CorrectBox;
  RadioGroup* PolarityRadioGroup;
  QCheckBox *TotalDistanceCheckBox, *InterpolationCheckBox;

  QFrame* AutoPickPanel2;
  QLabel *AmpScaleLabel, *AmpDiffScaleLabel, *XSizeLabel, *YsizeLabel, *XRestrictionLabel;
  QLineEdit *AmpScaleEdit, *AmpDiffScaleEdit, *XSizeEdit, *YsizeEdit, *XRestrictionEdit;
  QPushButton* DefaultValues;
  QCheckBox *ControlPreviousPick, *ControlPhase, *CheckForUpDownTendency, *UseOveralMaxValue;

  QFrame* ControlPanel;
  QPushButton *StartButton, *StartSeveralLinesButton, *SaveButton, *loadbutton, *Closebutton;

  // The record into the dialog: with InputOption 1 only the five area boxes,
  // otherwise everything, and the dialog re-labelled for the object type.
  void AutoPickEnableOrDisableOptions(int InputOption);
  // The dialog into the record; false (after the message) for a box that
  // holds no number.
  bool ReadAutoPickDialog();

  void StartButtonClick();
  void StartSeveralLinesButtonClick();
  void SaveButtonClick();
  void loadbuttonClick();
  void ClosebuttonClick();
  void DefaultValuesClick();
  void AutoPickTypeBoxChange();
  void SlopeEditChange();
  void TotalDistanceCheckBoxClick();
  void ControlPhaseClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Relabel();
  bool writing_ = false;  // the boxes are being filled from the record
};

extern TAutoPickForm* AutoPickForm;
