#pragma once
// The 3D radar scan window: the counts and options of a grid survey and its
// processing box, then "Start3DKarn" imports the chosen scans, processes and
// assembles the 3D file, which the 3D window loads when this window has closed.
#include <QDialog>
#include <QString>
#include <string>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TListBoxForm;
class QVBoxLayout;
class QWidget;
struct TScanGrid;
struct TScanRunSettings;
struct TScanControls;

class TVor3DKarnForm : public QDialog {
 public:
  explicit TVor3DKarnForm(QWidget* parent);

  QButtonGroup *DataAcquisitionType = nullptr, *DataFormatRadioGroup = nullptr, *DistanceDimensionGroupBox = nullptr;
  QSpinBox *TracesXScanEdit = nullptr, *NumberXScanEdit = nullptr, *TracesYScanEdit = nullptr,
           *NumberYScanEdit = nullptr;
  QCheckBox *FlipXScans = nullptr, *FlipYScans = nullptr, *AddXYScansByMaxAbs = nullptr, *BuildCScansEnvelope = nullptr;
  QCheckBox *ProcessXYIndependently = nullptr, *DifferentLineIncrement = nullptr, *Do3DTraceInterpolation = nullptr;
  QCheckBox *MalaReadBaseline = nullptr, *FlipEverySecondScan = nullptr;
  QLineEdit *MalaReadBaselineValue = nullptr, *LineIncrementEdit = nullptr;
  QLabel *LineIncrementLabel = nullptr, *VelocityLabel = nullptr;
  QSpinBox* FlipEverySecondScanEdit = nullptr;
  QPushButton *AnalyseXScans = nullptr, *AnalyseYScans = nullptr;
  QCheckBox *OriginalX3D = nullptr, *OriginalY3D = nullptr;
  QLineEdit* FileNameEdit = nullptr;
  QLabel* FileNameExistLabel = nullptr;
  QPushButton *Start3DKarn = nullptr, *Exit3DKarn = nullptr, *BitBtn1 = nullptr;

  // The processing box.
  QLineEdit *VelocityEdit = nullptr, *FrequencyEdit = nullptr, *GainDampingEdit = nullptr, *GainFunctionEdit1 = nullptr,
            *GainFunctionEdit2 = nullptr, *GainFunctionEdit4 = nullptr, *BandpassbutterworthEdit1 = nullptr,
            *BandpassbutterworthEdit2 = nullptr, *TimeCutEdit = nullptr, *SubAverageEdit1 = nullptr,
            *CompressInScanDirectionEdit = nullptr, *CompressInTimeDirectionEdit = nullptr, *InputScalingEdit = nullptr;
  QCheckBox *SubtractDCShift = nullptr, *CompressInScanDirection = nullptr, *CompressInTimeDirection = nullptr,
            *StaticCorrection = nullptr, *UseMean = nullptr, *SubtractMeanDewow = nullptr, *TimeCut = nullptr,
            *BackgroundRemoval = nullptr, *Bandpassbutterworth = nullptr, *SubtractingAverage = nullptr,
            *Migration = nullptr, *GainFunction = nullptr;
  QButtonGroup *StaticCorrectionGroup = nullptr, *BackgroundGroup = nullptr, *MigrationRadioGroup = nullptr;
  QPushButton *SpeedCorrectionDown = nullptr, *SpeedCorrectionUp = nullptr, *SpeedPickDown = nullptr,
              *SpeedPickUp = nullptr;
  QWidget *StaticPanel = nullptr, *DewowPanel = nullptr, *MigrationPanel = nullptr, *GainPanel = nullptr;

  TListBoxForm* ListBoxForm = nullptr;
  // "working directory": "program directory", "manual directory".
  QGroupBox* WorkingDirectoryBox = nullptr;
  QButtonGroup* WorkingDirectory = nullptr;

  void FormShow();
  // The import report in a list window of its own.
  void ShowImportReport();
  void FileNameEditChange();
  void Start3DKarnClick();
  void BitBtn1Click();
  // Sender: 0 "analyse x-scans", 1 "analyse y-scans".
  void AnalyseXScansClick(int Sender);
  // The counts of a grid into the four count edits.
  void ShowScanCounts(const TScanGrid& Grid);
  void DataAcquisitionTypeClick();
  void MalaReadBaselineClick();
  void FlipEverySecondScanClick();
  void DistanceDimensionGroupBoxClick();
  void WorkingDirectoryClick();
  void SpeedCorrectionDownClick();
  void SpeedCorrectionUpClick();
  void SpeedPickDownClick();
  void SpeedPickUpClick();
  // The edits into their variables (a half-typed number keeps the value).
  void TakeScanDialogValues();
  // The fixed value of "read baseline" (0 for an empty edit), read by the
  // commands that import while that box is on. A text that is no number, or one beyond single
  // precision, is refused with one box naming the edit, which then shows
  // the value in force again; false then.
  bool TakeBaselineValue();
  // The variables into their edits.
  void ShowScanSettings();
  // The window's values as the run takes them.
  TScanRunSettings ScanRunSettings() const;
  TScanControls ScanControls() const;
  void ApplyScanControls(const TScanControls& Controls);
  // Panel order of the processing box (top to bottom).
  bool DewowAboveStatic() const { return dewowAboveStatic_; }
  bool GainAboveMigration() const { return gainAboveMigration_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildProcessingBox(QVBoxLayout* column);
  void BuildWorkingDirectoryGroup(QVBoxLayout* Column);
  void StackPanels();
  QVBoxLayout* processingLayout_ = nullptr;
  QWidget *optionsPanel_ = nullptr, *timeCutPanel_ = nullptr, *backgroundPanel_ = nullptr, *bandPanel_ = nullptr,
          *averagePanel_ = nullptr;
  bool dewowAboveStatic_ = false, gainAboveMigration_ = false;
  bool shown_ = false;
  std::string workingDirectory_;
  // The baseline edit's last text taken, and its value.
  QString baselineInForce_ = "0";
  float baselineValue_ = 0;
};
