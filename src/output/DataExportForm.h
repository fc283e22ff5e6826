#pragma once
// The export dialog: the user picks one of the 22 formats and its options,
// presses "start" and chooses the profiles, which the export run writes into
// the project's ASCII folder, logging each in the list box.
#include <QDialog>
#include <string>

#include "output/ExportDriver.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RadioGroup;

class TDataExportForm : public QDialog, public ExportRunView {
  Q_OBJECT
 public:
  explicit TDataExportForm(QWidget* parent = nullptr);

  QListWidget* ListBox1;
  QPushButton *StartButton, *CloseButton;
  QCheckBox *GenerateExportReport, *ManualOutputName;
  QLabel *FileAdditionLabel, *FilePathLabel, *FileFilterLabel, *OutputFormatLabel;
  QLineEdit* FileAdditionEdit;
  QComboBox* Filepath;
  QLineEdit* FileFilterEdit;
  QComboBox* OutputFormatBox;
  QLabel* ScalingFactorLabel;
  QLineEdit* ScalingFactorEdit;
  QLabel* InputScalingLabel;
  QLineEdit* InputScalingEdit;
  RadioGroup* AsciiColums;
  RadioGroup* ASCIIGrdSorting;
  QGroupBox* AsciiOutput;
  RadioGroup* DepthOutput;
  QLabel *AltitudeReferenceLabel, *VelocityLabel;
  QLineEdit* AltitudeReferenceEdit;
  QGroupBox* AsciiGeosoft;
  QLabel *ThresholdLabel, *XScaleLabel, *YScaleLabel;
  QLineEdit *ThresholdEdit, *XScaleEdit, *YScaleEdit;
  QGroupBox* SegyGroupBox;
  QCheckBox *SEGY_Ibm_format, *TimeIncrementInPs, *StorePickValues, *Segy_LoadOriginalHeader;
  QGroupBox* BitmapInput;
  QCheckBox *AutoSize, *ShowFileName, *ShowPicksBox, *ScaleRelationship, *AutoInterpolation, *TFWFile;
  QLabel *XSizeLabel, *YSizeLabel, *XSizeInCm;
  QLineEdit *XSizeEdit, *YSizeEdit;
  RadioGroup* BitmapFormatGroup;

  void FormCreate();
  void FormActivate();
  void OutputFormatBoxChange();
  void FileFilterEditChange();
  void AutoSizeClick();
  void ScaleRelationshipClick();
  void XSizeEditChange();
  void ManualOutputNameClick();
  void CloseButtonClick();
  void StartButtonClick();
  void UpdateFormatControls();
  void UpdateSizeInCmLabel();
  // The edits into the export settings (first step of a run).
  void ReadDialogSettings();

  // ExportRunView
  void ClearLog() override;
  void AddLogLine(const std::string& Line) override;
  void Repaint() override;
  void ProcessEvents() override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Every way of closing ends as "close" does.
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  // Check boxes and choices into the settings the writers read, and back.
  void ReadDialogOptions();
  void ShowDialogOptions();
  bool creating_ = false;
};
