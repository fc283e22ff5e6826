#pragma once
// The trace-header ASCII export window ("TraceHeaderAsciiSaveForm"): the
// fields of the free layout with their places, the separator, every n-th
// trace, the output name, the .DST layout and the batch exports.
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TTraceHeaderAsciiSaveForm : public QDialog {
 public:
  explicit TTraceHeaderAsciiSaveForm(QWidget* parent = nullptr);

  QGroupBox *FieldGroup, *ControlPanel;
  std::array<QCheckBox*, 15> FieldBoxes{};  // [1..14]
  std::array<QLabel*, 15> PlaceLabels{};    // [1..14]
  QComboBox* Separator;
  QSpinBox* NthTrace;
  QLineEdit* FileNameEdit;
  QCheckBox* DstFileFormat;
  QPushButton *ResetButton, *StartButton, *CancelButton, *BatchStart, *BatchStartIntoOneFile, *SaveSettings,
      *GetSettings;

  void FieldBoxClick(int Field);
  void StartClick();
  void BatchStartClick(bool IntoOneFile);
  void ResetClick();
  void SaveSettingsClick();
  void GetSettingsClick();
  void DstFileFormatClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Controls into the layout state and back.
  void TakeChoices();
  void ShowPlaces();
};

// Creates the window once (owned by Owner) and shows it without being modal.
TTraceHeaderAsciiSaveForm& ShowTraceHeaderAsciiSaveForm(QWidget* Owner);
