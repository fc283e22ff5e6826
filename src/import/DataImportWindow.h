#pragma once
// The import dialog "Vorlenw dataimport" (TDataImport): its widgets mirror the
// control model on which the dialog's routines work. Made once and kept; the
// window that shows it gives it the services of its start.
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "import/ImportDialogModel.h"
#include "import/ImportStart.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class RadioGroup;

class TDataImport : public QDialog {
  Q_OBJECT
 public:
  explicit TDataImport(QWidget* parent = nullptr);
  ~TDataImport() override;

  TImportDialogModel Model;
  // Services of the window that shows the dialog; nullptr: the defaults.
  ImportStartServices* StartServices = nullptr;

  // ControlPanel
  QGroupBox* ControlPanel;
  QToolButton* Options1SpeedButton;
  QPushButton *StartConversion, *EndButton, *Help;
  QRadioButton *PrimaryFile, *SecondaryFile;
  QCheckBox *CheckExistingFilesButton, *CheckDataForNANValues, *ApplyProcessingFlow;
  // FilenameRecipe
  QGroupBox* FilenameRecipe;
  QComboBox* FileNameSpecBox;
  QLineEdit *FileNameEdit, *FileNameFactorEdit;
  // FormatSpecification
  QGroupBox* FormatSpecification;
  QComboBox *InputFormatBox, *OutputFormatBox;
  QLineEdit* InputScalingEdit;
  // SpecialInput
  QGroupBox* SpecialInput;
  QCheckBox *ReadMarkerEvent, *ReadTraceHeader, *ReadTraceInc, *ReadStartTimeBoolean, *SwapBytesBoolean,
      *ReadCoordinates, *ControlFormatBoolean, *ReadFileHeader, *FixEndCoordinate, *TimeIncrementInPs,
      *UseSweepLengthInsteadSampleNumber, *ManualSampleNumber, *IEEEBoolean, *SwapHeader, *UnsignedBoolean,
      *CoordSecInDegree, *IgnoreCoordinateScaler, *UnsignedCoordinates, *SEGYIgnoreGroupCoord,
      *Ignore32BitWheelMarker, *UseDZXMarkers;
  QLineEdit *MinMarkerEdit, *MaxMarkerEdit;
  QComboBox* SEGYDataFormat;
  QGroupBox* SEGYCoordinates;
  QSpinBox* TimeResamplingEdit;
  QLabel* TimeResamplingLabel;
  // HeaderInput
  QGroupBox* HeaderInput;
  QLineEdit *TimeIncrementEdit, *SampleNumberEdit, *FileHeaderEdit, *TraceHeaderEdit;
  QComboBox* TimeDimBox;
  QLabel* TimeRangeLabel;
  QPlainTextEdit* CommentMemo;
  // ConversionMode
  QGroupBox* ConversionMode;
  QComboBox* ConvSequBox;
  QLineEdit *LineDistanceEdit, *MaxTracesLineEdit, *TraceIncrementEdit, *TraceNrPer2DLineEdit;
  QCheckBox *Meandering, *CheckTraceLength, *MoveReceivers, *MoveShots;
  // Coordinates
  QGroupBox* Coordinates;
  QComboBox *DistDimBox, *ProfDirBox, *ProfConstBox, *DataTypeBox;
  QLineEdit *XStartEdit, *XEndEdit, *YStartEdit, *YEndEdit, *ZStartEdit, *ZEndEdit, *NumberEdit;
  // UpdateTraceHeaderGroupBox
  QGroupBox* UpdateTraceHeaderGroupBox;
  QComboBox *UpdateTraceHeaders, *UTMConversion;
  RadioGroup *GPSLatitudeCoordinate, *UTMLatitudeCoordinate;
  QCheckBox *CalculateDistancies, *OffsetOnXPostition, *UpdateTraceheadersImportDir, *NoDegreeConversion,
      *ConsiderBlankGPSLines, *CorrectForOffset, *GPSReadFromoneSingleFile;
  // Report view
  QListWidget* ListBox1;
  QPushButton *ExitListBox1, *SaveListBox1;


  // Handlers: each takes the widgets into the model, runs its routine and
  // shows the model again; a text that is no number is reported and ends it.
  void StartConversionClick();
  void InputFormatBoxChange();
  void ConvSequBoxChange();
  void FileNameSpecBoxChange();
  void EndButtonClick() { close(); }
  void ExitListBox1Click();
  void SaveListBox1Click();
  void FormMouseMove();
  // Shown again by a caller while open: the values the caller set are shown,
  // what the user typed stays, as at an activation.
  void ShowAgain();

  // Model and widgets
  void ShowModel();
  void TakeWidgets();

  // The report list as the import shows it (installed as its dialog services).
  bool ReportLineTooWide(const std::string& Text);
  void ShowReportList(const std::vector<std::string>& Entries);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs a routine of the dialog on its own profile values; KeepProfile false
  // for the routines that keep them themselves (the start, the close).
  void Run(const std::function<void()>& routine, bool KeepProfile = true);
  // The same for a key typed into Edit.
  void RunKeyed(QLineEdit* Edit, const std::function<void()>& routine);
  // A refused text gives way to the one in force, so that what an edit
  // shows is what the next run takes: the edit the message names, unless
  // its keys are being typed (the number edit guard tells and restores that
  // one as it is left). Returns that edit.
  const TEditState* GiveWay(const std::string& Message);
  void KeepTextsInForce(const TEditState* Refused);
  ImportStartServices& Services();

  struct CheckLink { TCheckState* state; QCheckBox* box; };
  struct EditLink { TEditState* state; QLineEdit* edit; QLabel* label; };
  struct ComboLink { TComboState* state; QComboBox* box; QLabel* label; };
  struct IndexLink { TIndexState* state; QComboBox* box; QLabel* label; };
  std::vector<CheckLink> checks_;
  std::vector<EditLink> edits_;
  std::vector<ComboLink> combos_;
  std::vector<IndexLink> indexes_;
  std::vector<std::pair<TControlState*, QWidget*>> groups_;
  // The help page F1 opens over a control: its own or its nearest group's.
  std::vector<std::pair<QWidget*, int>> helpContexts_;
  bool ShowHelpOf(QObject* watched);
  QWidget* groupsView_ = nullptr;
  QFrame* reportView_ = nullptr;
  ImportStartServices defaultServices_;
  class ReportList;
  std::unique_ptr<ReportList> reportList_;
  bool showing_ = false;
  bool converting_ = false;
  QLineEdit* keyed_ = nullptr;
  std::vector<std::string> inForce_;  // per edit: the text last taken without a refusal
};

// The form variable: the dialog once it is made.
extern TDataImport* DataImport;
